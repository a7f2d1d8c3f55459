// Where the installer finds the programs and libraries it starts or loads: the operating system's
// own from the system folder, the maker's from the installer's folder, always by full path so
// that no file in the current folder or on the search path can stand in for them.
#pragma once

#include <functional>
#include <string>

// The system folder (System32 as this process sees it), without a trailing "\".
std::wstring GetSystemFolder();
// "<system folder>\<fileName>".
std::wstring SystemFilePath(const std::wstring& fileName);
// "<installer folder><fileName>": a library or program the maker ships beside the installer.
std::wstring MakerFilePath(const std::wstring& fileName);
// True when the process runs on 64-bit Windows, natively or under WOW64. Always the system's own
// answer: the registry views written follow it.
bool RunsOn64BitWindows();

// True for a 32-bit process on 64-bit Windows (WOW64), whose system folder is the 32-bit one.
bool RunsAs32BitOn64BitWindows();
// Tests put an answer of their own in place of the system's for RunsAs32BitOn64BitWindows (an empty
// one restores the system's); returns the answer installed before.
using Wow64Answer = std::function<bool()>;
Wow64Answer SetWow64Answer(Wow64Answer answer);

// "<Windows folder>\Sysnative": the alias by which a 32-bit process on 64-bit Windows reaches the
// 64-bit system folder, which WOW64 does not redirect. Without a trailing "\".
std::wstring GetSysnativeFolder();
