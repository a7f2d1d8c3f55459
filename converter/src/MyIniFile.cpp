/*
 * Reads typed values from the INI-style input through one static pair of paths shared by the whole
 * process: SetPaths, which the path constructor calls, replaces both paths for every reader. Each
 * typed reader goes through ReadString or ReadText into a zeroed buffer that Profile fills.
 * Profile hands out the default when there is no read path, asks the active CIniViewCache for that
 * path when one exists, and otherwise calls GetPrivateProfileStringW on the read path. The source
 * path only supplies the folder that relative names are resolved against.
 */
#include "MyIniFile.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "IniViewCache.h"

namespace {
std::wstring g_readPath;
std::wstring g_sourcePath;

// The profile function's copy and its length; a missing file gives the default.
DWORD Profile(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, std::vector<wchar_t>& buffer)
{
    // Zeroing first keeps the buffer terminated, however many characters the source copies.
    std::fill(buffer.begin(), buffer.end(), L'\0');
    if (g_readPath.empty()) {
        // No view of the input exists: every key reads as its default.
        size_t length = wcsnlen(defaultValue, buffer.size() - 1);
        std::copy(defaultValue, defaultValue + length, buffer.begin());
        return static_cast<DWORD>(length);
    }
    // A template conversion parses its view once and answers its many key reads from memory.
    if (CIniViewCache* cache = CIniViewCache::ActiveFor(g_readPath))
        return cache->Read(section, key, defaultValue, buffer.data(), static_cast<DWORD>(buffer.size()));
    return GetPrivateProfileStringW(section, key, defaultValue, buffer.data(), static_cast<DWORD>(buffer.size()),
                                    g_readPath.c_str());
}
}  // namespace

CMyIniFile::CMyIniFile(const std::wstring& readPath, const std::wstring& sourcePath)
{
    SetPaths(readPath, sourcePath);
}

void CMyIniFile::SetPaths(const std::wstring& readPath, const std::wstring& sourcePath)
{
    g_readPath = readPath;
    g_sourcePath = sourcePath;
}

const std::wstring& CMyIniFile::GetReadPath()
{
    return g_readPath;
}

const std::wstring& CMyIniFile::GetSourcePath()
{
    return g_sourcePath;
}

std::wstring CMyIniFile::GetSourceFolder()
{
    size_t slash = g_sourcePath.find_last_of(L"\\/");
    // For C:\a\b.tlq this gives C:\a\; a path with no slash or backslash gives an empty folder.
    return slash == std::wstring::npos ? std::wstring() : g_sourcePath.substr(0, slash + 1);
}

bool CMyIniFile::ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                            std::wstring& value)
{
    std::vector<wchar_t> buffer(260);
    DWORD copied = Profile(section, key, defaultValue, buffer);
    value.assign(buffer.data(), copied);
    // A copy of 258 or 259 characters may have been cut short, so it counts as not valid.
    return copied < 258;
}

bool CMyIniFile::ReadText(const wchar_t* section, const wchar_t* key, std::wstring& value)
{
    const bool large = _wcsicmp(key, L"Text") == 0 || _wcsicmp(key, L"Data") == 0;
    std::vector<wchar_t> buffer(large ? 1024 : 1000);
    DWORD copied = Profile(section, key, L"", buffer);
    value.assign(buffer.data(), copied);
    // An empty value also counts as not valid; with a 1000-character buffer, a copy of 998 or more
    // does too.
    return copied != 0 && copied < buffer.size() - 2;
}

bool CMyIniFile::ReadInt(const wchar_t* section, const wchar_t* key, int32_t& value)
{
    std::wstring text;
    // A missing key that comes back as the default "0" stores 0 and gives true; only text that
    // does not start with a number leaves value as it was.
    ReadString(section, key, L"0", text);
    int parsed = 0;
    if (swscanf(text.c_str(), L"%d", &parsed) != 1)
        return false;
    value = parsed;
    return true;
}

bool CMyIniFile::ReadHex(const wchar_t* section, const wchar_t* key, int32_t& value)
{
    std::wstring text;
    ReadString(section, key, L"0", text);
    unsigned parsed = 0;
    if (swscanf(text.c_str(), L"%x", &parsed) != 1)
        return false;
    // The bits pass through unsigned, so FFFFFFFF stores -1.
    value = static_cast<int32_t>(parsed);
    return true;
}

bool CMyIniFile::ReadPair(const wchar_t* section, const wchar_t* key, int32_t (&pair)[2])
{
    std::wstring text;
    ReadString(section, key, L"9999,9999", text);
    // For "640,480", pair[1] is 640 and pair[0] is 480; a missing key gives 9999 in both.
    return swscanf(text.c_str(), L"%d,%d", &pair[1], &pair[0]) == 2;
}

bool CMyIniFile::ReadQuad(const wchar_t* section, const wchar_t* key, QuadValue& quad)
{
    std::wstring text;
    ReadString(section, key, L"9999,9999,9999,9999", text);
    return swscanf(text.c_str(), L"%d,%d,%d,%d", &quad.left, &quad.top, &quad.right, &quad.bottom) == 4;
}
