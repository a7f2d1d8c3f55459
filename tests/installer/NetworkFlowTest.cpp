// The installer flow's network paths end to end with their real pages, against the search library
// and wireless setup wizard stand-ins: wired and wireless, the device chosen from the list or named
// by address or node name, the wizard's answers and the repeat search, and the search's failures.
#include "FlowFixture.h"

#include "DeviceListPage.h"
#include "NetworkFixtures.h"

#include "classlib/Wnd.h"

namespace {

// ZU-866A (its own search rules: the model's name anywhere in the model text or the node name,
// no interface marker) and ZW-1200 (the ordinary rules), on the wire and in the air.
const DeviceFields kZu{.address = "192.168.1.20", .nodeName = "QVN001", .model = "Qorvane ZU-866A", .serial = "S866"};
const DeviceFields kZwWired{.address = "192.168.1.30", .nodeName = "QVW030", .model = "Qorvane ZW-1200", .serial = "SW30"};
const DeviceFields kZwWireless{
    .address = "192.168.1.31", .nodeName = "QVW031", .model = "Qorvane ZW-1200", .serial = "SW31", .portKind = "wlw"};
const DeviceFields kZwNoAddress{.address = "APIPA", .nodeName = "QVW032", .model = "Qorvane ZW-1200", .serial = "SW32"};
const DeviceFields kOther{.address = "192.168.1.40", .nodeName = "OTHER", .model = "Qorvane QL-700"};

const std::wstring kZuListed = L" DRIVERNAME=\"Qorvane Lumetta ZU-866A\"   PORTNAME=";
const std::wstring kZwListed = L" DRIVERNAME=\"Qorvane ZW-1200\"   PORTNAME=";
const std::wstring kZwTyped = L" DRIVERNAME=\"Qorvane ZW-1200\" PORTNAME=";
const std::wstring kZuMonitor = kMonitorCommand + L" MODELNAME=\"Qorvane ZU-866A\" LANGID=\"1033\"";
const std::wstring kWizard = L"\"<folder>WlanSetupWizard.exe\" /model=\"Qorvane ZW-1200\" /Lang=ENG /inst ";

// The wait dialog searches from its timer and ends by itself.
PageAnswer Searched()
{
    return {IDD_SHOW_WAIT, [](DialogDriver& d) {
                EXPECT_TRUE(d.PumpUntil([&] { return !IsWindowVisible(d.Dialog()); }, 30000));
            }};
}

// Once the list page's search is done: the device of that node name, by node name or by address.
PageAnswer FromList(const std::wstring& nodeName, bool byNodeName)
{
    return {IDD_SEARCH_NET_PRINTER, [nodeName, byNodeName](DialogDriver& d) {
                ASSERT_TRUE(WaitForSearch(d));
                const std::vector<std::wstring> nodes = Column(d, 0);
                const auto at = std::find(nodes.begin(), nodes.end(), nodeName);
                ASSERT_NE(at, nodes.end()) << Narrow(nodeName) << " is not listed";
                SelectItem(d, static_cast<int>(at - nodes.begin()));
                if (!byNodeName)
                    d.Click(IDC_SET_BY_NODENAME);
                d.Click(IDC_NEXT);
            }};
}

// Once the list page's search is done, `act`.
PageAnswer OnList(std::function<void(DialogDriver&)> act)
{
    return {IDD_SEARCH_NET_PRINTER, [act](DialogDriver& d) {
                ASSERT_TRUE(WaitForSearch(d));
                act(d);
            }};
}

// Refresh on the list page after the device went away: the wired search finds nothing and asks, in
// the no-device dialog, whether to search again (answered by the next page answer).
PageAnswer SearchAgainFindingNothing(SearchScenario& search)
{
    return {IDD_SEARCH_NET_PRINTER, [&search](DialogDriver& d) {
                ASSERT_TRUE(WaitForSearch(d));
                search.SetDevices({kOther});
                d.Click(IDC_REFRESH);
                EXPECT_TRUE(d.PumpUntil([&] { return !IsWindowVisible(d.Dialog()); }, 30000));
            }};
}

PageAnswer TypedAddress(BYTE a, BYTE b, BYTE c, BYTE e)
{
    return {IDD_SEARCH_NETWORK_TYPE, [=](DialogDriver& d) {
                d.Click(IDC_SEARCH_BY_ADDRESS);
                SendMessageW(d.Item(IDC_SEARCH_IP_ADDRESS), IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, e));
                d.Click(IDC_NEXT);
            }};
}

PageAnswer TypedNodeName(const std::wstring& name)
{
    return {IDD_SEARCH_NETWORK_TYPE, [name](DialogDriver& d) {
                d.Click(IDC_SEARCH_BY_NAME);
                d.SetText(IDC_SEARCH_NODE_NAME, name);
                d.Click(IDC_NEXT);
            }};
}

PageAnswer SearchTheNetwork()
{
    return {IDD_SEARCH_NETWORK_TYPE, [](DialogDriver& d) {
                EXPECT_EQ(d.Checked(IDC_SEARCH_LIST), BST_CHECKED);
                d.Click(IDC_NEXT);
            }};
}

PageAnswer LanCable()
{
    return Press(IDD_WLAN_CONFIRM, IDOK);
}

class NetworkFlowTest : public FlowTest {
protected:
    // The sample folder with one more model, ZW-1200, on USB and both networks, without monitor
    // or GDI driver name; the search library writes no list until a case gives it one.
    void ResetNetwork()
    {
        Set(L"US", L"Model", L"ZY-376HAE,ZU-866A,ZQ-410D,ZW-1200");
        for (const auto& [key, value] : {std::pair{L"USB", L"1"}, {L"WLAN", L"1"}, {L"LAN", L"1"}, {L"BLUETOOTH", L"0"},
                                          {L"VendorID&ProductID", L"VID_1F3A&PID_2081"},
                                          {L"PnPID", L"USBPRINT\\QorvaneZW-1200C0DE"}, {L"ModelID", L"1200"}})
            Set(L"ZW-1200", key, value);
        m_search.WriteNoList();
        SetEnv(L"NEROVISK_RESULT", L"");
        SetSearchLibraryPath(L"");
        DeleteFileW(m_search.Log().c_str());
        m_commands.beforeWizard = nullptr;
    }
    void SetUp() override
    {
        FlowTest::SetUp();
        ResetNetwork();
    }
    void RunNetworkCases(const std::vector<FlowCase>& cases)
    {
        std::vector<FlowCase> withModel = cases;
        for (FlowCase& c : withModel)
            c.prepare = [this, prepare = c.prepare] {
                ResetNetwork();
                if (prepare)
                    prepare();
            };
        RunCases(withModel);
    }

    SearchScenario m_search;
};

}  // namespace

TEST_F(NetworkFlowTest, TheDeviceChosenFromTheListOrNamedByTheUser)
{
    const auto devices = [this](std::vector<DeviceFields> list) { return [this, list] { m_search.SetDevices(list); }; };
    RunNetworkCases({
        {"wired, from the list by address, the model's GDI driver name",
         L"ZU-866A",
         devices({kOther, kZu}),
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), FromList(L"QVN001", false), Finish()},
         {},
         {{kDriverCommand + kZuListed + L"192.168.1.20", kZuMonitor}, {}, 0, L"Qorvane ZU-866A", L"S866"}},
        {"wireless, from the list by node name, the model's GDI driver name",
         L"ZU-866A",
         devices({kZu}),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched(), FromList(L"QVN001", true), Finish()},
         {},
         {{kDriverCommand + kZuListed + L"QVN001", kZuMonitor}, {}, 0, L"Qorvane ZU-866A", L"S866"}},
        {"wireless, a model without a GDI driver name: only its wireless device listed",
         L"ZW-1200",
         devices({kZwWired, kZwWireless}),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched(), FromList(L"QVW031", false), Finish()},
         {},
         {{kDriverCommand + kZwListed + L"192.168.1.31"}, {}, 0, L"Qorvane ZW-1200", L"SW31"}},
        {"custom, a typed address: the device found gives its serial number",
         L"ZW-1200",
         devices({kZwWired}),
         {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), TypedAddress(192, 168, 1, 30), Searched(),
          Finish()},
         {},
         {{kDriverCommand + kZwTyped + L"192.168.1.30"}, {}, 0, L"Qorvane ZW-1200", L"SW30"}},
        {"custom, a typed node name not found: installed all the same",
         L"ZW-1200",
         devices({kZwWireless}),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS, true), TypedNodeName(L"QVX999"), Searched(), Finish()},
         {},
         {{kDriverCommand + kZwTyped + L"QVX999"}, {}, 0, L"Qorvane ZW-1200", L""}},
        {"custom, searching the network: the list page searches by itself, its Back to the search type",
         L"ZW-1200",
         devices({kZwWired}),
         {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), SearchTheNetwork(),
          OnList([](DialogDriver& d) { d.Click(IDC_BACK); }), SearchTheNetwork(), FromList(L"QVW030", true),
          Finish()},
         {},
         {{kDriverCommand + kZwListed + L"QVW030"}, {}, 0, L"Qorvane ZW-1200", L"SW30"}},
        {"Back on the list page returns to the connection page",
         L"ZW-1200",
         devices({kZwWired}),
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(),
          OnList([](DialogDriver& d) { d.Click(IDC_BACK); }), CancelAndYes(IDD_CONNECTION_TYPE)},
         {IDYES},
         {{}, {kQuitQuestion}}},
        // A wired search that finds nothing ends the list page when the user would rather name the
        // device: the typed address or node name goes into the installation.
        {"nothing found, the device named by address instead",
         L"ZW-1200",
         devices({kZwWired}),
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), SearchAgainFindingNothing(m_search),
          Press(IDD_LAN_SEARCH_NO_DEV, IDCANCEL), TypedAddress(192, 168, 1, 77), Searched(), Finish()},
         {},
         {{kDriverCommand + kZwTyped + L"192.168.1.77"}, {}, 0, L"Qorvane ZW-1200", L""}},
        {"silent by address: no window",
         L"ZU-866A -SILENT -IPADDRESS=10.0.0.7",
         nullptr,
         {},
         {},
         {{kDriverCommand + L" DRIVERNAME=\"Qorvane ZU-866A\" PORTNAME=10.0.0.7", kZuMonitor},
          {},
          0,
          L"Qorvane ZU-866A",
          L""}},
        {"silent by node name: no window",
         L"ZW-1200 -SILENT -NODENAME=QVW030",
         nullptr,
         {},
         {},
         {{kDriverCommand + kZwTyped + L"QVW030"}, {}, 0, L"Qorvane ZW-1200", L""}},
    });
}

// The GDI driver name of the setup file takes the model's place in the listed device's model text:
// a driver name that would leave its quotes there installs nothing. It is judged where it goes into
// a command, so a typed installation, whose driver name is the model's, does not look at it.
TEST_F(NetworkFlowTest, AGdiDriverNameThatWouldLeaveItsQuotesInstallsNothing)
{
    const auto driverName = [this](std::wstring name) {
        return [this, name] {
            m_search.SetDevices({kZu});
            Set(L"ZU-866A", L"PrnDrvName", name.c_str());
        };
    };
    const std::vector<PageAnswer> fromList = {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(),
                                              FromList(L"QVN001", true)};
    RunNetworkCases({
        {"with a quote", L"ZU-866A", driverName(L"KP-200N\" EVIL=\"1"), fromList, {},
         {{}, {RefusedValueMessage(L"DRIVERNAME", L"Qorvane KP-200N\" EVIL=\"1")}}},
        {"ending in a backslash", L"ZU-866A", driverName(L"Lumetta ZU-866A\\"), fromList, {},
         {{}, {RefusedValueMessage(L"DRIVERNAME", L"Qorvane Lumetta ZU-866A\\")}}},
        {"silent by address: not in the command", L"ZU-866A -SILENT -IPADDRESS=10.0.0.7",
         driverName(L"KP-200N\" EVIL=\"1"), {}, {},
         {{kDriverCommand + L" DRIVERNAME=\"Qorvane ZU-866A\" PORTNAME=10.0.0.7", kZuMonitor},
          {},
          0,
          L"Qorvane ZU-866A",
          L""}},
    });
}

TEST_F(NetworkFlowTest, TheWirelessSetupWizardsAnswers)
{
    const std::wstring noDevice = LoadResourceString(IDS_NO_WIRELESS_DEVICE, StartModule());
    ASSERT_FALSE(noDevice.empty());
    // The wizard sets the printer up: the searches after it find it.
    const auto wizard = [this](const wchar_t* answer, const wchar_t* exitCode) {
        return [this, answer, exitCode] {
            m_search.SetText("");
            SetEnv(L"WLANWIZARD_ANSWER", answer);
            SetEnv(L"WLANWIZARD_EXIT", exitCode);
            m_commands.beforeWizard = [this] {
                EXPECT_EQ(m_search.Calls().size(), 1u);
                m_search.SetDevices({kZwWireless});
            };
        };
    };
    const std::vector<int> yes{IDYES};
    RunNetworkCases({
        {"1: five more searches, then the list, without Back",
         L"ZW-1200",
         wizard(L"1", L""),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched(), Searched(), OnList([this](DialogDriver& d) {
              // One search before the wizard, five after it; the page only reads their list.
              EXPECT_EQ(m_search.Calls().size(), 1u + kRepeatedSearches);
              EXPECT_FALSE(d.Enabled(IDC_BACK));
              SelectItem(d, 0);
              d.Click(IDC_NEXT);
          }),
          Finish()},
         {},
         {{kWizard, kDriverCommand + kZwListed + L"QVW031"}, {}, 0, L"Qorvane ZW-1200", L"SW31"}},
        {"2: the end", L"ZW-1200", wizard(L"2", L""), {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched()}, {},
         {{kWizard}}},
        {"3 as exit code: back to the connection page", L"ZW-1200", wizard(L"", L"3"),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched(), CancelAndYes(IDD_CONNECTION_TYPE)}, yes,
         {{kWizard}, {kQuitQuestion}}},
        {"anything else: message 526", L"ZW-1200", wizard(L"1\r\n", L""),
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched()}, {},
         {{kWizard},
          {L"An error occurred during the installation.\nPlease restart your PC,ensure all active appliations are "
           L"closed\n- Then reinstall the Qorvane printing device software\n\nIS016-ShowDialogs - 2"}}},
        {"no wizard: its path named", L"ZW-1200",
         [&] {
             wizard(L"1", L"")();
             DeleteFileW((m_folder / L"WlanSetupWizard.exe").c_str());
         },
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Searched()}, {},
         {{}, {Folder() + L"WlanSetupWizard.exe was not found."}}},
        {"the guide instead of the wizard: the list page warns", L"ZW-1200",
         [&] {
             wizard(L"1", L"")();
             Set(L"Select", L"WlanSetup", L"GUIDE");
         },
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), ConfirmAndNext(IDD_WLAN_SETUP_GUIDE), Searched(),
          OnList([](DialogDriver& d) { Quit(d, QuitBy::cancelButton, IDC_WIZARD_CANCEL); })},
         {IDOK, IDYES}, {{}, {noDevice, kQuitQuestion}}},
        {"Back on the guide: the connection page", L"ZW-1200",
         [this] { Set(L"Select", L"WlanSetup", L"GUIDE"); },
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), Press(IDD_WLAN_SETUP_GUIDE, IDC_BACK),
          CancelAndYes(IDD_CONNECTION_TYPE)},
         yes, {{}, {kQuitQuestion}}},
    });
}

// Yes to the quit question on a network page ends the installation, with no message after it.
TEST_F(NetworkFlowTest, QuittingOnTheNetworkPages)
{
    const std::vector<int> yes{IDYES};
    const auto found = [this] { m_search.SetDevices({kZwWired}); };
    RunNetworkCases({
        {"the LAN cable page's Esc", L"ZW-1200", found, {ChooseConnectionKind(IDC_RADIO_WIRED), EscAndYes(IDD_WLAN_CONFIRM)},
         yes, {{}, {kQuitQuestion}}},
        {"the guide page's Esc", L"ZW-1200", [this] { Set(L"Select", L"WlanSetup", L"GUIDE"); },
         {ChooseConnectionKind(IDC_RADIO_WIRELESS), EscAndYes(IDD_WLAN_SETUP_GUIDE)}, yes, {{}, {kQuitQuestion}}},
        {"the list page's Esc", L"ZW-1200", found,
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(),
          OnList([](DialogDriver& d) { Quit(d, QuitBy::esc, 0); })},
         yes, {{}, {kQuitQuestion}}},
        {"the search type page's Esc", L"ZW-1200", found,
         {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), EscAndYes(IDD_SEARCH_NETWORK_TYPE)}, yes,
         {{}, {kQuitQuestion}}},
        // Quitting there is not taken for its Cancel, which names the device instead.
        {"the no-device dialog's Esc", L"ZW-1200", found,
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), SearchAgainFindingNothing(m_search),
          EscAndYes(IDD_LAN_SEARCH_NO_DEV)},
         yes, {{}, {kQuitQuestion}}},
        {"the no-device dialog's Esc, No: it stays", L"ZW-1200", found,
         {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), SearchAgainFindingNothing(m_search),
          {IDD_LAN_SEARCH_NO_DEV,
           [](DialogDriver& d) {
               Quit(d, QuitBy::esc, 0);
               EXPECT_TRUE(IsWindowVisible(d.Dialog()));
               d.Click(IDCANCEL);
           }},
          TypedAddress(192, 168, 1, 77), Searched(), Finish()},
         {IDNO},
         {{kDriverCommand + kZwTyped + L"192.168.1.77"}, {kQuitQuestion}, 0, L"Qorvane ZW-1200", L""}},
    });
}

namespace {

// Esc waiting in the queue as the wait box comes up: input comes before its timer, so the box ends
// with 411 and no search.
LRESULT CALLBACK EscOnTheWaitBox(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_INITDIALOG && TemplateOf(call->hwnd) == IDD_SHOW_WAIT)
        PostMessageW(call->hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// A wait box that ended before its search: the list's search ends the installation with the
// message of 411; the search for a typed device is only for its serial number, so the
// installation goes on without one.
TEST_F(NetworkFlowTest, AWaitBoxEndedBeforeItsSearch)
{
    const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &EscOnTheWaitBox, nullptr, GetCurrentThreadId());
    const std::vector<FlowCase> cases = {
        {"the search for the list", L"ZW-1200", nullptr, {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable()}, {},
         {{}, {L"Excuse function fail."}}},
        {"the search for a typed address", L"ZW-1200", nullptr,
         {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), TypedAddress(192, 168, 1, 30), Finish()}, {},
         {{kDriverCommand + kZwTyped + L"192.168.1.30"}, {}, 0, L"Qorvane ZW-1200", L""}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFolder();
        ResetNetwork();
        m_search.SetDevices({kZwWired});
        RunFlow(c.commandLine, c.pages);
        ExpectOutcome(c.outcome);
        EXPECT_TRUE(m_search.Calls().empty());
    }
    UnhookWindowsHookEx(hook);
}

TEST_F(NetworkFlowTest, ADeviceWithoutAddressIsReportedBeforeTheList)
{
    m_search.SetDevices({kZwNoAddress, kZwWired});
    RunFlow(L"ZW-1200", {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), OnList([](DialogDriver& d) {
                             // Listed with the others once reported, for an address to be set.
                             EXPECT_EQ(Column(d, 0), (std::vector<std::wstring>{L"QVW032", L"QVW030"}));
                             Quit(d, QuitBy::cancelButton, IDC_WIZARD_CANCEL);
                         })},
            {IDOK, IDYES});
    ASSERT_EQ(m_boxes.Boxes().size(), 2u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, L"Find Unconfigured Device\nConfigure IP Address");
    EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Qorvane Orsavi Suite Installation");
    EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(m_boxes.Boxes()[1].text, kQuitQuestion);
}

// A search that cannot run, in the wait dialog or on the list page, ends the installation with its
// message.
TEST_F(NetworkFlowTest, ASearchThatFailsShowsItsMessage)
{
    const std::vector<PageAnswer> waited = {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched()};
    // The list page's own search waits until the page's answer runs, then fails and ends the page.
    HANDLE proceed = CreateEventW(nullptr, TRUE, FALSE, L"network-flow-proceed");
    const std::vector<PageAnswer> listed = {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), SearchTheNetwork(),
                                            {IDD_SEARCH_NET_PRINTER, [proceed](DialogDriver& d) {
                                                 SetEvent(proceed);
                                                 EXPECT_TRUE(WaitForSearch(d));
                                                 EXPECT_FALSE(IsWindowVisible(d.Dialog()));
                                             }}};
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::vector<PageAnswer> pages;
        std::wstring text;
    } cases[] = {
        {"no search library, wait dialog", [this] { SetSearchLibraryPath(m_folder / L"missing\\Nerovisk.dll"); },
         waited, L"Not found Nerovisk.dll file."},
        {"the agent file refused, wait dialog", [] { SetEnv(L"NEROVISK_RESULT", L"201"); }, waited,
         L"Not found agentoid.dat file."},
        {"no device list, wait dialog", nullptr, waited, L"Not found devicelist.txt file."},
        {"the agent file refused, list page",
         [] {
             SetEnv(L"NEROVISK_RESULT", L"201");
             SetEnv(L"NEROVISK_PROCEED", L"network-flow-proceed");
         },
         listed, L"Not found agentoid.dat file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFolder();
        ResetNetwork();
        if (c.prepare)
            c.prepare();
        RunFlow(L"ZW-1200", c.pages);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, c.text);
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Error Message");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(m_commands.Lines().empty());
    }
    SetEnv(L"NEROVISK_PROCEED", L"");
    CloseHandle(proceed);
}

// A list installation and a typed address with Wine's own msiexec: the sample packages record
// what they were given.
TEST_F(NetworkFlowTest, TheListAndTypedInstallationsWithTheRealInstaller)
{
    m_commands.realInstaller = true;
    UninstallSamplePackages(Folder());
    m_search.SetDevices({kZu, kZwWired});
    RunFlow(L"ZU-866A", {ChooseConnectionKind(IDC_RADIO_WIRED), LanCable(), Searched(), FromList(L"QVN001", true),
                         Finish()});
    EXPECT_EQ(RecordedBy(L"Driver"),
              WithDefaults({{L"DRIVERNAME", L"Qorvane Lumetta ZU-866A"}, {L"PORTNAME", L"QVN001"}}, L"1.0.1.0"));
    EXPECT_EQ(RecordedBy(L"Monitor"),
              WithDefaults({{L"MODELNAME", L"Qorvane ZU-866A"}, {L"LANGID", L"1033"}}, L"1.0.0.0"));
    EXPECT_TRUE(m_boxes.Boxes().empty());

    UninstallSamplePackages(Folder());
    RunFlow(L"ZW-1200", {ChooseConnectionKind(IDC_RADIO_WIRED, true), LanCable(), TypedAddress(192, 168, 1, 30),
                         Searched(), Finish()});
    EXPECT_EQ(RecordedBy(L"Driver"),
              WithDefaults({{L"DRIVERNAME", L"Qorvane ZW-1200"}, {L"PORTNAME", L"192.168.1.30"}}, L"1.0.1.0"));
    EXPECT_EQ(RecordedBy(L"Monitor"), Recorded{});
    EXPECT_EQ(SetupValueInViews(kLastInstalledSerialValue), InEveryView(TextValue(L"SW30")));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    UninstallSamplePackages(Folder());
}
