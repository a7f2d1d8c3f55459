// MyDeviceCapabilities: capability codes, the device mode's resolution and opposite-edges flag,
// and device modes whose parts are too short for what the shim would read.
#include <gtest/gtest.h>

#include <cstring>

#include "PaperFixtures.h"
#include "ShimTestSupport.h"

namespace {
// Three papers in file order C, B, A; reported A, B, C.
std::vector<PaperRecord> ScalingPapers()
{
    return {
        PaperOf({.mm = L"C", .inch = L"C in", .type = 75, .id = 30, .width = 423, .printWidth = 390,
                 .widthRes = 500, .printWidthRes = 461, .length = 1017, .printLength = 1000, .lengthRes = 1201,
                 .printLengthRes = 1181, .offsetX = 19, .offsetY = 23, .split = 1, .virtualX = 3,
                 .clipLeft = -5, .clipTop = -7, .clipBottom = 3, .ability = 0x1}),
        PaperOf({.mm = L"B", .inch = L"B in", .type = 8, .id = 20, .width = 254, .printWidth = 237,
                 .widthRes = 300, .printWidthRes = 280, .length = 677, .printLength = 643, .lengthRes = 800,
                 .printLengthRes = 760, .offsetX = 9, .offsetY = 19, .ability = 0xA}),
        PaperOf({.mm = L"A", .inch = L"A in", .type = 139, .id = 10, .width = 339, .printWidth = 313,
                 .widthRes = 400, .printWidthRes = 370, .length = 509, .printLength = 489, .lengthRes = 601,
                 .printLengthRes = 577, .offsetX = 12, .offsetY = 11, .clipLeft = 10, .clipTop = 21,
                 .clipRight = 30, .clipBottom = 41, .ability = 0x8}),
    };
}

// At the model's resolution without the flag.
const CapsEntry kBaseEntries[] = {
    {10, 601, 509, 11, 577, "A", "A in", 400, 339, 12, 370, 313, 489, 0x50, 10, 1},
    // Turned: the length comes first.
    {20, 300, 254, 9, 280, "B", "B in", 800, 677, 19, 760, 643, 237, 0x10, 20, 1},
    {30, 1201, 1017, 23, 1181, "C", "C in", 500, 423, 19, 461, 390, 1000, 0x10, 3, 2},
};

// The scaled fields of one entry: second dots, offset and printable dots, then the first's.
struct Scaled {
    int16_t secondDots, secondOffset, secondPrintDots, firstDots, firstOffset, firstPrintDots;
};

struct ScalingCase {
    int16_t printQuality;
    int16_t yResolution;
    bool oppositeEdges;
    Scaled entries[3];
    ClipEntry clipA;
    ClipEntry clipC;
    int16_t feedDots[2];
};

// With the flag, offsets count from the other edge: A 601 - 11 - 577 = 13 and
// 400 - 12 - 370 = 18, B 300 - 9 - 280 = 11 and 800 - 19 - 760 = 21, C 1201 - 23 - 1181 = -3
// and 500 - 19 - 461 = 20; clips swap left with right and top with bottom. Scaled values are
// truncated toward zero; only the feed adds 0.5 first.
const ScalingCase kScalingCases[] = {
    {300, 300, false,
     {{601, 11, 577, 400, 12, 370}, {300, 9, 280, 800, 19, 760}, {1201, 23, 1181, 500, 19, 461}},
     {0x1600, 10, 21, 30, 41}, {0x1000, -5, -7, 0, 3}, {23, 1500}},
    {300, 300, true,
     {{601, 13, 577, 400, 18, 370}, {300, 11, 280, 800, 21, 760}, {1201, -3, 1181, 500, 20, 461}},
     {0x1600, 30, 41, 10, 21}, {0x1000, 0, 3, -5, -7}, {23, 1500}},
    {600, 600, false,
     {{1202, 22, 1154, 800, 24, 740}, {600, 18, 560, 1600, 38, 1520}, {2402, 46, 2362, 1000, 38, 922}},
     {0x1600, 20, 42, 60, 82}, {0x1000, -10, -14, 0, 6}, {46, 3000}},
    {600, 600, true,
     {{1202, 26, 1154, 800, 36, 740}, {600, 22, 560, 1600, 42, 1520}, {2402, -6, 2362, 1000, 40, 922}},
     {0x1600, 60, 82, 20, 42}, {0x1000, 0, 6, -10, -14}, {46, 3000}},
    // Half the Y resolution; X has no half factor.
    {150, 150, false,
     {{300, 5, 288, 400, 12, 370}, {150, 4, 140, 800, 19, 760}, {600, 11, 590, 500, 19, 461}},
     {0x1600, 10, 10, 30, 20}, {0x1000, -5, -3, 0, 1}, {12, 750}},
    {300, 150, true,
     {{300, 6, 288, 400, 18, 370}, {150, 5, 140, 800, 21, 760}, {600, -1, 590, 500, 20, 461}},
     {0x1600, 30, 20, 10, 10}, {0x1000, 0, 1, -5, -3}, {12, 750}},
    {300, 600, false,
     {{1202, 22, 1154, 400, 12, 370}, {600, 18, 560, 800, 19, 760}, {2402, 46, 2362, 500, 19, 461}},
     {0x1600, 10, 42, 30, 82}, {0x1000, -5, -14, 0, 6}, {46, 3000}},
    {600, 300, false,
     {{601, 11, 577, 800, 24, 740}, {300, 9, 280, 1600, 38, 1520}, {1201, 23, 1181, 1000, 38, 922}},
     {0x1600, 20, 21, 60, 41}, {0x1000, -10, -7, 0, 3}, {23, 1500}},
    // A quality level and an unset Y resolution are no resolutions.
    {DMRES_HIGH, 0, false,
     {{601, 11, 577, 400, 12, 370}, {300, 9, 280, 800, 19, 760}, {1201, 23, 1181, 500, 19, 461}},
     {0x1600, 10, 21, 30, 41}, {0x1000, -5, -7, 0, 3}, {23, 1500}},
};

CapsEntry ScaledEntry(CapsEntry entry, const Scaled& scaled)
{
    entry.secondDots = scaled.secondDots;
    entry.secondOffset = scaled.secondOffset;
    entry.secondPrintDots = scaled.secondPrintDots;
    entry.firstDots = scaled.firstDots;
    entry.firstOffset = scaled.firstOffset;
    entry.firstPrintDots = scaled.firstPrintDots;
    return entry;
}

// A device mode whose last byte is the last readable byte before an inaccessible page, so
// that reading one byte past it faults.
class GuardedDevMode {
public:
    explicit GuardedDevMode(const Bytes& bytes)
    {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        m_page = info.dwPageSize;
        m_base = static_cast<uint8_t*>(VirtualAlloc(nullptr, 2 * m_page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        VirtualProtect(m_base + m_page, m_page, PAGE_NOACCESS, &old);
        m_devMode = m_base + m_page - bytes.size();
        std::memcpy(m_devMode, bytes.data(), bytes.size());
    }
    ~GuardedDevMode() { VirtualFree(m_base, 0, MEM_RELEASE); }
    GuardedDevMode(const GuardedDevMode&) = delete;
    GuardedDevMode& operator=(const GuardedDevMode&) = delete;

    const DEVMODEA* Get() const { return reinterpret_cast<const DEVMODEA*>(m_devMode); }

private:
    size_t m_page = 0;
    uint8_t* m_base = nullptr;
    uint8_t* m_devMode = nullptr;
};

class CapabilityTest : public testing::Test {
protected:
    void Load(const std::vector<PaperRecord>& papers)
    {
        folder.PlaceReader();
        folder.PlaceZkv(ZkvOf(papers));
        shim = std::make_unique<Shim>();
        ASSERT_TRUE(shim->Loaded()) << "error " << shim->loadError;
    }

    // The first (group A) paper's entry under the given device mode.
    Bytes FirstEntry(const DEVMODEA* devMode)
    {
        return Slice(CallList(*shim, kCapsPaperList, devMode, 3, kCapsEntrySize), 0, kCapsEntrySize);
    }

    DriverFolder folder;
    ReaderControl reader;
    std::unique_ptr<Shim> shim;
};
}  // namespace

TEST_F(CapabilityTest, AnswersEachCodeWithItsCountOrValue)
{
    ASSERT_NO_FATAL_FAILURE(Load(StandardPapers()));
    struct Case {
        uint32_t capability;
        bool devMode;
        uint32_t result;
    };
    const Case cases[] = {
        {278, false, 0x5787},
        {278, true, 0x5787},
        {0x30000 | 278, false, 0x5787},  // only the low 16 bits count
        {269, false, kCapsBuildConstantValue},
        {269, true, kCapsBuildConstantValue},
        {257, false, kCapsUnknown},
        {270, false, kCapsUnknown},
        {279, false, kCapsUnknown},
        {276, false, kCapsUnknown},
        {257, true, 8},
        {0x10000 | 257, true, 8},
        {279, true, 8},
        {270, true, 2},
        {271, true, 0},
        {274, true, 0},
        {275, true, 0},
        {276, true, 1},
        {280, true, 3},
        {0, true, kCapsUnknown},
        {258, true, kCapsUnknown},
        {272, true, kCapsUnknown},
        {273, true, kCapsUnknown},
        {277, true, kCapsUnknown},
        {281, true, kCapsUnknown},
    };
    const Bytes devMode = DevModeBytes(300, 300, false);
    for (const Case& c : cases) {
        // A null output buffer: the list capabilities only count.
        EXPECT_EQ(shim->Caps(c.capability, nullptr, c.devMode ? AsDevMode(devMode) : nullptr), c.result)
            << "capability " << c.capability << (c.devMode ? " with" : " without") << " a device mode";
    }
}

TEST_F(CapabilityTest, ScalesDotsToTheDeviceModesResolutionAndCountsFromTheOppositeEdges)
{
    ASSERT_NO_FATAL_FAILURE(Load(ScalingPapers()));
    for (const ScalingCase& c : kScalingCases) {
        SCOPED_TRACE(testing::Message() << c.printQuality << " x " << c.yResolution
                                        << (c.oppositeEdges ? ", opposite edges" : ""));
        const Bytes devMode = DevModeBytes(c.printQuality, c.yResolution, c.oppositeEdges);

        const Bytes papers = CallList(*shim, kCapsPaperList, AsDevMode(devMode), 3, kCapsEntrySize);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Slice(papers, i * kCapsEntrySize, kCapsEntrySize),
                      CapsEntryBytes(ScaledEntry(kBaseEntries[i], c.entries[i]), kFill))
                << "paper " << kBaseEntries[i].id;
        }
        EXPECT_EQ(Slice(papers, 3 * kCapsEntrySize, kCapsEntrySize), Bytes(kCapsEntrySize, kFill));

        const Bytes clips = CallList(*shim, kCapsClipList, AsDevMode(devMode), 3, kClipEntrySize);
        EXPECT_EQ(Slice(clips, 0, 3 * kClipEntrySize),
                  Concat({ClipEntryBytes(c.clipA), ClipEntryBytes({0x200, 0, 0, 0, 0}), ClipEntryBytes(c.clipC)}));

        // 23 dots of paper C at 300 dpi: 19.5 tenths, + 5, / 10 = 2 mm.
        const Bytes feed = CallList(*shim, kCapsFeedList, AsDevMode(devMode), 2, kFeedEntrySize);
        EXPECT_EQ(Slice(feed, 0, 2 * kFeedEntrySize),
                  Concat({FeedEntryBytes({2, c.feedDots[0]}), FeedEntryBytes({127, c.feedDots[1]})}));
    }
}

TEST_F(CapabilityTest, ReadsTheFlagOnlyFromAPrivatePartThatHoldsIt)
{
    ASSERT_NO_FATAL_FAILURE(Load(ScalingPapers()));
    // 24 private bytes end two bytes into the flag's word: it is not there to read.
    Bytes shortPart = DevModeBytes(300, 300, false, 24);
    GuardedDevMode guardedShort(shortPart);
    EXPECT_EQ(FirstEntry(guardedShort.Get()), CapsEntryBytes(kBaseEntries[0], kFill));

    // 26 bytes hold it as their last four.
    GuardedDevMode guardedFull(DevModeBytes(300, 300, true, 26));
    EXPECT_EQ(FirstEntry(guardedFull.Get()),
              CapsEntryBytes(ScaledEntry(kBaseEntries[0], {601, 13, 577, 400, 18, 370}), kFill));
}

TEST_F(CapabilityTest, ReadsOnlyTheResolutionsThatThePublicPartHolds)
{
    ASSERT_NO_FATAL_FAILURE(Load(ScalingPapers()));
    // A public part of 60 bytes holds dmPrintQuality (twice the X resolution) but ends before
    // dmYResolution, and nothing follows it.
    Bytes bytes = DevModeBytes(600, 600, false, 0);
    auto* devMode = reinterpret_cast<DEVMODEA*>(bytes.data());
    static_assert(offsetof(DEVMODEA, dmPrintQuality) + 2 <= 60 && offsetof(DEVMODEA, dmYResolution) >= 60);
    devMode->dmSize = 60;
    bytes.resize(60);
    GuardedDevMode guarded(bytes);
    EXPECT_EQ(FirstEntry(guarded.Get()),
              CapsEntryBytes(ScaledEntry(kBaseEntries[0], {601, 11, 577, 800, 24, 740}), kFill));
}
