// Small helpers on the running process that the start-up, the model record, the main dialog and
// the build pipeline share: the program's folder, a profile flag and a registry number.
#pragma once

#include <windows.h>

#include <string>

// The running program's folder (its path cut before the last "\", "/" or ":"). 0 when the path
// cannot be had.
int GetModuleDirectory(std::wstring& folder);
// True exactly when the profile number is 1.
bool ReadIniFlag(const wchar_t* section, const wchar_t* key, int defaultValue, const wchar_t* file);
// A 32-bit value of a registry key opened for reading. 1 when read, else 0.
int ReadRegistryDword(HKEY root, const std::wstring& subkey, const std::wstring& valueName, DWORD& value);
