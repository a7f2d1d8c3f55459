// Profile reads of the paper tool's INI files. Texts are read with U+0001 as default, so that a
// missing key is told from an empty one. Files without a byte-order mark hold narrow text in the
// system's ANSI code page; the profile functions keep them so.
#pragma once

#include <cstdint>
#include <string>

inline constexpr wchar_t kMissingKeyMarker[] = L"\x0001";

// A value read into a buffer of `bufferChars` characters, cut as the profile functions cut it.
std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                             uint32_t bufferChars = 260);
// A value read whole, however long.
std::wstring ReadProfileTextWhole(const std::wstring& section, const std::wstring& key,
                                  const std::wstring& file);
// The whole section as the profile section read returns it: "key=value" entries each ended by a
// zero character.
std::wstring ReadProfileSectionWhole(const std::wstring& section, const std::wstring& file);
// A text in the system's ANSI code page, as the profile functions write it into a narrow file
// (a character the code page lacks becomes its default character).
std::string ToAnsiText(const std::wstring& text);
// True when the text comes back unchanged from the ANSI code page: a narrow file can hold it.
bool FitsAnsiCodePage(const std::wstring& text);
// True when the read gave nothing or the marker.
inline bool IsMissingText(const std::wstring& text)
{
    return text.empty() || text == kMissingKeyMarker;
}
inline bool IsMarker(const std::wstring& text)
{
    return text == kMissingKeyMarker;
}
