// An ANSI database in the system's code page reaches the transfer file in the code page of the
// character mode. The program runs under code pages 932, 1250 and 936.
#include <gtest/gtest.h>

#include <random>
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
        return ConvertFile(folder / L"db.csv", AsBytes(database));
    }

    Bytes ConvertFile(const std::wstring& source, const Bytes& content)
    {
        const std::wstring output = source + L".wx3";
        WriteBytes(source, content);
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

TEST_F(DatabaseCodePage, AnsiDatabaseReadsAsItsUtf16Copy)
{
    // Random narrow text of several read blocks, with quotes, commas, line ends, lines longer
    // than a block and bytes that make no character, against the same text in UTF-16 (converted
    // whole, as the platform reads it): the transfer files agree after the conversion time. No
    // tab, which only UTF-16 databases take as a separator.
    std::mt19937 random(18);
    // Mostly bytes above 0x80, so that many a read block ends inside a double-byte character.
    auto text = [&random](size_t length) {
        std::string cell;
        for (size_t i = 0; i < length; ++i)
            cell += random() % 8 ? static_cast<char>(0x80 + random() % 0x80) : static_cast<char>('a' + random() % 26);
        return cell;
    };
    std::string narrow;
    while (narrow.size() < 1000000) {
        for (int field = 0; field < 5; ++field) {
            const uint32_t kind = random() % 16;
            if (kind == 0)
                narrow += '"' + text(20) + ",\"\"" + text(10) + "\r\n" + text(5) + '"';
            else
                narrow += text(kind == 1 ? 70000 : random() % 30);
            narrow += field < 4 ? "," : random() % 2 ? "\r\n" : "\n";
        }
    }
    narrow += static_cast<char>(0x81);  // a lead byte at the end
    const int units = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), units);
    Bytes utf16 = {0xFF, 0xFE};
    for (wchar_t unit : wide)
        utf16.insert(utf16.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});

    for (int32_t mode : {0x30, 0x31, 0x32}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(library.QueryInfo(6, mode, 0), 1);
        CreateDirectoryW((folder / L"ansi").c_str(), nullptr);
        CreateDirectoryW((folder / L"utf16").c_str(), nullptr);
        const Bytes fromNarrow = ConvertFile(folder / L"ansi\\db.csv", AsBytes(narrow));
        const Bytes fromWide = ConvertFile(folder / L"utf16\\db.csv", utf16);
        ASSERT_GT(fromNarrow.size(), 100000u);
        ASSERT_EQ(fromNarrow.size(), fromWide.size());
        EXPECT_TRUE(Slice(fromNarrow, 142, fromNarrow.size() - 142) == Slice(fromWide, 142, fromWide.size() - 142));
    }
}
