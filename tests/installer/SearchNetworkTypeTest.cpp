// The search type page, driven as a real dialog from start.exe's template: its radios, the node
// name filter and the checks of Next with their messages.
#include "SearchNetworkType.h"
#include "NetworkFixtures.h"
#include "PageCapture.h"
#include "StartModule.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"

#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <vector>

namespace {

// Caption, texts and icon of the boxes that Next and the quit checks are expected to show.
const wchar_t kCaption[] = L"Qorvane Orsavi Suite";
const wchar_t kWrongAddress[] = L"Wrong IP Address.\nPlease enter correct IP Address.\n\n(IS046)";
const wchar_t kMissingNodeName[] = L"Missing Node Name.\nPlease enter the correct Node Name of the machine.\n\n(IS045)";

// Types into the fields of an IP address control, one text per field from the first on.
void FillAddressFields(HWND control, const std::vector<std::wstring>& fields)
{
    // The IP address control's children are expected to be exactly its four field edits, in order.
    // The ASSERT returns only from this helper.
    std::vector<HWND> edits;
    for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        edits.push_back(child);
    ASSERT_EQ(edits.size(), 4u);
    // With fewer than four texts, the remaining fields stay as they are, blank on a fresh page.
    for (size_t i = 0; i < fields.size(); ++i)
        SendMessageW(edits[i], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(fields[i].c_str()));
}

// Posts a key to the dialog and lets the dialog manager alone handle it, as the modal loop does.
void PressKey(HWND dialog, UINT key)
{
    // The lParam of 1 is a repeat count of one. The loop stops once the dialog hides or the queue
    // is empty.
    PostMessageW(dialog, WM_KEYDOWN, key, 1);
    MSG msg;
    while (IsWindowVisible(dialog) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
}

class SearchNetworkTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
    }

    // A custom-install wired record with the given search type; -1 matches none of the radios.
    DeviceRecord Record(int16_t searchType) const
    {
        DeviceRecord record = WiredRecord();
        record.bCustomInstall = true;
        record.wSearchType = searchType;
        return record;
    }

    CWinApp m_app{L"search type test"};
    MessageBoxRecorder m_boxes;
};

}  // namespace

TEST_F(SearchNetworkTypeTest, TheRecordsSearchTypeChoosesTheRadio)
{
    const struct {
        int16_t searchType;
        int checked;  // 0: none
        bool next;
        bool address;
        bool nodeName;
    } cases[] = {
        {-1, 0, false, false, false},
        {SearchList, IDC_SEARCH_LIST, true, false, false},
        {SearchByIp, IDC_SEARCH_BY_ADDRESS, true, true, false},
        {SearchByNode, IDC_SEARCH_BY_NAME, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.searchType);
        CSearchNetworkType page(Record(c.searchType));
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            for (int radio : {IDC_SEARCH_LIST, IDC_SEARCH_BY_ADDRESS, IDC_SEARCH_BY_NAME})
                EXPECT_EQ(d.Checked(radio), radio == c.checked ? BST_CHECKED : BST_UNCHECKED) << radio;
            EXPECT_EQ(d.Enabled(IDC_NEXT), c.next);
            EXPECT_EQ(d.Enabled(IDC_SEARCH_IP_ADDRESS), c.address);
            EXPECT_EQ(d.Enabled(IDC_SEARCH_NODE_NAME), c.nodeName);
            EXPECT_TRUE(d.Enabled(IDC_BACK));
            EXPECT_EQ(d.Text(IDC_SEARCH_TYPE_HEADER), L"Network Search Type");
            EXPECT_EQ(d.Text(IDC_NEXT), L"&Next >");
            // The address is filled only so the captured page shows one.
            if (c.searchType == SearchByIp) {
                FillAddressFields(d.Item(IDC_SEARCH_IP_ADDRESS), {L"192", L"168", L"1", L"20"});
                CapturePage(d.Dialog(), L"search-type");
            }
            d.Click(IDC_BACK);
        });
        EXPECT_EQ(page.DoModal(), kEndBack);
        // Back keeps the search type that the record gave the page.
        EXPECT_EQ(page.m_nSearchType, c.searchType);
    }
}

TEST_F(SearchNetworkTypeTest, EachRadioEnablesItsInputAndClearsTheOthers)
{
    CSearchNetworkType page(Record(-1));
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        d.Click(IDC_SEARCH_BY_ADDRESS);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_EQ(d.Checked(IDC_SEARCH_BY_ADDRESS), BST_CHECKED);
        FillAddressFields(d.Item(IDC_SEARCH_IP_ADDRESS), {L"10", L"0", L"0", L"7"});
        // The search type follows the radio at once, not only on Next.
        EXPECT_EQ(page.m_nSearchType, SearchByIp);

        d.Click(IDC_SEARCH_BY_NAME);
        EXPECT_EQ(d.Checked(IDC_SEARCH_BY_ADDRESS), BST_UNCHECKED);
        EXPECT_EQ(d.Checked(IDC_SEARCH_BY_NAME), BST_CHECKED);
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_IP_ADDRESS));
        EXPECT_TRUE(d.Enabled(IDC_SEARCH_NODE_NAME));
        // Leaving the address search blanks the address control as well as disabling it.
        EXPECT_NE(SendMessageW(d.Item(IDC_SEARCH_IP_ADDRESS), IPM_ISBLANK, 0, 0), 0);
        d.Type(IDC_SEARCH_NODE_NAME, L"QVN001");
        EXPECT_EQ(page.m_nSearchType, SearchByNode);

        d.Click(IDC_SEARCH_BY_ADDRESS);
        EXPECT_EQ(d.Text(IDC_SEARCH_NODE_NAME), L"");
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_NODE_NAME));
        FillAddressFields(d.Item(IDC_SEARCH_IP_ADDRESS), {L"10", L"0", L"0", L"7"});

        d.Click(IDC_SEARCH_LIST);
        EXPECT_EQ(d.Checked(IDC_SEARCH_LIST), BST_CHECKED);
        EXPECT_EQ(d.Checked(IDC_SEARCH_BY_ADDRESS), BST_UNCHECKED);
        EXPECT_NE(SendMessageW(d.Item(IDC_SEARCH_IP_ADDRESS), IPM_ISBLANK, 0, 0), 0);
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_IP_ADDRESS));
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_NODE_NAME));
        // With the list search the stored address stays empty, even though one had been typed
        // before.
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_nSearchType, SearchList);
    EXPECT_EQ(page.m_strIpAddress, L"");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(SearchNetworkTypeTest, TheNodeNameKeepsOnlyItsCharactersUpTo32)
{
    CSearchNetworkType page(Record(SearchByNode));
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        d.Type(IDC_SEARCH_NODE_NAME, L"my printer.lan!");
        // Space, dot and exclamation mark are dropped as they are typed.
        EXPECT_EQ(d.Text(IDC_SEARCH_NODE_NAME), L"myprinterlan");
        d.SetText(IDC_SEARCH_NODE_NAME, L"\"QVN 001\" /qn, x\\");
        // Text set in one go is filtered the same way: quotes, spaces, slash, comma and backslash
        // go, leaving nine characters.
        EXPECT_EQ(d.Text(IDC_SEARCH_NODE_NAME), L"QVN001qnx");
        // The caret follows the text that was cut, so typing goes on at its end.
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(d.Item(IDC_SEARCH_NODE_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        // 9 is the length of "QVN001qnx".
        EXPECT_EQ(start, 9u);
        EXPECT_EQ(end, 9u);
        d.SetText(IDC_SEARCH_NODE_NAME, L"");
        d.Type(IDC_SEARCH_NODE_NAME, std::wstring(40, L'a') + L"@_-Z9");
        // Past 32 characters even allowed ones are dropped, so "@_-Z9" never arrives.
        EXPECT_EQ(d.Text(IDC_SEARCH_NODE_NAME), std::wstring(32, L'a'));
        // Hyphen, underscore, at sign, digits and both cases pass the filter, and the name is
        // stored as typed.
        d.SetText(IDC_SEARCH_NODE_NAME, L"BRN-00_80@77aZ9");
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_strNodeName, L"BRN-00_80@77aZ9");
    EXPECT_EQ(page.m_nSearchType, SearchByNode);
}

TEST_F(SearchNetworkTypeTest, NextChecksTheAddressAndTheNodeName)
{
    const struct {
        const char* name;
        int16_t searchType;
        std::vector<std::wstring> fields;  // of the address
        std::wstring nodeName;
        const wchar_t* message;            // nullptr: the page ends with Next
        const wchar_t* stored;
    } cases[] = {
        {"address", SearchByIp, {L"192", L"168", L"1", L"20"}, L"", nullptr, L"192.168.1.20"},
        {"address with leading zeros", SearchByIp, {L"010", L"0", L"0", L"09"}, L"", nullptr, L"10.0.0.9"},
        {"address of zeros", SearchByIp, {L"0", L"0", L"0", L"0"}, L"", kWrongAddress, nullptr},
        {"broadcast address", SearchByIp, {L"255", L"255", L"255", L"255"}, L"", kWrongAddress, nullptr},
        {"address with an empty field", SearchByIp, {L"192", L"168", L"1"}, L"", kWrongAddress, nullptr},
        {"no address", SearchByIp, {}, L"", kWrongAddress, nullptr},
        {"zeros but the last", SearchByIp, {L"0", L"0", L"0", L"9"}, L"", nullptr, L"0.0.0.9"},
        {"node name", SearchByNode, {}, L"QVN001", nullptr, L"QVN001"},
        {"no node name", SearchByNode, {}, L"", kMissingNodeName, nullptr},
        {"node name of filtered characters only", SearchByNode, {}, L". .", kMissingNodeName, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        CSearchNetworkType page(Record(c.searchType));
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            // An empty case leaves the input untouched: the address blank, the node name as the
            // record left it.
            if (!c.fields.empty())
                FillAddressFields(d.Item(IDC_SEARCH_IP_ADDRESS), c.fields);
            if (!c.nodeName.empty())
                d.SetText(IDC_SEARCH_NODE_NAME, c.nodeName);
            d.Click(IDC_NEXT);
            // After the error box the page stays open; Back ends it so DoModal returns.
            if (c.message) {
                EXPECT_TRUE(IsWindowVisible(d.Dialog())) << "the page stays";
                d.Click(IDC_BACK);
            }
        });
        EXPECT_EQ(page.DoModal(), c.message ? kEndBack : kEndNext);
        if (c.message) {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, c.message);
            EXPECT_EQ(m_boxes.Boxes()[0].caption, kCaption);
            EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        } else {
            EXPECT_TRUE(m_boxes.Boxes().empty());
            // Only the field for the chosen search type is checked.
            EXPECT_EQ(c.searchType == SearchByIp ? page.m_strIpAddress : page.m_strNodeName, c.stored);
        }
    }
}

TEST_F(SearchNetworkTypeTest, CancelAndEscAskTheQuitQuestion)
{
    const struct {
        const char* name;
        std::function<void(DialogDriver&)> quit;
        int answer;
        INT_PTR expected;
    } cases[] = {
        {"Cancel, Yes", [](DialogDriver& d) { d.Click(IDC_WIZARD_CANCEL); }, IDYES, kEndQuit},
        {"close box, Yes", [](DialogDriver& d) { SendMessageW(d.Dialog(), WM_CLOSE, 0, 0); }, IDYES, kEndQuit},
        {"Esc, Yes", [](DialogDriver& d) { PressKey(d.Dialog(), VK_ESCAPE); }, IDYES, IDCANCEL},
        {"Cancel, No", [](DialogDriver& d) { d.Click(IDC_WIZARD_CANCEL); }, IDNO, kEndBack},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        m_boxes.QueueAnswer(c.answer);
        CSearchNetworkType page(Record(SearchList));
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            c.quit(d);
            // Answered No, the page stays, and Back ends it with kEndBack.
            if (IsWindowVisible(d.Dialog()))
                d.Click(IDC_BACK);
        });
        EXPECT_EQ(page.DoModal(), c.expected);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        // The quit question is a warning with Yes and No, shown once whichever way quitting
        // starts.
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
    }
}
