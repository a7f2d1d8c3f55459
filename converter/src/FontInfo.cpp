/*
 * Fills g_FontTable with the family bits and face name of each font the screen reports for the
 * ANSI character set. The callback stops the enumeration once 200 rows are filled and cuts face
 * names to 31 characters, so count must be reset beforehand.
 */
#include "FontInfo.h"

#include <windows.h>

#include <cwchar>

FontTable g_FontTable;

namespace {
int CALLBACK EnumFontProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM)
{
    FontTable& table = g_FontTable;
    if (table.count >= kFontTableRows)
        return 0;
    FontRow& row = table.rows[table.count];
    row.familyBits = static_cast<uint8_t>(font->lfPitchAndFamily & 0xF0);
    wcsncpy(row.faceName, font->lfFaceName, 31);
    row.faceName[31] = 0;
    ++table.count;
    return 1;
}
}  // namespace

void FontInfo::BuildFontList()
{
    HDC screen = GetDC(nullptr);
    if (!screen)
        return;
    LOGFONTW wanted{};
    wanted.lfCharSet = ANSI_CHARSET;
    EnumFontFamiliesExW(screen, &wanted, reinterpret_cast<FONTENUMPROCW>(EnumFontProc), 0, 0);
    ReleaseDC(nullptr, screen);
}
