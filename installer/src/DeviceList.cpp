/*
 * Reads the network search library's device list into rows. DeviceListPath makes, once per
 * process, a folder of its own in the user's temporary folder to hold the list file.
 * ReadDeviceList reads that file line by line, and ParseDeviceListLine cuts each line into fields.
 * IsOfferableRow drops rows whose texts are over-long, hold control characters, or do not fit a
 * quoted driver name or a node name.
 */
#include "DeviceList.h"

#include "AnsiText.h"
#include "DriverCommands.h"
#include "SetupConfig.h"

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <cstring>

const char kNodeNameCharacterList[] =
    "-,0,1,2,3,4,5,6,7,8,9,@,A,B,C,D,E,F,G,H,I,J,K,L,M,N,O,P,Q,R,S,T,U,V,W,X,Y,Z,_,"
    "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z";

bool IsNodeNameCharacter(wchar_t c)
{
    // Matches the 65 characters of kNodeNameCharacterList: ASCII letters and digits, plus -, @ and
    // _. Accented letters and all other characters fail.
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'-' ||
           c == L'@' || c == L'_';
}

bool HasOnlyNodeNameCharacters(const std::wstring& text)
{
    return std::all_of(text.begin(), text.end(), IsNodeNameCharacter);
}

namespace {

// Field numbers of a device list line.
constexpr size_t kFieldAddress = 1;
constexpr size_t kFieldMac = 2;
constexpr size_t kFieldNodeName = 4;
constexpr size_t kFieldModel = 5;
constexpr size_t kFieldSerial = 6;
constexpr size_t kFieldPortKind = 11;
constexpr size_t kFieldNodeNameMarker = 14;

bool IsPlainField(const std::wstring& field)
{
    // A field of 1023 characters passes and one of 1024 refuses the row. Tab, CR, any other code
    // below a space, and DEL also refuse it.
    return field.size() <= kDeviceFieldMaxChars &&
           std::none_of(field.begin(), field.end(), [](wchar_t c) { return c < L' ' || c == 0x7F; });
}

// The current user's SID as text, for the folder's access list.
std::wstring CurrentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return std::wstring();
    std::wstring sidText;
    DWORD size = 0;
    // The first call only learns the buffer size. A size of zero means the query failed, and the
    // SID stays empty.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    LPWSTR text = nullptr;
    if (size != 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
        sidText = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return sidText;
}

// A folder of this process in the user's temporary folder, made afresh (never one that existed)
// and open to the user and the system only. The list written there cannot be planted or read by
// others, whatever the current folder is.
class PrivateFolder {
public:
    PrivateFolder()
    {
        wchar_t temp[MAX_PATH + 1]{};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH)
            return;
        const std::wstring sid = CurrentUserSid();
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        // The protected access list gives full access, inherited by files and subfolders, to the
        // user's SID and to SYSTEM. Without a SID no descriptor is built, and the folder is made
        // with default security.
        if (!sid.empty())
            ConvertStringSecurityDescriptorToSecurityDescriptorW(
                (L"D:P(A;OICI;FA;;;" + sid + L")(A;OICI;FA;;;SY)").c_str(), SDDL_REVISION_1, &descriptor, nullptr);
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        const std::wstring base = std::wstring(temp, length) + L"KDInstaller-" + std::to_wstring(GetCurrentProcessId());
        // A name that already exists moves on to the next tick value, for up to 100 tries. Any
        // other error stops the loop and leaves the path empty.
        for (unsigned attempt = 0; attempt < 100; ++attempt) {
            const std::wstring candidate = base + L"-" + std::to_wstring(GetTickCount64() + attempt);
            if (CreateDirectoryW(candidate.c_str(), descriptor ? &attributes : nullptr)) {
                m_path = candidate;
                break;
            }
            if (GetLastError() != ERROR_ALREADY_EXISTS)
                break;
        }
        if (descriptor)
            LocalFree(descriptor);
    }
    ~PrivateFolder()
    {
        if (m_path.empty())
            return;
        // The list file is deleted first because a folder must be empty to be removed.
        DeleteFileW(FileName().c_str());
        RemoveDirectoryW(m_path.c_str());
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    std::wstring FileName() const { return m_path.empty() ? m_path : m_path + L"\\devicelist.txt"; }

private:
    std::wstring m_path;
};

}  // namespace

bool IsOfferableRow(const DeviceListRow& row)
{
    for (const std::wstring* field : {&row.strIpAddress, &row.strMacAddress, &row.strNodeName, &row.strModelName,
                                      &row.strSerialNumber, &row.strPortKind, &row.strNodeNameMarker})
        if (!IsPlainField(*field))
            return false;
    return IsQuotableValue(row.strModelName) && HasOnlyNodeNameCharacters(row.strNodeName);
}

std::wstring DeviceListPath()
{
    // A function-local static: the folder is made on the first call, shared by later calls, and
    // removed at process exit.
    static const PrivateFolder folder;
    return folder.FileName();
}

bool ParseDeviceListLine(const std::wstring& line, int32_t mode, DeviceListRow& row)
{
    std::wstring unquoted;
    unquoted.reserve(line.size());
    // Every double quote is dropped before splitting, so a comma inside quotes still separates
    // fields.
    std::copy_if(line.begin(), line.end(), std::back_inserter(unquoted), [](wchar_t c) { return c != L'"'; });
    std::vector<std::wstring> fields;
    SplitString(unquoted, L',', fields, false);
    const bool shortMode = mode == kShortListMode;
    // A line needs at least 8 fields in short mode and 15 otherwise, since index 14 is the last
    // one read.
    if (fields.size() <= (shortMode ? 7u : 14u))
        return false;
    // The row is reset first, so fields of an earlier line never carry over.
    row = DeviceListRow();
    row.strIpAddress = fields[kFieldAddress];
    row.strMacAddress = fields[kFieldMac];
    row.strNodeName = fields[kFieldNodeName];
    row.strModelName = fields[kFieldModel];
    row.strSerialNumber = fields[kFieldSerial];
    if (!shortMode) {
        row.strPortKind = fields[kFieldPortKind];
        row.strNodeNameMarker = fields[kFieldNodeNameMarker];
    }
    return IsOfferableRow(row);
}

int32_t ReadDeviceList(DeviceList& list, int32_t mode)
{
    return ReadDeviceList(list, mode, DeviceListPath());
}

int32_t ReadDeviceList(DeviceList& list, int32_t mode, const std::wstring& path)
{
    if (path.empty())
        return kDeviceListMissing;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kDeviceListMissing;
    // Lines end at LF; a CR before it belongs to the line end, as text mode reads it.
    const auto takeLine = [&](std::string& bytes) {
        if (!bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        DeviceListRow row;
        if (ParseDeviceListLine(FromAnsiString(bytes), mode, row))
            list.push_back(std::move(row));
        bytes.clear();
    };
    std::string line;
    std::vector<char> chunk(64 * 1024);
    DWORD read = 0;
    while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) && read > 0) {
        const char* start = chunk.data();
        const char* end = start + read;
        while (start < end) {
            // A line cut by a 64 KiB chunk boundary stays in line until a later chunk brings its
            // LF.
            const char* newline = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
            if (!newline) {
                line.append(start, end);
                break;
            }
            line.append(start, newline);
            takeLine(line);
            start = newline + 1;
        }
    }
    // A last line without an LF is still taken. A failed read ends the loop, and the result is
    // still 0.
    if (!line.empty())
        takeLine(line);
    CloseHandle(file);
    return 0;
}
