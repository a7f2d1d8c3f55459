// Conversions between the installer's UTF-16 texts and narrow texts in the ANSI code page, for
// the maker's libraries and the output of the programs the installer runs.
#pragma once

#include <string>

// The text in the ANSI code page. The result is sized by the conversion itself, so a code page
// with characters of three or four bytes never overruns it.
std::string ToAnsiString(const std::wstring& text);
// Narrow bytes in the ANSI code page as UTF-16, converted in one piece so that a double-byte
// character is never split.
std::wstring FromAnsiString(const std::string& bytes);
