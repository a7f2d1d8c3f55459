// The GB18030 encoder against points of the published standard, and its four-byte numbering
// against a derivation from the platform's code page 936.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Gb18030.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 16-byte buffer holds "U+", up to eight hex digits and the terminator.
std::string CodePoint(uint32_t cp)
{
    char text[16];
    wsprintfA(text, "U+%04X", cp);
    return text;
}

std::string Hex(const Bytes& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        char part[4];
        wsprintfA(part, "%02X ", b);
        text += part;
    }
    return text;
}

// Encode returns the count written. The 0xCC fill behind it is cut off by the resize, so only
// reported bytes are compared, and a refused conversion comes back empty.
Bytes EncodeText(const std::wstring& text, int capacity = 64)
{
    Bytes out(static_cast<size_t>(capacity), 0xCC);
    const int n = Gb18030::Encode(text.data(), static_cast<int>(text.size()), out.data(), capacity);
    out.resize(static_cast<size_t>(n));
    return out;
}

Bytes EncodeUnit(uint32_t unit)
{
    uint8_t out[4] = {};
    // EncodeUnit writes one to four bytes and returns how many.
    const int n = Gb18030::EncodeUnit(static_cast<wchar_t>(unit), out);
    return Bytes(out, out + n);
}

bool IsSurrogate(uint32_t cp)
{
    return cp >= 0xD800 && cp <= 0xDFFF;
}

bool IsPrivateUse(uint32_t cp)
{
    return cp >= 0xE000 && cp <= 0xF8FF;
}

}  // namespace

TEST(Gb18030, EncodesPublishedPoints)
{
    struct Case {
        std::wstring text;
        Bytes bytes;
    } cases[] = {
        {L"A", {0x41}},
        {L"\x007F", {0x7F}},
        {L"\x0080", {0x81, 0x30, 0x81, 0x30}},
        {L"\x00A4", {0xA1, 0xE8}},
        {L"\x00A5", {0x81, 0x30, 0x84, 0x36}},
        {L"\x00B7", {0xA1, 0xA4}},
        {L"\x0452", {0x81, 0x30, 0xD3, 0x30}},
        {L"\x01F9", {0xA8, 0xBF}},
        {L"\x1E3F", {0xA8, 0xBC}},
        {L"\x2010", {0xA9, 0x5C}},
        {L"\x20AC", {0xA2, 0xE3}},
        {L"\x2E81", {0xFE, 0x50}},
        {L"\x2FFB", {0xA9, 0x95}},
        {L"\x3000", {0xA1, 0xA1}},
        {L"\x303E", {0xA9, 0x89}},
        {L"\x3400", {0x81, 0x39, 0xEE, 0x39}},
        {L"\x3447", {0xFE, 0x56}},
        {L"\x3473", {0xFE, 0x55}},
        {L"\x4DAE", {0xFE, 0x9F}},
        {L"\x4DB5", {0x82, 0x35, 0x87, 0x38}},
        {L"\x4E02", {0x81, 0x40}},
        {L"\x554A", {0xB0, 0xA1}},
        {L"\x9FA6", {0x82, 0x35, 0x8F, 0x33}},
        {L"\xE000", {0xAA, 0xA1}},
        {L"\xE4C6", {0xA1, 0x40}},
        {L"\xE5E5", {0xA3, 0xA0}},
        {L"\xE76C", {0x83, 0x36, 0xC7, 0x39}},
        {L"\xE7C7", {0x81, 0x35, 0xF4, 0x37}},
        {L"\xE7C8", {0x83, 0x36, 0xC8, 0x30}},
        {L"\xE815", {0x83, 0x36, 0xC9, 0x34}},
        {L"\xE816", {0xFE, 0x51}},
        {L"\xFFE6", {0x84, 0x31, 0xA2, 0x34}},
        {L"\xFFFF", {0x84, 0x31, 0xA4, 0x39}},
        {L"\xD800\xDC00", {0x90, 0x30, 0x81, 0x30}},
        {L"\xDBFF\xDFFF", {0xE3, 0x32, 0x9A, 0x35}},
    };
    // Comparing hex strings prints readable bytes on failure. The trace names only the first unit,
    // so a surrogate pair is reported by its high surrogate.
    for (const Case& c : cases)
        EXPECT_EQ(Hex(EncodeText(c.text)), Hex(c.bytes)) << CodePoint(static_cast<uint16_t>(c.text[0]));
}

TEST(Gb18030, LoneSurrogatesAndShortBuffers)
{
    // An unpaired surrogate, high or low, and a pair in the wrong order each become one '?' per
    // unit.
    EXPECT_EQ(EncodeText(L"\xD800"), Bytes{'?'});
    EXPECT_EQ(EncodeText(L"\xDC00\xD800"), (Bytes{'?', '?'}));
    EXPECT_EQ(EncodeText(L"a\xD83D" L"b"), (Bytes{'a', '?', 'b'}));
    EXPECT_EQ(EncodeUnit(0xD800), Bytes{'?'});
    EXPECT_EQ(EncodeUnit(0xDFFF), Bytes{'?'});

    // All or nothing, as the platform's conversion.
    EXPECT_EQ(EncodeText(L"A\x554A", 3), (Bytes{'A', 0xB0, 0xA1}));
    // "A" plus a two-byte code needs 3 bytes; with 2, nothing is written, not even the 'A'.
    // Likewise, a four-byte code given only 3 bytes gives nothing.
    EXPECT_TRUE(EncodeText(L"A\x554A", 2).empty());
    EXPECT_TRUE(EncodeText(L"\x3400", 3).empty());
    EXPECT_TRUE(EncodeText(L"", 8).empty());
}

// Every BMP code unit gets its own code, of a well-formed shape.
TEST(Gb18030, CodesAreDistinctAndWellFormed)
{
    std::vector<uint32_t> packed;
    packed.reserve(0x10000);
    // Skipping the 2048 surrogates leaves 63488 units, each of which must encode.
    for (uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        if (IsSurrogate(cp))
            continue;
        const Bytes b = EncodeUnit(cp);
        SCOPED_TRACE(CodePoint(cp) + ": " + Hex(b));
        if (cp < 0x80) {
            ASSERT_EQ(b, Bytes{static_cast<uint8_t>(cp)});
        } else if (b.size() == 2) {
            // A two-byte code has a lead byte from 81 to FE and a trail byte from 40 to FE, other
            // than 7F.
            ASSERT_TRUE(b[0] >= 0x81 && b[0] <= 0xFE && b[1] >= 0x40 && b[1] <= 0xFE && b[1] != 0x7F);
        } else {
            ASSERT_EQ(b.size(), 4u);
            // In the standard's linear numbering, 84 31 A4 39 is 3*12600 + 1*1260 + 35*10 + 9 =
            // 39419, the highest index allowed here. Converting the index back must reproduce the
            // bytes.
            ASSERT_LE(Gb18030::IndexOfFourBytes(b.data()), 39419u);
            uint8_t back[4];
            Gb18030::FourBytesOfIndex(Gb18030::IndexOfFourBytes(b.data()), back);
            ASSERT_EQ(Bytes(back, back + 4), b);
        }
        uint32_t word = 0;
        for (uint8_t byte : b)
            word = word << 8 | byte;
        packed.push_back(word);
    }
    // Sorting puts equal words side by side, so adjacent_find reaches the end only if all codes
    // differ.
    std::sort(packed.begin(), packed.end());
    EXPECT_EQ(std::adjacent_find(packed.begin(), packed.end()), packed.end());
}

// The two-byte area is code page 936's except where GB18030 gave a real character the code that
// code page 936 gives a private-use one (and the euro its two-byte code).
TEST(Gb18030, TwoByteAreaDiffersFromCodePage936OnlyWhereListed)
{
    std::vector<Gb18030::TwoByteDifference> seen;
    for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (IsSurrogate(cp))
            continue;
        const Bytes ours = EncodeUnit(cp);
        const wchar_t unit = static_cast<wchar_t>(cp);
        uint8_t platform[4] = {};
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS and usedDefault keep the platform's substitute characters from
        // counting as a two-byte code.
        const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &unit, 1, reinterpret_cast<char*>(platform),
                                          4, nullptr, &usedDefault);
        const bool platformTwoBytes = n == 2 && !usedDefault;
        // Codes that agree with code page 936 are skipped. What remains is a difference that must
        // be accounted for.
        if (ours.size() == 2 && platformTwoBytes && ours == Bytes(platform, platform + 2))
            continue;
        if (ours.size() == 2) {
            SCOPED_TRACE(CodePoint(cp) + " " + Hex(ours));
            EXPECT_FALSE(IsPrivateUse(cp));
            wchar_t decoded = 0;
            // MB_ERR_INVALID_CHARS makes an invalid pair fail instead of decoding to a
            // replacement. The unit decoded must be private-use, since this code was taken from
            // it.
            ASSERT_EQ(MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, reinterpret_cast<const char*>(ours.data()), 2,
                                          &decoded, 1), 1);
            EXPECT_TRUE(IsPrivateUse(decoded)) << "code page 936 gives " << CodePoint(decoded);
            // The code is packed with its lead byte high, next to the code point that now owns it.
            seen.push_back({static_cast<uint16_t>(ours[0] << 8 | ours[1]), static_cast<uint16_t>(cp)});
        } else {
            // Lost its code to a real character (or never had a two-byte one).
            EXPECT_TRUE(!platformTwoBytes || IsPrivateUse(cp)) << CodePoint(cp);
        }
    }
    const auto listed = Gb18030::TwoByteDifferences();
    // Equal sizes, plus every listed pair being seen, make the two sets the same, as no code point
    // is seen twice.
    ASSERT_EQ(seen.size(), listed.size());
    for (const auto& d : listed) {
        EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [&](const auto& s) {
            return s.code == d.code && s.codePoint == d.codePoint;
        })) << std::hex << d.code;
    }
}

// The four-byte codes number, in code point order, the BMP code points (surrogates excluded) that
// have no one- or two-byte code as of the first edition, when U+1E3F had none and U+E7C7 had
// A8BC; the later edition swapped the two. The runs of that numbering are the published table.
TEST(Gb18030, FourByteNumberingMatchesThePublishedRanges)
{
    std::vector<uint32_t> numbered;
    for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        // U+E7C7 is left out and U+1E3F put in, which rebuilds the first edition's set. U+1E3F's
        // slot is then checked with U+E7C7's four-byte code.
        if (IsSurrogate(cp) || cp == 0xE7C7)
            continue;
        if (cp == 0x1E3F || EncodeUnit(cp).size() == 4)
            numbered.push_back(cp);
    }
    // Indexes 0 through 39419 make 39420 codes.
    ASSERT_EQ(numbered.size(), 39420u);  // up to 84 31 A4 39

    std::vector<Gb18030::Range> runs;
    for (uint32_t index = 0; index < numbered.size(); ++index) {
        const uint32_t cp = numbered[index];
        // A new run starts wherever a code point does not follow the one before. Each run records
        // its first index and code point.
        if (index == 0 || numbered[index - 1] + 1 != cp)
            runs.push_back({index, static_cast<uint16_t>(cp)});
        const Bytes b = EncodeUnit(cp == 0x1E3F ? 0xE7C7 : cp);
        ASSERT_EQ(b.size(), 4u) << CodePoint(cp);
        // The index must equal the position in the list: U+0080 is 81 30 81 30 at 0, and U+00A5 is
        // 81 30 84 36 at 3*10 + 6 = 36.
        ASSERT_EQ(Gb18030::IndexOfFourBytes(b.data()), index) << CodePoint(cp);
    }

    const auto published = Gb18030::FourByteRanges();
    ASSERT_EQ(published.size(), 206u);
    ASSERT_EQ(runs.size(), published.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].index, published[i].index) << "run " << i;
        EXPECT_EQ(runs[i].codePoint, published[i].codePoint) << "run " << i;
    }
    // A few rows of the published table itself.
    const Gb18030::Range rows[] = {{0, 0x0080}, {36, 0x00A5}, {820, 0x0452}, {19043, 0x9FA6},
                                   {33469, 0xE76C}, {33470, 0xE7C8}, {39394, 0xFFE6}};
    // These rows agree with the published points above, e.g. U+0452 is 81 30 D3 30, and (0xD3 -
    // 0x81) * 10 = 820.
    for (const auto& row : rows) {
        EXPECT_TRUE(std::any_of(published.begin(), published.end(), [&](const auto& p) {
            return p.index == row.index && p.codePoint == row.codePoint;
        })) << row.index;
    }
}
