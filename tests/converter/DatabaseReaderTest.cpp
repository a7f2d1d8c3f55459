// The database reader: records, quoted cells, line ends, tabs, both byte orders, lines of any
// length and records of any width.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "CsvFile.h"
#include "Globals.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"

namespace {
using Grid = std::vector<std::vector<std::wstring>>;

// Writes the byte order mark first: FF FE for little-endian, FE FF for big-endian. Then each code
// unit follows as two bytes in that order. For example, L"A" gives FF FE 41 00 little-endian and
// FE FF 00 41 big-endian. Only the low 16 bits of each wchar_t are kept.
Bytes Utf16(const std::wstring& text, bool bigEndian = false)
{
    Bytes bytes = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (wchar_t unit : text) {
        const uint8_t low = static_cast<uint8_t>(unit);
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

class DatabaseReader : public testing::Test {
protected:
    // Reads the file through the reader and returns its records, each of field count cells,
    // checking that both ways of addressing a cell agree.
    Grid Read(const Bytes& content, int32_t unicode)
    {
        // Every call writes the same file name, so a test that calls Read twice replaces the first
        // file before reading the second.
        const std::wstring path = folder / L"db.csv";
        WriteBytes(path, content);
        CCsvFile csv(unicode, path);
        // Kept in the fixture so a test can look at the width after Read returns.
        fields = csv.GetFieldCount();
        Grid grid;
        for (int32_t r = 0; r < csv.GetRecordCount(); ++r) {
            grid.emplace_back();
            for (int32_t f = 0; f < fields; ++f) {
                // The flat index counts cells record by record: with three fields, record 1, field
                // 2 is 1 * 3 + 2 = 5.
                const size_t index = static_cast<size_t>(r) * static_cast<size_t>(fields) + static_cast<size_t>(f);
                EXPECT_EQ(csv.GetCell(index), csv.GetCell(r, f));
                grid.back().emplace_back(csv.GetCell(index));
            }
        }
        // The first index past the last record must read as an empty cell. With zero records or
        // zero fields, that index is 0.
        const size_t past = static_cast<size_t>(csv.GetRecordCount()) * static_cast<size_t>(fields);
        EXPECT_EQ(csv.GetCell(past), L"");
        return grid;
    }

    TempFolder folder;
    MessageBoxRecorder boxes;
    // Width of the database last read, 0 before any Read.
    int32_t fields = 0;
};
}  // namespace

TEST_F(DatabaseReader, RecordsAndCells)
{
    // Each case names itself for the trace, is written as little-endian UTF-16, and passes unicode
    // to the reader. In the lone-quotes case, the first two quotes enclose a line feed. The third
    // quote opens a cell that never closes, so the second record keeps only one empty cell.
    struct Case {
        const char* what;
        std::wstring text;
        int32_t unicode;
        Grid cells;
    } cases[] = {
        {"two records", L"Name,Code\nApple,42\n", 0, {{L"Name", L"Code"}, {L"Apple", L"42"}}},
        {"quoted cells with a comma, doubled quotes and a line break",
         L"\"Smith, Anna\",\"say \"\"hi\"\"\",\"two\r\nlines\"\r\nx,y,z\r\n", 0,
         {{L"Smith, Anna", L"say \"hi\"", L"two\nlines"}, {L"x", L"y", L"z"}}},
        {"an empty quoted cell and a lone quote", L"\"\",\"\"\"\"\n", 0, {{L"", L"\""}}},
        {"tabs separate in a UTF-16 database", L"a\tb,c\n\"d\te\",f\tg\n", 1,
         {{L"a", L"b", L"c"}, {L"d,e", L"f", L"g"}}},
        {"tabs stay in cells of an ANSI database", L"a\tb,c\n", 0, {{L"a\tb", L"c"}}},
        {"[Template] without a comma ends the database", L"a,b\n[Template]\nDatabaseFile=x.csv\nc,d\n", 0,
         {{L"a", L"b"}}},
        {"[Template] with a comma is a record", L"a,b\n[Template],x\nc,d\n", 0,
         {{L"a", L"b"}, {L"[Template]", L"x"}, {L"c", L"d"}}},
        {"a record of only a line feed", L"a\n\r\nb\n", 0, {{L"a"}, {L""}, {L"b"}}},
        {"no line end after a last comma", L"a,b\nc,", 0, {{L"a", L"b"}, {L"c", L""}}},
        {"short records padded, long ones cut", L"a,b,c\nd\ne,f,g,h\ni,j\n", 0,
         {{L"a", L"b", L"c"}, {L"d", L"", L""}, {L"e", L"f", L"g"}, {L"i", L"j", L""}}},
        {"text around a quoted cell is dropped", L"ab\"cd\"ef,g\n", 0, {{L"cd", L"g"}}},
        {"an open quote takes the rest of the file and is left out", L"a,b\n\"open\nc,d\n", 0,
         {{L"a", L"b"}, {L"", L""}}},
        {"an open quote after a cell", L"a,b\nx,\"y\n", 0, {{L"a", L"b"}, {L"x", L""}}},
        {"lone quotes on their own lines", L"\"\n\"\n\"\n", 0, {{L"\n"}, {L""}}},
        {"a record without cells, and no width", L"\"never closed", 0, {{}}},
        {"a carriage return alone stays in its cell", L"a\rb,c\r\n", 0, {{L"a\rb", L"c"}}},
        {"no line end at all", L"only", 0, {{L"only"}}},
        {"only the mark", L"", 0, {}},
    };
    // Each expected grid keeps the width of its case's first record, padding shorter records with
    // empty cells and cutting longer ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case goes through the little-endian writer, so the unicode argument alone decides
        // whether tabs split cells.
        EXPECT_EQ(Read(Utf16(c.text), c.unicode), c.cells);
    }
}

TEST_F(DatabaseReader, BigEndianDatabaseReadsLikeLittleEndian)
{
    // Read with unicode 1, so tabs separate. The quoted cell holds a comma and a CRLF that comes
    // back as a lone line feed. The last line has no line end and is padded to the width of two.
    const std::wstring text = L"\u540D\u524D\tCode\r\n\"\u3042,\r\n\u3044\"\t\u00E9\r\nlast";
    Grid little = Read(Utf16(text), 1);
    Grid big = Read(Utf16(text, true), 1);
    EXPECT_EQ(little, (Grid{{L"\u540D\u524D", L"Code"}, {L"\u3042,\n\u3044", L"\u00E9"}, {L"last", L""}}));
    EXPECT_EQ(big, little);

    // An odd last byte is no code unit.
    Bytes odd = Utf16(L"a,b\n", true);
    // After the mark, the data is 00 61 00 2C 00 62 00 0A. The extra single byte cannot form a
    // unit and must add neither a cell nor a record.
    odd.push_back('c');
    EXPECT_EQ(Read(odd, 1), (Grid{{L"a", L"b"}}));
}

TEST_F(DatabaseReader, LinesOfAnyLength)
{
    // Cells, quotes and line ends on both sides of the 8191-unit pieces lines used to be read
    // in, and far beyond.
    for (size_t length : {size_t{8189}, size_t{8190}, size_t{8191}, size_t{8192}, size_t{20000}, size_t{1} << 20}) {
        SCOPED_TRACE(length);
        const std::wstring wide(length, L'x');
        // Record 0 ends in a quoted cell holding a comma, and record 1 ends in the long cell.
        // Record 2 is one quoted cell spanning a CRLF between two long runs, followed by a short
        // cell.
        const std::wstring text = wide + L",\"b,c\"\r\nk," + wide + L"\r\n\"" + wide + L"\r\n" + wide + L"\",z\r\n";
        Grid grid = Read(Utf16(text), 0);
        // ASSERT ends this length if the count is off, so the indexing below stays in range.
        ASSERT_EQ(grid.size(), 3u);
        // EXPECT_TRUE reports only the expression, not the strings of up to a million units that a
        // mismatch would print.
        EXPECT_TRUE(grid[0] == (std::vector<std::wstring>{wide, L"b,c"}));
        EXPECT_TRUE(grid[1] == (std::vector<std::wstring>{L"k", wide}));
        EXPECT_TRUE(grid[2] == (std::vector<std::wstring>{wide + L"\n" + wide, L"z"}));
    }
}

TEST_F(DatabaseReader, UnopenableFileIsReportedAndLeavesTheReaderEmpty)
{
    const std::wstring missing = folder / L"missing.csv";
    // LastErrorCode is a global shared with other tests, so it is cleared before the constructor
    // and again at the end.
    LastErrorCode = 0;
    CCsvFile csv(0, missing);
    // A missing file sets the code to 1 and records one message box naming the path. Counts stay
    // at zero and every cell reads empty.
    EXPECT_EQ(LastErrorCode, 1);
    EXPECT_EQ(csv.GetRecordCount(), 0);
    EXPECT_EQ(csv.GetFieldCount(), 0);
    EXPECT_EQ(csv.GetCell(0), L"");
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{missing + L" was not found."}));

    // Loading again starts afresh.
    const std::wstring present = folder / L"present.csv";
    WriteBytes(present, Utf16(L"a,b\n"));
    // Load answers 1 on success. Flat index 1 is record 0, field 1 of the two-field record.
    EXPECT_EQ(csv.Load(present), 1);
    EXPECT_EQ(csv.GetRecordCount(), 1);
    EXPECT_EQ(csv.GetCell(1), L"b");
    // A failed Load drops the records read before, so index 1 is empty again instead of "b".
    EXPECT_EQ(csv.Load(missing), 0);
    EXPECT_EQ(csv.GetRecordCount(), 0);
    EXPECT_EQ(csv.GetCell(1), L"");
    LastErrorCode = 0;
}

TEST_F(DatabaseReader, BinaryInputIsReadWithoutHarm)
{
    // A fixed seed gives each round the same bytes on every run.
    std::mt19937 random(20240613);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        Bytes content(1 << 16);
        for (uint8_t& byte : content)
            byte = static_cast<uint8_t>(random());
        // Plenty of commas, quotes and line ends, to stress the splitting.
        for (size_t i = 0; i < content.size(); i += 7)
            content[i] = ",\"\n\r\t"[random() % 5];
        // The first two bytes become FF FE, so every round is read as little-endian UTF-16 with
        // random units behind the mark.
        content[0] = 0xFF;
        content[1] = 0xFE;
        // Odd rounds read with unicode 1, where tabs also split cells; even rounds keep tabs in
        // cells.
        Grid grid = Read(content, round % 2);
        size_t units = 0;
        for (const auto& record : grid)
            for (const std::wstring& cell : record)
                units += cell.size();
        // 65536 bytes hold at most 32768 code units, so the cells together can never exceed that
        // without text being invented or repeated. Read also checks both addressings and the empty
        // cell past the end.
        EXPECT_LE(units, content.size() / 2);
    }
}

TEST_F(DatabaseReader, RecordsRememberedAreReadAgainAsTheyWereRead)
{
    // Quoted line ends, lone carriage returns, an empty record, tabs, a record longer than a read
    // block, then the section that ends the database and a record without a line end after it.
    const std::wstring longCell(100000, L'x');
    // Read as a database, this gives six records: a,b; the quoted c/d and e"; an empty line; f\rg
    // with h and i; the two long cells; and open"\n with j. The [Template] line then ends reading,
    // so k,l is never returned.
    const std::wstring text = L"a,b\r\n\"c\r\nd\",\"e\"\"\"\r\n\r\nf\rg,h\ti\n" + longCell + L",\"" + longCell +
                              L"\n\"\r\n\"open\"\"\n\",j\n[Template]\nk,l";
    struct Record {
        std::wstring text;
        bool plain;
        std::vector<std::wstring> cells;
        bool operator==(const Record& other) const
        {
            return text == other.text && plain == other.plain && cells == other.cells;
        }
    };
    // The raw text and plain flag are captured before SplitRecord, so each Record holds the line
    // as read next to its cells.
    auto readAll = [](CCsvReader& reader) {
        std::vector<Record> records;
        while (reader.Next()) {
            Record record{std::wstring(reader.Text()), reader.IsPlain(), {}};
            reader.SplitRecord();
            for (size_t c = 0; c < reader.CellCount(); ++c)
                record.cells.emplace_back(reader.Cell(c));
            records.push_back(record);
        }
        return records;
    };
    Bytes ansi;
    // Every unit in the text is below 0x80, so narrowing each to one byte gives the same
    // characters in the ANSI file.
    for (wchar_t unit : text)
        ansi.push_back(static_cast<uint8_t>(unit));
    const std::wstring ansiPath = folder / L"ansi.csv";
    const std::wstring utf16Path = folder / L"utf16.csv";
    WriteBytes(ansiPath, ansi);
    WriteBytes(utf16Path, Utf16(text));
    for (int unicode = 0; unicode < 2; ++unicode) {
        // The limits cover no remembered records, fewer than the six, and more than all of them.
        // Rewind must then give the same records whether they come from memory, from the file, or
        // both.
        for (size_t most : {size_t{0}, size_t{3}, size_t{7}, size_t{100}}) {
            SCOPED_TRACE(std::to_string(unicode) + " " + std::to_string(most));
            CCsvReader reader;
            ASSERT_TRUE(unicode ? reader.Open(utf16Path, CCsvReader::Encoding::utf16, 1)
                                : reader.Open(ansiPath, CCsvReader::Encoding::ansi, 0));
            reader.RememberRecords(most);
            const std::vector<Record> first = readAll(reader);
            ASSERT_EQ(first.size(), 6u);
            EXPECT_EQ(first[1].cells, (std::vector<std::wstring>{L"c\nd", L"e\""}));
            // Only the UTF-16 reader splits at the tab.
            EXPECT_EQ(first[3].cells, unicode ? (std::vector<std::wstring>{L"f\rg", L"h", L"i"})
                                              : (std::vector<std::wstring>{L"f\rg", L"h\ti"}));
            EXPECT_EQ(first[4].cells, (std::vector<std::wstring>{longCell, longCell + L"\n"}));
            EXPECT_EQ(first[5].cells, (std::vector<std::wstring>{L"open\"\n", L"j"}));
            // Two rewinds in a row show that a full reread leaves the reader ready to rewind
            // again.
            for (int again = 0; again < 2; ++again) {
                reader.Rewind();
                EXPECT_TRUE(readAll(reader) == first);
            }
            // Part of the records, then from the start again.
            reader.Rewind();
            // Rewinding after only two records must also restart at the first one.
            ASSERT_TRUE(reader.Next() && reader.Next());
            reader.Rewind();
            EXPECT_TRUE(readAll(reader) == first);
        }
    }
}
