// Message templates into transfer files through the exported interface: ten fixed blocks of
// print and display codes, in each character mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConverterFixture.h"

namespace {
using Codes = std::vector<uint16_t>;

// Appends the low 16 bits of value, low byte first; any higher bits are dropped.
void Put16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// One message block: the in-use word, then the print codes and the display codes, each with
// its byte length and zero-filled to its slots.
Bytes Block(uint16_t selected, const Codes& print, const Codes& display)
{
    // A block is 164 bytes: the in-use word, the print byte length, 64 print slots, the display
    // byte length and 15 display slots. Each length word counts every code given, but the loops
    // write only the first 64 or 15 codes. Callers therefore keep the lists within the slots.
    Bytes block;
    Put16(block, selected);
    Put16(block, static_cast<uint32_t>(2 * print.size()));
    for (size_t i = 0; i < 64; ++i)
        Put16(block, i < print.size() ? print[i] : 0);
    Put16(block, static_cast<uint32_t>(2 * display.size()));
    for (size_t i = 0; i < 15; ++i)
        Put16(block, i < display.size() ? display[i] : 0);
    return block;
}

// Its in-use word, both lengths and every slot are zero, so it is 164 zero bytes. Every block
// without a section takes this form.
const Bytes kUnused = Block(0, {}, {});

// The body: the message count and the ten blocks, unused ones where none is given.
Bytes Body(std::vector<Bytes> blocks)
{
    // resize pads with unused blocks and also drops any block past the tenth. The body is
    // therefore always 2 + 10 × 164 = 1642 bytes.
    blocks.resize(10, kUnused);
    Bytes body;
    Put16(body, 10);
    for (const Bytes& block : blocks)
        body.insert(body.end(), block.begin(), block.end());
    return body;
}

// Gives consecutive codes from first; for example, Range(0x41, 15) gives 0x41 to 0x4F. Values past
// 0xFFFF wrap.
Codes Range(uint16_t first, size_t count)
{
    Codes codes;
    for (size_t i = 0; i < count; ++i)
        codes.push_back(static_cast<uint16_t>(first + i));
    return codes;
}

class MessageTemplate : public ConverterTest {
protected:
    Bytes Convert(int32_t mode, const std::wstring& text, int32_t expected = 1)
    {
        // The character mode is set before each conversion. The cases below pair 0x30, 0x31 and
        // 0x32 with single-byte, Shift_JIS and GB18030 codes.
        EXPECT_EQ(library.QueryInfo(6, mode, 0), 1);
        source = folder / L"notes.hqr";
        output = folder / L"notes.wx3";
        // The source is written as UTF-16 with the model code fixed to 5787, so each test supplies
        // only the message sections.
        WriteUtf16(source, L"[Message]\r\nPrinterID=5787\r\n" + text);
        EXPECT_EQ(library.CnvHqrToWx3W(source.c_str(), output.c_str()), expected);
        return ReadBytes(output);
    }
    std::wstring source;
    std::wstring output;
};
}  // namespace

TEST_F(MessageTemplate, OnlyTheMessageSectionGivesTenUnusedBlocks)
{
    source = folder / L"empty.hqr";
    output = folder / L"empty.wx3";
    // Unlike Convert, this writes the source as narrow text rather than UTF-16.
    WriteText(source, "[Message]\r\nPrinterID=5787\r\n");
    ASSERT_EQ(library.CnvHqrToWx3W(source.c_str(), output.c_str()), 1);
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    Bytes file = ReadBytes(output);
    // The file is a 128-byte header followed by the 1642-byte body.
    ASSERT_EQ(file.size(), 1770u);
    EXPECT_EQ(Slice(file, 128, 1642), Body({}));
    // The header fields checked are the word at 6, the message count at 14, the body length at 16,
    // and the source's last write time at 20 and 24. At 32 comes the source's base name,
    // zero-filled to 16 bytes.
    EXPECT_EQ(Le16(file, 6), 0x900);
    EXPECT_EQ(Le32(file, 16), 1642u);
    EXPECT_EQ(Le16(file, 14), 10);
    EXPECT_EQ(Slice(file, 32, 16), Concat({AsBytes("empty"), Bytes(11, 0)}));
    const FILETIME written = LastWriteTime(source);
    EXPECT_EQ(Le32(file, 20), written.dwLowDateTime);
    EXPECT_EQ(Le32(file, 24), written.dwHighDateTime);
}

TEST_F(MessageTemplate, AnyNonZeroSelectedMarksAMessageInUse)
{
    // Sections 1 (5) and 2 (-2) are in use, while 3 (0), 4 (empty) and 5 (yes) are not. Section 7
    // (1) is in use and section 6 is absent. Sections 0 and 11 fall outside 1 to 10 and change no
    // block.
    Bytes file = Convert(0x30,
                         L"[MsgData1]\r\nSelected=5\r\n[MsgData2]\r\nSelected=-2\r\n[MsgData3]\r\nSelected=0\r\n"
                         L"[MsgData4]\r\nSelected=\r\n[MsgData5]\r\nSelected=yes\r\n[MsgData7]\r\nSelected=1\r\n"
                         L"[MsgData11]\r\nSelected=1\r\n[MsgData0]\r\nSelected=1\r\n");
    // An in-use block with no codes still has its in-use word set to 1.
    const Bytes used = Block(1, {}, {});
    EXPECT_EQ(Slice(file, 128, 1642), Body({used, used, kUnused, kUnused, kUnused, kUnused, used}));
}

TEST_F(MessageTemplate, CodesInEachCharacterMode)
{
    const std::wstring seventy = std::wstring(L"0123456789").append(L"0123456789").append(L"0123456789").append(
        L"0123456789").append(L"0123456789").append(L"0123456789").append(L"0123456789");
    // The seventy digits fill the 64 print slots with 0x1430 plus the digit, cycling 0 to 9; the
    // last six digits are cut.
    Codes digits;
    for (size_t i = 0; i < 64; ++i)
        digits.push_back(static_cast<uint16_t>(0x1430 + i % 10));
    struct Case {
        const char* what;
        int32_t mode;
        std::wstring text;
        std::vector<Bytes> blocks;
    } cases[] = {
        {"single bytes", 0x30,
         L"[MsgData1]\r\nSelected=1\r\nPrintMsg=A\u00E9 b\r\nDispMsg=a\"\u00E9~\r\n"
         L"[MsgData2]\r\nPrintMsg=" + seventy + L"\r\nDispMsg=ABCDEFGHIJKLMNOPQRST\r\n"
         L"[MsgData10]\r\nSelected=1\r\nPrintMsg=xyz\r\nDispMsg=\u3042\r\n",
         {Block(1, {0x1441, 0x1B29, 0x1420, 0x1462}, {0x61, 0x02, 0x84, 0x11}),
          Block(0, digits, Range(0x41, 15)), kUnused, kUnused, kUnused, kUnused, kUnused, kUnused, kUnused,
          Block(1, {0x1478, 0x1479, 0x147A}, {0x20})}},
        // Eight voiced katakana: two display words for each of seven, the first of the eighth.
        {"Shift_JIS", 0x31,
         L"[MsgData1]\r\nSelected=1\r\nPrintMsg=\u3042A\\\uFF71\r\n"
         L"DispMsg=\u30AC\u30AE\u30B0\u30B2\u30B4\u30B6\u30B8\u30BA\r\n"
         L"[MsgData3]\r\nDispMsg=\u5E74\u30A2\r\n",
         {Block(1, {0x2422, 0x1441, 0x153D, 0x1151},
                {0xB6, 0xDE, 0xB7, 0xDE, 0xB8, 0xDE, 0xB9, 0xDE, 0xBA, 0xDE, 0xBB, 0xDE, 0xBC, 0xDE, 0xBD}),
          kUnused, Block(0, {}, {0xA0, 0xB1})}},
        {"GB18030", 0x32,
         L"[MsgData1]\r\nPrintMsg=A\u4E2D\r\nDispMsg=ABCDEFGHIJKLMNOPQRST\r\n"
         L"[MsgData2]\r\nSelected=1\r\nDispMsg=a\u4E2D\r\n",
         {Block(0, {0x1041, 0xD6D0}, Codes(15, 0x20)), Block(1, {}, {0x20, 0x20})}},
    };
    // Each case overwrites the same source and output, so each check reads only that case's file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = Convert(c.mode, c.text);
        ASSERT_EQ(file.size(), 1770u);
        EXPECT_EQ(Slice(file, 128, 1642), Body(c.blocks));
        EXPECT_EQ(library.TcGetLastError(), 0);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MessageTemplate, LongTextsAreCut)
{
    // Far past the slots, and past what the profile read gives back.
    const std::wstring text(5000, L'\u00E9');
    // Both texts land in block 4. As the first case shows, in single-byte mode é gives print code
    // 0x1B29 and display code 0x84, so the slots hold 64 and 15 copies of them.
    Bytes file = Convert(0x30, L"[MsgData4]\r\nSelected=1\r\nPrintMsg=" + text + L"\r\nDispMsg=" + text + L"\r\n");
    EXPECT_EQ(Slice(file, 128, 1642), Body({kUnused, kUnused, kUnused, Block(1, Codes(64, 0x1B29), Codes(15, 0x84))}));
}
