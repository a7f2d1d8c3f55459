// The papers as the shim reports them at the model's own resolution: groups and their order,
// dimensions and defaults, names, flags, split groups, clips and the minimum feed.
#include <gtest/gtest.h>

#include "PaperFixtures.h"
#include "ShimTestSupport.h"

namespace {
// Each test places the reader and a compiled file, then loads a fresh shim. The shim reads the
// papers only while it loads, so the file must be in place before the Shim is constructed.
class PaperListTest : public testing::Test {
protected:
    // Called inside ASSERT_NO_FATAL_FAILURE so that a failed load stops the test before any null
    // shim is used.
    void Load(const CompiledZkv& zkv)
    {
        folder.PlaceReader();
        folder.PlaceZkv(zkv);
        shim = std::make_unique<Shim>();
        ASSERT_TRUE(shim->Loaded()) << "error " << shim->loadError;
    }

    DriverFolder folder;
    ReaderControl reader;
    std::unique_ptr<Shim> shim;
    // Both print quality and Y resolution are 300, the model's own resolution, and the
    // opposite-edges flag is off, so no scaling or turning applies.
    const Bytes devMode = DevModeBytes(300, 300, false);
};
}  // namespace

TEST_F(PaperListTest, ReportsKeptPapersGroupByGroupInFileOrder)
{
    ASSERT_NO_FATAL_FAILURE(Load(ZkvOf(StandardPapers())));
    const std::vector<CapsEntry> expected = StandardEntries();
    // CallList gives one record more than expected, pre-filled with kFill. That lets the last
    // check prove the shim wrote nothing past its count.
    const Bytes list = CallList(*shim, kCapsPaperList, AsDevMode(devMode), expected.size(), kCapsEntrySize);
    const std::vector<Bytes> records = SplitRecords(list, expected.size(), kCapsEntrySize);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records[i], CapsEntryBytes(expected[i], kFill)) << "paper " << expected[i].id;
    EXPECT_EQ(Slice(list, expected.size() * kCapsEntrySize, kCapsEntrySize), Bytes(kCapsEntrySize, kFill));
}

TEST_F(PaperListTest, ReportsClipsAtTheSameIndexAsTheirPapers)
{
    ASSERT_NO_FATAL_FAILURE(Load(ZkvOf(StandardPapers())));
    const std::vector<ClipEntry> expected = StandardClips();
    const Bytes list = CallList(*shim, kCapsClipList, AsDevMode(devMode), expected.size(), kClipEntrySize);
    const std::vector<Bytes> records = SplitRecords(list, expected.size(), kClipEntrySize);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(records[i], ClipEntryBytes(expected[i])) << "clip " << i;
    // The clip list has one record per kept paper, so its count matches the paper list. Here too
    // the slot after the last record must stay kFill.
    EXPECT_EQ(Slice(list, expected.size() * kClipEntrySize, kClipEntrySize), Bytes(kClipEntrySize, kFill));
}

TEST_F(PaperListTest, MinimumFeedTakesTheSmallestOffsetOfFeedPapersOnly)
{
    // Offsets 20 (feed), 12 (feed), 30 (feed), 3 (feed, but hidden or left out), 5 (no feed):
    // 12 dots wins, 12 x 254 / 300 = 10.2 tenths, + 5, / 10 = 1 mm.
    ASSERT_NO_FATAL_FAILURE(Load(ZkvOf(StandardPapers())));
    // Two feed entries are expected: the computed minimum, then a fixed second entry. The third
    // slot must stay untouched.
    const Bytes list = CallList(*shim, kCapsFeedList, AsDevMode(devMode), 2, kFeedEntrySize);
    EXPECT_EQ(Slice(list, 0, kFeedEntrySize), FeedEntryBytes({1, 12}));
    EXPECT_EQ(Slice(list, kFeedEntrySize, kFeedEntrySize), FeedEntryBytes({127, 1500}));
    EXPECT_EQ(Slice(list, 2 * kFeedEntrySize, kFeedEntrySize), Bytes(kFeedEntrySize, kFill));
}

TEST_F(PaperListTest, ReportsTheModelCodeWithoutADeviceMode)
{
    // The reported code puts byModelCode in the high byte and bySeriesCode in the low one, so 0x12
    // and 0x34 give 0x1234.
    ModelRecord model = TestModel();
    model.bySeriesCode = 0x34;
    model.byModelCode = 0x12;
    ASSERT_NO_FATAL_FAILURE(Load(ZkvOf(StandardPapers(), model)));
    // Passing null output and null device mode shows that the model code needs neither.
    EXPECT_EQ(shim->Caps(kCapsModelCode, nullptr, nullptr), 0x1234u);
}

TEST_F(PaperListTest, AFileOfHiddenPapersLoadsWithEmptyLists)
{
    // One paper is hidden (bit 0x10000) and one is left out (bit 0x20000). Nothing is kept, yet
    // the shim must still load.
    ASSERT_NO_FATAL_FAILURE(Load(ZkvOf({
        PaperOf({.type = 139, .id = 1, .widthRes = 400, .lengthRes = 600, .offsetY = 2, .ability = 0x10001}),
        PaperOf({.type = 75, .id = 2, .widthRes = 400, .lengthRes = 600, .offsetY = 2, .ability = 0x20001}),
    })));
    Bytes buffer(4 * kCapsEntrySize, kFill);
    // An empty list returns a count of 0 and must not write even one byte into the buffer.
    EXPECT_EQ(shim->Caps(kCapsPaperList, buffer.data(), AsDevMode(devMode)), 0u);
    EXPECT_EQ(shim->Caps(kCapsClipList, buffer.data(), AsDevMode(devMode)), 0u);
    EXPECT_EQ(buffer, Bytes(4 * kCapsEntrySize, kFill));

    // The feed table keeps its first entry; at half the resolution 35 dots give 35 x 0.5 + 0.5.
    Bytes feed = CallList(*shim, kCapsFeedList, AsDevMode(devMode), 2, kFeedEntrySize);
    EXPECT_EQ(Slice(feed, 0, 2 * kFeedEntrySize), Concat({FeedEntryBytes({3, 35}), FeedEntryBytes({127, 1500})}));
    // Only the Y resolution is halved, so the dot values scale by 150/300. The millimetre byte
    // stays 3.
    const Bytes half = DevModeBytes(300, 150, false);
    feed = CallList(*shim, kCapsFeedList, AsDevMode(half), 2, kFeedEntrySize);
    EXPECT_EQ(Slice(feed, 0, 2 * kFeedEntrySize), Concat({FeedEntryBytes({3, 18}), FeedEntryBytes({127, 750})}));
}

TEST_F(PaperListTest, UnknownModelResolutionsNeitherDivideNorScale)
{
    // A paper without printable lengths: 600 - 2 x 24 = 552 dots, in tenths only when the
    // model's Y resolution is known (552 x 254 / 300 = 467.4). The device mode asks for 0 x 0,
    // which must not match an unknown (0) model resolution.
    struct Case {
        int16_t resolutionX;
        int16_t resolutionY;
        int16_t printLengthTenths;
        uint8_t feedMillimetres;  // 24 x 254 / 300 = 20.3 tenths, + 5, / 10
    };
    // The Y resolution alone decides. With Y = 0, no printable tenths can be derived and the feed
    // stays at 0 mm. With X = 0 and Y = 300, the results are the same as for 300 × 300.
    const Case cases[] = {{300, 300, 467, 2}, {300, 0, 0, 0}, {0, 300, 467, 2}};
    const Bytes zero = DevModeBytes(0, 0, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.resolutionX << " x " << c.resolutionY);
        // The old shim is freed before the next case places a new file, so each case loads its own
        // model.
        shim.reset();
        ASSERT_NO_FATAL_FAILURE(Load(ZkvOf({PaperOf({.mm = L"Y", .inch = L"Y", .type = 75, .id = 5, .width = 339,
                                                     .printWidth = 322, .widthRes = 400, .printWidthRes = 380,
                                                     .length = 508, .lengthRes = 600, .offsetX = 10,
                                                     .offsetY = 24, .ability = 0x1})},
                                           TestModel(c.resolutionX, c.resolutionY))));
        // With a 0 × 0 request, the values stay in the model's own dots. The second-edge dots,
        // tenths and offset are 600, 508 and 24.
        const Bytes list = CallList(*shim, kCapsPaperList, AsDevMode(zero), 1, kCapsEntrySize);
        EXPECT_EQ(Slice(list, 0, kCapsEntrySize),
                  CapsEntryBytes({5, 600, 508, 24, 552, "Y", "Y", 400, 339, 10, 380, 322, c.printLengthTenths, 0x10,
                                  5, 1},
                                 kFill));
        const Bytes feed = CallList(*shim, kCapsFeedList, AsDevMode(zero), 2, kFeedEntrySize);
        EXPECT_EQ(Slice(feed, 0, kFeedEntrySize), FeedEntryBytes({c.feedMillimetres, 24}));
    }
}

TEST_F(PaperListTest, NamesAreNarrowedToTheCodePageAndCutWhole)
{
    struct Case {
        const char* what;
        // Cases for a code page other than the system ANSI page are skipped, since the narrowed
        // bytes depend on it.
        UINT codePage;  // 0: any
        std::u16string mm;
        std::u16string inch;
        std::string mmBytes;
        std::string inchBytes;
    };
    const Case cases[] = {
        // All 32 units in use, no terminating zero: the name ends with its field.
        {"full field", 0, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", u"X", "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "X"},
        {"western", 1252, u"\u00C9tiquette \u00BD\"", u"caf\u00E9", "\xC9tiquette \xBD\"", "caf\xE9"},
        // 31 characters of two bytes each: 24 fit before the zero in byte 49.
        {"double-byte", 932, std::u16string(31, u'\u3042'), u"\u30E9\u30D9\u30EB",
         [] {
             std::string bytes;
             for (int i = 0; i < 24; ++i)
                 bytes += "\x82\xA0";
             return bytes;
         }(),
         "\x83\x89\x83\x78\x83\x8B"},
    };
    for (const Case& c : cases) {
        if (c.codePage != 0 && c.codePage != GetACP())
            continue;
        SCOPED_TRACE(c.what);
        // No names are set here, so the record starts with empty names that the copies below
        // overwrite from the start.
        PaperRecord paper = PaperOf({.type = 75, .id = 9, .widthRes = 400, .lengthRes = 600});
        // The copy writes no terminating zero. A 32-unit name fills the whole field with none.
        std::copy(c.mm.begin(), c.mm.end(), paper.szPaperName_mm);
        std::copy(c.inch.begin(), c.inch.end(), paper.szPaperName_inch);
        shim.reset();
        ASSERT_NO_FATAL_FAILURE(Load(ZkvOf({paper})));
        const Bytes list = CallList(*shim, kCapsPaperList, AsDevMode(devMode), 1, kCapsEntrySize);
        Bytes mm = AsBytes(c.mmBytes);
        Bytes inch = AsBytes(c.inchBytes);
        // Each name field is 50 bytes. The expected bytes are padded with zeros, so a cut name
        // must be followed by zeros right up to the field's end.
        mm.resize(50, 0);
        inch.resize(50, 0);
        // The mm name starts at byte 12 and the inch name at byte 62, as in CapsEntryBytes.
        EXPECT_EQ(Slice(list, 12, 50), mm);
        EXPECT_EQ(Slice(list, 62, 50), inch);
    }
}
