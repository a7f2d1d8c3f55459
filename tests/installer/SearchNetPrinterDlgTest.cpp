// The device list page, driven as a real dialog from start.exe's template, with its worker thread
// searching through the search library stand-in, the no-device dialog, the TCP/IP dialog and the
// wireless setup wizard stand-in.
#include "SearchNetPrinterDlg.h"
#include "DeviceListPage.h"
#include "DialogWatch.h"
#include "NetworkFixtures.h"
#include "PageCapture.h"
#include "StartModule.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "ScriptedPing.h"

#include "classlib/MessageBox.h"
#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Devices the scripted search reports; fields left out take the defaults of DeviceFields. For a
// wired record of the default model, the tests expect only kFirst and kSecond in the list. The
// wireless port kind, the other model and the APIPA address keep the other three out, and
// kSecond's marker makes it a device not chosen by node name.
const DeviceFields kFirst{.address = "192.168.1.20", .nodeName = "QVN001", .serial = "S1"};
const DeviceFields kSecond{.address = "192.168.1.21", .nodeName = "QVN002", .serial = "S2", .marker = "7;"};
const DeviceFields kWirelessOne{.address = "192.168.1.30", .nodeName = "QVW001", .serial = "W1", .portKind = "wlw"};
const DeviceFields kOtherModel{.address = "192.168.1.40", .nodeName = "OTHER", .model = "Qorvane QL-700"};
const DeviceFields kNoAddress{.address = "APIPA", .nodeName = "QVU001", .serial = "U1"};

// Converts the control's screen rectangle to the dialog's client coordinates. It returns the top
// left corner and writes the width and height through size, which must not be null.
POINT ClientPosition(HWND dialog, HWND control, SIZE* size)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(dialog, &corner);
    *size = {rect.right - rect.left, rect.bottom - rect.top};
    return corner;
}

// The threads message boxes were shown on.
class BoxThreads {
public:
    // Wraps whatever handler is installed, here the fixture's MessageBoxRecorder, which is
    // declared and built first. Each box is still recorded and answered by it, with only the
    // calling thread noted in front.
    BoxThreads()
    {
        // The lambda reads m_previous only when a box is shown, which is after this assignment has
        // stored the handler it replaced.
        m_previous = SetMessageBoxHandler([this](HWND owner, const std::wstring& text, const std::wstring& caption,
                                                 UINT type) {
            m_threads.push_back(GetCurrentThreadId());
            return m_previous(owner, text, caption, type);
        });
    }
    // Members are destroyed in reverse order, so this restores the recorder's handler before the
    // recorder restores its own previous one.
    ~BoxThreads() { SetMessageBoxHandler(m_previous); }
    const std::vector<DWORD>& Threads() const { return m_threads; }

private:
    MessageBoxHandler m_previous;
    std::vector<DWORD> m_threads;
};

class SearchNetPrinterDlgTest : public ::testing::Test {
protected:
    // The pages load their dialog templates from start.exe's module; without it every test would
    // fail on DoModal, so SetUp stops here.
    void SetUp() override
    {
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
    }

    // The list the wait dialog's search left for the page to read.
    void SearchBefore(const std::vector<DeviceFields>& devices)
    {
        // Runs one search on the test thread, as the wait dialog does before the page opens. Pages
        // whose record lacks bCustomInstall then only read its result: the first test counts one
        // call in all.
        m_scenario.SetDevices(devices);
        ASSERT_EQ(SearchNetworkPrinters(), 0);
    }

    // A wizard in the installer folder (the test program's) named by a setup file of the test.
    void UseWizard(CSearchNetPrinterDlg& page, const std::string& fileName)
    {
        // The Setup.ini section names the wizard file. The folder gets a trailing backslash, so a
        // missing file is reported as ProgramFolder() + L"\\Absent.exe".
        WriteText(m_scenario.Folder() / L"Setup.ini", "[QVWPRWIZFILE]\r\nFilePath=" + fileName + "\r\n");
        page.m_strFolder = ProgramFolder() + L"\\";
        page.m_strIniPath = m_scenario.Folder() / L"Setup.ini";
    }

    // Order matters here: m_boxes must be built before m_boxThreads, which chains to the handler
    // m_boxes installed.
    CWinApp m_app{L"device list test"};
    SearchScenario m_scenario;
    MessageBoxRecorder m_boxes;
    BoxThreads m_boxThreads;
};

}  // namespace

TEST_F(SearchNetPrinterDlgTest, ListsTheModelsDevicesAndHandsTheChosenOneOn)
{
    // Six rows are reported. The one whose node name has a space and no address is refused while
    // reading, and only kFirst and kSecond pass the page's filter.
    SearchBefore({kFirst, kWirelessOne, kOtherModel, kNoAddress, {.nodeName = "x y"}, kSecond});
    CSearchNetPrinterDlg page(WiredRecord());
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        ASSERT_TRUE(WaitForSearch(d));
        EXPECT_EQ(Column(d, 0), (std::vector<std::wstring>{L"QVN001", L"QVN002"}));
        EXPECT_EQ(Column(d, 1), (std::vector<std::wstring>{L"192.168.1.20", L"192.168.1.21"}));
        EXPECT_EQ(Column(d, 2), (std::vector<std::wstring>{L"Qorvane QL-820", L"Qorvane QL-820"}));
        // Column 3 is empty for both rows; column 4 holds the MAC address that both rows share,
        // since neither sets its own.
        EXPECT_EQ(Column(d, 3), (std::vector<std::wstring>{L"", L""}));
        EXPECT_EQ(Column(d, 4), (std::vector<std::wstring>{L"00:80:77:31:01:07", L"00:80:77:31:01:07"}));
        EXPECT_EQ(d.Text(IDC_DEVICE_LIST_HEADER), L"Choose the Qorvane machine you want to install");
        EXPECT_EQ(d.Text(IDC_CONFIGURE_IP), L"Configure IP Address");
        EXPECT_FALSE(d.Visible(IDC_RECONFIGURE));
        EXPECT_FALSE(d.Visible(IDC_RECONFIGURE_NOTE));
        EXPECT_TRUE(d.Enabled(IDC_SET_BY_NODENAME));
        EXPECT_EQ(d.Checked(IDC_SET_BY_NODENAME), BST_CHECKED);
        EXPECT_TRUE(d.Enabled(IDC_BACK));
        // Next stays disabled until a line is selected.
        EXPECT_FALSE(d.Enabled(IDC_NEXT));

        // A line chosen and then let go of leaves Next enabled, but without a line to take.
        SelectItem(d, 0);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        LVITEMW none{};
        none.stateMask = LVIS_SELECTED;
        // An item index of -1 applies the state to every line; with LVIS_SELECTED in the mask and
        // a zero state, every selection is cleared.
        SendMessageW(List(d), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        d.Click(IDC_NEXT);
        // Next with no selected line shows the error box and leaves the page open.
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        ASSERT_EQ(m_boxes.Texts(), std::vector<std::wstring>{L"No line selected"});
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Error Message");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));

        SelectItem(d, 1);  // its marker says: not by node name
        EXPECT_FALSE(d.Enabled(IDC_SET_BY_NODENAME));
        EXPECT_EQ(d.Checked(IDC_SET_BY_NODENAME), BST_UNCHECKED);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        // Configure IP is for devices without an address, so it stays disabled for a row that has
        // one.
        EXPECT_FALSE(d.Enabled(IDC_CONFIGURE_IP));
        SelectItem(d, 0);
        EXPECT_TRUE(d.Enabled(IDC_SET_BY_NODENAME));
        EXPECT_EQ(d.Checked(IDC_SET_BY_NODENAME), BST_CHECKED);
        CapturePage(d.Dialog(), L"device-list");
        d.Click(IDC_NEXT);
    });
    // kEndNext hands the selected row on through m_rowChosen, and m_bByNodeName follows the check
    // box as it was when Next was clicked.
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_rowChosen.strNodeName, L"QVN001");
    EXPECT_EQ(page.m_rowChosen.strIpAddress, L"192.168.1.20");
    EXPECT_EQ(page.m_rowChosen.strModelName, L"Qorvane QL-820");
    EXPECT_EQ(page.m_rowChosen.strMacAddress, L"00:80:77:31:01:07");
    EXPECT_EQ(page.m_rowChosen.strSerialNumber, L"S1");
    EXPECT_TRUE(page.m_bByNodeName);
    // The page only read what the wait dialog's search had left: one search in all.
    EXPECT_EQ(m_scenario.Calls().size(), 1u);
    // Every row read is kept, shown or not; the refused one is not among them.
    EXPECT_EQ(page.m_rows.size(), 5u);
}

// twin has kFirst's node name but a different address and serial, and a marker that rules out
// choosing it by node name.
TEST_F(SearchNetPrinterDlgTest, ADeviceNotByNodeNameTakesTheSerialOfTheFirstRowWithItsNodeName)
{
    const DeviceFields twin{.address = "192.168.1.22", .nodeName = "QVN001", .serial = "S3", .marker = "7;"};
    SearchBefore({kFirst, twin});
    CSearchNetPrinterDlg page(WiredRecord());
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        ASSERT_TRUE(WaitForSearch(d));
        SelectItem(d, 1);
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_rowChosen.strIpAddress, L"192.168.1.22");
    // The chosen row keeps its own address, but its serial comes from the first row with the same
    // node name: S1, not S3.
    EXPECT_EQ(page.m_rowChosen.strSerialNumber, L"S1");
    EXPECT_FALSE(page.m_bByNodeName);
}

TEST_F(SearchNetPrinterDlgTest, TheWorkerSearchesOffThePagesThreadWhileThePageWaitsDisabled)
{
    m_scenario.SetDevices({kFirst});
    HANDLE started = CreateEventW(nullptr, TRUE, FALSE, L"nerovisk-test-started");
    HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, L"nerovisk-test-proceed");
    SetEnv(L"NEROVISK_STARTED", L"nerovisk-test-started");
    SetEnv(L"NEROVISK_PROCEED", L"nerovisk-test-proceed");
    DeviceRecord record = WiredRecord();
    // With bCustomInstall the page runs its own search when it opens (there is no SearchBefore
    // here), so the worker's search is the only call.
    record.bCustomInstall = true;
    CSearchNetPrinterDlg page(record);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        // The search is under way and held; this thread, the page's, goes on meanwhile.
        ASSERT_EQ(WaitForSingleObject(started, 30000), WAIT_OBJECT_0);
        // Pumping lets the page handle what the worker has posted so far, so the disabled state
        // can be checked.
        d.Pump();
        EXPECT_FALSE(IsWindowEnabled(d.Dialog()));
        for (int id : {IDC_REFRESH, IDC_CONFIGURE_IP, IDC_NEXT, IDC_BACK, IDC_WIZARD_CANCEL})
            EXPECT_FALSE(d.Enabled(id)) << id;
        EXPECT_TRUE(d.Enabled(IDC_DEVICE_LIST));
        EXPECT_EQ(ItemCount(d), 0);
        // Releases the held search; WaitForSearch then pumps until the page has filled the list
        // and re-enabled itself.
        SetEvent(proceed);
        ASSERT_TRUE(WaitForSearch(d));
        EXPECT_EQ(ItemCount(d), 1);
        EXPECT_TRUE(d.Enabled(IDC_WIZARD_CANCEL));
        // The quit question is answered Yes, so Cancel ends the page with kEndQuit.
        m_boxes.QueueAnswer(IDYES);
        d.Click(IDC_WIZARD_CANCEL);
    });
    EXPECT_EQ(page.DoModal(), kEndQuit);
    CloseHandle(started);
    CloseHandle(proceed);
    const std::vector<std::string> calls = m_scenario.Calls();
    ASSERT_EQ(calls.size(), 1u);
    // Each recorded call carries " thread=<id> ". The page's thread, this one, must not appear,
    // yet some thread must be named: the search ran on the worker.
    const std::string thread = " thread=" + std::to_string(GetCurrentThreadId()) + " ";
    EXPECT_EQ(calls[0].find(thread), std::string::npos) << calls[0];
    EXPECT_NE(calls[0].find(" thread="), std::string::npos);
}

TEST_F(SearchNetPrinterDlgTest, AWiredSearchWithoutDevicesOffersToSearchAgainOrToNameTheDevice)
{
    // Only a device of another model is reported, so the wired list of the first search is empty.
    m_scenario.SetDevices({kOtherModel});
    // The first search waits for the page's script, so the no-device dialog opens inside it.
    HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, L"nerovisk-test-proceed");
    SetEnv(L"NEROVISK_PROCEED", L"nerovisk-test-proceed");
    DeviceRecord record = WiredRecord();
    record.bCustomInstall = true;
    CSearchNetPrinterDlg page(record);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        SetEvent(proceed);
        // The first search finds nothing: the no-device dialog (below) says so and searches again.
        ASSERT_TRUE(d.PumpUntil([&] { return ItemCount(d) == 1 && IsWindowEnabled(d.Dialog()); }, 30000));
        EXPECT_EQ(ItemText(d, 0, 0), L"QVN001");
        m_scenario.SetText("");
        d.Click(IDC_REFRESH);
        // Nothing again; this time the no-device dialog is cancelled.
        ASSERT_TRUE(d.PumpUntil([&] { return !IsWindowVisible(d.Dialog()); }, 30000));
    });
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_NO_DEVICE_CHECK), L"No devices could be found over the network\nCheck the following:");
        EXPECT_NE(d.Text(IDC_NO_DEVICE_ITEMS).find(L"(Please refer to User's Guide.) \n\nAnti-virus"),
                  std::wstring::npos);
        EXPECT_EQ(d.Text(IDC_NO_DEVICE_AGAIN), L"Search for the device again?\nThis may take several minutes.");
        EXPECT_NE(SendMessageW(d.Item(IDC_NO_DEVICE_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        CapturePage(d.Dialog(), L"no-device");
        // Set before OK, so the search started by OK finds a device.
        m_scenario.SetDevices({kFirst});
        d.Click(IDOK);
    });
    // Cancelling the second no-device dialog ends the page with kEndSpecifyDevice rather than a
    // quit.
    driver.Then([](DialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(page.DoModal(), kEndSpecifyDevice);
    CloseHandle(proceed);
    // Three searches: the held first one, the one started by OK, and the one started by Refresh.
    EXPECT_EQ(m_scenario.Calls().size(), 3u);
    // In the wired case the no-device dialog takes the place of a message box.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(SearchNetPrinterDlgTest, AWirelessSearchWithoutDevicesWarnsOnThePagesThreadAndStaysUsable)
{
    // wWlanWizard 1 shows Reconfigure and 0 hides it; each pass warns once.
    for (const uint16_t wizard : {1, 0}) {
        SCOPED_TRACE(wizard);
        m_boxes.Clear();
        // Only a wired device is reported, so a wireless search finds nothing.
        m_scenario.SetDevices({kFirst});  // wired only
        DeviceRecord record = WiredRecord();
        record.wConnection = ConnWireless;
        record.wWlanWizard = wizard;
        record.bCustomInstall = true;
        CSearchNetPrinterDlg page(record);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            ASSERT_TRUE(WaitForSearch(d));
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text.rfind(L"No devices could be found over the network\n\nHave you", 0), 0u);
            EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Qorvane Drivers Installation");
            EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
            EXPECT_EQ(d.Visible(IDC_RECONFIGURE), wizard == 1);
            EXPECT_EQ(d.Enabled(IDC_RECONFIGURE), true);
            EXPECT_TRUE(d.Enabled(IDC_BACK));
            EXPECT_EQ(ItemCount(d), 0);
            d.Click(IDC_BACK);
        });
        EXPECT_EQ(page.DoModal(), kEndBack);
    }
    // m_boxThreads is not cleared between passes, so there is one box per pass. Both were shown on
    // this thread, which runs DoModal, and not on the worker.
    ASSERT_EQ(m_boxThreads.Threads().size(), 2u);
    for (DWORD thread : m_boxThreads.Threads())
        EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST_F(SearchNetPrinterDlgTest, ASearchThatCannotRunEndsThePageWithItsCode)
{
    const struct {
        const char* name;
        std::function<void(SearchScenario&)> prepare;
        INT_PTR expected;
    } cases[] = {
        {"library missing", [](SearchScenario& s) { SetSearchLibraryPath(s.Folder() / L"Nerovisk.dll"); },
         kSearchLibraryMissing},
        {"library without export",
         [](SearchScenario&) { SetSearchLibraryPath(ProgramFolder() + L"\\nerovisk-noexport\\Nerovisk.dll"); },
         kSearchLibraryMissing},
        {"agent file problem", [](SearchScenario& s) { s.SetResult(201); }, kSearchAgentFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the library path and the forced result, so one case's setting does not carry over
        // into the next.
        SetSearchLibraryPath(L"");
        SetEnv(L"NEROVISK_RESULT", L"");
        m_scenario.SetDevices({kFirst});
        c.prepare(m_scenario);
        DeviceRecord record = WiredRecord();
        record.bCustomInstall = true;
        CSearchNetPrinterDlg page(record);
        // RunUntilItEnds drives no controls: the page must end by itself with the failure code.
        EXPECT_EQ(RunUntilItEnds(page), c.expected);
    }
    // A failed search ends the page with its code alone, with no message box.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(SearchNetPrinterDlgTest, RefreshSearchesAgain)
{
    SearchBefore({kFirst});
    CSearchNetPrinterDlg page(WiredRecord());
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        ASSERT_TRUE(WaitForSearch(d));
        SelectItem(d, 0);
        // The new list, in reverse order; the page keeps the order the search gives.
        m_scenario.SetDevices({kSecond, kFirst});
        HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, L"nerovisk-test-proceed");
        // Holds the refresh search so the page can be checked while it waits.
        SetEnv(L"NEROVISK_PROCEED", L"nerovisk-test-proceed");
        d.Click(IDC_REFRESH);
        EXPECT_EQ(ItemCount(d), 0);
        EXPECT_FALSE(d.Enabled(IDC_SET_BY_NODENAME));
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        // During the search the old rows are gone and the whole dialog is disabled.
        EXPECT_FALSE(IsWindowEnabled(d.Dialog()));
        SetEvent(proceed);
        ASSERT_TRUE(WaitForSearch(d));
        CloseHandle(proceed);
        EXPECT_EQ(Column(d, 0), (std::vector<std::wstring>{L"QVN002", L"QVN001"}));
        EXPECT_FALSE(d.Enabled(IDC_NEXT));  // no line selected after a refresh
        d.Click(IDC_BACK);
    });
    EXPECT_EQ(page.DoModal(), kEndBack);
    // Two searches: SearchBefore and the refresh.
    EXPECT_EQ(m_scenario.Calls().size(), 2u);
}

TEST_F(SearchNetPrinterDlgTest, ADeviceWithoutAddressGetsOneBeforeItCanBeChosen)
{
    // The wait dialog reported a device without address: the page shows it, and an address set
    // for it leads to a new search once Next is pressed.
    SearchBefore({kNoAddress, kFirst});
    DeviceRecord record = WiredRecord();
    // bUnconfiguredFound makes the page list devices without an address and use the layout meant
    // for them.
    record.bUnconfiguredFound = true;
    CSearchNetPrinterDlg page(record);
    ScriptedPing ping;
    ping.Queue({ScriptedPing::Reply(L"192.168.1.77"), 0});
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        ASSERT_TRUE(WaitForSearch(d));
        EXPECT_EQ(Column(d, 1), (std::vector<std::wstring>{L"APIPA", L"192.168.1.20"}));
        EXPECT_FALSE(d.Visible(IDC_SET_BY_NODENAME));
        EXPECT_FALSE(d.Visible(IDC_RECONFIGURE));
        SIZE size{};
        POINT at = ClientPosition(d.Dialog(), d.Item(IDC_CONFIGURE_IP), &size);
        // Configure IP has one position and size in this layout and another after the new search,
        // both in dialog client coordinates.
        EXPECT_EQ(at.x, 228);
        EXPECT_EQ(at.y, 218);
        EXPECT_EQ(size.cx, 124);
        EXPECT_EQ(size.cy, 22);
        EXPECT_TRUE(d.Enabled(IDC_BACK));

        SelectItem(d, 1);
        EXPECT_FALSE(d.Enabled(IDC_CONFIGURE_IP));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        SelectItem(d, 0);
        EXPECT_TRUE(d.Enabled(IDC_CONFIGURE_IP));
        // Configure IP is enabled only for the row without an address, and Next only for a row
        // with one.
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        d.Click(IDC_CONFIGURE_IP);
        // After Configure IP the row shows the new address and counts as configured, so Next
        // becomes usable.
        EXPECT_EQ(ItemText(d, 0, 1), L"192.168.1.77");
        EXPECT_FALSE(d.Enabled(IDC_CONFIGURE_IP));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));

        // Next searches again, for the device as now configured.
        m_scenario.SetDevices({{.address = "192.168.1.77", .nodeName = "QVU001", .serial = "U1"}, kNoAddress});
        d.Click(IDC_NEXT);
        ASSERT_TRUE(WaitForSearch(d));
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        EXPECT_EQ(Column(d, 1), std::vector<std::wstring>{L"192.168.1.77"});
        EXPECT_TRUE(d.Visible(IDC_SET_BY_NODENAME));
        EXPECT_FALSE(d.Visible(IDC_RECONFIGURE));  // wired
        at = ClientPosition(d.Dialog(), d.Item(IDC_CONFIGURE_IP), &size);
        EXPECT_EQ(at.x, 357);
        EXPECT_EQ(at.y, 247);
        EXPECT_EQ(size.cx, 125);
        EXPECT_EQ(size.cy, 21);
        // No way back to the page that reported the device without address.
        EXPECT_FALSE(d.Enabled(IDC_BACK));
        SelectItem(d, 0);
        d.Click(IDC_NEXT);
    });
    driver.Then([](DialogDriver& d) {
        // This step fills the TCP/IP dialog that Next opens for the chosen device; OK then ends
        // the page with kEndNext.
        SendMessageW(d.Item(IDC_TCPIP_ADDRESS), IPM_SETADDRESS, 0, MAKEIPADDRESS(192, 168, 1, 77));
        SendMessageW(d.Item(IDC_TCPIP_MASK), IPM_SETADDRESS, 0, MAKEIPADDRESS(255, 255, 255, 0));
        d.Click(IDOK);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_rowChosen.strIpAddress, L"192.168.1.77");
    EXPECT_EQ(page.m_rowChosen.strSerialNumber, L"U1");
    EXPECT_EQ(ping.Calls().size(), 1u);
    // Two searches: SearchBefore and the one started by Next after the address was set.
    EXPECT_EQ(m_scenario.Calls().size(), 2u);
}

TEST_F(SearchNetPrinterDlgTest, RowsThatCouldChangeACommandLineNeverReachTheFlow)
{
    // One character past the limit a device field may have.
    const std::string tooLong(kDeviceFieldMaxChars + 1, 'A');
    // Each of the first five rows carries a switch, a quote, a trailing backslash or too many
    // characters in a field that could end up on a command line.
    SearchBefore({
        {.address = "192.168.1.50", .nodeName = "x /qn", .serial = "H1"},
        {.address = "192.168.1.51", .nodeName = "H2", .model = "Qorvane QL-820\\"},
        {.address = "192.168.1.52", .nodeName = tooLong},
        {.address = "192.168.1.53 /i x.msi", .nodeName = "H4"},
        {.address = "192.168.1.54", .nodeName = "H5", .model = "\"Qorvane QL-820\" /qn"},
        kFirst,
    });
    for (const bool unconfiguredFound : {false, true}) {
        SCOPED_TRACE(unconfiguredFound);
        DeviceRecord record = WiredRecord();
        record.bUnconfiguredFound = unconfiguredFound;
        CSearchNetPrinterDlg page(record);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            ASSERT_TRUE(WaitForSearch(d));
            const std::vector<std::wstring> nodes = Column(d, 0);
            if (!unconfiguredFound) {
                // The quotes are gone from the last row; what is left is a plain driver name.
                EXPECT_EQ(nodes, (std::vector<std::wstring>{L"H5", L"QVN001"}));
                // Only the quotes are dropped from this model; the " /qn" that remains stays in
                // the shown text.
                EXPECT_EQ(ItemText(d, 0, 2), L"Qorvane QL-820 /qn");
                SelectItem(d, 1);
                d.Click(IDC_NEXT);
                return;
            }
            // The address with a switch is no address: shown as a device without one, it cannot
            // be chosen until an address is set for it.
            ASSERT_EQ(nodes, (std::vector<std::wstring>{L"H4", L"H5", L"QVN001"}));
            // H4's address, which holds a switch, is treated as no address, so selecting its row
            // leaves Next disabled.
            SelectItem(d, 0);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            d.Click(IDC_BACK);
        });
        page.DoModal();
        if (!unconfiguredFound) {
            EXPECT_EQ(page.m_rowChosen.strIpAddress, L"192.168.1.20");
            EXPECT_EQ(page.m_rowChosen.strSerialNumber, L"S1");
        } else {
            // After Back nothing was chosen: m_rowChosen still equals a default-constructed row.
            EXPECT_EQ(page.m_rowChosen, DeviceListRow());
        }
    }
}

TEST_F(SearchNetPrinterDlgTest, TheWizardsAnswersOnReconfigure)
{
    const struct {
        const char* name;
        const char* file;
        const wchar_t* answer;
        const wchar_t* exitCode;
        INT_PTR expected;  // 0: the page searches again and stays
    } cases[] = {
        {"search again", "WlanSetupWizard.exe", L"1", L"", 0},
        {"end", "WlanSetupWizard.exe", L"2", L"", kEndQuit},
        {"back, by exit code", "WlanSetupWizard.exe", L"", L"3", kEndBack},
        {"an answer with a line end", "WlanSetupWizard.exe", L"1\r\n", L"", kEndWizardFailed},
        {"missing wizard", "Absent.exe", L"1", L"", kEndQuit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        SearchBefore({kWirelessOne});
        SetEnv(L"WLANWIZARD_ANSWER", c.answer);
        SetEnv(L"WLANWIZARD_EXIT", c.exitCode);
        SetEnv(L"WLANWIZARD_LOG", m_scenario.Folder() / L"wizard.log");
        // The old log is removed first, so the missing-wizard case can check that no wizard
        // started.
        DeleteFileW((m_scenario.Folder() / L"wizard.log").c_str());
        DeviceRecord record = WiredRecord();
        record.wConnection = ConnWireless;
        CSearchNetPrinterDlg page(record);
        UseWizard(page, c.file);
        // Counts SearchBefore's call, so only the searches after Reconfigure are compared.
        const size_t callsBefore = m_scenario.Calls().size();
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            ASSERT_TRUE(WaitForSearch(d));
            EXPECT_TRUE(d.Visible(IDC_RECONFIGURE));
            EXPECT_TRUE(d.Enabled(IDC_BACK));
            d.Click(IDC_RECONFIGURE);
            // In every case except "search again" the click on Reconfigure has already ended the
            // page.
            if (c.expected != 0)
                return;
            ASSERT_TRUE(WaitForSearch(d));
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            EXPECT_EQ(ItemCount(d), 1);
            EXPECT_FALSE(d.Enabled(IDC_BACK));  // not back past the wizard
            d.Click(IDC_WIZARD_CANCEL);         // the quit question answers No: the page stays
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            m_boxes.QueueAnswer(IDYES);
            d.Click(IDC_WIZARD_CANCEL);
        });
        if (c.expected == 0)
            m_boxes.QueueAnswer(IDNO);
        EXPECT_EQ(page.DoModal(), c.expected == 0 ? kEndQuit : c.expected);
        // Cleared so the variables do not reach the next case or other tests.
        SetEnv(L"WLANWIZARD_ANSWER", L"");
        SetEnv(L"WLANWIZARD_EXIT", L"");
        SetEnv(L"WLANWIZARD_LOG", L"");
        if (std::string(c.file) == "Absent.exe") {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, ProgramFolder() + L"\\Absent.exe was not found.");
            EXPECT_FALSE(FileExists(m_scenario.Folder() / L"wizard.log"));
            continue;
        }
        // The log holds the command line the wizard was started with: its quoted path, the quoted
        // model, the language and /inst, ended by CRLF.
        const Bytes log = ReadBytes(m_scenario.Folder() / L"wizard.log");
        std::string expected = "\"";
        expected += Narrow(ProgramFolder());
        expected += "\\WlanSetupWizard.exe\" /model=\"Qorvane QL-820\" /Lang=ENG /inst \r\n";
        EXPECT_EQ(std::string(log.begin(), log.end()), expected);
        // After "search again" the page searches five times, as after the wizard in the flow.
        EXPECT_EQ(m_scenario.Calls().size() - callsBefore, c.expected == 0 ? size_t{kRepeatedSearches} : 0u);
    }
}
