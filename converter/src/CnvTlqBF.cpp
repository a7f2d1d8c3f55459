/*
 * Builds the five-word block format record that opens an object entry and writes it to the output
 * file. The Read functions select the object by its one-based number (n + 1) before reading it.
 * The text reads map Rotate, TextControl2, the font values and LineInterval to printer codes.
 * Barcodes, two-dimensional barcodes and images get a fixed control code of 1 and, apart from
 * images, only a direction. The Skip functions make a text's template reads without writing
 * anything.
 */
#include "CnvTlqBF.h"

#include "CnvTlqKeys.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

CCnvTlqBF::Words CCnvTlqBF::BlockWords(uint16_t control, uint16_t direction, uint16_t style, uint16_t interval)
{
    // Control and direction share the second word: control in bits 0-2 and direction in bits 3-5,
    // each cut to three bits. For example, control 3 and direction 2 give 3 | 2 << 3 = 19. Only
    // bit 0 of style is kept.
    return {kStart, static_cast<uint16_t>((control & 7) | (direction & 7) << 3), static_cast<uint16_t>(style & 1),
            interval, kEnd};
}

void CCnvTlqBF::WriteWords(CWx3File& file, const Words& words)
{
    for (uint16_t word : words)
        file.Write16(&word);
}

uint16_t CCnvTlqBF::DirectionCode(int32_t rotate, bool text, bool fontValue1Set)
{
    // Rows 0 to 3 stand for 0, 90, 180 and 270 degrees. Texts use kTextFont1 when font value 1 is
    // nonzero, so a text at 90 degrees gives 3 with it and 2 without. Barcodes use kBarcode, which
    // holds the same codes as kText.
    int row = 0;
    switch (rotate) {
    case 90: row = 1; break;
    case 180: row = 2; break;
    case 270: row = 3; break;
    default: row = 0; break;
    }
    static constexpr uint16_t kText[4] = {0, 2, 3, 1};
    static constexpr uint16_t kTextFont1[4] = {2, 3, 1, 0};
    static constexpr uint16_t kBarcode[4] = {0, 2, 3, 1};
    if (!text)
        return kBarcode[row];
    return fontValue1Set ? kTextFont1[row] : kText[row];
}

uint16_t CCnvTlqBF::ReadTextDirection(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    const int32_t rotate = tlq.ReadTextRotate();
    // g_FontValues is consulted only after ReadFont for this text; the style and interval reads
    // below keep the same order.
    tlq.ReadFont();
    return DirectionCode(rotate, true, g_FontValues[0] != 0);
}

uint16_t CCnvTlqBF::ReadBarcodeDirection(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    return DirectionCode(tlq.ReadBarcodeRotate(), false, false);
}

uint16_t CCnvTlqBF::Read2DDirection(CTlqFile& tlq, int32_t n)
{
    tlq.Set2DBarcodeNumber(n + 1);
    return DirectionCode(tlq.Read2DBarcodeRotate(), false, false);
}

uint16_t CCnvTlqBF::ReadTextControl2(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    // Only the low 16 bits count: 2 and 3 swap to 3 and 2, 4 stays 4, 5 becomes 1, and anything
    // else gives 0.
    switch (ReadTextInt(tlq, L"TextControl2") & 0xFFFF) {
    case 2: return 3;
    case 3: return 2;
    case 4: return 4;
    case 5: return 1;
    default: return 0;
    }
}

uint16_t CCnvTlqBF::ReadLineInterval(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    // The value is taken as 16 bits, so a negative LineInterval becomes large and, like anything
    // over 100, gives 0.
    const uint16_t percent = static_cast<uint16_t>(ReadTextInt(tlq, L"LineInterval"));
    if (percent > 100)
        return 0;
    tlq.ReadFont();
    // The interval is a percentage of font value 6 (index 5), kept in 16 bits. For example, 50
    // percent of 40 gives 2000, then 20 template units, which are converted to dots and capped at
    // 255.
    const uint16_t product = static_cast<uint16_t>(percent * static_cast<uint16_t>(g_FontValues[5]));
    const uint16_t dots = static_cast<uint16_t>(UnitsToDots(product / 100, ReadTemplateUnit()));
    return dots > 255 ? 255 : dots;
}

uint16_t CCnvTlqBF::ReadTextStyleFlag(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadFont();
    // The flag is 1 only when font value 7 (index 6) equals 7.
    return g_FontValues[6] == 7 ? 1 : 0;
}

CCnvTlqBF::Words CCnvTlqBF::TextBlockWords(CTlqFile& tlq, int32_t n)
{
    const uint16_t control = ReadTextControl2(tlq, n);
    const uint16_t direction = ReadTextDirection(tlq, n);
    const uint16_t style = ReadTextStyleFlag(tlq, n);
    const uint16_t interval = ReadLineInterval(tlq, n);
    return BlockWords(control, direction, style, interval);
}

void CCnvTlqBF::WriteTextBlock(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    WriteWords(file, TextBlockWords(tlq, n));
}

void CCnvTlqBF::WriteBarcodeBlock(CTlqFile& tlq, CWx3File& file, int32_t n, int32_t kind)
{
    // Kind 2 reads the two-dimensional barcode's Rotate; any other kind reads the one-dimensional
    // barcode's.
    const uint16_t direction = kind == 2 ? Read2DDirection(tlq, n) : ReadBarcodeDirection(tlq, n);
    WriteWords(file, BlockWords(1, direction, 0, 0));
}

void CCnvTlqBF::WriteImageBlock(CWx3File& file)
{
    WriteWords(file, BlockWords(1, 0, 0, 0));
}

void CCnvTlqBF::SkipTextFont(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadTextRotate();
    tlq.ReadFont();
}

void CCnvTlqBF::SkipTextRect(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    tlq.ReadTextRect();
    ReadTemplateUnit();
}

void CCnvTlqBF::SkipTextFrame(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    int32_t frame[3];
    // The three frame values are read into a local array and dropped.
    tlq.ReadFrame(frame);
}

void CCnvTlqBF::SkipText(CTlqFile& tlq, int32_t n)
{
    // The font, rectangle and frame reads of text n are made in that order.
    SkipTextFont(tlq, n);
    SkipTextRect(tlq, n);
    SkipTextFrame(tlq, n);
}
