/*
 * Converts one barcode object of the template into its record in the output file. The record is a
 * start word, a 32-bit options word packing the protocol code and each barcode setting, the bar
 * height in dots, a data start word, the data characters as printer words, and an end word. Each
 * Read selects the barcode by its one-based number and maps an out-of-range value to a default
 * code. Convert writes the options before the data is known. Once the data is written and its
 * length checked against the protocol's limits, it seeks back to patch in the data word count. The
 * Skip functions make template reads without writing.
 */
#include "CnvTlqBc.h"

#include <windows.h>

#include <algorithm>
#include <iterator>

#include "CnvChar.h"
#include "CnvTlqKeys.h"
#include "CnvTlqText.h"
#include "Globals.h"
#include "ModelConfig.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
struct EscapePair {
    uint16_t key;
    uint16_t code;
};

// Keys are built as WriteDataWords builds them: 0x5C00 plus the low byte of the character after a
// backslash. WriteDataChar finds a key by exact match and writes its paired code as one word.
constexpr EscapePair kEscapes[39] = {
    {0x5C5C, 0x195C}, {0x5C2C, 0x192C},
    {0x5C30, 0x0000}, {0x5C31, 0x0001}, {0x5C32, 0x0002}, {0x5C33, 0x0003}, {0x5C34, 0x0004},
    {0x5C35, 0x0005}, {0x5C36, 0x0006}, {0x5C37, 0x0007}, {0x5C38, 0x0008}, {0x5C39, 0x0009},
    {0x5C41, 0x000A}, {0x5C42, 0x000B}, {0x5C43, 0x000C}, {0x5C44, 0x000D}, {0x5C45, 0x000E},
    {0x5C46, 0x000F}, {0x5C47, 0x0010}, {0x5C48, 0x0011}, {0x5C49, 0x0012}, {0x5C4A, 0x0013},
    {0x5C4B, 0x0014}, {0x5C4C, 0x0015}, {0x5C4D, 0x0016}, {0x5C4E, 0x0017}, {0x5C4F, 0x0018},
    {0x5C50, 0x0019}, {0x5C51, 0x001A}, {0x5C52, 0x001B}, {0x5C53, 0x001C}, {0x5C54, 0x001D},
    {0x5C55, 0x001E}, {0x5C56, 0x001F}, {0x5C57, 0x007F},
    {0x5C61, 0x0086}, {0x5C62, 0x0081}, {0x5C63, 0x0080}, {0x5C64, 0x0084},
};

int32_t ReadInt(CTlqFile& tlq, int32_t n, const wchar_t* key)
{
    // Each key read selects Barcode(n + 1) first, turning the callers' zero-based n into the
    // one-based object number.
    tlq.SetBarcodeNumber(n + 1);
    return CTlqFile::ReadObjectInt(kBarcodeSection, n + 1, key);
}

uint32_t Flag(CTlqFile& tlq, int32_t n, const wchar_t* key)
{
    // Any nonzero value, negative included, counts as set.
    return ReadInt(tlq, n, key) != 0 ? 1 : 0;
}
}  // namespace

uint8_t CCnvTlqBc::ProtocolCode(int32_t protocol, int32_t removeParentheses)
{
    // Protocol 0x8 has two codes: 9 when RemoveParentheses is set and 7 otherwise. Any value not
    // listed gives kUnsupported.
    switch (protocol) {
    case 0x0: return 0;
    case 0x1: return 1;
    case 0x2: return 4;
    case 0x3: return 5;
    case 0x4: return 2;
    case 0x5: return 3;
    case 0x6: return 6;
    case 0x7: return 8;
    case 0x8: return removeParentheses != 0 ? 9 : 7;
    case 0x9: return 12;
    case 0x12: return 10;
    case 0x16: return 24;
    default: return kUnsupported;
    }
}

uint8_t CCnvTlqBc::ReadProtocol(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    const int32_t protocol = CTlqFile::ReadObjectHex(kBarcodeSection, n + 1, L"Protocol");
    // RemoveParentheses is read only for protocol 0x8; for other protocols that key is never
    // touched.
    const int32_t remove = protocol == 0x8 ? static_cast<int32_t>(ReadRemoveParentheses(tlq, n)) : 0;
    return ProtocolCode(protocol, remove);
}

uint32_t CCnvTlqBc::WidthCode(int32_t width, int32_t resolution)
{
    // Any resolution other than 300 takes the lower codes. For example, Width 12 gives 4 at 300
    // and 3 otherwise, and an unlisted width gives 3 or 2.
    const bool dpi300 = resolution == 300;
    switch (width) {
    case 6: return 2;
    case 12: return dpi300 ? 4 : 3;
    case 16: return dpi300 ? 6 : 4;
    default: return dpi300 ? 3 : 2;
    }
}

uint32_t CCnvTlqBc::ReadWidth(CTlqFile& tlq, int32_t n)
{
    return WidthCode(ReadInt(tlq, n, L"Width"), g_Model.group.resolution);
}

uint32_t CCnvTlqBc::ReadRatio(CTlqFile& tlq, int32_t n)
{
    const int32_t ratio = ReadInt(tlq, n, L"Ratio");
    // Only 1 and 2 pass, and anything else gives 0, so the value fits the two bits BuildOptions
    // gives it.
    return ratio == 1 || ratio == 2 ? static_cast<uint32_t>(ratio) : 0;
}

uint32_t CCnvTlqBc::ReadMargin(CTlqFile& tlq, int32_t n) { return Flag(tlq, n, L"Margin"); }
uint32_t CCnvTlqBc::ReadUnderChar(CTlqFile& tlq, int32_t n) { return Flag(tlq, n, L"UnderChar"); }
uint32_t CCnvTlqBc::ReadCheckDigit(CTlqFile& tlq, int32_t n) { return Flag(tlq, n, L"CheckDigit"); }
uint32_t CCnvTlqBc::ReadRemoveParentheses(CTlqFile& tlq, int32_t n) { return Flag(tlq, n, L"RemoveParentheses"); }
uint32_t CCnvTlqBc::ReadEqualLengthBar(CTlqFile& tlq, int32_t n) { return Flag(tlq, n, L"EqualLengthBar"); }

uint32_t CCnvTlqBc::ReadModel(CTlqFile& tlq, int32_t n)
{
    const int32_t model = ReadInt(tlq, n, L"Model");
    // A model outside 1 to 6 gives 0.
    return model >= 1 && model <= 6 ? static_cast<uint32_t>(model) : 0;
}

uint32_t CCnvTlqBc::ReadExpColumn(CTlqFile& tlq, int32_t n)
{
    const int32_t columns = ReadInt(tlq, n, L"ExpColumn");
    // A count outside 2 to 20 gives 4; 20 still fits the five bits of the options word.
    return columns >= 2 && columns <= 20 ? static_cast<uint32_t>(columns) : 4;
}

uint32_t CCnvTlqBc::ReadBearerBar(CTlqFile& tlq, int32_t n)
{
    ReadInt(tlq, n, L"BearerBar");  // read for its key only: the printer has no bearer bar option
    return 0;
}

uint16_t CCnvTlqBc::ComputeBarHeight(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    // The rectangle is clipped to the print area first, so the height covers only the printable
    // part.
    const QuadValue rect = IntersectWithPrintArea(tlq.ReadBarcodeRect());
    const int32_t rotate = tlq.ReadBarcodeRotate();
    const int32_t unit = ReadTemplateUnit();
    // At 90 or 270 degrees the height is the left-to-right extent; otherwise it is top to bottom.
    // Both ends are converted to dots before subtracting.
    const bool across = rotate == 90 || rotate == 270;
    const int32_t from = across ? rect.left : rect.top;
    const int32_t to = across ? rect.right : rect.bottom;
    const auto height = static_cast<uint16_t>(UnitsToDots(to, unit) - UnitsToDots(from, unit));
    // For example, a height of 1500 dots gives kMaxBarHeight, 1164.
    return std::min(height, kMaxBarHeight);
}

std::wstring CCnvTlqBc::ReadData(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    return CTlqFile::ReadObjectText(kBarcodeSection, n + 1, L"Data");
}

uint32_t CCnvTlqBc::BuildOptions(CTlqFile& tlq, int32_t n, uint8_t protocol)
{
    // Bit layout: 0-4 protocol, 5-8 width, 16-17 ratio, 18 under-character, 19 check digit, 20-24
    // expansion columns, 25 margin, 26-29 model, 30 bearer bar, 31 equal-length bar. For example,
    // protocol 4 and width code 3 give 4 | 3 << 5 = 0x64 in the low bits.
    uint32_t options = protocol & 0x1Fu;
    options |= (ReadWidth(tlq, n) & 0xFu) << 5;
    options |= ReadRatio(tlq, n) << 16;
    options |= ReadUnderChar(tlq, n) << 18;
    options |= ReadCheckDigit(tlq, n) << 19;
    options |= (ReadExpColumn(tlq, n) & 0x1Fu) << 20;
    options |= ReadMargin(tlq, n) << 25;
    options |= (ReadModel(tlq, n) & 0xFu) << 26;
    options |= (ReadBearerBar(tlq, n) & 1u) << 30;
    options |= ReadEqualLengthBar(tlq, n) << 31;
    return options;
}

int CCnvTlqBc::WriteDataChar(CWx3File& file, uint16_t key)
{
    // The escape table is searched linearly, and a key found there is written as one word.
    const auto found = std::find_if(std::begin(kEscapes), std::end(kEscapes), [key](const EscapePair& pair) {
        return pair.key == key;
    });
    if (found != std::end(kEscapes)) {
        file.WriteWord(found->code);
        return 1;
    }
    // A key not in the table is cast to one wchar_t, and the count comes from WriteBarcodeChar.
    return CCnvChar::WriteBarcodeChar(file, static_cast<wchar_t>(key));
}

void CCnvTlqBc::WriteData(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    FieldPositions starts;
    FieldPositions ends;
    // ExpandFields fills starts and ends with the positions in the expanded text where field
    // markers go. The word count returned below is dropped, because Convert measures the data by
    // file position.
    const std::wstring text = CCnvTlqText::ExpandFields(ReadData(tlq, n), starts, ends);
    WriteDataWords(file, text, starts, ends);
}

int CCnvTlqBc::WriteDataWords(CWx3File& file, const std::wstring& text, const FieldPositions& starts,
                              const FieldPositions& ends, bool escapeCommas)
{
    const auto length = static_cast<int32_t>(text.size());
    // Each lookup scans the whole list, so the positions may come in any order.
    const auto listed = [](const FieldPositions& list, int32_t i) {
        return std::find(list.begin(), list.end(), i) != list.end();
    };
    int words = 0;
    const auto put = [&file, &words](uint16_t word) {
        file.WriteWord(word);
        ++words;
    };
    // A field start is the kFieldStart words, the printer code of '1', then kFieldStartEnd, all
    // counted in words.
    const auto putStart = [&put] {
        for (uint16_t word : CCnvTlqText::kFieldStart)
            put(word);
        uint16_t one = 0;
        CCnvChar::ToPrinterCode(L'1', &one);
        put(one);
        put(CCnvTlqText::kFieldStartEnd);
    };
    bool startWritten = false;

    for (int32_t i = 0; i < length; ++i) {
        // Markers at position i go before character i, and a start is written before an end at the
        // same position.
        if (listed(starts, i)) {
            putStart();
            startWritten = true;
            // An empty value closes at once, so that every field the record opens is closed.
            if (listed(ends, i))
                put(CCnvTlqText::kFieldEnd);
        } else if (listed(ends, i)) {
            put(CCnvTlqText::kFieldEnd);
        }
        const wchar_t ch = text[static_cast<size_t>(i)];
        if (ch == L'\\') {
            // The backslash and the character after it become one key, 0x5C00 plus that
            // character's low byte, and both characters are consumed.
            const wchar_t next = CCnvTlqText::CharAt(text, int64_t{i} + 1);
            words += WriteDataChar(file, static_cast<uint16_t>(0x5C00 + (static_cast<uint16_t>(next) & 0xFF)));
            ++i;  // the escaped character
        } else {
            // With escapeCommas, a comma is preceded by a backslash written as its own barcode
            // character.
            if (ch == L',' && escapeCommas)
                words += CCnvChar::WriteBarcodeChar(file, L'\\');
            words += CCnvChar::WriteBarcodeChar(file, ch);
        }
    }
    // Only the last entry of ends is checked for an end at position length, past the last
    // character. Its start is added only when no start was written in the loop and length is
    // listed in starts.
    if (!ends.empty() && ends.back() == length) {
        // An empty value at the very end still gets its whole field.
        if (!startWritten && listed(starts, length))
            putStart();
        put(CCnvTlqText::kFieldEnd);
    }
    return words;
}

uint16_t CCnvTlqBc::GetMaxDataWords(uint8_t protocol, uint32_t checkDigit)
{
    // Protocol 0 allows 50 words and others 64. A check digit takes one word for protocols 0, 1
    // and 6, so protocol 0 with a check digit allows 49.
    const uint16_t most = protocol == 0 ? 50 : 64;
    const bool lessOne = checkDigit != 0 && (protocol == 0 || protocol == 1 || protocol == 6);
    return static_cast<uint16_t>(lessOne ? most - 1 : most);
}

uint16_t CCnvTlqBc::GetMinDataWords(uint8_t protocol, uint32_t)
{
    // Protocol 6 needs at least 3 words and others 1; the check digit does not change the minimum.
    return protocol == 6 ? 3 : 1;
}

void CCnvTlqBc::Convert(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    const uint8_t protocol = ReadProtocol(tlq, n);
    // An unsupported protocol writes nothing and only sets ObjectFailedFlag.
    if (protocol == kUnsupported) {
        ObjectFailedFlag = 1;
        return;
    }
    file.WriteWord(kRecordStart);
    uint32_t options = BuildOptions(tlq, n, protocol);
    // The options position is kept so the word can be rewritten once the data word count is known.
    const uint64_t optionsAt = file.GetPosition();
    file.Write32(&options);
    file.WriteWord(ComputeBarHeight(tlq, n));
    file.WriteWord(kDataStart);

    const uint64_t dataAt = file.GetPosition();
    WriteData(tlq, file, n);
    const uint64_t dataEnd = file.GetPosition();
    // The count is the bytes WriteData wrote, halved, so it includes field marker words and escape
    // codes.
    const auto words = static_cast<uint16_t>((dataEnd - dataAt) / 2);
    // The check digit bit is taken back from options rather than read again.
    const uint32_t checkDigit = (options >> 19) & 1u;
    // On an out-of-range count the method returns before the end word, and the words already
    // written stay in the file.
    if (words > GetMaxDataWords(protocol, checkDigit) || words < GetMinDataWords(protocol, checkDigit)) {
        LastErrorCode = 17;
        ObjectFailedFlag = 1;
        return;
    }
    // The count takes seven bits; for example, 10 words add 10 << 9 = 0x1400.
    options |= (words & 0x7Fu) << 9;
    // After the options are rewritten, the position returns to dataEnd so the end word follows the
    // data.
    file.Seek(static_cast<int64_t>(optionsAt), CFile::begin);
    file.Write32(&options);
    file.Seek(static_cast<int64_t>(dataEnd), CFile::begin);
    file.WriteWord(kRecordEnd);
}

void CCnvTlqBc::SkipRect(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    tlq.ReadBarcodeRect();
}

// Protocol is read as hex as in ReadProtocol, but RemoveParentheses is not read here.
void CCnvTlqBc::SkipProtocol(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    CTlqFile::ReadObjectHex(kBarcodeSection, n + 1, L"Protocol");
}

void CCnvTlqBc::SkipWidth(CTlqFile& tlq, int32_t n) { ReadInt(tlq, n, L"Width"); }
void CCnvTlqBc::SkipRatio(CTlqFile& tlq, int32_t n) { ReadInt(tlq, n, L"Ratio"); }
void CCnvTlqBc::SkipCheckDigit(CTlqFile& tlq, int32_t n) { ReadInt(tlq, n, L"CheckDigit"); }
void CCnvTlqBc::SkipUnderChar(CTlqFile& tlq, int32_t n) { ReadInt(tlq, n, L"UnderChar"); }

void CCnvTlqBc::SkipRotate(CTlqFile& tlq, int32_t n)
{
    tlq.SetBarcodeNumber(n + 1);
    tlq.ReadBarcodeRotate();
}

// The Data text is read as stored, without field expansion.
void CCnvTlqBc::SkipData(CTlqFile& tlq, int32_t n) { ReadData(tlq, n); }
