/*
 * Builds the 16-byte line format record, which is eight 16-bit words framed by kStart and kEnd,
 * and writes it word by word through Write16. For a text, the words come from the face, size,
 * style, weight and alignment of text n; barcodes and images get fixed records. Most getters set
 * the text number to n + 1, but GetFontSize does not, so TextLineWords calls GetFontCode first.
 */
#include "CnvTlqLF.h"

#include <algorithm>

#include "CnvTlqKeys.h"
#include "FontInfo.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

void CCnvTlqLF::WriteWords(CWx3File& file, const Words& words)
{
    for (uint16_t word : words)
        file.Write16(&word);
}

uint16_t CCnvTlqLF::FontCodeOfFace(const std::wstring& face, uint16_t* nonResident)
{
    // The three resident faces map straight to codes 3, 2 and 1 and leave *nonResident untouched.
    if (face == L"Kestrila")
        return 3;
    if (face == L"Morvelle")
        return 2;
    if (face == L"Letter Gothic")
        return 1;
    if (nonResident)
        *nonResident = 1;
    // The row count is clamped to 0..kFontTableRows, and each name is measured with wcsnlen within
    // its array. The first row whose name equals face exactly decides the code; no match gives 3.
    const int32_t rows = std::clamp(g_FontTable.count, 0, kFontTableRows);
    for (int32_t row = 0; row < rows; ++row) {
        const FontRow& font = g_FontTable.rows[static_cast<size_t>(row)];
        const size_t length = wcsnlen(font.faceName, std::size(font.faceName));
        if (face.compare(0, std::wstring::npos, font.faceName, length) != 0)
            continue;
        switch (font.familyBits) {
        case 0x10: return 2;
        case 0x30: return 1;
        default: return 3;
        }
    }
    return 3;
}

uint16_t CCnvTlqLF::GetFontCode(CTlqFile& tlq, int32_t n, uint16_t* nonResident)
{
    tlq.SetTextNumber(n + 1);
    return FontCodeOfFace(tlq.ReadFont(), nonResident);
}

uint16_t CCnvTlqLF::GetFontSize(CTlqFile& tlq, int32_t)
{
    tlq.ReadFont();
    // Uses whichever text number is current; n is ignored.
    return static_cast<uint16_t>(UnitsToDots(g_FontValues[5], ReadTemplateUnit()));
}

uint16_t CCnvTlqLF::GetStyleCode(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadFont();
    // Example: 2 at index 6 gives 4. Any value other than 1, 2 or 4 falls back to 1 when index 1
    // holds 1, and to 0 otherwise.
    switch (g_FontValues[6]) {
    case 1: return 3;
    case 2: return 4;
    case 4: return 2;
    default: return g_FontValues[1] == 1 ? 1 : 0;
    }
}

uint16_t CCnvTlqLF::GetWeightCode(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadFont();
    // Bit 0 comes from index 2 and bit 1 from index 0, so the result is 0 to 3.
    return static_cast<uint16_t>((g_FontValues[2] != 0 ? 1 : 0) + (g_FontValues[0] != 0 ? 2 : 0));
}

uint16_t CCnvTlqLF::ReadAlignment(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    switch (ReadTextInt(tlq, L"Alignment")) {
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

CCnvTlqLF::Words CCnvTlqLF::TextLineWords(CTlqFile& tlq, int32_t n)
{
    uint16_t nonResident = 0;
    const uint16_t code = GetFontCode(tlq, n, &nonResident);
    const uint16_t size = GetFontSize(tlq, n);
    const uint16_t style = GetStyleCode(tlq, n);
    const uint16_t weight = GetWeightCode(tlq, n);
    const uint16_t alignment = ReadAlignment(tlq, n);
    // 0x0011 is fixed, style takes bits 8 to 10, weight takes bits 13 and 14, and alignment bit 0
    // takes bit 15; alignment bit 1 goes to word 4. Example: style 3, weight 2, alignment 2 give
    // 0x4311 and word 4 = 1.
    const uint16_t flags =
        static_cast<uint16_t>(0x0011 | (style & 7) << 8 | (weight & 3) << 13 | (alignment & 1) << 15);
    return {kStart, size, code, flags, static_cast<uint16_t>((alignment >> 1) & 1), size, nonResident, kEnd};
}

void CCnvTlqLF::WriteTextLine(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    WriteWords(file, TextLineWords(tlq, n));
}

void CCnvTlqLF::WriteBarcodeLine(CWx3File& file)
{
    WriteWords(file, {kStart, 0, 3, 0x0011, 0, 0, 0, kEnd});
}

void CCnvTlqLF::WriteImageLine(CWx3File& file)
{
    WriteWords(file, {kStart, 0, 0, 0x0011, 0, 0, 0, kEnd});
}

void CCnvTlqLF::SkipFont(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadFont();
    tlq.ReadFont();
}

void CCnvTlqLF::SkipAlignment(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    ReadTextInt(tlq, L"Alignment");
}

void CCnvTlqLF::SkipText(CTlqFile& tlq, int32_t n)
{
    SkipFont(tlq, n);
    SkipAlignment(tlq, n);
}
