// Where the installer finds the programs and libraries it starts or loads: the operating system's
// own from the system folder, the maker's from the installer's folder, always by full path so
// that no file in the current folder or on the search path can stand in for them.
#pragma once

#include <string>

// The system folder (System32 as this process sees it), without a trailing "\".
std::wstring GetSystemFolder();
// "<system folder>\<fileName>".
std::wstring SystemFilePath(const std::wstring& fileName);
// "<installer folder><fileName>": a library or program the maker ships beside the installer.
std::wstring MakerFilePath(const std::wstring& fileName);
// True when the process runs on 64-bit Windows, natively or under WOW64.
bool RunsOn64BitWindows();
