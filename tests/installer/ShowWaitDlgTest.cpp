// The wait dialog, run for real: it searches from its timer through the search library stand-in
// and ends itself with the search's result.
#include "ShowWaitDlg.h"
#include "DialogWatch.h"
#include "NetworkFixtures.h"
#include "PageCapture.h"
#include "StartModule.h"
#include "TestFiles.h"
#include "resource.h"

#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

LRESULT CALLBACK PostEscOnInit(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG)
        PostMessageW(call->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class ShowWaitDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
    }

    // Shows the dialog and lets it end by itself; returns its end code.
    INT_PTR Run(CShowWaitDlg& dialog, const std::function<void(HWND)>& look = nullptr)
    {
        return RunUntilItEnds(dialog, look);
    }

    CWinApp m_app{L"wait dialog test"};
    SearchScenario m_scenario;
};

}  // namespace

TEST_F(ShowWaitDlgTest, EachOutcomeOfTheSearchBecomesTheResult)
{
    const DeviceFields unconfigured{.address = "NONE", .nodeName = "QVU", .serial = "U1"};
    const struct {
        const char* name;
        std::function<void(SearchScenario&)> prepare;
        int32_t expected;
    } cases[] = {
        {"device found", [](SearchScenario& s) { s.SetDevices({{}}); }, kSearchFound},
        {"only other devices", [](SearchScenario& s) { s.SetDevices({{.model = "Qorvane QL-700"}}); }, kSearchNothing},
        {"empty list", [](SearchScenario& s) { s.SetText(""); }, kSearchNothing},
        {"device without address", [&](SearchScenario& s) { s.SetDevices({unconfigured, {}}); },
         kSearchUnconfigured},
        {"no list written", [](SearchScenario& s) { s.WriteNoList(); }, kDeviceListMissing},
        {"agent file problem", [](SearchScenario& s) { s.SetResult(201); }, kSearchAgentFailed},
        {"library missing",
         [](SearchScenario& s) { SetSearchLibraryPath(s.Folder() / L"Nerovisk.dll"); }, kSearchLibraryMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSearchLibraryPath(L"");
        SetEnv(L"NEROVISK_RESULT", L"");
        c.prepare(m_scenario);
        CShowWaitDlg dialog(kWaitModeSearch, WiredRecord());
        EXPECT_EQ(Run(dialog), IDOK);
        EXPECT_EQ(dialog.m_nResult, c.expected);
        EXPECT_EQ(dialog.m_strFoundSerial, L"");
    }
}

TEST_F(ShowWaitDlgTest, TheBoxShowsBareAndSearchesOnlyInSearchMode)
{
    m_scenario.SetDevices({{}});
    CShowWaitDlg other(111, WiredRecord());
    EXPECT_EQ(Run(other,
                  [](HWND dialog) {
                      const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
                      EXPECT_EQ(style & ~static_cast<LONG_PTR>(0x160B0000), 0);
                      EXPECT_FALSE(style & WS_CAPTION);
                      EXPECT_FALSE(style & WS_POPUP);
                      EXPECT_TRUE(style & WS_VISIBLE);
                  }),
              IDOK);
    EXPECT_EQ(other.m_nResult, kSearchNotRun);
    EXPECT_TRUE(m_scenario.Calls().empty());

    CShowWaitDlg search(kWaitModeSearch, WiredRecord());
    EXPECT_EQ(Run(search, [](HWND dialog) { CapturePage(dialog, L"wait"); }), IDOK);
    EXPECT_EQ(search.m_nResult, kSearchFound);
    EXPECT_EQ(m_scenario.Calls().size(), 1u);
}

namespace {

// Where the template puts the box, its dialog units in pixels: x and y follow the extended
// template's version, signature, help id, styles and item count.
POINT TemplatePosition(HMODULE module, HWND dialog)
{
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(IDD_SHOW_WAIT), MAKEINTRESOURCEW(5));  // RT_DIALOG
    EXPECT_NE(found, nullptr);
    if (!found)
        return {-1, -1};
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    short x = 0;
    short y = 0;
    std::memcpy(&x, bytes + 18, 2);
    std::memcpy(&y, bytes + 20, 2);
    RECT position{x, y, x, y};
    MapDialogRect(dialog, &position);
    return {position.left, position.top};
}

}  // namespace

TEST_F(ShowWaitDlgTest, TheBoxStaysWhereItsTemplatePutsItInEveryLanguage)
{
    const HMODULE german = LoadLibraryW((ProgramFolder() + L"\\GER.dll").c_str());
    ASSERT_NE(german, nullptr);
    for (const HMODULE module : {StartModule(), german}) {
        SCOPED_TRACE(module == german ? "German" : "English");
        m_app.SetResourceHandle(module);
        CShowWaitDlg dialog(111, WiredRecord());
        EXPECT_EQ(Run(dialog,
                      [module](HWND shown) {
                          RECT window{};
                          GetWindowRect(shown, &window);
                          const POINT expected = TemplatePosition(module, shown);
                          EXPECT_EQ(window.left, expected.x);
                          EXPECT_EQ(window.top, expected.y);
                      }),
                  IDOK);
    }
    m_app.SetResourceHandle(StartModule());
    FreeLibrary(german);
}

TEST_F(ShowWaitDlgTest, EscBeforeTheTimerCancelsWithoutASearch)
{
    m_scenario.SetDevices({{}});
    CShowWaitDlg dialog(kWaitModeSearch, WiredRecord());
    // Esc is in the queue as the dialog comes up: input comes out of it before any timer message.
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &PostEscOnInit, nullptr, GetCurrentThreadId());
    EXPECT_EQ(RunUntilItEnds(dialog), IDCANCEL);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(dialog.m_nResult, kSearchNotRun);
    EXPECT_TRUE(m_scenario.Calls().empty());
}

TEST_F(ShowWaitDlgTest, TheSecondRunSearchesFiveTimesAndKeepsTheSerialUnlessReplaced)
{
    DeviceRecord record = WiredRecord();
    record.strTypedNodeName = L"QVN002";
    m_scenario.SetDevices({{}, {.address = "192.168.1.21", .nodeName = "QVN002", .serial = "SERIAL2"}});
    CShowWaitDlg dialog(kWaitModeSearch, record);
    ASSERT_EQ(Run(dialog), IDOK);
    EXPECT_EQ(dialog.m_nResult, kSearchFound);
    EXPECT_EQ(dialog.m_strFoundSerial, L"SERIAL2");
    EXPECT_EQ(m_scenario.Calls().size(), 1u);

    // The flow sets the repeat in the dialog's copy and shows the same object again.
    dialog.m_record.bRepeatSearch = true;
    m_scenario.SetDevices({{.address = "NONE"}});
    ASSERT_EQ(Run(dialog), IDOK);
    EXPECT_EQ(dialog.m_nResult, kSearchUnconfigured);
    EXPECT_EQ(dialog.m_strFoundSerial, L"SERIAL2");
    EXPECT_FALSE(dialog.m_record.bRepeatSearch);
    EXPECT_EQ(m_scenario.Calls().size(), 1u + kRepeatedSearches);

    // A third run without the flag searches once; a new match replaces the serial number.
    m_scenario.SetDevices({{.nodeName = "QVN002", .serial = "SERIAL3"}});
    ASSERT_EQ(Run(dialog), IDOK);
    EXPECT_EQ(dialog.m_nResult, kSearchFound);
    EXPECT_EQ(dialog.m_strFoundSerial, L"SERIAL3");
    EXPECT_EQ(m_scenario.Calls().size(), 2u + kRepeatedSearches);
}

TEST_F(ShowWaitDlgTest, TheSearchForATypedAddressFindsItsSerial)
{
    m_scenario.SetDevices({{.nodeName = "", .serial = "NO-NAME"}, {.address = "10.1.1.5", .nodeName = "", .serial = "S5"}});
    DeviceRecord record = WiredRecord();
    record.bCustomInstall = true;
    record.wSearchType = SearchByIp;
    record.strTypedIpAddress = L"10.1.1.5";
    CShowWaitDlg dialog(kWaitModeSearch, record);
    ASSERT_EQ(Run(dialog), IDOK);
    EXPECT_EQ(dialog.m_nResult, kSearchFound);
    EXPECT_EQ(dialog.m_strFoundSerial, L"S5");

    // An address that no device has, and no node name typed: devices found, but no serial number,
    // not that of a device whose node name is as empty as the typed one.
    record.strTypedIpAddress = L"10.9.9.9";
    CShowWaitDlg other(kWaitModeSearch, record);
    ASSERT_EQ(Run(other), IDOK);
    EXPECT_EQ(other.m_nResult, kSearchFound);
    EXPECT_EQ(other.m_strFoundSerial, L"");
}
