// Reading the device list: fields, quotes, short mode, refused rows, the file itself and the
// private folder it is written to.
#include "DeviceList.h"
#include "NetworkFixtures.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// The line split into rows the way ReadDeviceList takes it; empty when the line is skipped.
std::vector<DeviceListRow> Parse(const std::string& line, int32_t mode = 1)
{
    DeviceListRow row;
    if (!ParseDeviceListLine(Wide(line), mode, row))
        return {};
    return {row};
}

std::string Fields(int count)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += ',';
        line += 'f';
        line += std::to_string(i);
    }
    return line;
}

}  // namespace

TEST(DeviceListTest, EachReadFieldLandsInItsMember)
{
    const std::vector<DeviceListRow> rows = Parse(DeviceLine({}));
    ASSERT_EQ(rows.size(), 1u);
    const DeviceListRow& row = rows[0];
    EXPECT_EQ(row.strIpAddress, L"192.168.1.20");
    EXPECT_EQ(row.strMacAddress, L"00:80:77:31:01:07");
    EXPECT_EQ(row.strNodeName, L"QVN001");
    EXPECT_EQ(row.strModelName, L"Qorvane QL-820");
    EXPECT_EQ(row.strSerialNumber, L"K1Z123456");
    EXPECT_EQ(row.strPortKind, L"eth");
    EXPECT_EQ(row.strNodeNameMarker, L"6;");
    EXPECT_EQ(row.strLocation, L"");
}

TEST(DeviceListTest, FieldCountsQuotesAndShortMode)
{
    const struct {
        const char* name;
        std::string line;
        int32_t mode;
        bool taken;
        const wchar_t* model;     // field 5 when taken
        const wchar_t* portKind;  // field 11 when taken
    } cases[] = {
        {"15 fields", Fields(15), 1, true, L"f5", L"f11"},
        {"14 fields", Fields(14), 1, false, nullptr, nullptr},
        {"14 fields and a final comma", Fields(14) + ",", 1, false, nullptr, nullptr},
        {"14 fields and an empty 15th before a comma", Fields(14) + ",,", 1, true, L"f5", L"f11"},
        {"8 fields, short mode", Fields(8), kShortListMode, true, L"f5", L""},
        {"7 fields, short mode", Fields(7), kShortListMode, false, nullptr, nullptr},
        {"8 fields, full mode", Fields(8), 1, false, nullptr, nullptr},
        {"empty fields kept", "0,,2,3,,,6,7,8,9,10,,12,13,", 1, false, nullptr, nullptr},
        {"empty fields kept, 15", "0,,2,3,,,6,7,8,9,10,,12,13,14", 1, true, L"", L""},
        // A quoted field with a comma inside falls apart: the quotes go before the split.
        {"quoted comma", "0,1,2,3,4,\"Qorvane QL-820, rev 2\",6,7,8,9,10,11,12,13,14", 1, true, L"Qorvane QL-820",
         L"10"},
        {"quotes anywhere", "0,1,2,3,4,\"Qorvane\" \"QL\"-820,6,7,8,9,10,11h\"\",12,13,14", 1, true,
         L"Qorvane QL-820", L"11h"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<DeviceListRow> rows = Parse(c.line, c.mode);
        ASSERT_EQ(rows.size(), c.taken ? 1u : 0u);
        if (!c.taken)
            continue;
        EXPECT_EQ(rows[0].strModelName, c.model);
        EXPECT_EQ(rows[0].strPortKind, c.portKind);
        if (c.mode == kShortListMode) {
            EXPECT_EQ(rows[0].strNodeNameMarker, L"");
        }
    }
}

// Texts from the network end up in msiexec command lines: the node name and the address bare,
// the model text between quotes as the driver name.
TEST(DeviceListTest, RowsThatCouldChangeACommandLineAreRefused)
{
    const std::string longText(kDeviceFieldMaxChars + 1, '7');
    const std::string longestText(kDeviceFieldMaxChars, '7');
    const struct {
        const char* name;
        DeviceFields fields;
        bool offered;
    } cases[] = {
        {"plain", {}, true},
        {"node name with every kind of allowed character", {.nodeName = "BRN-00_80@77aZ9"}, true},
        {"empty node name", {.nodeName = ""}, true},
        {"node name with a blank", {.nodeName = "QVN 001"}, false},
        {"node name with a switch", {.nodeName = "x /qn"}, false},
        {"node name with a slash switch only", {.nodeName = "/i"}, false},
        {"node name with a dot", {.nodeName = "qvn.local"}, false},
        {"node name with a backslash", {.nodeName = "QVN\\"}, false},
        {"node name with an ampersand", {.nodeName = "a&calc"}, false},
        {"node name with a non-ASCII letter", {.nodeName = "QVN\xE9"}, false},
        {"model text ending in a backslash", {.model = "Qorvane QL-820\\"}, false},
        {"model text with a backslash inside", {.model = "Qorvane QL-820\\x"}, true},
        {"model text with a tab", {.model = "Qorvane\tQL-820"}, false},
        {"serial number with a control character", {.serial = "K1\x0BZ"}, false},
        {"over-long model text", {.model = "Qorvane QL-820 " + longText}, false},
        {"model text at the limit", {.model = longestText}, true},
        {"over-long node name", {.nodeName = longText}, false},
        {"over-long address", {.address = longText}, false},
        {"over-long serial number", {.serial = longText}, false},
        {"over-long MAC address", {.mac = longText}, false},
        {"over-long marker", {.marker = longText}, false},
        // An address that is not dotted marks a device without a usable address; it never leaves
        // the list page (see the page tests), so it does not refuse the row.
        {"address with a switch", {.address = "10.0.0.1 /qn"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Parse(DeviceLine(c.fields)).size(), c.offered ? 1u : 0u);
    }
    // A quote cannot survive the reader; the row check refuses one all the same.
    DeviceListRow row;
    row.strModelName = L"Qorvane QL-820\" /qn \"";
    EXPECT_FALSE(IsOfferableRow(row));
    row.strModelName = L"Qorvane QL-820";
    EXPECT_TRUE(IsOfferableRow(row));
}

TEST(DeviceListTest, TheFileIsReadLineByLineInOrderAndAMissingFileChangesNothing)
{
    TempFolder folder;
    DeviceFields second{.address = "10.0.0.2", .nodeName = "SECOND"};
    DeviceFields third{.address = "10.0.0.3", .nodeName = "THIRD"};
    // CRLF and LF line ends, a short line, a refused line and a last line without line end.
    std::string text = DeviceLine({});
    for (const std::string& line : {std::string("\r\n"), Fields(3), std::string("\n"), DeviceLine({.nodeName = "x y"}),
                                    std::string("\n"), DeviceLine(second), std::string("\n"), DeviceLine(third)})
        text += line;
    WriteText(folder / L"devicelist.txt", text);
    DeviceList rows(1);  // appended to
    ASSERT_EQ(ReadDeviceList(rows, 1, folder / L"devicelist.txt"), 0);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].strNodeName, L"QVN001");
    EXPECT_EQ(rows[1].strNodeNameMarker, L"6;");  // the CR is no part of the line
    EXPECT_EQ(rows[2].strNodeName, L"SECOND");
    EXPECT_EQ(rows[3].strNodeName, L"THIRD");
    EXPECT_EQ(rows[3].strNodeNameMarker, L"6;");

    DeviceList untouched(2);
    EXPECT_EQ(ReadDeviceList(untouched, 1, folder / L"missing.txt"), kDeviceListMissing);
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_EQ(ReadDeviceList(untouched, 1, L""), kDeviceListMissing);
}

TEST(DeviceListTest, ALongFileAndAnEndlessLineAreReadWhole)
{
    TempFolder folder;
    std::string text;
    constexpr int kDevices = 20000;
    for (int i = 0; i < kDevices; ++i) {
        std::string name = "N";
        name += std::to_string(i);
        text += DeviceLine({.nodeName = name});
        text += '\n';
    }
    // One line of 3 MB without a comma, then a device: the line is skipped, the device read.
    text.append(3 << 20, 'x');
    text += '\n';
    text += DeviceLine({.nodeName = "LAST"});
    WriteText(folder / L"devicelist.txt", text);
    DeviceList rows;
    ASSERT_EQ(ReadDeviceList(rows, 1, folder / L"devicelist.txt"), 0);
    ASSERT_EQ(rows.size(), kDevices + 1u);
    EXPECT_EQ(rows[12345].strNodeName, L"N12345");
    EXPECT_EQ(rows.back().strNodeName, L"LAST");
}

TEST(DeviceListTest, TheListIsWrittenToAFolderOfThisProcessInTheTemporaryFolder)
{
    const std::wstring path = DeviceListPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path, DeviceListPath());
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    ASSERT_EQ(path.rfind(temp, 0), 0u) << Narrow(path);
    const std::wstring folder = path.substr(0, path.rfind(L'\\'));
    EXPECT_EQ(path.substr(folder.size()), L"\\devicelist.txt");
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
    // Not the current folder, where anyone who can write there could plant a list.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    EXPECT_NE(lstrcmpiW(folder.c_str(), current), 0);
    EXPECT_NE(folder.find(std::to_wstring(GetCurrentProcessId())), std::wstring::npos);
}
