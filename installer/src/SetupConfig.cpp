/*
 * Reads Setup.ini through the Windows profile (INI) functions and provides small string and path
 * helpers. ReadIniString and ReadIniInt read single keys. ReadIniSection reads a whole section
 * with a growing buffer, then trims it as if it had been read into a buffer of kIniSectionChars
 * characters. GetModuleFolder finds the program's folder, which GetSetupFilePath and
 * GetLanguageDllPath build on. The record readers fill DeviceRecord and ModelMap.
 * ReadModelSections first takes the model names through ReadModelList, using the record's
 * strNation as the section name.
 */
#include "SetupConfig.h"

#include <windows.h>

#include <algorithm>
#include <array>

std::wstring ReadIniString(const std::wstring& section, const std::wstring& key, const std::wstring& file)
{
    // GetPrivateProfileStringW returns the number of characters copied, not counting the
    // terminator. The min keeps the length within 2023, so at most one less than the buffer size
    // arrives.
    std::array<wchar_t, kIniTextChars> buffer{};
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    return std::wstring(buffer.data(), std::min<size_t>(length, buffer.size() - 1));
}

int32_t ReadIniInt(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                   int32_t defaultValue)
{
    // The UINT result is cast back to int32_t, so the default of -1 comes back as -1.
    return static_cast<int32_t>(GetPrivateProfileIntW(section.c_str(), key.c_str(), defaultValue, file.c_str()));
}

namespace {

// The whole section as the profile functions give it: lines each ended by a zero character.
std::wstring ReadSectionWhole(const std::wstring& section, const std::wstring& file)
{
    // The buffer starts at 4096 characters and doubles. Once it reaches 1 << 24 characters,
    // whatever was read is returned even if it was cut.
    for (DWORD size = 4096;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetPrivateProfileSectionW(section.c_str(), buffer.data(), size, file.c_str());
        // A cut section comes back as size - 2 characters: read again with more room.
        if (length + 2 < size || size >= (1u << 24))
            return std::wstring(buffer.data(), std::min<size_t>(length, size - 2));
    }
}

}  // namespace

void ReadIniSection(const std::wstring& section, const std::wstring& file, std::vector<std::wstring>& list)
{
    // The text holds each line followed by a zero. A last line without a zero still ends at
    // lines.size() through the min below.
    const std::wstring lines = ReadSectionWhole(section, file);
    // The buffer holds each line with its terminator, and one terminator more. The line that only
    // partly fits is kept cut when its code before "=" is whole; a cut code could name another
    // language, so such a line is left out.
    size_t used = 1;
    for (size_t start = 0; start < lines.size();) {
        const size_t end = std::min(lines.find(L'\0', start), lines.size());
        // used starts at 1 for the section's final terminator, and each line costs its length plus
        // 1. Example: with used at 1000 and a 30-character line, 1000 + 30 + 1 exceeds 1023, so
        // room is 1023 - 1000 - 1 = 22 and the first 22 characters are kept if they hold "=".
        if (used + (end - start) + 1 > kIniSectionChars) {
            const size_t room = kIniSectionChars > used + 1 ? kIniSectionChars - used - 1 : 0;
            const std::wstring cut(lines, start, std::min(room, end - start));
            if (cut.find(L'=') != std::wstring::npos)
                list.push_back(cut);
            break;
        }
        used += end - start + 1;
        // An empty line is not added but still counts one character toward used.
        if (end > start)
            list.emplace_back(lines, start, end - start);
        start = end + 1;
    }
}

// For "A,,B,", skipEmpty false gives "A", "", "B" and skipEmpty true gives "A", "B". The empty
// piece after the last comma is never added.
void SplitString(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& list, bool skipEmpty)
{
    std::wstring piece;
    for (const wchar_t c : text) {
        if (c != separator) {
            piece += c;
            continue;
        }
        if (!piece.empty() || !skipEmpty)
            list.push_back(piece);
        piece.clear();
    }
    if (!piece.empty())
        list.push_back(piece);
}

std::wstring FolderOfPath(const std::wstring& path)
{
    // The last separator of either kind counts, so "C:\x/y.ini" gives "C:\x/".
    const size_t last = path.find_last_of(L"\\/");
    return last == std::wstring::npos ? std::wstring() : path.substr(0, last + 1);
}

bool IsExistingFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path and a folder both give false.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring GetModuleFolder()
{
    // The buffer starts at MAX_PATH and doubles up to 32768 characters.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::wstring();
        // A cut name comes back with a length equal to the buffer size, so a shorter length means
        // the whole path arrived.
        if (length < buffer.size()) {
            std::wstring folder = FolderOfPath(std::wstring(buffer.data(), length));
            if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
                folder += L'\\';
            return folder;
        }
        // The name was cut: the long path form needs more room.
        if (buffer.size() >= 32768)
            return std::wstring();
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring GetLanguageDllPath(const std::wstring& code)
{
    const std::wstring folder = GetModuleFolder();
    return folder.empty() ? std::wstring() : folder + code + L".dll";
}

std::wstring GetSetupFilePath()
{
    // When the folder is unknown, the result is the bare "Setup.ini", which is relative to the
    // current directory.
    return GetModuleFolder() + L"Setup.ini";
}

bool ReadInstallOptions(const std::wstring& setupFile, DeviceRecord& record)
{
    if (!IsExistingFile(setupFile))
        return false;
    record.strDriverType = ReadIniString(L"Select", L"DriverType", setupFile);
    // Only the exact text "GUIDE" gives 0; any other value, or a missing key, gives 1.
    record.wWlanWizard = ReadIniString(L"Select", L"WlanSetup", setupFile) == L"GUIDE" ? 0 : 1;
    return true;
}

void ReadModelList(const DeviceRecord& record, const std::wstring& setupFile, std::vector<std::wstring>& list)
{
    // Names are not trimmed, so "A, B" yields "A" and " B", and the second name then looks up the
    // section " B".
    SplitString(ReadIniString(record.strNation, L"Model", setupFile), L',', list, true);
}

void ReadModelSections(const DeviceRecord& record, const std::wstring& setupFile, ModelMap& models)
{
    std::vector<std::wstring> names;
    ReadModelList(record, setupFile, names);
    for (const std::wstring& name : names) {
        int16_t flags = 0;
        // A flag is set only for the value 1; a missing key reads as the default -1 and sets
        // nothing.
        if (ReadIniInt(name, L"USB", setupFile) == 1)
            flags |= FlagUsb;
        if (ReadIniInt(name, L"WLAN", setupFile) == 1)
            flags |= FlagWlan;
        if (ReadIniInt(name, L"LAN", setupFile) == 1)
            flags |= FlagLan;
        if (ReadIniInt(name, L"BLUETOOTH", setupFile) == 1)
            flags |= FlagBluetooth;
        // A model without any connection ends the list: the models after it are not offered either.
        if (flags == 0)
            return;
        // The first record of a model named twice is kept.
        if (models.contains(name))
            continue;
        DeviceRecord model;
        model.strModel = name;
        model.wConnectionFlags = flags;
        model.strVendorProductId = ReadIniString(name, L"VendorID&ProductID", setupFile);
        model.strVendorProductIdMassStorage = ReadIniString(name, L"VendorID&ProductID_MassStorage", setupFile);
        model.strPnpId = ReadIniString(name, L"PnPID", setupFile);
        // LCD alone defaults to 0, while ModelID defaults to -1 when missing.
        model.nLcd = ReadIniInt(name, L"LCD", setupFile, 0);
        model.nModelId = ReadIniInt(name, L"ModelID", setupFile);
        model.bWirelessDirect = ReadIniInt(name, L"WirelessDirect", setupFile) == 1;
        models.emplace(name, std::move(model));
    }
}
