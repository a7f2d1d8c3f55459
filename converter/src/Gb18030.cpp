/*
 * Encodes UTF-16 text as GB18030. A code for every BMP unit is built once, on first use, from code
 * page 936's two-byte codes, overridden where kDifferences names a code. Units still without a
 * code get four bytes from their index in kRanges. Encode reads that table unit by unit and
 * computes surrogate pairs' four bytes directly.
 */
#include "Gb18030.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <vector>

namespace Gb18030 {
namespace {

// Four-byte area of the BMP: a code point's index is that of the last run starting at or below it
// plus its distance from the run's start.
constexpr Range kRanges[] = {
    {0, 0x0080}, {36, 0x00A5}, {38, 0x00A9}, {45, 0x00B2}, {50, 0x00B8}, {81, 0x00D8},
    {89, 0x00E2}, {95, 0x00EB}, {96, 0x00EE}, {100, 0x00F4}, {103, 0x00F8}, {104, 0x00FB},
    {105, 0x00FD}, {109, 0x0102}, {126, 0x0114}, {133, 0x011C}, {148, 0x012C}, {172, 0x0145},
    {175, 0x0149}, {179, 0x014E}, {208, 0x016C}, {306, 0x01CF}, {307, 0x01D1}, {308, 0x01D3},
    {309, 0x01D5}, {310, 0x01D7}, {311, 0x01D9}, {312, 0x01DB}, {313, 0x01DD}, {341, 0x01FA},
    {428, 0x0252}, {443, 0x0262}, {544, 0x02C8}, {545, 0x02CC}, {558, 0x02DA}, {741, 0x03A2},
    {742, 0x03AA}, {749, 0x03C2}, {750, 0x03CA}, {805, 0x0402}, {819, 0x0450}, {820, 0x0452},
    {7922, 0x2011}, {7924, 0x2017}, {7925, 0x201A}, {7927, 0x201E}, {7934, 0x2027}, {7943, 0x2031},
    {7944, 0x2034}, {7945, 0x2036}, {7950, 0x203C}, {8062, 0x20AD}, {8148, 0x2104}, {8149, 0x2106},
    {8152, 0x210A}, {8164, 0x2117}, {8174, 0x2122}, {8236, 0x216C}, {8240, 0x217A}, {8262, 0x2194},
    {8264, 0x219A}, {8374, 0x2209}, {8380, 0x2210}, {8381, 0x2212}, {8384, 0x2216}, {8388, 0x221B},
    {8390, 0x2221}, {8392, 0x2224}, {8393, 0x2226}, {8394, 0x222C}, {8396, 0x222F}, {8401, 0x2238},
    {8406, 0x223E}, {8416, 0x2249}, {8419, 0x224D}, {8424, 0x2253}, {8437, 0x2262}, {8439, 0x2268},
    {8445, 0x2270}, {8482, 0x2296}, {8485, 0x229A}, {8496, 0x22A6}, {8521, 0x22C0}, {8603, 0x2313},
    {8936, 0x246A}, {8946, 0x249C}, {9046, 0x254C}, {9050, 0x2574}, {9063, 0x2590}, {9066, 0x2596},
    {9076, 0x25A2}, {9092, 0x25B4}, {9100, 0x25BE}, {9108, 0x25C8}, {9111, 0x25CC}, {9113, 0x25D0},
    {9131, 0x25E6}, {9162, 0x2607}, {9164, 0x260A}, {9218, 0x2641}, {9219, 0x2643}, {11329, 0x2E82},
    {11331, 0x2E85}, {11334, 0x2E89}, {11336, 0x2E8D}, {11346, 0x2E98}, {11361, 0x2EA8}, {11363, 0x2EAB},
    {11366, 0x2EAF}, {11370, 0x2EB4}, {11372, 0x2EB8}, {11375, 0x2EBC}, {11389, 0x2ECB}, {11682, 0x2FFC},
    {11686, 0x3004}, {11687, 0x3018}, {11692, 0x301F}, {11694, 0x302A}, {11714, 0x303F}, {11716, 0x3094},
    {11723, 0x309F}, {11725, 0x30F7}, {11730, 0x30FF}, {11736, 0x312A}, {11982, 0x322A}, {11989, 0x3232},
    {12102, 0x32A4}, {12336, 0x3390}, {12348, 0x339F}, {12350, 0x33A2}, {12384, 0x33C5}, {12393, 0x33CF},
    {12395, 0x33D3}, {12397, 0x33D6}, {12510, 0x3448}, {12553, 0x3474}, {12851, 0x359F}, {12962, 0x360F},
    {12973, 0x361B}, {13738, 0x3919}, {13823, 0x396F}, {13919, 0x39D1}, {13933, 0x39E0}, {14080, 0x3A74},
    {14298, 0x3B4F}, {14585, 0x3C6F}, {14698, 0x3CE1}, {15583, 0x4057}, {15847, 0x4160}, {16318, 0x4338},
    {16434, 0x43AD}, {16438, 0x43B2}, {16481, 0x43DE}, {16729, 0x44D7}, {17102, 0x464D}, {17122, 0x4662},
    {17315, 0x4724}, {17320, 0x472A}, {17402, 0x477D}, {17418, 0x478E}, {17859, 0x4948}, {17909, 0x497B},
    {17911, 0x497E}, {17915, 0x4984}, {17916, 0x4987}, {17936, 0x499C}, {17939, 0x49A0}, {17961, 0x49B8},
    {18664, 0x4C78}, {18703, 0x4CA4}, {18814, 0x4D1A}, {18962, 0x4DAF}, {19043, 0x9FA6}, {33469, 0xE76C},
    {33470, 0xE7C8}, {33471, 0xE7E7}, {33484, 0xE815}, {33485, 0xE819}, {33490, 0xE81F}, {33497, 0xE827},
    {33501, 0xE82D}, {33505, 0xE833}, {33513, 0xE83C}, {33520, 0xE844}, {33536, 0xE856}, {33550, 0xE865},
    {37845, 0xF92D}, {37921, 0xF97A}, {37948, 0xF996}, {38029, 0xF9E8}, {38038, 0xF9F2}, {38064, 0xFA10},
    {38065, 0xFA12}, {38066, 0xFA15}, {38069, 0xFA19}, {38075, 0xFA22}, {38076, 0xFA25}, {38078, 0xFA2A},
    {39108, 0xFE32}, {39109, 0xFE45}, {39113, 0xFE53}, {39114, 0xFE58}, {39115, 0xFE67}, {39116, 0xFE6C},
    {39265, 0xFF5F}, {39394, 0xFFE6},
};

// Where code page 936 gives a private-use (or, at A2E3, the euro's) code point, GB18030 gives
// these characters. A8BC is the 2005 edition's: U+1E3F and U+E7C7 traded places, see kE7C7Index.
constexpr TwoByteDifference kDifferences[] = {
    {0xA2E3, 0x20AC}, {0xA8BC, 0x1E3F}, {0xA8BF, 0x01F9}, {0xA989, 0x303E},
    {0xA98A, 0x2FF0}, {0xA98B, 0x2FF1}, {0xA98C, 0x2FF2}, {0xA98D, 0x2FF3}, {0xA98E, 0x2FF4},
    {0xA98F, 0x2FF5}, {0xA990, 0x2FF6}, {0xA991, 0x2FF7}, {0xA992, 0x2FF8}, {0xA993, 0x2FF9},
    {0xA994, 0x2FFA}, {0xA995, 0x2FFB},
    {0xFE50, 0x2E81}, {0xFE54, 0x2E84}, {0xFE55, 0x3473}, {0xFE56, 0x3447}, {0xFE57, 0x2E88},
    {0xFE58, 0x2E8B}, {0xFE5A, 0x359E}, {0xFE5B, 0x361A}, {0xFE5C, 0x360E}, {0xFE5D, 0x2E8C},
    {0xFE5E, 0x2E97}, {0xFE5F, 0x396E}, {0xFE60, 0x3918}, {0xFE62, 0x39CF}, {0xFE63, 0x39DF},
    {0xFE64, 0x3A73}, {0xFE65, 0x39D0}, {0xFE68, 0x3B4E}, {0xFE69, 0x3C6E}, {0xFE6A, 0x3CE0},
    {0xFE6B, 0x2EA7}, {0xFE6E, 0x2EAA}, {0xFE6F, 0x4056}, {0xFE70, 0x415F}, {0xFE71, 0x2EAE},
    {0xFE72, 0x4337}, {0xFE73, 0x2EB3}, {0xFE74, 0x2EB6}, {0xFE75, 0x2EB7}, {0xFE77, 0x43B1},
    {0xFE78, 0x43AC}, {0xFE79, 0x2EBB}, {0xFE7A, 0x43DD}, {0xFE7B, 0x44D6}, {0xFE7C, 0x4661},
    {0xFE7D, 0x464C}, {0xFE80, 0x4723}, {0xFE81, 0x4729}, {0xFE82, 0x477C}, {0xFE83, 0x478D},
    {0xFE84, 0x2ECA}, {0xFE85, 0x4947}, {0xFE86, 0x497A}, {0xFE87, 0x497D}, {0xFE88, 0x4982},
    {0xFE89, 0x4983}, {0xFE8A, 0x4985}, {0xFE8B, 0x4986}, {0xFE8C, 0x499F}, {0xFE8D, 0x499B},
    {0xFE8E, 0x49B7}, {0xFE8F, 0x49B6}, {0xFE92, 0x4CA3}, {0xFE93, 0x4C9F}, {0xFE94, 0x4CA0},
    {0xFE95, 0x4CA1}, {0xFE96, 0x4C77}, {0xFE97, 0x4CA2}, {0xFE98, 0x4D13}, {0xFE99, 0x4D14},
    {0xFE9A, 0x4D15}, {0xFE9B, 0x4D16}, {0xFE9C, 0x4D17}, {0xFE9D, 0x4D18}, {0xFE9E, 0x4D19},
    {0xFE9F, 0x4DAE},
};

// The four-byte runs were fixed when U+1E3F had no two-byte code; U+E7C7 took its index.
constexpr uint32_t kE7C7Index = 7457;
// Supplementary code points count on from this index: U+10000 takes 189000, and each code point
// above it one more.
constexpr uint32_t kSupplementaryIndex = 189000;

bool IsSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

bool IsTwoByteCode(uint8_t lead, uint8_t trail)
{
    // The two-byte ranges are lead 0x81 to 0xFE and trail 0x40 to 0xFE without 0x7F; other
    // two-byte results of code page 936 are not taken.
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

// upper_bound finds the first run starting above the code point, so the run before it is the last
// one starting at or below. Callers pass code points from 0x80, where the first run starts, so
// that run exists. A code point 3 above its run's start gets the run's index plus 3.
uint32_t RangeIndex(uint16_t codePoint)
{
    const Range* next = std::upper_bound(std::begin(kRanges), std::end(kRanges), codePoint,
                                         [](uint16_t cp, const Range& r) { return cp < r.codePoint; });
    const Range& run = *(next - 1);
    return run.index + (codePoint - run.codePoint);
}

// The four bytes go into one word with the first byte highest, as the table stores them.
uint32_t PackFourBytes(uint32_t index)
{
    uint8_t b[4];
    FourBytesOfIndex(index, b);
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

// Every BMP code unit's bytes, big-endian in one word: below 0x100 one byte, below 0x10000 two,
// else four.
using CodeTable = std::array<uint32_t, 0x10000>;

std::unique_ptr<CodeTable> BuildTable()
{
    auto table = std::make_unique<CodeTable>();
    CodeTable& codes = *table;
    // A zero entry marks a two-byte code that no code point has yet; U+0000 never gets a two-byte
    // code, so the marker is free.
    std::vector<uint16_t> owner(0x10000, 0);  // two-byte code -> code point that has it
    for (uint32_t cp = 0; cp < 0x80; ++cp)
        codes[cp] = cp;
    for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        // A surrogate reached through the table lacks its partner and encodes as a single '?'.
        if (IsSurrogate(cp)) {
            codes[cp] = '?';
            continue;
        }
        const wchar_t unit = static_cast<wchar_t>(cp);
        uint8_t bytes[4] = {};
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, &unit, 1, reinterpret_cast<char*>(bytes),
                                          sizeof bytes, nullptr, &usedDefault);
        // Only exact two-byte results are kept: a default character, a single byte or bytes
        // outside the two-byte ranges leave the entry 0, to receive four bytes below.
        if (n == 2 && !usedDefault && IsTwoByteCode(bytes[0], bytes[1])) {
            const uint16_t code = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
            codes[cp] = code;
            owner[code] = static_cast<uint16_t>(cp);
        }
    }
    for (const TwoByteDifference& d : kDifferences) {
        // If code page 936 gave code C to P while kDifferences gives C to Q, P is cleared and
        // falls to four bytes below, and Q takes C.
        if (owner[d.code] != 0 && owner[d.code] != d.codePoint)
            codes[owner[d.code]] = 0;
        codes[d.codePoint] = d.code;
    }
    // Starting at 0x80 keeps U+0000, whose code really is 0, from being taken for an unset entry;
    // U+E7C7 takes kE7C7Index instead of its run's index.
    for (uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        if (codes[cp] == 0)
            codes[cp] = PackFourBytes(cp == 0xE7C7 ? kE7C7Index : RangeIndex(static_cast<uint16_t>(cp)));
    }
    return table;
}

const CodeTable& Table()
{
    // A function-local static is initialised only once, even with several threads; the 256 KiB
    // table lives on the heap.
    static const std::unique_ptr<CodeTable> table = BuildTable();
    return *table;
}

// The word's size tells the length: one-byte codes are below 0x80, two-byte codes from 0x8140 are
// below 0x10000, and four-byte codes start at 0x81308130.
int Unpack(uint32_t code, uint8_t* out)
{
    if (code < 0x100) {
        out[0] = static_cast<uint8_t>(code);
        return 1;
    }
    if (code < 0x10000) {
        out[0] = static_cast<uint8_t>(code >> 8);
        out[1] = static_cast<uint8_t>(code);
        return 2;
    }
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<uint8_t>(code >> (24 - 8 * i));
    return 4;
}

}  // namespace

std::span<const Range> FourByteRanges()
{
    return kRanges;
}

std::span<const TwoByteDifference> TwoByteDifferences()
{
    return kDifferences;
}

// This is a mixed radix counted from the last byte up: 10 values from 0x30, then 126 from 0x81,
// then 10 again, then the lead from 0x81. Index 0 gives 81 30 81 30, and index 10 gives 81 30 82
// 30.
void FourBytesOfIndex(uint32_t index, uint8_t* out)
{
    out[3] = static_cast<uint8_t>(0x30 + index % 10);
    index /= 10;
    out[2] = static_cast<uint8_t>(0x81 + index % 126);
    index /= 126;
    out[1] = static_cast<uint8_t>(0x30 + index % 10);
    out[0] = static_cast<uint8_t>(0x81 + index / 10);
}

// This is the inverse of FourBytesOfIndex for bytes in its ranges: 81 30 82 30 gives ((0 * 10 + 0)
// * 126 + 1) * 10 + 0 = 10.
uint32_t IndexOfFourBytes(const uint8_t* bytes)
{
    return (((bytes[0] - 0x81u) * 10 + (bytes[1] - 0x30u)) * 126 + (bytes[2] - 0x81u)) * 10 + (bytes[3] - 0x30u);
}

int EncodeUnit(wchar_t unit, uint8_t* out)
{
    return Unpack(Table()[static_cast<uint16_t>(unit)], out);
}

int Encode(const wchar_t* text, int length, uint8_t* out, int capacity)
{
    // Null text or output, or a non-positive length or capacity, gives 0 with nothing written.
    if (!text || !out || length <= 0 || capacity <= 0)
        return 0;
    int written = 0;
    for (int i = 0; i < length; ++i) {
        uint8_t bytes[4];
        int n;
        const uint32_t unit = static_cast<uint16_t>(text[i]);
        // A high surrogate followed by a low one is a pair: D83D DE00 gives U+1F600, whose index
        // is 189000 + 0xF600 = 251976. A surrogate without its partner goes through the table.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            const uint32_t cp = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<uint16_t>(text[i + 1]) - 0xDC00);
            FourBytesOfIndex(kSupplementaryIndex + (cp - 0x10000), bytes);
            n = 4;
            ++i;
        } else {
            n = EncodeUnit(static_cast<wchar_t>(unit), bytes);
        }
        // A character that does not fit whole fails the call with ERROR_INSUFFICIENT_BUFFER and 0,
        // though the bytes before it are already in out.
        if (written + n > capacity) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::copy_n(bytes, n, out + written);
        written += n;
    }
    return written;
}

}  // namespace Gb18030
