// Papers written by the paper tool's pipeline reach the shim and the converter's paper table.
#include <gtest/gtest.h>

#include "EndToEndPipeline.h"
#include "PaperFixtures.h"
#include "PaperTable.h"
#include "ShimTestSupport.h"

namespace {

TEST(EndToEndTest, PipelinePapersAreReportedByTheShimAndListedInTheTable)
{
    DriverFolder folder;
    ReaderControl reader;
    folder.PlaceReader();
    const std::vector<PaperRecord> papers = StandardPapers();
    std::wstring tableName;
    ASSERT_TRUE(InstallThroughPipeline(papers, folder.Path(), tableName));
    const std::wstring table = folder.Path() + L"\\" + tableName;
    struct Cleanup {
        std::wstring paths[2];
        ~Cleanup()
        {
            for (const std::wstring& path : paths)
                DeleteFileW(path.c_str());
        }
    } cleanup{{table, folder.Path() + L"\\KRW589GMad.txt"}};
    EXPECT_EQ(tableName, L"zvt5787a.bin");

    // The shim: hidden and left-out papers missing, groups in their order, every value as for
    // the same papers compiled by hand.
    Shim shim;
    ASSERT_TRUE(shim.Loaded()) << "error " << shim.loadError;
    const Bytes devMode = DevModeBytes(300, 300, false);
    const std::vector<CapsEntry> expected = StandardEntries();
    const Bytes list = CallList(shim, kCapsPaperList, AsDevMode(devMode), expected.size(), kCapsEntrySize);
    const std::vector<Bytes> records = SplitRecords(list, expected.size(), kCapsEntrySize);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records[i], CapsEntryBytes(expected[i], kFill)) << "paper " << expected[i].id;

    // The table: one record per paper that is not hidden, in file order, keyed by paper size.
    const Bytes bytes = ReadBytes(table);
    ASSERT_GE(bytes.size(), 5u);
    EXPECT_EQ(Slice(bytes, 0, 4), Bytes(std::begin(papertable::kCommand), std::end(papertable::kCommand)));
    std::vector<PaperRecord> shown;
    for (const PaperRecord& paper : papers)
        if (!(paper.dwPaperAbility01 & 0x10000))
            shown.push_back(paper);
    ASSERT_EQ(bytes[4], shown.size());
    ASSERT_EQ(bytes.size(), 5 + shown.size() * 127);
    for (size_t i = 0; i < shown.size(); ++i) {
        const size_t at = 5 + i * 127;
        EXPECT_EQ(Le16(bytes, at + 21), static_cast<uint16_t>(shown[i].nPaperSize));
        EXPECT_EQ(Le16(bytes, at + 8), static_cast<uint16_t>(shown[i].nImageAreaWidthRes));
        EXPECT_EQ(Le16(bytes, at + 6), shown[i].wPinOffsetLeft);
        const int spare = shown[i].nImageAreaLengthRes ? shown[i].nPaperLengthRes - shown[i].nImageAreaLengthRes : 0;
        EXPECT_EQ(Le16(bytes, at + 115) + Le16(bytes, at + 122), spare > 0 ? spare : 0);
    }
}

}  // namespace
