// An ANSI database in the system's code page reaches the transfer file in the code page of the
// character mode. The program runs under code pages 932, 1250 and 936.
#include <gtest/gtest.h>

#include <string>

#include "ConverterFixture.h"

namespace {
Bytes U16(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

class DatabaseCodePage : public ConverterTest {
protected:
    // The body after the conversion time: the index size, the index and the records of a
    // database of one record with the cells first and "x", and the title "db".
    static Bytes AfterTime(const std::string& first)
    {
        const Bytes end = {0x0E, 0xF7};
        const Bytes index = Concat({AsBytes(first), {0x09}, Bytes(4, 0), end});
        return Concat({U16(static_cast<uint32_t>(index.size())), U16(0), index, AsBytes(first + "\tx"), end, U16(2),
                       AsBytes(std::string("d\0b\0", 4))});
    }

    Bytes Convert(const std::string& database)
    {
        const std::wstring source = folder / L"db.csv";
        const std::wstring output = folder / L"db.wx3";
        WriteText(source, database);
        EXPECT_EQ(library.CnvCsvToWx3W(source.c_str(), output.c_str()), 1);
        return ReadBytes(output);
    }
};
}  // namespace

TEST_F(DatabaseCodePage, AnsiDatabaseKeepsItsCharacters)
{
    struct Case {
        UINT codePage;
        int32_t mode;
        std::string cell;
        std::string written;
    } cases[] = {
        {932, 0x31, "\x82\xA0\xB1\x5C", "\x82\xA0\xB1\x5C"},  // hiragana a, half-width katakana a, yen
        {1250, 0x30, "\x9A\xE8\x8A", "\x9A\xE8\x8A"},          // s and c with caron, capital S with caron
        {936, 0x32, "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},  // two hanzi
    };
    const UINT codePage = GetACP();
    for (const Case& c : cases) {
        if (c.codePage != codePage)
            continue;
        ASSERT_EQ(library.QueryInfo(6, c.mode, 0), 1);
        Bytes file = Convert(c.cell + ",x\r\n");
        ASSERT_GE(file.size(), 142u);
        EXPECT_EQ(Slice(file, 128, 6), Concat({U16(codePage), U16(1), U16(2)}));
        const Bytes rest = AfterTime(c.written);
        EXPECT_EQ(Slice(file, 142, rest.size()), rest);
        EXPECT_LE(file.size() - 142 - rest.size(), 2u);
        return;
    }
    GTEST_SKIP() << "no case for code page " << codePage;
}

TEST_F(DatabaseCodePage, SingleByteModeUsesTheCodePageRecordedByQueryInfo)
{
    if (GetACP() != 1250)
        GTEST_SKIP() << "code page 1250 only";
    // Before QueryInfo(6) the single-byte mode writes code page 1252, which has no c with caron.
    const Bytes best = AfterTime("\x9A" "c");
    EXPECT_EQ(Slice(Convert("\x9A\xE8,x\r\n"), 142, best.size()), best);
    ASSERT_EQ(library.QueryInfo(6, 0x30, 0), 1);
    const Bytes exact = AfterTime("\x9A\xE8");
    EXPECT_EQ(Slice(Convert("\x9A\xE8,x\r\n"), 142, exact.size()), exact);
}
