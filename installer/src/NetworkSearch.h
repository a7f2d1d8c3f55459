// The network printer search: one call of the maker's search library, which writes the device
// list, and the rules by which a row of that list is taken as the printer being installed.
#pragma once

#include "DeviceList.h"
#include "DeviceRecord.h"

#include <cstdint>
#include <memory>
#include <string>

// Results of a search (the wait dialog's result codes).
inline constexpr int32_t kSearchFound = 129;         // a device of the model with a usable address
inline constexpr int32_t kSearchNothing = 130;       // the list was read, no row matched
inline constexpr int32_t kSearchUnconfigured = 131;  // the model only on a device without a usable address
inline constexpr int32_t kSearchNotRun = 411;        // no search was made
inline constexpr int32_t kSearchLibraryMissing = 512;
inline constexpr int32_t kSearchAgentFailed = 513;   // the library's answer 201
// kDeviceListMissing (514): the device list could not be opened (DeviceList.h).

inline constexpr wchar_t kSearchLibraryName[] = L"Nerovisk.dll";
inline constexpr wchar_t kAgentFileName[] = L"agentoid.dat";
// A search runs this many times in all after the wireless setup wizard (DeviceRecord::bRepeatSearch).
inline constexpr int kRepeatedSearches = 5;

// Installs the search library's path that SearchNetworkPrinters() loads (empty: the library in the
// installer's folder) and returns the previous one. Tests point it at a missing or lacking library.
std::wstring SetSearchLibraryPath(std::wstring path);

// One search: deletes the device list file, then has the library write it anew. The library comes
// from the installer's folder by its full path, the agent file is the one beside the installer, the
// list is DeviceListPath(). Returns 0, kSearchLibraryMissing (also for a library without the export
// SearchNetworkPrinter) or kSearchAgentFailed.
int32_t SearchNetworkPrinters();
int32_t SearchNetworkPrinters(const std::wstring& libraryPath, const std::wstring& agentPath,
                              const std::wstring& listPath);
// The search `times` times in a row; the result of the last counts.
int32_t SearchNetworkPrintersRepeated(int times);

// Whether a row is a device of the record's model on the record's connection (a candidate), built
// once per search from the record's model name, kind and connection.
class DeviceMatcher {
public:
    explicit DeviceMatcher(const DeviceRecord& record);

    // Model kind 1: "Qorvane <model>" found in the model text (as a regular expression, searched in
    // the ANSI text) and the interface marker ending in "h" for a wired, "w" for a wireless
    // connection. Model kind 2: the model name found in the model text, else in the node name. A
    // model name that is no valid regular expression matches nothing.
    bool IsCandidate(const DeviceListRow& row) const;
    // The device has a usable address: a dotted IPv4 address.
    static bool IsConfigured(const DeviceListRow& row);

private:
    struct Patterns;
    bool m_shortRules;
    int16_t m_connection;
    std::shared_ptr<const Patterns> m_patterns;
};

// Walks the rows as the wait dialog's search does and returns kSearchNothing, kSearchFound or
// kSearchUnconfigured. A match whose address equals the record's typed address, or else whose node
// name equals the typed node name, sets `foundSerial`; an empty typed value matches no row.
int32_t MatchDeviceList(const DeviceList& rows, const DeviceRecord& record, std::wstring& foundSerial);
