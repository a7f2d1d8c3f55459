#include "CnvChar.h"

#include <windows.h>

#include <array>
#include <cstring>
#include <vector>

#include "Gb18030.h"
#include "Globals.h"
#include "Wx3File.h"

namespace {

constexpr uint16_t kUnprintable = 0x1B7F;    // modes 0 and 1
constexpr uint16_t kGbUnprintable = 0xA1A1;  // mode 2
constexpr uint16_t kNoDisplay = 0xFE;
constexpr uint16_t kBlank = 0x20;

// ---- Mode 0 display: indexed by the code unit itself, whatever the code page.

constexpr uint16_t kLatinUpperHalf[128] = {
    0x014, 0x0FE, 0x109, 0x105, 0x104, 0x106, 0x107, 0x108, 0x10A, 0x10B, 0x10C, 0x10D, 0x103, 0x0FE, 0x10E, 0x0FE,
    0x0FE, 0x012, 0x027, 0x022, 0x002, 0x113, 0x114, 0x115, 0x116, 0x117, 0x118, 0x119, 0x11A, 0x0FE, 0x11B, 0x11C,
    0x0FE, 0x003, 0x11D, 0x013, 0x11E, 0x05C, 0x11F, 0x120, 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127, 0x128,
    0x129, 0x12A, 0x12B, 0x12C, 0x12D, 0x12E, 0x12F, 0x0A5, 0x131, 0x132, 0x133, 0x134, 0x135, 0x136, 0x137, 0x015,
    0x090, 0x09E, 0x091, 0x0F2, 0x092, 0x0F9, 0x0F6, 0x093, 0x095, 0x094, 0x096, 0x097, 0x0F0, 0x09F, 0x098, 0x099,
    0x0F4, 0x0F7, 0x0F1, 0x0FC, 0x09A, 0x0F3, 0x09B, 0x138, 0x0FA, 0x09C, 0x0F8, 0x005, 0x09D, 0x110, 0x0F5, 0x0EF,
    0x080, 0x08E, 0x081, 0x0E2, 0x082, 0x0E9, 0x0E6, 0x083, 0x085, 0x084, 0x086, 0x087, 0x0E0, 0x08F, 0x088, 0x089,
    0x0E4, 0x0E7, 0x0E1, 0x0EC, 0x08A, 0x0E3, 0x08B, 0x139, 0x0EA, 0x08C, 0x0E8, 0x004, 0x08D, 0x130, 0x0E5, 0x13A,
};

// The display's own character set differs from ASCII at the double quote, backslash and tilde.
constexpr uint16_t AsciiDisplay(uint8_t byte)
{
    switch (byte) {
    case 0x22: return 0x02;
    case 0x5C: return 0x10;
    case 0x7E: return 0x11;
    case 0x7F: return kNoDisplay;
    default: return byte < 0x20 ? kNoDisplay : byte;
    }
}

constexpr std::array<uint16_t, 256> kLatinDisplay = [] {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 0x80; ++i)
        table[i] = AsciiDisplay(static_cast<uint8_t>(i));
    for (int i = 0; i < 0x80; ++i)
        table[0x80 + i] = kLatinUpperHalf[i];
    return table;
}();

// ---- Mode 1 display.

// Single bytes 0x80-0xDE (printer codes 0x1120-0x117E): the half-width katakana show as themselves.
constexpr uint16_t LowSingleByteDisplay(uint8_t byte)
{
    switch (byte) {
    case 0x81: return 0x5F;
    case 0x84: return 0xFD;
    case 0x88: return 0xFF;
    case 0xA0: return 0x20;
    case 0xA2:
    case 0xA3: return kNoDisplay;
    case 0xA5: return 0x113;
    default: return byte < 0xA0 ? kNoDisplay : byte;
    }
}

// Single bytes 0xDF-0xFE (printer codes 0x1220-0x123F).
constexpr uint16_t HighSingleByteDisplay(uint8_t byte)
{
    switch (byte) {
    case 0xDF: return 0xDF;
    case 0xEE: return 0x2F;
    case 0xEF: return 0x10;
    case 0xF0: return 0x138;
    case 0xF2: return 0xA0;
    case 0xF3: return 0xA2;
    case 0xF4: return 0xA3;
    default: return kNoDisplay;
    }
}

// ASCII (0x1420-0x147F) shows as on the display of mode 0, except the backslash: code page 932
// users see byte 0x5C as the yen sign and the printer prints 0x153D as one, so it shows the yen
// (display code 0x5C, as the yen sign has in mode 0 and the full-width yen in JIS row 1).
constexpr uint16_t Mode1AsciiDisplay(uint8_t byte)
{
    return byte == 0x5C ? 0x5C : AsciiDisplay(byte);
}

struct CellValue {
    uint8_t cell;
    uint16_t value;
};

constexpr CellValue kJisRow1[] = {
    {0x21, 0x20}, {0x22, 0xA4}, {0x23, 0xA1}, {0x24, 0x2C}, {0x25, 0x2E}, {0x26, 0x113}, {0x27, 0x3A},
    {0x28, 0x3B}, {0x29, 0x3F}, {0x2A, 0x21}, {0x2B, 0xDE}, {0x2C, 0xDF}, {0x2D, 0x12D}, {0x2E, 0x60},
    {0x2F, 0x121}, {0x30, 0x5E}, {0x32, 0x5F}, {0x3C, 0xB0}, {0x3D, 0xB0}, {0x3E, 0xB0}, {0x3F, 0x2F},
    {0x40, 0x10}, {0x41, 0x11}, {0x43, 0x7C}, {0x44, 0x106}, {0x46, 0x12}, {0x47, 0x27}, {0x48, 0x111},
    {0x49, 0x112}, {0x4A, 0x28}, {0x4B, 0x29}, {0x4E, 0x5B}, {0x4F, 0x5D}, {0x50, 0x7B}, {0x51, 0x7D},
    {0x52, 0x10D}, {0x53, 0x119}, {0x54, 0x124}, {0x55, 0x134}, {0x5C, 0x2B}, {0x5D, 0x2D}, {0x5E, 0x12A},
    {0x5F, 0x138}, {0x60, 0x139}, {0x61, 0x3D}, {0x63, 0x3C}, {0x64, 0x3E}, {0x6B, 0xDF}, {0x6F, 0x5C},
    {0x70, 0x24}, {0x71, 0x11D}, {0x72, 0x13}, {0x73, 0x25}, {0x74, 0x23}, {0x75, 0x26}, {0x76, 0x2A},
    {0x77, 0x40}, {0x78, 0x120},
};

constexpr CellValue kJisRow2[] = {
    {0x23, 0xFF}, {0x2A, 0x7E}, {0x2B, 0x7F}, {0x4C, 0x125}, {0x63, 0x124}, {0x64, 0x134},
    {0x72, 0xF9}, {0x73, 0x10B}, {0x74, 0x23}, {0x77, 0x107}, {0x78, 0x108}, {0x79, 0x12F},
};

using RowTable = std::array<uint16_t, 95>;  // cells 0x21-0x7F

template <size_t N>
constexpr RowTable MakeRow(const CellValue (&exceptions)[N])
{
    RowTable row{};
    row.fill(kNoDisplay);
    for (const CellValue& e : exceptions)
        row[e.cell - 0x21] = e.value;
    return row;
}

constexpr RowTable kRow1Display = MakeRow(kJisRow1);
constexpr RowTable kRow2Display = MakeRow(kJisRow2);

// Full-width digits and Latin letters show as their ASCII forms.
constexpr uint16_t Row3Display(uint8_t cell)
{
    if ((cell >= 0x30 && cell <= 0x39) || (cell >= 0x41 && cell <= 0x5A) || (cell >= 0x61 && cell <= 0x7A))
        return cell;
    return kNoDisplay;
}

// Kana (JIS rows 4 and 5, by cell 0x21-0x7F): the half-width katakana of the base sound and
// 0xDE (voiced), 0xDF (semi-voiced) or a blank; kana without a half-width form show nothing.
constexpr uint8_t kKanaPairs[95][2] = {
    {0xA7, 0x20}, {0xB1, 0x20}, {0xA8, 0x20}, {0xB2, 0x20}, {0xA9, 0x20},  // 21 small a .. 25 small u
    {0xB3, 0x20}, {0xAA, 0x20}, {0xB4, 0x20}, {0xAB, 0x20}, {0xB5, 0x20},  // 26 u .. 2A o
    {0xB6, 0x20}, {0xB6, 0xDE}, {0xB7, 0x20}, {0xB7, 0xDE}, {0xB8, 0x20},  // 2B ka .. 2F ku
    {0xB8, 0xDE}, {0xB9, 0x20}, {0xB9, 0xDE}, {0xBA, 0x20}, {0xBA, 0xDE},  // 30 gu .. 34 go
    {0xBB, 0x20}, {0xBB, 0xDE}, {0xBC, 0x20}, {0xBC, 0xDE}, {0xBD, 0x20},  // 35 sa .. 39 su
    {0xBD, 0xDE}, {0xBE, 0x20}, {0xBE, 0xDE}, {0xBF, 0x20}, {0xBF, 0xDE},  // 3A zu .. 3E zo
    {0xC0, 0x20}, {0xC0, 0xDE}, {0xC1, 0x20}, {0xC1, 0xDE}, {0xAF, 0x20},  // 3F ta .. 43 small tsu
    {0xC2, 0x20}, {0xC2, 0xDE}, {0xC3, 0x20}, {0xC3, 0xDE}, {0xC4, 0x20},  // 44 tsu .. 48 to
    {0xC4, 0xDE}, {0xC5, 0x20}, {0xC6, 0x20}, {0xC7, 0x20}, {0xC8, 0x20},  // 49 do .. 4D ne
    {0xC9, 0x20}, {0xCA, 0x20}, {0xCA, 0xDE}, {0xCA, 0xDF}, {0xCB, 0x20},  // 4E no .. 52 hi
    {0xCB, 0xDE}, {0xCB, 0xDF}, {0xCC, 0x20}, {0xCC, 0xDE}, {0xCC, 0xDF},  // 53 bi .. 57 pu
    {0xCD, 0x20}, {0xCD, 0xDE}, {0xCD, 0xDF}, {0xCE, 0x20}, {0xCE, 0xDE},  // 58 he .. 5C bo
    {0xCE, 0xDF}, {0xCF, 0x20}, {0xD0, 0x20}, {0xD1, 0x20}, {0xD2, 0x20},  // 5D po .. 61 me
    {0xD3, 0x20}, {0xAC, 0x20}, {0xD4, 0x20}, {0xAD, 0x20}, {0xD5, 0x20},  // 62 mo .. 66 yu
    {0xAE, 0x20}, {0xD6, 0x20}, {0xD7, 0x20}, {0xD8, 0x20}, {0xD9, 0x20},  // 67 small yo .. 6B ru
    {0xDA, 0x20}, {0xDB, 0x20}, {0xFE, 0x20}, {0xDC, 0x20}, {0xFE, 0x20},  // 6C re .. 70 wi
    {0xFE, 0x20}, {0xA6, 0x20}, {0xDD, 0x20}, {0xB3, 0xDE}, {0xFE, 0x20},  // 71 we .. 75 small ka
    {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20},  // 76 small ke .. 7A
    {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20}, {0xFE, 0x20},  // 7B .. 7F
};

void Mode1Display(uint16_t code, uint16_t* pair)
{
    pair[1] = kBlank;
    switch (code) {
    case 0x472F: pair[0] = 0xA0; return;  // year
    case 0x376E: pair[0] = 0xA2; return;  // month
    case 0x467C: pair[0] = 0xA3; return;  // day
    default: break;
    }
    if (code >= 0x1120 && code <= 0x117E) {
        pair[0] = LowSingleByteDisplay(static_cast<uint8_t>(code - 0x10A0));
        return;
    }
    if (code >= 0x1220 && code <= 0x123F) {
        pair[0] = HighSingleByteDisplay(static_cast<uint8_t>(code - 0x1141));
        return;
    }
    if (code >= 0x1420 && code <= 0x147F) {
        pair[0] = Mode1AsciiDisplay(static_cast<uint8_t>(code));
        return;
    }
    if (code == 0x153D) {
        pair[0] = Mode1AsciiDisplay(0x5C);
        return;
    }
    const uint8_t row = static_cast<uint8_t>(code >> 8);
    const uint8_t cell = static_cast<uint8_t>(code);
    pair[0] = kNoDisplay;
    if (cell < 0x21 || cell > 0x7F)
        return;
    switch (row) {
    case 0x21: pair[0] = kRow1Display[cell - 0x21]; break;
    case 0x22: pair[0] = kRow2Display[cell - 0x21]; break;
    case 0x23: pair[0] = Row3Display(cell); break;
    case 0x24:
    case 0x25:
        pair[0] = kKanaPairs[cell - 0x21][0];
        pair[1] = kKanaPairs[cell - 0x21][1];
        break;
    default: break;
    }
}

// ---- Mode 1 printer codes. Shift_JIS is always code page 932's, whatever the ANSI code page.

bool IsShiftJisLead(uint8_t byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The JIS X 0208 code of a Shift_JIS pair, 0 when the pair has none.
uint16_t ShiftJisToJis(uint8_t lead, uint8_t trail)
{
    if (!IsShiftJisLead(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F)
        return 0;
    unsigned row = (lead <= 0x9F ? lead - 0x81u : lead - 0xC1u) * 2;
    unsigned cell;
    if (trail >= 0x9F) {
        ++row;
        cell = trail - 0x9Fu;
    } else {
        cell = trail - (trail < 0x7F ? 0x40u : 0x41u);
    }
    const unsigned high = row + 0x21;
    const unsigned low = cell + 0x21;
    if (high > 0x7E || low > 0x7E)
        return 0;
    return static_cast<uint16_t>(high << 8 | low);
}

uint16_t Mode1PrinterCode(const uint8_t* b)
{
    if (IsShiftJisLead(b[0])) {
        const uint16_t jis = ShiftJisToJis(b[0], b[1]);
        return jis ? jis : kUnprintable;
    }
    if (b[0] < 0x20)
        return kUnprintable;
    if (b[0] == 0x5C)
        return 0x153D;
    if (b[0] < 0x80)
        return static_cast<uint16_t>(0x1400 + b[0]);
    if (b[0] <= 0xDE)
        return static_cast<uint16_t>(0x10A0 + b[0]);
    return static_cast<uint16_t>(0x1141 + b[0]);
}

// ---- Mode 0 printer codes: the upper half of the code page lands in a pair of rows chosen by
// the code page recorded with the mode.

uint16_t Mode0PrinterCode(uint8_t byte)
{
    if (byte < 0x20)
        return kUnprintable;
    if (byte < 0x80)
        return static_cast<uint16_t>(0x1400 + byte);
    const uint16_t recorded = GetAnsiCodePage();
    const bool low = byte < 0xE0;
    uint16_t base;
    if (recorded == 1250)
        base = low ? 0x16A0 : 0x1740;
    else if (recorded == 1252)
        base = low ? 0x19A0 : 0x1A40;
    else
        base = low ? 0x14A0 : 0x1540;
    return static_cast<uint16_t>(base + byte);
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high)
{
    return byte >= low && byte <= high;
}

bool IsDigit(uint8_t byte)
{
    return InRange(byte, 0x30, 0x39);
}

}  // namespace

unsigned CCnvChar::NarrowCodePage()
{
    switch (CharacterMode) {
    case 1: return 932;
    case 2: return 54936;
    default: return GetAnsiCodePage() == 1250 ? 1250 : 1252;
    }
}

int CCnvChar::WideToNarrow(const wchar_t* text, int length, uint8_t* out, int capacity)
{
    if (length <= 0 || capacity <= 0)
        return 0;
    if (CharacterMode == 2)
        return Gb18030::Encode(text, length, out, capacity);
    return WideCharToMultiByte(NarrowCodePage(), 0, text, length, reinterpret_cast<char*>(out),
                               capacity, nullptr, nullptr);
}

int CCnvChar::NarrowToWide(const char* text, int length, wchar_t* out, int capacity)
{
    if (length <= 0 || capacity <= 0)
        return 0;
    return MultiByteToWideChar(CP_ACP, 0, text, length, out, capacity);
}

namespace {
// One table for the code page of the current mode; another mode starts it afresh.
std::vector<CNarrowUnits::Entry> g_NarrowUnits;
unsigned g_NarrowUnitsCodePage = 0;
}  // namespace

CNarrowUnits::CNarrowUnits()
{
    const unsigned codePage = CCnvChar::NarrowCodePage();
    if (codePage != g_NarrowUnitsCodePage || g_NarrowUnits.empty()) {
        g_NarrowUnits.assign(0x10000, Entry{});
        g_NarrowUnitsCodePage = codePage;
    }
    m_entries = g_NarrowUnits.data();
}

void CNarrowUnits::Learn(wchar_t ch, Entry& entry)
{
    entry.count = static_cast<uint8_t>(CCnvChar::WideToNarrow(&ch, 1, entry.bytes, sizeof entry.bytes));
}

int CCnvChar::CharToNarrow(wchar_t ch, uint8_t* out, int capacity)
{
    // Every unit fits in four bytes; a smaller buffer gets the platform's own answer.
    if (capacity < 4)
        return WideToNarrow(&ch, 1, out, capacity);
    uint8_t bytes[4];
    const int count = CNarrowUnits().Convert(ch, bytes);
    std::memcpy(out, bytes, static_cast<size_t>(count));
    return count;
}

int CCnvChar::ToPrinterCode(wchar_t ch, uint16_t* code)
{
    uint8_t bytes[4] = {};
    CharToNarrow(ch, bytes, sizeof bytes);
    switch (CharacterMode) {
    case 1: *code = Mode1PrinterCode(bytes); break;
    case 2: GbToPrinterCode(bytes, code); break;
    default: *code = Mode0PrinterCode(bytes[0]); break;
    }
    return 1;
}

int CCnvChar::GbToPrinterCode(const uint8_t* bytes, uint16_t* code)
{
    const uint8_t b0 = bytes[0];
    if (!InRange(b0, 0x81, 0xFE)) {
        *code = InRange(b0, 0x20, 0x7F) ? static_cast<uint16_t>(0x1000 + b0) : kGbUnprintable;
        return 1;
    }
    const uint8_t b1 = bytes[1];
    const uint16_t pair = static_cast<uint16_t>(b0 << 8 | b1);
    if ((InRange(b0, 0xA1, 0xA9) || InRange(b0, 0xB0, 0xFE)) && InRange(b1, 0xA1, 0xFE)) {
        *code = b0 == 0xD7 && b1 >= 0xFA ? kGbUnprintable : pair;
        return 2;
    }
    if ((InRange(b0, 0xA8, 0xA9) && InRange(b1, 0x40, 0x96)) ||
        (InRange(b0, 0x81, 0xA0) && InRange(b1, 0x40, 0xFE) && b1 != 0x7F) ||
        (InRange(b0, 0xAA, 0xFE) && InRange(b1, 0x40, 0xA0) && b1 != 0x7F)) {
        *code = pair;
        return 2;
    }
    if ((b0 == 0x81 || b0 == 0x82) && IsDigit(b1) && InRange(bytes[2], 0x81, 0xFE) && IsDigit(bytes[3])) {
        // The printer numbers CJK Extension A by its four-byte index.
        const uint32_t index = Gb18030::IndexOfFourBytes(bytes);
        *code = index >= 12439 && index <= 18968 ? static_cast<uint16_t>(index) : kGbUnprintable;
        return 4;
    }
    *code = kGbUnprintable;
    return 2;
}

int CCnvChar::ToDisplayCode(wchar_t ch, uint16_t* pair)
{
    const uint16_t unit = static_cast<uint16_t>(ch);
    switch (CharacterMode) {
    case 1: {
        uint16_t code = 0;
        ToPrinterCode(ch, &code);
        Mode1Display(code, pair);
        break;
    }
    case 2:
        pair[0] = kBlank;
        pair[1] = kBlank;
        break;
    default:
        pair[0] = unit > 0xFF ? kBlank : kLatinDisplay[unit];
        pair[1] = kBlank;
        break;
    }
    return 1;
}

uint16_t CCnvChar::GetSpaceCode()
{
    uint16_t code = 0;
    ToPrinterCode(L' ', &code);
    return code;
}

uint16_t CCnvChar::MapBarcodeByte(uint8_t byte)
{
    if (byte == 0x00 || byte == 0x0D)
        return byte;
    if (byte < 0x20 || byte == 0x7F)
        return 0x20;
    return byte;
}

int CCnvChar::WriteBarcodeChar(CWx3File& file, wchar_t ch)
{
    uint8_t bytes[4] = {};
    const int count = CharToNarrow(ch, bytes, sizeof bytes);
    for (int i = 0; i < count; ++i) {
        const uint16_t word = MapBarcodeByte(bytes[i]);
        file.Write16(&word);
    }
    return count;
}
