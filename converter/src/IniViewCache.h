// The UTF-16 view of a template, parsed once and then answering the template reader's many key
// reads from memory, with the results of the platform's GetPrivateProfileStringW.
//
// Why: the profile functions parse the file again on every call while it is younger than about
// two seconds (a cache safety rule of the platform's implementation), and a template view is
// always new; a template at the size limits asks for thousands of keys.
//
// The parse follows the profile functions' rules: lines end at CR or LF; blanks (tab, LF, VT,
// FF, CR, ^Z, space) are trimmed at both ends; a line starting with "[" and holding a "]" opens a
// section named by the text between the "[" and the last "]", trimmed; other lines are keys,
// named by the text before the first "=" (trimmed), valued by the text after it (trimmed), and a
// line without "=" is a key without value; text after a NUL character is ignored. A read takes the
// first section of the name, then its first key of the name, both matched without regard to ASCII
// case; a key without value or a missing key gives the default (trailing blanks dropped); one
// pair of matching outer quotes (single or double) is dropped; the value is cut to the buffer.
// Where the rules of the platforms could differ (names that are not plain ASCII on the reading
// side; names holding one of the few characters whose case partner is ASCII; a view that is not
// UTF-16 with a byte-order mark), the read goes to GetPrivateProfileStringW itself.
//
// One cache is active at a time, for the conversion that constructed it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class CIniViewCache {
public:
    explicit CIniViewCache(const std::wstring& path);
    ~CIniViewCache();
    CIniViewCache(const CIniViewCache&) = delete;
    CIniViewCache& operator=(const CIniViewCache&) = delete;

    // The active cache when it serves this path, else null.
    static CIniViewCache* ActiveFor(const std::wstring& path);

    // As GetPrivateProfileStringW(section, key, defaultValue, buffer, size, path).
    DWORD Read(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
               DWORD size);
    // Whether a section of this name exists; nothing when the cache cannot tell.
    std::optional<bool> HasSection(const wchar_t* section) const;
    // False when every read goes to the platform.
    bool Usable() const { return m_usable; }
    int PlatformCalls() const { return m_platformCalls; }

private:
    struct Section {
        std::unordered_map<std::wstring, std::optional<std::wstring>> keys;  // folded name -> first key
    };

    void Parse(const std::vector<wchar_t>& text);
    DWORD Platform(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                   DWORD size);

    std::wstring m_path;
    CIniViewCache* m_previous = nullptr;
    bool m_usable = false;
    int m_platformCalls = 0;
    std::unordered_map<std::wstring, Section> m_sections;  // folded name -> first section
};
