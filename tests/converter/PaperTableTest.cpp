// Paper table files, the merge of their records and the lookup of one paper.
#include <gtest/gtest.h>

#include "MessageBoxRecorder.h"
#include "PaperTable.h"
#include "TestFiles.h"
#include "Vexlor.h"

namespace {
// Holds the fields of one record for the tests. tag fills every byte that no field sets.
struct Media {
    uint16_t key;
    uint16_t width = 0;
    uint16_t headOffset = 0;
    uint16_t marginA = 0;
    uint16_t marginB = 0;
    uint8_t tag = 0;  // fills the opaque bytes so that whole rows can be told apart
};

// Writes a little-endian word into bytes that already exist; offset + 1 must be inside the buffer.
void Put16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

Bytes Record(const Media& media)
{
    // A record is 127 bytes: 0xEE first, the head offset at 6, the width at 8, the key at 21 and
    // the margins at 115 and 122. A table row holds record bytes 1 to 126, so each field sits one
    // byte earlier in a row.
    Bytes record(127, media.tag);
    record[0] = 0xEE;
    Put16(record, 6, media.headOffset);
    Put16(record, 8, media.width);
    Put16(record, 21, media.key);
    Put16(record, 115, media.marginA);
    Put16(record, 122, media.marginB);
    return record;
}

// These bytes follow the optional four-byte mark and come before a one-byte record count.
const Bytes kCommand = {0x1B, 0x69, 0x55, 0x77};

Bytes TableFile(const std::vector<Media>& media, const std::string& mark = "EEEE")
{
    // The count is a single byte, so a file built here holds at most 255 records.
    Bytes file = Concat({AsBytes(mark), kCommand, {static_cast<uint8_t>(media.size())}});
    for (const Media& m : media) {
        Bytes record = Record(m);
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

std::vector<uint16_t> Keys()
{
    std::vector<uint16_t> keys;
    for (int i = 0; i < g_PaperTable.count; ++i)
        keys.push_back(static_cast<uint16_t>(g_PaperTable.rows[i][20] | g_PaperTable.rows[i][21] << 8));
    return keys;
}

class PaperTableTest : public testing::Test {
protected:
    // g_PaperTable is global, so each test starts from an empty table.
    void SetUp() override { ClearPaperTable(); }
    int32_t Load(const Bytes& contents)
    {
        // Each load gets a fresh file name: t0.bin, t1.bin and so on.
        const std::wstring path = folder / (L"t" + std::to_wstring(files++) + L".bin");
        WriteBytes(path, contents);
        return LoadPaperTable(path);
    }
    TempFolder folder;
    int files = 0;
};
}  // namespace

TEST_F(PaperTableTest, RecordsArriveInFileOrderAndSameKeysReplaceInPlace)
{
    EXPECT_EQ(Load(TableFile({{5, 100}, {7, 200}})), 1);
    EXPECT_EQ(Keys(), (std::vector<uint16_t>{5, 7}));
    // Key 7 from the second file replaces row 1 in place with width 300, and key 9 is appended
    // after it.
    EXPECT_EQ(Load(TableFile({{7, 300}, {9, 400}}, "JJJJ")), 1);
    EXPECT_EQ(Keys(), (std::vector<uint16_t>{5, 7, 9}));
    EXPECT_EQ(CPaperTbl(7).GetWidth(), 300);
    EXPECT_EQ(CPaperTbl(7).GetRowIndex(), 1);
    // Within one file too, the later record wins.
    EXPECT_EQ(Load(TableFile({{5, 1}, {5, 2}})), 1);
    EXPECT_EQ(Keys(), (std::vector<uint16_t>{5, 7, 9}));
    EXPECT_EQ(CPaperTbl(5).GetWidth(), 2);
}

TEST_F(PaperTableTest, MarkIsOptional)
{
    // With no mark, the command starts the file.
    EXPECT_EQ(Load(Concat({kCommand, {1}, Record({11, 50})})), 1);
    EXPECT_EQ(Keys(), std::vector<uint16_t>{11});
}

TEST_F(PaperTableTest, MalformedFilesAddNothingButCountAsLoaded)
{
    const Bytes good = TableFile({{1}, {2}});
    struct Case {
        const char* what;
        Bytes contents;
    } cases[] = {
        {"empty", {}},
        {"three bytes", {0x1B, 0x69, 0x55}},
        {"mark only", AsBytes("JJJJ")},
        {"wrong command after mark", Concat({AsBytes("JJJJ"), {0x1B, 0x69, 0x55, 0x78}, {1}, Record({3})})},
        {"unknown mark", Concat({AsBytes("XXXX"), kCommand, {1}, Record({3})})},
        {"lowercase mark", Concat({AsBytes("eeee"), kCommand, {1}, Record({3})})},
        {"no count", Concat({AsBytes("EEEE"), kCommand})},
        {"last record short", Slice(good, 0, good.size() - 1)},
    };
    // Each malformed file returns 1 yet adds no row. Cutting one byte off the last record also
    // rejects the first, complete record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPaperTable();
        EXPECT_EQ(Load(c.contents), 1);
        EXPECT_EQ(g_PaperTable.count, 0);
    }
    // Only a file that cannot be opened returns 0.
    EXPECT_EQ(LoadPaperTable(folder / L"missing.bin"), 0);
    // Bytes after the last record are not read.
    EXPECT_EQ(Load(Concat({TableFile({{4}}), AsBytes("trailing")})), 1);
    EXPECT_EQ(Keys(), std::vector<uint16_t>{4});
}

TEST_F(PaperTableTest, TableHoldsAtMost99Rows)
{
    std::vector<Media> many;
    for (uint16_t key = 1; key <= 120; ++key)
        many.push_back({key, key});
    // The file holds 120 records with keys and widths 1 to 120. Only the first 99 become rows, so
    // key 99 is last and key 100 finds nothing.
    EXPECT_EQ(Load(TableFile(many)), 1);
    ASSERT_EQ(g_PaperTable.count, 99);
    EXPECT_EQ(Keys().back(), 99);
    EXPECT_EQ(CPaperTbl(100).GetWidth(), 0);

    // A full table takes no new key; a record with a known key still replaces its row.
    EXPECT_EQ(Load(TableFile({{500, 1}})), 1);
    // The full table ignores the new key 500, so the count stays 99.
    EXPECT_EQ(g_PaperTable.count, 99);
    EXPECT_EQ(CPaperTbl(500).GetWidth(), 0);
    EXPECT_EQ(Load(TableFile({{42, 4242}})), 1);
    EXPECT_EQ(CPaperTbl(42).GetWidth(), 4242);
    EXPECT_EQ(g_PaperTable.count, 99);
}

TEST_F(PaperTableTest, LookupReadsTheRowsFields)
{
    // The second record uses key 0xFFFF, the largest 16-bit key, to check that whole keys are
    // compared.
    ASSERT_EQ(Load(TableFile({{3, 10, 20, 30, 40, 0x33}, {0xFFFF, 1280, 2, 3, 4, 0x44}})), 1);
    CPaperTbl paper(3);
    EXPECT_EQ(paper.GetRowIndex(), 0);
    EXPECT_EQ(paper.GetWidth(), 10);
    EXPECT_EQ(paper.GetHeadOffset(), 20);
    EXPECT_EQ(paper.GetMarginA(), 30);
    EXPECT_EQ(paper.GetMarginB(), 40);

    CPaperTbl wide(0xFFFF);
    EXPECT_EQ(wide.GetRowIndex(), 1);
    EXPECT_EQ(wide.GetWidth(), 1280);
    uint8_t row[126];
    // CopyRow writes 126 bytes: the record without its first byte.
    wide.CopyRow(row);
    const Bytes record = Record({0xFFFF, 1280, 2, 3, 4, 0x44});
    EXPECT_EQ(Bytes(row, row + 126), Slice(record, 1, 126));

    // Keys are 16-bit: 70000 matches nothing, and a miss copies the first row.
    CPaperTbl missing(70000);
    EXPECT_EQ(missing.GetRowIndex(), 0);
    // The fields read zero on a miss, even though the index is 0 and row 0 holds width 10.
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(missing.GetMarginB(), 0);
    missing.CopyRow(row);
    EXPECT_EQ(Bytes(row, row + 126), Slice(Record({3, 10, 20, 30, 40, 0x33}), 1, 126));
}

TEST_F(PaperTableTest, ClearedTableGivesZeroRowsNotStaleOnes)
{
    ASSERT_EQ(Load(TableFile({{3, 10, 20, 30, 40, 0x33}})), 1);
    // Clearing zeroes the rows as well as the count. CopyRow afterwards gives 126 zero bytes, not
    // the earlier row.
    ClearPaperTable();
    EXPECT_EQ(g_PaperTable.count, 0);
    uint8_t row[126];
    CPaperTbl(3).CopyRow(row);
    EXPECT_EQ(Bytes(row, row + 126), Bytes(126, 0));
}

// InitializeW reads ZVt<code>a.bin, then ZVt<code>.bin, each from the driver folder's 3\ and,
// only when it cannot be opened there, from the driver directory.
class InitializePaperTables : public testing::Test {
protected:
    void SetUp() override
    {
        root = PrinterDriverDirectory();
        // The driver directory must be known. Both folders are created, and the calls' results are
        // ignored so existing folders do no harm.
        ASSERT_FALSE(root.empty());
        CreateDirectoryW(root.c_str(), nullptr);
        CreateDirectoryW((root + L"\\3").c_str(), nullptr);
        Clean();
    }
    void TearDown() override { Clean(); }
    void Clean()
    {
        // Deletes the four candidate files before and after each test so that no test sees
        // another's tables.
        for (const wchar_t* name : {L"\\3\\ZVt5787a.bin", L"\\3\\ZVt5787.bin", L"\\ZVt5787a.bin", L"\\ZVt5787.bin"})
            DeleteFileW((root + name).c_str());
    }
    void Put(const std::wstring& relative, const Bytes& contents) { WriteBytes(root + relative, contents); }

    std::wstring root;
};

TEST_F(InitializePaperTables, FilesAndFoldersInOrder)
{
    // 3\ZVt5787a.bin is absent, so the directory's copy is read and gives key 1. Then
    // 3\ZVt5787.bin gives key 2.
    Put(L"\\ZVt5787a.bin", TableFile({{1, 11}}));
    Put(L"\\3\\ZVt5787.bin", TableFile({{2, 22}}));
    EXPECT_EQ(InitializeW(nullptr), 1);
    EXPECT_EQ(Keys(), (std::vector<uint16_t>{1, 2}));
}

TEST_F(InitializePaperTables, DriverFolderWinsOverTheDirectory)
{
    Put(L"\\3\\ZVt5787a.bin", TableFile({{1, 100}}));
    Put(L"\\ZVt5787a.bin", TableFile({{1, 200}, {9, 9}}));
    EXPECT_EQ(InitializeW(nullptr), 1);
    EXPECT_EQ(Keys(), std::vector<uint16_t>{1});
    EXPECT_EQ(CPaperTbl(1).GetWidth(), 100);
}

TEST_F(InitializePaperTables, SecondFileReplacesRowsOfTheFirst)
{
    Put(L"\\3\\ZVt5787a.bin", TableFile({{5, 10}, {6, 60}}));
    // Key 5 from the second file replaces width 10 with 20 in its row, and key 6 stays.
    Put(L"\\3\\ZVt5787.bin", TableFile({{5, 20}}));
    EXPECT_EQ(InitializeW(nullptr), 1);
    EXPECT_EQ(Keys(), (std::vector<uint16_t>{5, 6}));
    EXPECT_EQ(CPaperTbl(5).GetWidth(), 20);
}

TEST_F(InitializePaperTables, MalformedFileStillCountsAsFound)
{
    Put(L"\\3\\ZVt5787a.bin", AsBytes("garbage"));
    Put(L"\\ZVt5787a.bin", TableFile({{1, 100}}));
    EXPECT_EQ(InitializeW(nullptr), 1);
    EXPECT_EQ(g_PaperTable.count, 0);
}

TEST_F(InitializePaperTables, EachCallStartsAfresh)
{
    Put(L"\\3\\ZVt5787a.bin", TableFile({{1, 100}}));
    EXPECT_EQ(InitializeW(nullptr), 1);
    EXPECT_EQ(g_PaperTable.count, 1);
    Clean();
    // After Clean no file exists, so this second call leaves zero rows and the first call's row is
    // dropped. A non-null argument still gives 1.
    EXPECT_EQ(InitializeW(L"ignored"), 1);
    EXPECT_EQ(g_PaperTable.count, 0);
}
