#include "ProcessHelpers.h"

int GetModuleDirectory(std::wstring& folder)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path cut to the buffer would give a wrong folder.
    if (length == 0 || length >= MAX_PATH)
        return 0;
    const wchar_t* cut = nullptr;
    for (const wchar_t* p = path; *p; p = CharNextW(p))
        if (*p == L'\\' || *p == L'/' || *p == L':')
            cut = p;
    folder = cut ? std::wstring(static_cast<const wchar_t*>(path), cut) : std::wstring();
    return 1;
}

bool ReadIniFlag(const wchar_t* section, const wchar_t* key, int defaultValue, const wchar_t* file)
{
    return GetPrivateProfileIntW(section, key, defaultValue, file) == 1;
}

int ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& valueName, DWORD& value)
{
    // The key belongs to the printer driver: reading is all the tool needs.
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return 0;
    DWORD read = 0;
    DWORD size = sizeof read;
    const LONG status =
        RegQueryValueExW(key, valueName.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size);
    RegCloseKey(key);
    // A value longer than 32 bits does not fit and counts as unreadable.
    if (status != ERROR_SUCCESS)
        return 0;
    value = read;
    return 1;
}
