// The search through the search library stand-in, and the rules that take a device list row as
// the printer being installed.
#include "NetworkSearch.h"
#include "NetworkFixtures.h"
#include "SetupConfig.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Path of the search library file in the test program's folder; the cases that expect a working
// search load this one, and its answers and call log are driven through the scenario.
std::wstring Library()
{
    return ProgramFolder() + L"\\Nerovisk.dll";
}

// Path of the agent file beside that library; the failure table swaps it for an absent file in the
// scenario folder to get kSearchAgentFailed.
std::wstring Agent()
{
    return ProgramFolder() + L"\\agentoid.dat";
}

// Converts in two passes: the first call, with a null buffer, returns the count of wide characters
// needed, and the second fills a string of exactly that size. Because the byte length is passed
// explicitly, no terminator is counted, so the result's size is the character count. A two-byte
// UTF-8 character gives size 1, and empty text gives size 0 and an empty string.
std::wstring Utf8ToWide(const std::string& text)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

}  // namespace

// The caller's own list path must reach the library, and the library must write its rows to that
// path and not to the installer's default list.
TEST(NetworkSearchTest, TheLibraryWritesTheListTheCallerNames)
{
    SearchScenario scenario;
    // One device with all default fields; its serial is the one checked after the list is read
    // back.
    scenario.SetDevices({{}});
    const std::wstring list = scenario.Folder() / L"devicelist.txt";
    ASSERT_EQ(SearchNetworkPrinters(Library(), Agent(), list), 0);
    DeviceList rows;
    ASSERT_EQ(ReadDeviceList(rows, 1, list), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].strSerialNumber, L"K1Z123456");
    // The scenario logs each library call as UTF-8 text, so it is widened before the paths, which
    // are wide strings, are searched for in it.
    const std::vector<std::string> calls = scenario.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The trailing space after the agent path makes sure the whole path was passed, not just a
    // longer path that begins with it.
    EXPECT_NE(Utf8ToWide(calls[0]).find(L"list=" + list + L" agent=" + Agent() + L" "), std::wstring::npos)
        << calls[0];
}

TEST(NetworkSearchTest, FailuresOfTheLibraryAndItsAgentFile)
{
    SearchScenario scenario;
    scenario.SetDevices({{}});
    const std::wstring list = scenario.Folder() / L"devicelist.txt";
    const struct {
        const char* name;
        std::wstring library;
        std::wstring agent;
        // A value of 201 is the library's own agent failure. Any other value is passed through as
        // success, and the list is written.
        int told;  // NEROVISK_RESULT, -1: unset
        int32_t expected;
        bool listWritten;
    } cases[] = {
        {"absent library", scenario.Folder() / L"Nerovisk.dll", Agent(), -1, kSearchLibraryMissing, false},
        {"library without the export", ProgramFolder() + L"\\nerovisk-noexport\\Nerovisk.dll", Agent(), -1,
         kSearchLibraryMissing, false},
        {"agent file missing", Library(), scenario.Folder() / L"agentoid.dat", -1, kSearchAgentFailed, false},
        {"library reports its agent problem", Library(), Agent(), 201, kSearchAgentFailed, false},
        {"another answer of the library", Library(), Agent(), 7, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scenario, so an unset case clears the variable. Otherwise the 201 of
        // an earlier case would carry into the next one.
        if (c.told >= 0)
            scenario.SetResult(c.told);
        else
            SetEnv(L"NEROVISK_RESULT", L"");
        // A list from an earlier search is gone whatever the library does.
        WriteText(list, DeviceListText({{.nodeName = "STALE"}}));
        EXPECT_EQ(SearchNetworkPrinters(c.library, c.agent, list), c.expected);
        DeviceList rows;
        // A list that is absent reads as kDeviceListMissing. Only the last case writes one, so
        // only there must the stale row have been replaced.
        EXPECT_EQ(ReadDeviceList(rows, 1, list), c.listWritten ? 0 : kDeviceListMissing);
        if (c.listWritten) {
            ASSERT_EQ(rows.size(), 1u);
            // The scenario device's default node name, not the stale row, shows that the list was
            // written fresh.
            EXPECT_EQ(rows[0].strNodeName, L"QVN001");
        }
    }
}

// With no arguments the search uses the installer's own library, agent file and private list path.
// The first search here fills that list, so the second one proves that the list is removed even
// when the library writes none.
TEST(NetworkSearchTest, ASearchWithoutAListLeavesNoneFromTheSearchBefore)
{
    SearchScenario scenario;
    scenario.SetDevices({{}});
    ASSERT_EQ(SearchNetworkPrinters(), 0);
    DeviceList rows;
    ASSERT_EQ(ReadDeviceList(rows, 1), 0);
    EXPECT_EQ(rows.size(), 1u);

    scenario.WriteNoList();
    ASSERT_EQ(SearchNetworkPrinters(), 0);
    EXPECT_EQ(ReadDeviceList(rows, 1), kDeviceListMissing);

    // The search of the installer: the library and the agent file beside the program, the list in
    // the private folder.
    const std::vector<std::string> calls = scenario.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(Utf8ToWide(calls[1]).find(L"list=" + DeviceListPath() + L" agent=" + GetModuleFolder() +
                                        L"agentoid.dat "),
              std::wstring::npos)
        << calls[1];

    // A repeated search calls the library each time.
    scenario.SetDevices({{}});
    // Each of the kRepeatedSearches rounds is one more library call on top of the two made above.
    EXPECT_EQ(SearchNetworkPrintersRepeated(kRepeatedSearches), 0);
    EXPECT_EQ(scenario.Calls().size(), 2u + kRepeatedSearches);
    // Later argument-free searches load the library from this path. A file that does not exist
    // there gives kSearchLibraryMissing before any call is made.
    SetSearchLibraryPath(scenario.Folder() / L"Nerovisk.dll");
    EXPECT_EQ(SearchNetworkPrinters(), kSearchLibraryMissing);
}

namespace {

// One matching case. An empty serial means MatchDeviceList must leave the caller's serial
// untouched.
struct MatchCase {
    const char* name;
    std::vector<DeviceFields> devices;
    DeviceRecord record;
    int32_t expected;
    const wchar_t* serial;
};

// Takes the record by value, so the base record stays unchanged and each case gets its own copy.
// The lambdas passed here capture nothing, so they convert to the plain function pointer.
DeviceRecord With(DeviceRecord record, void (*change)(DeviceRecord&))
{
    change(record);
    return record;
}

// All default fields: a wired row of the model that the wired record looks for.
const DeviceFields kWired{};
// A row whose port kind marks it as wireless, so only a record with a wireless connection takes
// it.
const DeviceFields kWireless{.address = "192.168.1.30", .nodeName = "QVW001", .serial = "W1", .portKind = "wlw"};
// Its address is not four dotted groups of digits, so the row counts as an unconfigured printer.
const DeviceFields kUnconfigured{.address = "APIPA", .nodeName = "QVU001", .serial = "U1"};
// A different model, so neither a plain search nor a typed address takes this row.
const DeviceFields kOtherModel{.address = "192.168.1.40", .model = "Qorvane QL-700", .serial = "O1"};

}  // namespace

TEST(NetworkSearchTest, MatchingRules)
{
    const DeviceRecord wired = WiredRecord();
    const DeviceRecord wireless = With(wired, [](DeviceRecord& r) { r.wConnection = ConnWireless; });
    // Model kind 2 matches a row by model text or by node name, and ignores the interface marker.
    const DeviceRecord kind2 = With(wired, [](DeviceRecord& r) {
        r.nModelKind = 2;
        r.strModel = L"ZU-866A";
    });
    // Only the node name holds the model name, and both marker fields are empty, so a match can
    // come only from the node name.
    const DeviceFields kind2Device{.address = "10.0.0.8", .nodeName = "ZU-866A-01", .model = "Other name",
                                   .serial = "Z1", .portKind = "", .marker = ""};
    // Rules the table fixes: an unconfigured row of the wanted model ends the walk with
    // kSearchUnconfigured, even after an earlier match. A typed address is tried before a typed
    // node name. When several rows are named, the last one gives the serial. Model text must
    // contain the model name as a case-sensitive regular expression.
    const std::vector<MatchCase> cases = {
        {"wired row, wired connection", {kWired}, wired, kSearchFound, L""},
        {"wireless row, wired connection", {kWireless}, wired, kSearchNothing, L""},
        {"wireless row, wireless connection", {kWireless}, wireless, kSearchFound, L""},
        {"wired row, USB connection", {kWired},
         With(wired, [](DeviceRecord& r) { r.wConnection = ConnUsb; }), kSearchNothing, L""},
        {"empty interface marker", {{.portKind = ""}}, wired, kSearchNothing, L""},
        {"marker with h inside only", {{.portKind = "hx"}}, wired, kSearchNothing, L""},
        {"another model", {kOtherModel}, wired, kSearchNothing, L""},
        {"model without the maker's name", {{.model = "QL-820"}}, wired, kSearchNothing, L""},
        {"model name inside a longer text", {{.model = "Old Qorvane QL-820NWB"}}, wired, kSearchFound, L""},
        {"model name in another case", {{.model = "qorvane ql-820"}}, wired, kSearchNothing, L""},
        {"an empty list", {}, wired, kSearchNothing, L""},
        {"four zero groups are an address", {{.address = "0.0.0.0"}}, wired, kSearchFound, L""},
        {"doubled dot is an address", {{.address = "10..0.0.1"}}, wired, kSearchFound, L""},
        {"unconfigured stops the walk", {kUnconfigured, kWired}, wired, kSearchUnconfigured, L""},
        {"empty address is unconfigured", {{.address = ""}}, wired, kSearchUnconfigured, L""},
        {"three groups are unconfigured", {{.address = "10.0.1"}}, wired, kSearchUnconfigured, L""},
        {"unconfigured after a match", {kWired, kUnconfigured}, wired, kSearchUnconfigured, L""},
        {"unconfigured of another model is no candidate", {{.address = "x", .model = "Qorvane QL-700"}, kWired},
         wired, kSearchFound, L""},
        {"kind 2 by model text", {{.model = "Qorvane ZU-866A", .portKind = ""}}, kind2, kSearchFound, L""},
        {"kind 2 by node name, marker ignored", {kind2Device}, kind2, kSearchFound, L""},
        {"kind 2 unconfigured is skipped", {{.address = "x", .model = "ZU-866A"}}, kind2, kSearchNothing, L""},
        {"kind 2 unconfigured once reported", {{.address = "x", .model = "ZU-866A", .serial = "Z2"}},
         With(kind2,
              [](DeviceRecord& r) {
                  // Once an unconfigured device has been reported and its address text typed, the
                  // kind 2 row with that address counts as found and gives its serial Z2.
                  r.bUnconfiguredFound = true;
                  r.strTypedIpAddress = L"x";
              }),
         kSearchFound, L"Z2"},
        {"typed address names the serial", {kWired, {.address = "192.168.1.21", .nodeName = "B", .serial = "S2"}},
         With(wired, [](DeviceRecord& r) { r.strTypedIpAddress = L"192.168.1.21"; }), kSearchFound, L"S2"},
        {"typed node name names the serial", {{.nodeName = "A", .serial = "S1"}, {.nodeName = "B", .serial = "S2"}},
         With(wired, [](DeviceRecord& r) { r.strTypedNodeName = L"A"; }), kSearchFound, L"S1"},
        {"the last named row counts",
         {{.nodeName = "A", .serial = "S1"}, {.address = "10.0.0.9", .nodeName = "A", .serial = "S3"}},
         With(wired, [](DeviceRecord& r) { r.strTypedNodeName = L"A"; }), kSearchFound, L"S3"},
        {"address before node name", {{.address = "10.0.0.1", .nodeName = "A", .serial = "S1"}},
         With(wired,
              [](DeviceRecord& r) {
                  // Both values are typed; the address matches the only row, so S1 is returned
                  // although no row has the node name Z.
                  r.strTypedIpAddress = L"10.0.0.1";
                  r.strTypedNodeName = L"Z";
              }),
         kSearchFound, L"S1"},
        {"typed address of another model", {kOtherModel},
         With(wired, [](DeviceRecord& r) { r.strTypedIpAddress = L"192.168.1.40"; }), kSearchNothing, L""},
        // An empty typed value names no device, not the first one without a node name.
        {"empty node names do not match an empty typed one", {{.address = "10.0.0.1", .nodeName = "", .serial = "E"}},
         With(wired, [](DeviceRecord& r) { r.strTypedIpAddress = L"10.0.0.2"; }), kSearchFound, L""},
        {"plain search names no serial", {{.nodeName = ""}}, wired, kSearchFound, L""},
        // The model name is a regular expression: its meanings count, and a broken one finds nothing.
        {"model name as a pattern", {{.model = "Qorvane QL-8X0"}},
         With(wired, [](DeviceRecord& r) { r.strModel = L"QL-8.0"; }), kSearchFound, L""},
        {"model name that is no pattern", {{.model = "Qorvane QL-(820"}},
         With(wired, [](DeviceRecord& r) { r.strModel = L"QL-(820"; }), kSearchNothing, L""},
    };
    // Rows are built through the real line parser and not filled in by hand. The record's model
    // kind is passed to it so that each line is parsed the same way as in a search for that
    // record.
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceList rows;
        for (const DeviceFields& d : c.devices) {
            const std::string line = DeviceLine(d);
            DeviceListRow row;
            // Widens byte by byte, which is enough because every fixture line here is plain ASCII.
            ASSERT_TRUE(ParseDeviceListLine(std::wstring(line.begin(), line.end()), c.record.nModelKind, row));
            rows.push_back(row);
        }
        // A seed that MatchDeviceList never writes; if it is still there afterwards, the match
        // named no serial.
        std::wstring serial = L"kept";
        EXPECT_EQ(MatchDeviceList(rows, c.record, serial), c.expected);
        EXPECT_EQ(serial, *c.serial ? std::wstring(c.serial) : std::wstring(L"kept"));
    }
}
