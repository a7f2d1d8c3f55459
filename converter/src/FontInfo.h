// The installed font faces, listed once at initialisation for the line format's font lookup.
#pragma once

#include <array>
#include <cstdint>

struct FontRow {
    uint8_t familyBits;  // pitch-and-family with the pitch bits cleared
    wchar_t faceName[32];
};

constexpr int kFontTableRows = 200;

struct FontTable {
    std::array<FontRow, kFontTableRows> rows{};
    int32_t count = 0;
};

extern FontTable g_FontTable;

namespace FontInfo {
// Enumerates the screen's font families of the ANSI character set into the table.
void BuildFontList();
}
