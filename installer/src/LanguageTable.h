// The languages the installer knows: the codes of the setup file's [Nation] section, with the
// names shown for them and the identifiers handed to Windows and the wireless setup wizard.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct LanguageRow {
    std::wstring_view code;
    std::wstring_view displayName;
    std::wstring_view isoLanguage;  // ISO 639-1
    std::wstring_view country;      // ISO 3166-1, lower case
    int32_t langId;
};

// Searched in this order; the first match wins.
extern const std::array<LanguageRow, 24> LanguageTable;

// The LANGID of a code, with its ISO language and country; 0 and the outputs untouched for a code
// the table does not hold (such as "USA", the installer's own English).
int32_t GetLanguageIds(const std::wstring& code, std::wstring& isoLanguage, std::wstring& country);
// The display name of a code, or empty.
std::wstring GetLanguageDisplayName(const std::wstring& code);
// The code of a display name, with its LANGID, ISO language and country; empty and the outputs
// untouched for a name the table does not hold.
std::wstring GetLanguageCodeFromDisplayName(const std::wstring& displayName, int32_t& langId,
                                            std::wstring& isoLanguage, std::wstring& country);
