// Printer text codes, display codes and barcode bytes of each character mode. The program runs
// once per ANSI code page (1252, 932, 1250, 936); the results must not depend on it except where
// the code page recorded by QueryInfo(6) chooses them.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CnvChar.h"
#include "Globals.h"
#include "Vexlor.h"
#include "Wx3File.h"

namespace {

// The state the library is loaded with, seen before any test changes it.
const int32_t kModeAtLoad = CharacterMode;
// Read during static initialisation, before any test or TearDown writes the globals, so
// QueryInfoRecordsTheProcessCodePageAndMode sees the state the library was loaded with.
const uint16_t kRecordedAtLoad = RecordedAnsiCodePage;

// Failures print codes in hexadecimal. Sixteen chars hold "0x", up to eight digits and the
// terminator.
std::string Hex(unsigned value)
{
    char text[16];
    wsprintfA(text, "0x%X", value);
    return text;
}

class CnvCharTest : public testing::Test {
protected:
    // Each test starts from mode 0 with no code page recorded, the same state as at load.
    void TearDown() override
    {
        CharacterMode = 0;
        RecordedAnsiCodePage = 0;
    }

    // Writes the globals directly, without going through QueryInfo.
    static void Use(int32_t mode, uint16_t recorded)
    {
        CharacterMode = mode;
        RecordedAnsiCodePage = recorded;
    }

    static uint16_t Code(wchar_t ch)
    {
        // 0xDEAD shows up in a failure if the conversion leaves the output unwritten.
        uint16_t code = 0xDEAD;
        EXPECT_EQ(CCnvChar::ToPrinterCode(ch, &code), 1);
        return code;
    }

    static std::pair<uint16_t, uint16_t> Display(wchar_t ch)
    {
        uint16_t pair[2] = {0xDEAD, 0xDEAD};
        EXPECT_EQ(CCnvChar::ToDisplayCode(ch, pair), 1);
        return {pair[0], pair[1]};
    }

    static std::vector<uint8_t> Narrow(const std::wstring& text, int capacity = 64)
    {
        // Filled with 0xCC and cut to the returned count, so only bytes the conversion reports are
        // compared. A capacity too small for the whole text is expected to return 0.
        std::vector<uint8_t> out(static_cast<size_t>(capacity), 0xCC);
        const int n = CCnvChar::WideToNarrow(text.data(), static_cast<int>(text.size()), out.data(), capacity);
        out.resize(static_cast<size_t>(n));
        return out;
    }
};

// Collects what the transfer file writer is given instead of writing a file.
class CapturingWx3File : public CWx3File {
public:
    // Appends each buffer instead of writing a file, so the test sees the exact bytes the writer
    // passed.
    void Write(const void* buffer, UINT count) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        written.insert(written.end(), bytes, bytes + count);
    }
    std::vector<uint8_t> written;
};

struct PrinterCase {
    uint16_t recorded;
    wchar_t ch;
    uint16_t code;
};

}  // namespace

TEST_F(CnvCharTest, SingleByteModePlacesTheUpperHalfByRecordedCodePage)
{
    // One conversion per case with the recorded code page set; the space code is expected to stay
    // 0x1420 throughout.
    const PrinterCase cases[] = {
        // The same for every recorded code page.
        {1252, L'A', 0x1441}, {1250, L'A', 0x1441}, {0, L'A', 0x1441}, {1252, L' ', 0x1420},
        {1252, L'\x7F', 0x147F}, {1252, L'\t', 0x1B7F}, {1250, L'\n', 0x1B7F}, {0, L'\0', 0x1B7F},
        {1252, L'\x4E00', 0x143F},  // no code: the default character
        // Code page 1252: rows 0x1A and 0x1B.
        {1252, L'\x00E9', 0x1B29}, {1252, L'\x00C9', 0x1A69}, {1252, L'\x20AC', 0x1A20},
        {1252, L'\x00DF', 0x1A7F}, {1252, L'\x00E0', 0x1B20}, {1252, L'\x00FF', 0x1B3F},
        {1252, L'\x0161', 0x1A3A}, {1252, L'\x0100', 0x1441},  // best fit: A
        // Code page 1250: rows 0x17 and 0x18.
        {1250, L'\x0161', 0x173A}, {1250, L'\x00E9', 0x1829}, {1250, L'\x0159', 0x1838},
        {1250, L'\x0141', 0x1743}, {1250, L'\x00DF', 0x177F}, {1250, L'\x0155', 0x1820},
        // Never recorded, or any other code page: code page 1252 in rows 0x15 and 0x16.
        {0, L'\x00E9', 0x1629}, {0, L'\x00C9', 0x1569}, {0, L'\x0161', 0x153A}, {0, L'\x0159', 0x1472},
        {932, L'\x00E9', 0x1629}, {936, L'\x00E0', 0x1620}, {1251, L'\x00DF', 0x157F},
    };
    for (const PrinterCase& c : cases) {
        SCOPED_TRACE("recorded " + std::to_string(c.recorded) + " char " + Hex(c.ch));
        Use(0, c.recorded);
        EXPECT_EQ(Hex(Code(c.ch)), Hex(c.code));
        EXPECT_EQ(CCnvChar::GetSpaceCode(), 0x1420);
    }
}

TEST_F(CnvCharTest, ShiftJisModeUsesCodePage932OnEverySystem)
{
    // The recorded page is set to the system's ANSI code page to show that mode 1 ignores it.
    Use(1, static_cast<uint16_t>(GetACP()));
    const std::pair<wchar_t, uint16_t> cases[] = {
        {L'\\', 0x153D}, {L'\x00A5', 0x153D},  // yen folds onto the backslash byte
        {L'A', 0x1441}, {L'~', 0x147E}, {L'\t', 0x1B7F},
        {L'\x3042', 0x2422}, {L'\x3000', 0x2121}, {L'\x4E9C', 0x3021}, {L'\x7199', 0x7426},
        {L'\x5E74', 0x472F}, {L'\x6708', 0x376E}, {L'\x65E5', 0x467C},
        {L'\x2460', 0x2D21},  // row 13: both bytes are in range, so it passes
        {L'\x2170', 0x1B7F}, {L'\xE000', 0x1B7F},  // FA40 and F040 have no JIS X 0208 code
        {L'\x0E01', 0x143F},                       // not in code page 932
        {L'\xFF71', 0x1151}, {L'\xFF61', 0x1141}, {L'\xFF9E', 0x117E}, {L'\x0080', 0x1120},
        {L'\xF8F0', 0x1140}, {L'\xFF9F', 0x1220}, {L'\xF8F2', 0x123F},
    };
    for (const auto& [ch, code] : cases) {
        SCOPED_TRACE("char " + Hex(ch));
        EXPECT_EQ(Hex(Code(ch)), Hex(code));
    }
    EXPECT_EQ(CCnvChar::GetSpaceCode(), 0x1420);
}

TEST_F(CnvCharTest, Gb18030ModeCodesAreIndependentOfTheAnsiCodePage)
{
    // The recorded page is set to the system's, yet the codes checked are expected to be the same
    // on every system.
    Use(2, static_cast<uint16_t>(GetACP()));
    const std::pair<wchar_t, uint16_t> cases[] = {
        {L'A', 0x1041}, {L' ', 0x1020}, {L'\x7F', 0x107F}, {L'\t', 0xA1A1}, {L'\0', 0xA1A1},
        {L'\x554A', 0xB0A1}, {L'\x00B7', 0xA1A4}, {L'\x4E02', 0x8140}, {L'\x20AC', 0xA2E3},
        {L'\x1E3F', 0xA8BC}, {L'\x3447', 0xFE56},
        {L'\xE810', 0xA1A1},                    // D7 FA
        {L'\xE5E5', 0xA1A1},                    // A3 A0 fits no two-byte rule
        {L'\x3400', 12439}, {L'\x4DB5', 18968},  // four bytes inside Extension A
        {L'\x0080', 0xA1A1}, {L'\xE7C7', 0xA1A1}, {L'\xFFFF', 0xA1A1},
        {L'\xD800', 0x103F}, {L'\xDC00', 0x103F},  // a surrogate half alone is '?'
    };
    for (const auto& [ch, code] : cases) {
        SCOPED_TRACE("char " + Hex(ch));
        EXPECT_EQ(Hex(Code(ch)), Hex(code));
    }
    EXPECT_EQ(CCnvChar::GetSpaceCode(), 0x1020);
    // The separator code is only checked in this mode.
    EXPECT_EQ(CCnvChar::GetSeparatorCode(), 0xF70F);
}

TEST_F(CnvCharTest, GbBytesGiveCodeAndLength)
{
    struct Case {
        std::vector<uint8_t> bytes;
        uint16_t code;
        int length;
    } cases[] = {
        {{0x41}, 0x1041, 1}, {{0x20}, 0x1020, 1}, {{0x7F}, 0x107F, 1}, {{0x1F}, 0xA1A1, 1},
        {{0x00}, 0xA1A1, 1}, {{0x80}, 0xA1A1, 1}, {{0xFF}, 0xA1A1, 1},
        {{0xA1, 0xA1}, 0xA1A1, 2}, {{0xB0, 0xA1}, 0xB0A1, 2}, {{0xA9, 0xFE}, 0xA9FE, 2},
        {{0xD7, 0xF9}, 0xD7F9, 2}, {{0xD7, 0xFA}, 0xA1A1, 2}, {{0xD7, 0xFE}, 0xA1A1, 2},
        {{0xA8, 0x40}, 0xA840, 2}, {{0xA8, 0x96}, 0xA896, 2}, {{0xA8, 0x97}, 0xA1A1, 2},
        {{0xA1, 0x40}, 0xA1A1, 2}, {{0xAA, 0xA1}, 0xA1A1, 2}, {{0xA3, 0xA0}, 0xA1A1, 2},
        {{0x81, 0x40}, 0x8140, 2}, {{0xA0, 0xFE}, 0xA0FE, 2}, {{0x81, 0x7F}, 0xA1A1, 2},
        {{0x81, 0xFF}, 0xA1A1, 2}, {{0xAA, 0x40}, 0xAA40, 2}, {{0xFE, 0xA0}, 0xFEA0, 2},
        {{0xFE, 0x7F}, 0xA1A1, 2}, {{0xB0, 0x7F}, 0xA1A1, 2},
        {{0x81, 0x39, 0xEE, 0x39}, 12439, 4}, {{0x82, 0x35, 0x87, 0x38}, 18968, 4},
        {{0x82, 0x30, 0x81, 0x30}, 12600, 4}, {{0x81, 0x39, 0xEE, 0x38}, 0xA1A1, 4},
        {{0x82, 0x35, 0x87, 0x39}, 0xA1A1, 4}, {{0x81, 0x30, 0x81, 0x30}, 0xA1A1, 4},
        {{0x83, 0x36, 0xC7, 0x39}, 0xA1A1, 2},  // four bytes, but only 81 and 82 are read as such
        {{0x81, 0x30, 0xFF, 0x30}, 0xA1A1, 2}, {{0x81, 0x3A, 0x81, 0x30}, 0xA1A1, 2},
    };
    for (const Case& c : cases) {
        // Shorter sequences are padded with zeros to four bytes, so a conversion that reads
        // further reads zeros.
        uint8_t bytes[4] = {};
        std::copy(c.bytes.begin(), c.bytes.end(), bytes);
        SCOPED_TRACE("first bytes " + Hex(bytes[0]) + " " + Hex(bytes[1]));
        uint16_t code = 0;
        EXPECT_EQ(CCnvChar::GbToPrinterCode(bytes, &code), c.length);
        EXPECT_EQ(Hex(code), Hex(c.code));
    }
}

TEST_F(CnvCharTest, GbBytesAreNotReadPastTheCharacter)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // Two committed pages; the second is made inaccessible below, so any read past the first page
    // faults.
    auto* base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(base, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(VirtualProtect(base + page, page, PAGE_NOACCESS, &old));
    const std::vector<uint8_t> sequences[] = {{0x41}, {0x80}, {0xB0, 0xA1}, {0x81, 0x3A}, {0x81, 0x30, 0x20}};
    for (const std::vector<uint8_t>& s : sequences) {
        // Each sequence ends on the last readable byte. A three-byte sequence must be judged a
        // two-byte character without the fourth byte being read, so it is expected to return 2.
        uint8_t* at = base + page - s.size();
        std::copy(s.begin(), s.end(), at);
        uint16_t code = 0;
        EXPECT_EQ(CCnvChar::GbToPrinterCode(at, &code), s.size() < 3 ? static_cast<int>(s.size()) : 2);
    }
    VirtualFree(base, 0, MEM_RELEASE);
}

TEST_F(CnvCharTest, QueryInfoRecordsTheProcessCodePageAndMode)
{
    // A process that never asked: mode 0 with code page 1252 placed as for other code pages.
    EXPECT_EQ(kModeAtLoad, 0);
    EXPECT_EQ(kRecordedAtLoad, 0);
    // Mode 0 with no recorded page is expected to place é like an unrecorded code page.
    Use(kModeAtLoad, kRecordedAtLoad);
    EXPECT_EQ(Hex(Code(L'\x00E9')), "0x1629");

    const unsigned acp = GetACP();
    // The second argument 0x30 is the digit '0'. The call records GetACP and sets mode 0; 0x31 and
    // 0x32 give modes 1 and 2.
    ASSERT_EQ(QueryInfo(6, 0x30, 0), 1);
    EXPECT_EQ(RecordedAnsiCodePage, acp);
    EXPECT_EQ(CharacterMode, 0);
    // The row follows the recorded page, as in the single-byte test: 1252, 1250, or any other
    // page.
    const uint16_t expected = acp == 1252 ? 0x1B29 : acp == 1250 ? 0x1829 : 0x1629;
    EXPECT_EQ(Hex(Code(L'\x00E9')), Hex(expected));

    // The next conversion sees the new mode.
    ASSERT_EQ(QueryInfo(6, 0x31, 0), 1);
    EXPECT_EQ(CharacterMode, 1);
    EXPECT_EQ(Hex(Code(L'\x3042')), "0x2422");
    EXPECT_EQ(Display(L'\x5E74'), std::make_pair(uint16_t{0xA0}, uint16_t{0x20}));

    ASSERT_EQ(QueryInfo(6, 0x32, 0), 1);
    EXPECT_EQ(CharacterMode, 2);
    EXPECT_EQ(Hex(Code(L'A')), "0x1041");

    ASSERT_EQ(QueryInfo(6, 2, 0), 1);  // the number, not the digit
    // The number 2 is not one of the digits, and mode 0 results.
    EXPECT_EQ(CharacterMode, 0);
    EXPECT_EQ(Hex(Code(L'A')), "0x1441");
}

TEST_F(CnvCharTest, NarrowConversionFollowsModeAndRecordedCodePage)
{
    Use(0, 1250);
    // Code page 1250 has both letters; 1252 lacks ř, whose best fit is 'r'.
    EXPECT_EQ(Narrow(L"\x0159\x0161"), (std::vector<uint8_t>{0xF8, 0x9A}));
    Use(0, 1252);
    EXPECT_EQ(Narrow(L"\x0159\x0161"), (std::vector<uint8_t>{'r', 0x9A}));
    // With nothing recorded, code page 1252 is used, as for printer codes.
    Use(0, 0);
    EXPECT_EQ(Narrow(L"\x0159\x00E9"), (std::vector<uint8_t>{'r', 0xE9}));
    Use(1, 1252);
    EXPECT_EQ(Narrow(L"\x3042\\A"), (std::vector<uint8_t>{0x82, 0xA0, 0x5C, 'A'}));
    // Two two-byte characters need 4 bytes; with a capacity of 3 nothing is returned.
    EXPECT_TRUE(Narrow(L"\x3042\x3042", 3).empty());
    Use(2, 1252);
    // A lone surrogate half becomes '?', as with printer codes.
    EXPECT_EQ(Narrow(L"A\x554A\x20AC\x3400\xD800"),
              (std::vector<uint8_t>{'A', 0xB0, 0xA1, 0xA2, 0xE3, 0x81, 0x39, 0xEE, 0x39, '?'}));
    EXPECT_TRUE(Narrow(L"\x3400", 3).empty());
    EXPECT_TRUE(Narrow(L"", 8).empty());

    uint8_t bytes[4] = {};
    // CharToNarrow converts one character and returns its byte count.
    EXPECT_EQ(CCnvChar::CharToNarrow(L'\xFFFF', bytes, 4), 4);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0x84, 0x31, 0xA4, 0x39}));
}

TEST_F(CnvCharTest, WideConversionAlwaysUsesTheAnsiCodePage)
{
    // Mode 1 and recorded page 932 are set to show that NarrowToWide decodes by the system's ANSI
    // code page alone.
    Use(1, 932);  // the mode must not matter
    const char bytes[] = "\xB0\xA1";
    wchar_t out[4] = {};
    const int n = CCnvChar::NarrowToWide(bytes, 2, out, 4);
    std::wstring expected;
    switch (GetACP()) {
    case 1252: expected = L"\x00B0\x00A1"; break;
    case 1250: expected = L"\x00B0\x02C7"; break;
    case 932: expected = L"\xFF70\xFF61"; break;
    case 936: expected = L"\x554A"; break;
    // Only the four code pages the program is run under have expectations.
    default: GTEST_SKIP() << "no expectation for code page " << GetACP();
    }
    EXPECT_EQ(std::wstring(out, static_cast<size_t>(n)), expected);
    // A zero-length input yields zero characters.
    EXPECT_EQ(CCnvChar::NarrowToWide(bytes, 0, out, 4), 0);
}

TEST_F(CnvCharTest, LatinDisplayIsIndexedByTheCodeUnit)
{
    const std::pair<wchar_t, uint16_t> cases[] = {
        {L'a', 0x61}, {L'Z', 0x5A}, {L' ', 0x20}, {L'"', 0x02}, {L'\\', 0x10}, {L'~', 0x11},
        {L'\x7F', 0xFE}, {L'\t', 0xFE}, {L'\0', 0xFE}, {L'\x0080', 0x14}, {L'\x0094', 0x02},
        {L'\x009F', 0x11C}, {L'\x00A0', 0xFE}, {L'\x00A5', 0x5C}, {L'\x00B7', 0xA5}, {L'\x00BF', 0x15},
        {L'\x00C0', 0x90}, {L'\x00D7', 0x138}, {L'\x00DF', 0xEF}, {L'\x00E0', 0x80}, {L'\x00E9', 0x84},
        {L'\x00F7', 0x139}, {L'\x00FF', 0x13A},
        {L'\x0100', 0x20}, {L'\x0161', 0x20}, {L'\x20AC', 0x20},  // above 0xFF: blanks
    };
    // The same expectations for no recorded page, 1250 and 1252: the Latin display does not depend
    // on the recorded page. The second word is always blank.
    for (const uint16_t recorded : {uint16_t{0}, uint16_t{1250}, uint16_t{1252}}) {
        Use(0, recorded);
        for (const auto& [ch, first] : cases) {
            SCOPED_TRACE("recorded " + std::to_string(recorded) + " char " + Hex(ch));
            const auto [a, b] = Display(ch);
            EXPECT_EQ(Hex(a), Hex(first));
            EXPECT_EQ(Hex(b), "0x20");
        }
    }
}

TEST_F(CnvCharTest, Gb18030ModeDisplaysBlanks)
{
    // Mode 2 shows two blanks for every character, ASCII included.
    Use(2, 936);
    for (const wchar_t ch : {L'A', L'\x554A', L'\x00E9', L'\x3400', L'\0'})
        EXPECT_EQ(Display(ch), std::make_pair(uint16_t{0x20}, uint16_t{0x20})) << Hex(ch);
}

TEST_F(CnvCharTest, ShiftJisDisplayFollowsTheJisRows)
{
    Use(1, static_cast<uint16_t>(GetACP()));
    const std::pair<wchar_t, uint16_t> cases[] = {
        // Year, month and day.
        {L'\x5E74', 0xA0}, {L'\x6708', 0xA2}, {L'\x65E5', 0xA3},
        // Single bytes 0x80-0xDE, then 0xDF up.
        {L'\x0080', 0xFE}, {L'\xF8F0', 0x20}, {L'\xFF61', 0xA1}, {L'\xFF62', 0xFE}, {L'\xFF63', 0xFE},
        {L'\xFF64', 0xA4}, {L'\xFF65', 0x113}, {L'\xFF71', 0xB1}, {L'\xFF9E', 0xDE}, {L'\xFF9F', 0xDF},
        {L'\xF8F1', 0xFE},
        // ASCII, shown as on the Latin display; the backslash byte is the yen sign here.
        {L'A', 0x41}, {L'"', 0x02}, {L'~', 0x11}, {L'\\', 0x5C}, {L'\x7F', 0xFE}, {L'\t', 0xFE},
        // JIS row 1.
        {L'\x3000', 0x20}, {L'\x3001', 0xA4}, {L'\x3002', 0xA1}, {L'\x30FB', 0x113}, {L'\xFF1F', 0x3F},
        {L'\x309B', 0xDE}, {L'\x309C', 0xDF}, {L'\xFFE3', 0xFE}, {L'\xFF3F', 0x5F}, {L'\x30FC', 0xB0},
        {L'\x2010', 0xB0}, {L'\xFF3C', 0x10}, {L'\xFF5E', 0x11}, {L'\x2026', 0x106}, {L'\x2025', 0xFE},
        {L'\x201C', 0x111}, {L'\xFF0D', 0x2D}, {L'\x00D7', 0x138}, {L'\x00F7', 0x139}, {L'\x2260', 0xFE},
        {L'\x00B0', 0xDF}, {L'\xFFE5', 0x5C}, {L'\xFFE0', 0x11D}, {L'\xFF20', 0x40}, {L'\x00A7', 0x120},
        {L'\x2606', 0xFE},
        // JIS row 2.
        {L'\x25C6', 0xFE}, {L'\x25A0', 0xFF}, {L'\x2192', 0x7E}, {L'\x2190', 0x7F}, {L'\xFFE2', 0x125},
        {L'\x226A', 0x124}, {L'\x226B', 0x134}, {L'\x212B', 0xF9}, {L'\x2030', 0x10B}, {L'\x266F', 0x23},
        {L'\x2020', 0x107}, {L'\x00B6', 0x12F}, {L'\x2200', 0xFE},
        // JIS row 3.
        {L'\xFF10', 0x30}, {L'\xFF19', 0x39}, {L'\xFF21', 0x41}, {L'\xFF3A', 0x5A}, {L'\xFF41', 0x61},
        {L'\xFF5A', 0x7A},
        // Other rows: kanji, Greek, and a code outside JIS X 0208.
        {L'\x4E00', 0xFE}, {L'\x03B1', 0xFE}, {L'\x2460', 0xFE}, {L'\x2170', 0xFE},
    };
    for (const auto& [ch, first] : cases) {
        // The trace also shows the printer code, to tell a conversion fault from a display fault.
        SCOPED_TRACE("char " + Hex(ch) + " printer code " + Hex(Code(ch)));
        const auto [a, b] = Display(ch);
        EXPECT_EQ(Hex(a), Hex(first));
        EXPECT_EQ(Hex(b), "0x20");
    }
}

// Each kana shows as the half-width katakana of its sound with the voiced or semi-voiced mark;
// the platform's width folding says what that is, independently of our table.
TEST_F(CnvCharTest, KanaDisplayAsHalfWidthKatakana)
{
    Use(1, static_cast<uint16_t>(GetACP()));
    int checked = 0;
    // Cells 0x21 to 0x76 give 86 katakana; hiragana stop at cell 0x73, giving 83, for the 169
    // checks counted below.
    for (int cell = 0x21; cell <= 0x76; ++cell) {
        std::vector<wchar_t> forms{static_cast<wchar_t>(0x30A1 + cell - 0x21)};  // katakana
        if (cell <= 0x73)
            forms.push_back(static_cast<wchar_t>(0x3041 + cell - 0x21));  // hiragana
        for (const wchar_t kana : forms) {
            SCOPED_TRACE("kana " + Hex(kana));
            // Printer codes put hiragana in row 0x24 and katakana in row 0x25, at the same cell.
            ASSERT_EQ(Hex(Code(kana)), Hex((kana >= 0x30A1 ? 0x2500 : 0x2400) + cell));
            wchar_t half[4] = {};
            // LCMapStringW with a Japanese locale folds the kana to half-width katakana, giving
            // one character or two when a voiced or semi-voiced mark follows.
            const int n = LCMapStringW(MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), SORT_DEFAULT),
                                       LCMAP_HALFWIDTH | LCMAP_KATAKANA, &kana, 1, half, 4);
            ASSERT_GE(n, 1);
            std::pair<uint16_t, uint16_t> expected{0xFE, 0x20};
            const auto isHalfKana = [](wchar_t c) { return c >= 0xFF61 && c <= 0xFF9F; };
            // Only an output made entirely of half-width kana (U+FF61 to U+FF9F) sets the
            // expectation; anything else is expected to display as 0xFE and a blank.
            if (isHalfKana(half[0]) && (n == 1 || (n == 2 && isHalfKana(half[1])))) {
                // U+FF61 maps to 0xA1. For example, ガ (U+30AC) folds to U+FF76 U+FF9E, giving 0xB6
                // and 0xDE, as the last check confirms.
                expected.first = static_cast<uint16_t>(half[0] - 0xFF61 + 0xA1);
                expected.second = n == 2 ? static_cast<uint16_t>(half[1] - 0xFF61 + 0xA1) : 0x20;
            }
            const auto actual = Display(kana);
            EXPECT_EQ(Hex(actual.first), Hex(expected.first));
            EXPECT_EQ(Hex(actual.second), Hex(expected.second));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 86 + 83);
    // Kana the half-width set lacks.
    for (const wchar_t kana : {L'\x30EE', L'\x3090', L'\x30F1', L'\x30F5', L'\x30F6'})
        EXPECT_EQ(Display(kana), std::make_pair(uint16_t{0xFE}, uint16_t{0x20})) << Hex(kana);
    EXPECT_EQ(Display(L'\x30AC'), std::make_pair(uint16_t{0xB6}, uint16_t{0xDE}));
}

TEST_F(CnvCharTest, BarcodeBytesKeepOnlyNulAndCarriageReturnOfTheControls)
{
    // Of the control bytes and DEL, only NUL and CR pass; the others become a space. Bytes from
    // 0x80 up pass unchanged.
    const std::pair<uint8_t, uint16_t> cases[] = {
        {0x00, 0x0000}, {0x0D, 0x000D}, {0x01, 0x0020}, {0x09, 0x0020}, {0x0A, 0x0020}, {0x1F, 0x0020},
        {0x7F, 0x0020}, {0x20, 0x0020}, {0x31, 0x0031}, {0x7E, 0x007E}, {0x80, 0x0080}, {0xFF, 0x00FF},
    };
    for (const auto& [byte, word] : cases)
        EXPECT_EQ(Hex(CCnvChar::MapBarcodeByte(byte)), Hex(word)) << Hex(byte);
}

TEST_F(CnvCharTest, BarcodeCharactersWriteOneWordPerNarrowByte)
{
    struct Case {
        int32_t mode;
        uint16_t recorded;
        wchar_t ch;
        std::vector<uint8_t> written;
    } cases[] = {
        {0, 1252, L'1', {0x31, 0}},       {0, 1252, L'\r', {0x0D, 0}},     {0, 1252, L'\t', {0x20, 0}},
        {0, 0, L'\0', {0x00, 0}},         {0, 1252, L'\x00E9', {0xE9, 0}}, {0, 1250, L'\x0161', {0x9A, 0}},
        {1, 932, L'\x3042', {0x82, 0, 0xA0, 0}},
        {2, 936, L'\x7F', {0x20, 0}},
        {2, 936, L'\x3400', {0x81, 0, 0x39, 0, 0xEE, 0, 0x39, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " char " + Hex(c.ch));
        Use(c.mode, c.recorded);
        CapturingWx3File file;
        // Each narrow byte is written as a 16-bit word, low byte first. The return value counts
        // words: for example, U+3400 in mode 2 gives four bytes, hence 8 bytes written and a
        // return of 4.
        EXPECT_EQ(CCnvChar::WriteBarcodeChar(file, c.ch), static_cast<int>(c.written.size() / 2));
        EXPECT_EQ(file.written, c.written);
    }
}
