/*
 * Converts text between UTF-16 and the system ANSI code page and reads INI values and sections.
 * The whole-value and whole-section readers double their buffer until the length reported back
 * shows that nothing was cut.
 */
#include "ProfileText.h"

#include <windows.h>

#include <algorithm>
#include <vector>

std::string ToAnsiText(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // The first call only sizes the output; a failed conversion gives 0 and thus an empty string.
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(std::max(length, 0)), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_ACP, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

bool FitsAnsiCodePage(const std::wstring& text)
{
    // Compared after the way back, so that a "best fit" stand-in character counts as lost too.
    const std::string narrow = ToAnsiText(text);
    // Empty text converts to empty and back, so it always fits.
    const int size = static_cast<int>(narrow.size());
    const int length = MultiByteToWideChar(CP_ACP, 0, narrow.data(), size, nullptr, 0);
    std::wstring back(static_cast<size_t>(std::max(length, 0)), L'\0');
    if (length > 0)
        MultiByteToWideChar(CP_ACP, 0, narrow.data(), size, back.data(), length);
    return back == text;
}

std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                             uint32_t bufferChars)
{
    // A size of 0 still gets one character, leaving the profile call room for its terminator.
    std::vector<wchar_t> buffer(bufferChars ? bufferChars : 1);
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissingKeyMarker, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    return std::wstring(buffer.data(), std::min<size_t>(length, buffer.size() - 1));
}

std::wstring ReadProfileTextWhole(const std::wstring& section, const std::wstring& key, const std::wstring& file)
{
    // Sizes run 260, 520, 1040 and on. A 300-character value returns 259 at size 260, and since
    // 259 + 1 is not below 260, it is read again at 520 and returned whole. From 2^24 on, the
    // possibly cut value is returned.
    for (uint32_t size = 260;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissingKeyMarker,
                                                      buffer.data(), size, file.c_str());
        // A value that filled the buffer may have been cut: read again with more room.
        if (length + 1 < size || size >= (1u << 24))
            return std::wstring(buffer.data(), std::min<size_t>(length, size - 1));
    }
}

std::wstring ReadProfileSectionWhole(const std::wstring& section, const std::wstring& file)
{
    // This doubles from 13000 characters, and the 2^24 cap ends the growth with a section that may
    // be cut.
    for (uint32_t size = 13000;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetPrivateProfileSectionW(section.c_str(), buffer.data(), size, file.c_str());
        // A cut section comes back as size - 2 characters.
        if (length + 2 < size || size >= (1u << 24))
            return std::wstring(buffer.data(), std::min<size_t>(length, size - 2));
    }
}
