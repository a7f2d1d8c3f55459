// The device list the network search library writes: one line per device found, fields separated
// by commas. The installer reads it back into rows, refusing every row whose texts could change an
// installation command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One device of the list. strLocation is never read from the file; the list page shows it empty.
struct DeviceListRow {
    std::wstring strIpAddress;
    std::wstring strMacAddress;
    std::wstring strNodeName;
    std::wstring strModelName;
    std::wstring strLocation;
    std::wstring strSerialNumber;
    std::wstring strPortKind;
    std::wstring strNodeNameMarker;

    bool operator==(const DeviceListRow&) const = default;
};

// The rows in file order; the list owns them.
using DeviceList = std::vector<DeviceListRow>;

// ReadDeviceList's mode for the models with their own search rules (DeviceRecord::nModelKind 2):
// a line needs only 8 fields, and the interface and node-name markers are not read.
inline constexpr int32_t kShortListMode = 2;

// The result of ReadDeviceList when the file cannot be opened.
inline constexpr int32_t kDeviceListMissing = 514;

// A field longer than this refuses its row: the list page copies at most this many characters of
// a column, and a cut name would install another device.
inline constexpr size_t kDeviceFieldMaxChars = 1023;

// The 65 characters a node name may hold, each followed by a comma (the form the search type page
// keeps): "-", "0" to "9", "@", "A" to "Z", "_", "a" to "z".
extern const char kNodeNameCharacterList[];
bool IsNodeNameCharacter(wchar_t c);
// True when every character of the text is a node-name character (the empty text included).
bool HasOnlyNodeNameCharacters(const std::wstring& text);

// A row the installer may offer: its node name holds only node-name characters, its model text
// (which becomes the driver name between quotes) has no quote and does not end in a backslash, and
// no field read is over-long or holds a control character. The address is not judged here: one
// that is not a dotted IPv4 address marks a device without a usable address, and such an address
// never leaves the list page.
bool IsOfferableRow(const DeviceListRow& row);

// The device list file of this run: "devicelist.txt" in a folder of the user's temporary folder
// that this process made for itself, readable only by the user, and removed when the process ends.
// Empty when no such folder could be made.
std::wstring DeviceListPath();

// Reads the device list file (DeviceListPath, or the given file) and appends one row per line that
// has enough fields and is offerable (IsOfferableRow). Returns 0, or kDeviceListMissing with the
// list unchanged when the file cannot be opened.
int32_t ReadDeviceList(DeviceList& list, int32_t mode);
int32_t ReadDeviceList(DeviceList& list, int32_t mode, const std::wstring& path);

// One line of the file as a row; false when the line has too few fields or the row is refused.
bool ParseDeviceListLine(const std::wstring& line, int32_t mode, DeviceListRow& row);
