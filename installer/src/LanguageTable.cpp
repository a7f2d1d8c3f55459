/*
 * Holds the installer's languages as a fixed table and answers three lookups over it by linear
 * search: code to LANGID with ISO language and country, code to display name, and display name
 * back to code with the same identifiers. Each lookup takes the first row whose field compares
 * exactly equal, case included. A miss leaves the output parameters as they were and returns 0 or
 * an empty string.
 */
#include "LanguageTable.h"

#include <algorithm>

// Codes and display names are all distinct here, so each lookup finds at most one row. Several
// rows share an ISO language ("zh", "pt", "en"), so the language alone does not pick a row.
const std::array<LanguageRow, 24> LanguageTable = {{
    {L"ARE", L"Arabic(U.A.E)", L"ar", L"ae", 14337},
    {L"CHS", L"Chinese(PRC)", L"zh", L"cn", 2052},
    {L"CHT", L"Chinese(Taiwan)", L"zh", L"tw", 1028},
    {L"DAN", L"Danish", L"da", L"dk", 1030},
    {L"CZE", L"Czech", L"cs", L"cz", 1029},
    {L"DUT", L"Dutch", L"nl", L"nl", 1043},
    {L"FIN", L"Finnish", L"fi", L"fi", 1035},
    {L"FRA", L"French", L"fr", L"fr", 1036},
    {L"GER", L"German", L"de", L"de", 1031},
    {L"HUN", L"Hungarian", L"hu", L"hu", 1038},
    {L"ITA", L"Italian", L"it", L"it", 1040},
    {L"JPN", L"Japanese", L"ja", L"jp", 1041},
    {L"KOR", L"Korean", L"ko", L"kr", 1042},
    {L"NOR", L"Norwegian", L"no", L"no", 1044},
    {L"POL", L"Polish", L"pl", L"pl", 1045},
    {L"POR", L"Portuguese(Portugal)", L"pt", L"pt", 2070},
    {L"PTB", L"Portuguese(Brazil)", L"pt", L"br", 1046},
    {L"RUS", L"Russian", L"ru", L"ru", 1049},
    {L"SPA", L"Spanish", L"es", L"es", 3082},
    {L"SWE", L"Swedish", L"sv", L"se", 1053},
    {L"THA", L"Thai", L"th", L"th", 1054},
    {L"TUR", L"Turkish", L"tr", L"tr", 1055},
    {L"US", L"English(United States)", L"en", L"us", 1033},
    {L"UK", L"English(United Kingdom)", L"en", L"gb", 2057},
}};

namespace {

// Compares the wstring with each wstring_view exactly, so "us" or "USA" finds nothing. The pointer
// is into the static table and stays valid for the whole program.
const LanguageRow* FindByCode(const std::wstring& code)
{
    const auto row = std::find_if(LanguageTable.begin(), LanguageTable.end(),
                                  [&](const LanguageRow& r) { return r.code == code; });
    return row == LanguageTable.end() ? nullptr : &*row;
}

}  // namespace

int32_t GetLanguageIds(const std::wstring& code, std::wstring& isoLanguage, std::wstring& country)
{
    const LanguageRow* row = FindByCode(code);
    // On a miss the outputs are not written, so a caller needing defaults must set them first.
    // Example: "CHT" returns 1028 with "zh" and "tw".
    if (!row)
        return 0;
    isoLanguage = row->isoLanguage;
    country = row->country;
    return row->langId;
}

std::wstring GetLanguageDisplayName(const std::wstring& code)
{
    const LanguageRow* row = FindByCode(code);
    // Building a wstring from the view copies the characters of the table's literal.
    return row ? std::wstring(row->displayName) : std::wstring();
}

std::wstring GetLanguageCodeFromDisplayName(const std::wstring& displayName, int32_t& langId,
                                            std::wstring& isoLanguage, std::wstring& country)
{
    // Matches on the full display name, so "English(United Kingdom)" gives code "UK" and 2057,
    // while "English" alone finds nothing.
    const auto row = std::find_if(LanguageTable.begin(), LanguageTable.end(),
                                  [&](const LanguageRow& r) { return r.displayName == displayName; });
    if (row == LanguageTable.end())
        return std::wstring();
    langId = row->langId;
    isoLanguage = row->isoLanguage;
    country = row->country;
    return std::wstring(row->code);
}
