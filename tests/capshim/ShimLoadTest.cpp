// Loading the shim: it reads the model's papers through the reader library in the printer
// driver folder, lets the reader go again, and refuses to load when reading fails.
#include <gtest/gtest.h>

#include <functional>

#include "PaperFixtures.h"
#include "ShimTestSupport.h"

namespace {
// The initialise call logs five pointer-sized slots: 5 × 4 = 20 on 32-bit builds and 5 × 8 = 40 on
// 64-bit builds.
const std::string kTableSize = sizeof(void*) == 4 ? "20" : "40";

// Each paper record takes 252 bytes, so these two papers give the 504-byte read in the expected
// logs.
std::vector<PaperRecord> TwoPapers()
{
    return {PaperOf({.mm = L"a", .type = 139, .id = 1, .widthRes = 400, .lengthRes = 600}),
            PaperOf({.mm = L"b", .type = 75, .id = 2, .widthRes = 400, .lengthRes = 600})};
}

// These are the log lines every attempt that gets past loading the reader begins with. openResult
// lets the failure cases expect a refused open.
std::vector<std::string> CallsUpToOpen(const std::string& openResult = "1")
{
    return {"ZKV_InitializeA size=" + kTableSize + " -> 1", "Open name=KRW589GMad.zkv -> " + openResult};
}

// Takes the first list by value and appends to that copy, so nested calls build longer expected
// logs without touching their inputs.
std::vector<std::string> Concat(std::vector<std::string> first, const std::vector<std::string>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

class ShimLoadTest : public testing::Test {
protected:
    DriverFolder folder;
    ReaderControl reader;
};
}  // namespace

// The papers are read in two steps. The first call passes no buffer and size 0 to learn how much
// to read; the second reads 504 bytes. Close follows both reads.
TEST_F(ShimLoadTest, ReadsHeaderAndPapersThenClosesAndUnloadsTheReader)
{
    folder.PlaceReader();
    folder.PlaceZkv(ZkvOf(TwoPapers()));
    Shim shim;
    ASSERT_TRUE(shim.Loaded()) << "error " << shim.loadError;
    EXPECT_EQ(reader.Calls(), Concat(CallsUpToOpen(), {
                                                          "GetHeader kind=1 buffer=yes size=118 -> 1",
                                                          "GetPapers kind=1 buffer=no size=0 -> 1",
                                                          "GetPapers kind=1 buffer=yes size=504 -> 1",
                                                          "Close -> 1",
                                                      }));
    // The reader is loaded only while the shim loads, and it is gone afterwards.
    EXPECT_FALSE(ReaderIsLoaded());
    // 0x5787 comes from TestModel's codes: model 0x57 in the high byte, series 0x87 in the low
    // one.
    EXPECT_EQ(shim.Caps(kCapsModelCode, nullptr, nullptr), 0x5787u);
    const Bytes devMode = DevModeBytes(300, 300, false);
    EXPECT_EQ(shim.Caps(kCapsPaperList, nullptr, AsDevMode(devMode)), 2u);
}

TEST_F(ShimLoadTest, ExportsMyDeviceCapabilitiesByNameAndOrdinalOne)
{
    folder.PlaceReader();
    folder.PlaceZkv(ZkvOf(TwoPapers()));
    Shim shim;
    ASSERT_TRUE(shim.Loaded());
    ASSERT_NE(shim.function, nullptr);
    // Ordinal 1 must resolve to the same address as the by-name export, and ordinal 2 must not
    // exist.
    FARPROC byOrdinal = GetProcAddress(shim.module, MAKEINTRESOURCEA(1));
    EXPECT_EQ(reinterpret_cast<void*>(byOrdinal), reinterpret_cast<void*>(shim.function));
    EXPECT_EQ(GetProcAddress(shim.module, MAKEINTRESOURCEA(2)), nullptr);
    auto call = reinterpret_cast<DeviceCapabilitiesFunction>(reinterpret_cast<void*>(byOrdinal));
    // Called with null device and port names, it still answers the model code.
    EXPECT_EQ(call(nullptr, nullptr, kCapsModelCode, nullptr, nullptr), 0x5787u);
}

TEST(ShimLoad, RefusesToLoadWhenReadingFails)
{
    struct Case {
        const char* what;
        std::function<void(DriverFolder&)> place;
        const char* failWords;
        std::vector<std::string> calls;
    };
    // Places a good reader and a good two-paper file, so that only the fail words decide how the
    // load ends.
    auto readerAndPapers = [](DriverFolder& f) {
        f.PlaceReader();
        f.PlaceZkv(ZkvOf(TwoPapers()));
    };
    // Once the header read has run, the reads that follow and the close still happen, even if the
    // header read failed.
    const std::vector<std::string> readsAfterHeader = {"GetPapers kind=1 buffer=no size=0 -> 1",
                                                      "GetPapers kind=1 buffer=yes size=504 -> 1", "Close -> 1"};
    const Case cases[] = {
        {"no reader library", [](DriverFolder& f) { f.PlaceZkv(ZkvOf(TwoPapers())); }, "", {}},
        {"a reader without ZKV_InitializeA",
         [](DriverFolder& f) {
             f.PlaceReader(L"capshim_wrongreader.dll");
             f.PlaceZkv(ZkvOf(TwoPapers()));
         },
         "",
         {}},
        {"initialisation refused", readerAndPapers, "initialize",
         {"ZKV_InitializeA size=" + kTableSize + " -> 0"}},
        {"the reader cannot open the file", readerAndPapers, "open", CallsUpToOpen("0")},
        {"no compiled file", [](DriverFolder& f) { f.PlaceReader(); }, "", CallsUpToOpen("0")},
        {"a damaged compiled file",
         [](DriverFolder& f) {
             f.PlaceReader();
             Bytes bytes = zkvformat::EncodeZkv(ZkvOf(TwoPapers()));
             bytes.resize(bytes.size() - 1);
             f.PlaceZkvBytes(bytes);
         },
         "", CallsUpToOpen("0")},
        // Both reads run whatever the first gives, and the file is closed.
        {"the header read fails", readerAndPapers, "header",
         Concat(Concat(CallsUpToOpen(), {"GetHeader kind=1 buffer=yes size=118 -> 0"}), readsAfterHeader)},
        {"the paper read fails", readerAndPapers, "papers",
         Concat(CallsUpToOpen(), {"GetHeader kind=1 buffer=yes size=118 -> 1",
                                  "GetPapers kind=1 buffer=no size=0 -> 1",
                                  "GetPapers kind=1 buffer=yes size=504 -> 0", "Close -> 1"})},
        {"a file without papers",
         [](DriverFolder& f) {
             f.PlaceReader();
             f.PlaceZkv(ZkvOf({}));
         },
         "",
         Concat(CallsUpToOpen(), {"GetHeader kind=1 buffer=yes size=118 -> 1",
                                  "GetPapers kind=1 buffer=no size=0 -> 1", "Close -> 1"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new folder and a new control. The control's constructor clears any fail
        // words left from the case before.
        DriverFolder fresh;
        ReaderControl control;
        c.place(fresh);
        // Cases with empty fail words rely on what they placed, or failed to place, to make the
        // load fail.
        control.Fail(c.failWords);
        {
            // The shim lives in its own scope, so it is freed before the log and the process's
            // modules are checked.
            Shim shim;
            EXPECT_FALSE(shim.Loaded());
            // Every refusal reaches LoadLibraryW as a failed load, so the recorded error is
            // ERROR_DLL_INIT_FAILED whichever step failed.
            EXPECT_EQ(shim.loadError, static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
        }
        EXPECT_EQ(control.Calls(), c.calls);
        // Nothing of the reader stays behind in the process, whatever step failed.
        EXPECT_FALSE(ReaderIsLoaded());
    }
}

// Ten records take 2520 bytes. Being 100 bytes short leaves 2420 bytes, and 2420 / 252 = 9.6, so
// nine whole records remain.
TEST_F(ShimLoadTest, TakesNoMorePapersThanTheReadersBufferHolds)
{
    struct Case {
        const char* failWords;
        std::vector<int16_t> ids;
    };
    // count-over: the reader claims 1000 papers more than its answer holds. size-short: it
    // gives a size 100 bytes short of its ten records, so only nine whole ones arrive (the
    // last, 701, is lost).
    const Case cases[] = {
        {"count-over", {300, 700, 400, 701, 259, 600, 601, 602}},
        {"size-short", {300, 700, 400, 259, 600, 601, 602}},
    };
    folder.PlaceReader();
    folder.PlaceZkv(ZkvOf(StandardPapers()));
    const Bytes devMode = DevModeBytes(300, 300, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failWords);
        // The fail words are set before the Shim is built, because the reader is read only while
        // the shim loads.
        reader.Fail(c.failWords);
        Shim shim;
        ASSERT_TRUE(shim.Loaded());
        const Bytes list = CallList(shim, kCapsPaperList, AsDevMode(devMode), c.ids.size(), kCapsEntrySize);
        std::vector<int16_t> ids;
        for (const Bytes& record : SplitRecords(list, c.ids.size(), kCapsEntrySize))
            ids.push_back(static_cast<int16_t>(Le16(record, 0)));
        EXPECT_EQ(ids, c.ids);
    }
}
