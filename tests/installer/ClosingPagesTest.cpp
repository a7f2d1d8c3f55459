// The LAN cable and wireless guide pages and the two last pages, driven as real dialogs with the
// shell and the command runner recorded.
#include "InstallFinishDlg.h"
#include "RestartComputerDlg.h"
#include "WlanConfirmDlg.h"
#include "WlanSetupGuide.h"
#include "resource.h"

#include "PageTestSupport.h"

#include <commctrl.h>

namespace {
using ClosingPagesTest = PageTest;

// Fills only the model name, the connection flags and nLcd. Every other field keeps DeviceRecord's
// default.
DeviceRecord Model(int16_t flags, int32_t lcd = 0)
{
    DeviceRecord record;
    record.strModel = L"ZY-376HAE";
    record.wConnectionFlags = flags;
    record.nLcd = lcd;
    return record;
}

// A finished installation as the support link needs it.
DeviceRecord Finished(int16_t connection, int16_t flags, bool wirelessDirect, int32_t modelId,
                      const std::wstring& isoLanguage, const std::wstring& country)
{
    // Adds the fields the finish page's support link depends on: the connection used, Wireless
    // Direct, the model id, and the language and country that end the expected address.
    DeviceRecord record = Model(flags);
    record.wConnection = connection;
    record.bWirelessDirect = wirelessDirect;
    record.nModelId = modelId;
    record.strIsoLanguage = isoLanguage;
    record.strCountry = country;
    return record;
}

// Asks the static control for its bitmap with STM_GETIMAGE and reads the size through GetObjectW.
// If there is no bitmap, GetObjectW fills nothing and the zeroed BITMAP gives 0 by 0.
SIZE PictureSize(HWND pictureControl)
{
    BITMAP bitmap{};
    GetObjectW(reinterpret_cast<HBITMAP>(SendMessageW(pictureControl, STM_GETIMAGE, IMAGE_BITMAP, 0)), sizeof bitmap,
               &bitmap);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

// The support link's text is kLinkNote, a newline, and then kLinkText wrapped in an anchor whose
// href is the address, as the finish test builds it.
const wchar_t kLinkNote[] =
    L"Note: When connecting with Wireless Direct, you must specify the printer settings using the Setrano.";
const wchar_t kLinkText[] = L"For more information, see the Qorvane Solutions Center.";
}  // namespace

// Without FlagWlan, the cable step loses its "1." and the Wi-Fi step and its picture are hidden.
// With FlagWlan, nLcd picks the step: values 1 and 2 give the menu text and values 0 and 3 give
// the button text. The picture is 164 by 56 only for nLcd 2 and 128 by 99 otherwise.
TEST_F(ClosingPagesTest, TheLanCablePageAsksToSwitchWirelessOffOnlyForWirelessModels)
{
    const wchar_t menuStep[] = L"2. If the Wi-Fi icon appears on the device’s display, select “WLAN” from the menu, "
                               L"and then turn the function off.";
    const wchar_t buttonStep[] =
        L"2. If the Wi-Fi indicator on the machine is on, hold down the Wi-Fi button until the indicator goes off.";
    const struct {
        const char* what;
        DeviceRecord record;
        const wchar_t* cableStep;
        const wchar_t* wifiStep;  // null: hidden, with its picture
        SIZE picture;
    } cases[] = {
        {"wired only", Model(FlagUsb | FlagLan, 2), L"Make sure that the LAN cable is fully inserted.", nullptr, {}},
        {"panel with a display", Model(FlagLan | FlagWlan, 1), L"1. Make sure that the LAN cable is fully inserted.",
         menuStep, {128, 99}},
        {"panel with a menu", Model(FlagLan | FlagWlan, 2), L"1. Make sure that the LAN cable is fully inserted.",
         menuStep, {164, 56}},
        {"plain panel", Model(FlagLan | FlagWlan, 0), L"1. Make sure that the LAN cable is fully inserted.",
         buttonStep, {128, 99}},
        {"another panel", Model(FlagLan | FlagWlan, 3), L"1. Make sure that the LAN cable is fully inserted.",
         buttonStep, {128, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWlanConfirmDlg page(c.record);
        DialogDriver driver;
        // The callback runs against the live dialog while DoModal is running. Clicking OK inside
        // it is what lets DoModal return kEndNext.
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), kInstallerTitle);
            EXPECT_EQ(d.Text(IDC_LAN_HEADER), L"LAN Cable Connection");
            EXPECT_EQ(FontHeight(d.Item(IDC_LAN_HEADER)), 18);
            EXPECT_EQ(d.Text(IDC_LAN_CHECK), L"Check the following:");
            EXPECT_EQ(d.Text(IDC_LAN_CABLE_STEP), c.cableStep);
            EXPECT_TRUE(d.Visible(IDC_LAN_PICTURE));
            EXPECT_EQ(d.Visible(IDC_LAN_WIFI_STEP), c.wifiStep != nullptr);
            EXPECT_EQ(d.Visible(IDC_LAN_PICTURE_WIFI), c.wifiStep != nullptr);
            if (c.wifiStep) {
                EXPECT_EQ(d.Text(IDC_LAN_WIFI_STEP), c.wifiStep);
                const SIZE picture = PictureSize(d.Item(IDC_LAN_PICTURE_WIFI));
                EXPECT_EQ(picture.cx, c.picture.cx);
                EXPECT_EQ(picture.cy, c.picture.cy);
            }
            EXPECT_EQ(d.Text(IDOK), L"OK");
            // Only the plain panel case has nLcd 0, so exactly one screenshot is taken.
            if (c.record.nLcd == 0)
                CapturePage(d.Dialog(), L"lan-cable");
            d.Click(IDOK);
        });
        EXPECT_EQ(page.DoModal(), kEndNext);
    }
}

// Next is enabled only while the confirmation box is checked, and a second click disables it
// again. The screenshot is taken unchecked, and a third click checks the box before Next. A new
// page left with Back returns kEndBack.
TEST_F(ClosingPagesTest, TheWirelessGuideWaitsForTheConfirmation)
{
    CWlanSetupGuide page(Model(FlagWlan), L"C:\\setup\\");
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_GUIDE_HEADER), L"Wireless Network Connection");
        EXPECT_EQ(FontHeight(d.Item(IDC_GUIDE_HEADER)), 18);
        EXPECT_EQ(d.Text(IDC_GUIDE_OPEN), L"Read “Infrastructure Mode Configuration”");
        EXPECT_EQ(d.Text(IDC_GUIDE_DONE), L"Set up completed.");
        EXPECT_EQ(d.Checked(IDC_GUIDE_DONE), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        d.Click(IDC_GUIDE_DONE);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        d.Click(IDC_GUIDE_DONE);
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        CapturePage(d.Dialog(), L"wireless-guide");
        d.Click(IDC_GUIDE_DONE);
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);

    // The same driver is reused: Then queues a new callback for the second dialog.
    CWlanSetupGuide again(Model(FlagWlan), L"C:\\setup\\");
    driver.Then([&](DialogDriver& d) { d.Click(IDC_BACK); });
    EXPECT_EQ(again.DoModal(), kEndBack);
}

// Only the English, Portuguese and Thai guides exist. US and UK open English, PTB opens Portuguese
// and THA opens Thai. GER maps to a German file that is absent, giving "File not found" with the
// full path. USA and the empty code are unknown, giving "Language not found" with the code itself,
// which is empty in the last case, as the text.
TEST_F(ClosingPagesTest, TheGuideOpensThePdfOfTheLanguageOrSaysWhatIsMissing)
{
    TempFolder folder;
    CreateDirectoryW((folder / L"WirelessSetupGuide").c_str(), nullptr);
    for (const wchar_t* name : {L"English", L"Portuguese", L"Thai"})
        WriteText(folder / (L"WirelessSetupGuide\\ZU866A_infrastructure_" + std::wstring(name) + L".pdf"), "%PDF");
    // The page is given the folder with a trailing backslash, so an expected path is that folder,
    // the guide subfolder, the name prefix, the language and ".pdf".
    const std::wstring guides = folder.Path() + L"\\WirelessSetupGuide\\ZU866A_infrastructure_";
    const struct {
        const wchar_t* language;
        std::wstring opened;      // empty: a message instead
        std::wstring boxText;
        const wchar_t* boxCaption;
    } cases[] = {
        {L"US", guides + L"English.pdf", L"", L""},
        {L"UK", guides + L"English.pdf", L"", L""},
        {L"PTB", guides + L"Portuguese.pdf", L"", L""},
        {L"THA", guides + L"Thai.pdf", L"", L""},
        {L"GER", L"", guides + L"German.pdf", L"File not found"},
        {L"USA", L"", L"USA", L"Language not found"},
        {L"", L"", L"", L"Language not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.language));
        DeviceRecord record = Model(FlagWlan);
        record.strLanguageCode = c.language;
        // The launcher and box recorder are created per case, so each starts empty. The shell
        // opens and message boxes are recorded instead of performed.
        RecordingLauncher launcher;
        MessageBoxRecorder boxes;
        CWlanSetupGuide page(record, folder.Path() + L"\\");
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            d.Click(IDC_GUIDE_OPEN);
            // Neither opening a guide nor an error closes the page, so Back is still needed to end
            // it.
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            d.Click(IDC_BACK);
        });
        EXPECT_EQ(page.DoModal(), kEndBack);
        if (!c.opened.empty()) {
            ASSERT_EQ(launcher.Executions().size(), 1u);
            EXPECT_EQ(launcher.Executions()[0].verb, L"open");
            EXPECT_EQ(launcher.Executions()[0].file, c.opened);
            EXPECT_EQ(launcher.Executions()[0].show, SW_SHOWNORMAL);
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            EXPECT_TRUE(launcher.Executions().empty());
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, c.boxText);
            EXPECT_EQ(boxes.Boxes()[0].caption, c.boxCaption);
            EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        }
    }
}

// Only a USB connection, together with FlagWlan and Wireless Direct, shows the link. Each other
// case changes one of the three. The Bluetooth case keeps FlagWlan and Wireless Direct and still
// has no link, so the connection used decides, not the flags alone.
TEST_F(ClosingPagesTest, TheFinishPageLinksToSupportOnlyAfterAUsbInstallWithWirelessDirect)
{
    const auto record = [](int16_t connection, int16_t flags, bool wirelessDirect) {
        return Finished(connection, flags, wirelessDirect, 1234, L"de", L"de");
    };
    const struct {
        const char* what;
        DeviceRecord record;
        bool link;
    } cases[] = {
        {"USB, wireless, Wireless Direct", record(ConnUsb, FlagUsb | FlagWlan, true), true},
        {"Bluetooth", record(ConnBluetooth, FlagUsb | FlagWlan | FlagBluetooth, true), false},
        {"wireless network", record(ConnWireless, FlagUsb | FlagWlan, true), false},
        {"local port", record(ConnLocalPort, FlagUsb | FlagWlan, true), false},
        {"no Wireless Direct", record(ConnUsb, FlagUsb | FlagWlan, false), false},
        {"no wireless", record(ConnUsb, FlagUsb | FlagLan, true), false},
    };
    // The address ends in the model id, the language and the country, each followed by a slash:
    // here 1234, de, de.
    const std::wstring address = L"https://support.qorvane.com/g/d/f2f4/1234/de/de/";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLauncher launcher;
        CInstallFinishDlg page(c.record);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), kInstallerTitle);
            EXPECT_EQ(d.Text(IDC_FINISH_HEADER), kInstallerTitle);
            EXPECT_EQ(FontHeight(d.Item(IDC_FINISH_HEADER)), 18);
            EXPECT_EQ(d.Text(IDC_FINISH_TEXT), L"Installation Complete.\nIt may take a few minutes for your printer "
                                               L"to be detected and ready to use.");
            EXPECT_EQ(d.Text(IDC_NEXT), L"Finish");
            EXPECT_FALSE(d.Enabled(IDC_BACK));
            EXPECT_FALSE(d.Enabled(IDC_WIZARD_CANCEL));
            EXPECT_EQ(d.Visible(IDC_SUPPORT_LINK), c.link);
            if (c.link) {
                // LM_GETITEM reads back the URL of link 0, which shows that the control parsed the
                // href from the markup rather than only displaying it.
                EXPECT_EQ(d.Text(IDC_SUPPORT_LINK),
                          std::wstring(kLinkNote) + L"\n<a href=\"" + address + L"\">" + kLinkText + L"</a>");
                LITEM item{};
                item.mask = LIF_ITEMINDEX | LIF_URL;
                item.iLink = 0;
                ASSERT_TRUE(SendMessageW(d.Item(IDC_SUPPORT_LINK), LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item)));
                EXPECT_EQ(std::wstring(item.szUrl), address);
                CapturePage(d.Dialog(), L"finish");
            }
            // Cancel is off, and ignored.
            d.Command(IDC_WIZARD_CANCEL);
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(page.DoModal(), IDOK);
        // Showing the link launches nothing; only a click on it would.
        EXPECT_TRUE(launcher.Executions().empty());
    }
}

// LM_HITTEST succeeds only over the link text, so a grid of points 4 pixels apart across and 2
// down is scanned for one. Both loops stop as soon as at.x becomes non-negative. The mouse press
// and release there must open exactly one address, built from 77, en and gb, and leave the dialog
// open.
TEST_F(ClosingPagesTest, ClickingTheSupportLinkOpensItsSecureAddressThroughTheShell)
{
    RecordingLauncher launcher;
    CInstallFinishDlg page(Finished(ConnUsb, FlagUsb | FlagWlan, true, 77, L"en", L"gb"));
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        // A click on the link's text, as the user makes it.
        HWND link = d.Item(IDC_SUPPORT_LINK);
        RECT rect{};
        GetClientRect(link, &rect);
        POINT at{-1, -1};
        for (LONG y = 0; y < rect.bottom && at.x < 0; y += 2) {
            for (LONG x = 0; x < rect.right && at.x < 0; x += 4) {
                LHITTESTINFO hit{};
                hit.pt = {x, y};
                if (SendMessageW(link, LM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)))
                    at = hit.pt;
            }
        }
        // If no point of the client area is over link text, the callback stops here instead of
        // clicking at -1, -1.
        ASSERT_GE(at.x, 0) << "no link text in the control";
        d.MouseDown(IDC_SUPPORT_LINK, at);
        d.MouseUp(IDC_SUPPORT_LINK, at);
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), IDOK);
    ASSERT_EQ(launcher.Executions().size(), 1u);
    EXPECT_EQ(launcher.Executions()[0].verb, L"open");
    EXPECT_EQ(launcher.Executions()[0].file, L"https://support.qorvane.com/g/d/f2f4/77/en/gb/");
    EXPECT_EQ(launcher.Executions()[0].show, SW_SHOWNORMAL);
}

// m_bRestart is false before the page shows and true once it is up with Now checked. Later clears
// it and a later Now sets it again. Finish runs the restart command once, without waiting and
// without a window, only if Now is checked at that moment.
TEST_F(ClosingPagesTest, FinishOnTheRestartPageRestartsOnlyWhenTheUserSaysNow)
{
    const struct {
        const char* what;
        std::vector<int> clicks;
        bool restarts;
    } cases[] = {
        {"as it comes up", {}, true},
        {"later", {IDC_RESTART_LATER}, false},
        {"later, then now", {IDC_RESTART_LATER, IDC_RESTART_NOW}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRunner runner;
        CRestartComputerDlg page(Model(FlagUsb));
        EXPECT_FALSE(page.m_bRestart);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_RESTART_HEADER), kInstallerTitle);
            EXPECT_EQ(FontHeight(d.Item(IDC_RESTART_HEADER)), 18);
            EXPECT_EQ(d.Text(IDC_RESTART_TEXT),
                      L"Installation Complete.\nBefore you can use your printer, you must restart the computer.");
            EXPECT_EQ(d.Text(IDC_RESTART_NOW), L"Yes, I want to restart my computer now.");
            EXPECT_EQ(d.Text(IDC_RESTART_LATER), L"No, I will restart my computer later.");
            EXPECT_EQ(d.Checked(IDC_RESTART_NOW), BST_CHECKED);
            EXPECT_TRUE(page.m_bRestart);
            EXPECT_EQ(d.Text(IDC_NEXT), L"Finish");
            EXPECT_FALSE(d.Enabled(IDC_BACK));
            EXPECT_FALSE(d.Enabled(IDC_WIZARD_CANCEL));
            if (c.clicks.empty())
                CapturePage(d.Dialog(), L"restart");
            for (int id : c.clicks)
                d.Click(id);
            // Choosing an option runs nothing; the restart waits for Finish.
            EXPECT_TRUE(runner.Runs().empty());
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(page.DoModal(), IDOK);
        if (c.restarts) {
            ASSERT_EQ(runner.Runs().size(), 1u);
            EXPECT_EQ(runner.Runs()[0].commandLine, L"shutdown /r /t 0");
            EXPECT_EQ(runner.Runs()[0].waitMilliseconds, 0u);
            EXPECT_FALSE(runner.Runs()[0].showWindow);
        } else {
            EXPECT_TRUE(runner.Runs().empty());
        }
    }
}
