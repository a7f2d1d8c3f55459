// The USB cable and Bluetooth pages and the pairing guide's way to the browser, driven as real
// dialogs with a recording shell.
#include "BluetoothAfter.h"
#include "BluetoothStepDlg.h"
#include "UsbCableDlg.h"
#include "resource.h"

#include "PageTestSupport.h"

namespace {
using LocalPagesTest = PageTest;

// A Bluetooth-capable model record; its nation "GER" is the language folder that the old-style
// help path takes in the pairing guide test, and `lcd` picks which front-panel wording the
// checklist shows.
DeviceRecord BluetoothModel(int32_t lcd = 0)
{
    DeviceRecord record;
    record.strModel = L"ZY-376HAE";
    record.wConnectionFlags = FlagUsb | FlagBluetooth;
    record.nLcd = lcd;
    record.strNation = L"GER";
    return record;
}

using Events = std::vector<std::wstring>;
}  // namespace

// The page is built from the model name alone and can only be left forward: Back is disabled and
// ignored, and Next ends the modal loop with kEndNext.
TEST_F(LocalPagesTest, TheUsbCablePageAsksForTheCableAndOffersNoWayBack)
{
    CUsbCableDlg page(L"ZY-376HAE");
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), kInstallerTitle);
        EXPECT_EQ(d.Text(IDC_USB_HEADER), L"Connect the machine");
        // Both titles have the page's one title font.
        EXPECT_EQ(d.Text(IDC_USB_PLUG_IN), L"Plug in the USB cable:");
        EXPECT_EQ(FontHeight(d.Item(IDC_USB_HEADER)), 18);
        EXPECT_EQ(FontHeight(d.Item(IDC_USB_PLUG_IN)), 18);
        EXPECT_EQ(d.Text(IDC_USB_STEPS), L"1. Connect the USB cable to the PC and the machine directly.\n2. Turn the "
                                         L"machine on.\n3. Click 'Next' to continue with the installation.");
        EXPECT_FALSE(d.Enabled(IDC_BACK));
        // Back has no handler: even a command from it leaves the page open.
        d.Command(IDC_BACK);
        // Still visible after the Back command, so the page did not end.
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        CapturePage(d.Dialog(), L"usb-cable");
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
}

TEST_F(LocalPagesTest, TheBluetoothChecklistNamesTheFrontPanelsWayAndWaitsForTheConfirmation)
{
    const wchar_t button[] = L"2. Press the Bluetooth button on the printer to turn the printer's Bluetooth function on.";
    const wchar_t menu[] = L"2. Press the Menu button on the printer to turn the printer's Bluetooth function on.";
    // Only lcd 1 and 2 give the Menu wording; 0, 3 and an unlisted value such as -1 all fall back
    // to the Bluetooth button wording.
    const struct {
        int32_t lcd;
        const wchar_t* step;
    } cases[] = {{0, button}, {1, menu}, {2, menu}, {3, button}, {-1, button}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lcd);
        CBluetoothStepDlg page(BluetoothModel(c.lcd));
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_BT_STEP_HEADER), L"Bluetooth Connection");
            EXPECT_EQ(FontHeight(d.Item(IDC_BT_STEP_HEADER)), 18);
            EXPECT_EQ(d.Text(IDC_BT_STEP_PRINTER), c.step);
            EXPECT_EQ(d.Text(IDC_BT_STEP_NOTE),
                      L"<Note>\nThe installer will search for the printer. If the printer has not been detected, "
                      L"cancel the search, and then follow the on-screen instructions to finish the installation.");
            EXPECT_EQ(d.Text(IDC_CONFIRMED), L"Yes, confirmed.");
            // Next follows the confirmation box: each click toggles it, so after three clicks the
            // box is checked and Next is on again.
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            d.Click(IDC_CONFIRMED);
            EXPECT_TRUE(d.Enabled(IDC_NEXT));
            d.Click(IDC_CONFIRMED);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            d.Click(IDC_CONFIRMED);
            if (c.lcd == 0)
                CapturePage(d.Dialog(), L"bluetooth-step");
            // The lcd 3 case leaves by Back while Next is enabled, proving Back ends the page with
            // kEndBack instead of being ignored as on the other pages.
            d.Click(c.lcd == 3 ? IDC_BACK : IDC_NEXT);
        });
        EXPECT_EQ(page.DoModal(), c.lcd == 3 ? kEndBack : kEndNext);
    }
}

TEST_F(LocalPagesTest, AfterBluetoothNextGoesOnAndTheSerialButtonAsksForTheLocalPort)
{
    // Each button ends the page with its own result, and neither one touches the recording shell.
    for (int button : {IDC_NEXT, IDC_BT_AFTER_SERIAL_INSTALLER}) {
        SCOPED_TRACE(button);
        RecordingLauncher launcher;
        CBluetoothAfter page(BluetoothModel(), L"C:\\setup\\", L"C:\\setup\\Setup.ini");
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), kInstallerTitle);
            EXPECT_EQ(d.Text(IDC_BT_AFTER_HEADER), L"Bluetooth Connection");
            // Unlike the 18-high titles of the cable and checklist pages, this header keeps the
            // dialog's own font height.
            EXPECT_EQ(FontHeight(d.Item(IDC_BT_AFTER_HEADER)), FontHeight(d.Dialog()));
            EXPECT_EQ(d.Text(IDC_BT_AFTER_FOUND), L"If a screen indicating that the printer was found appears:");
            EXPECT_EQ(d.Text(IDC_BT_AFTER_SHOW_GUIDE), L"Click here for pairing guidance.");
            EXPECT_EQ(d.Text(IDC_BT_AFTER_SERIAL_INSTALLER), L"Starting the serial port installer");
            // Back is off, and ignored.
            EXPECT_FALSE(d.Enabled(IDC_BACK));
            d.Command(IDC_BACK);
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            if (button == IDC_NEXT)
                CapturePage(d.Dialog(), L"bluetooth-after");
            d.Click(button);
        });
        EXPECT_EQ(page.DoModal(), button == IDC_NEXT ? kEndNext : kEndLocalPortInstaller);
        EXPECT_TRUE(launcher.Events().empty());
    }
}

// SetOldStyleHelpPath=1 puts the guide under the record's nation folder, for example
// Driver\Help\GER\Help; the value 2 or a Setup.ini without the key gives Driver\Help directly.
TEST_F(LocalPagesTest, ThePairingGuideLiesInTheHelpFolderOrInItsLanguageFolder)
{
    TempFolder folder;
    const std::wstring installer = folder.Path() + L"\\";
    const struct {
        const char* setup;  // setup.ini's text
        std::wstring guide;
    } cases[] = {
        {"[FilePath]\r\nSetOldStyleHelpPath=1\r\n", installer + L"Driver\\Help\\GER\\Help\\InstallGuide_Bluetooth.html"},
        {"[FilePath]\r\nSetOldStyleHelpPath=2\r\n", installer + L"Driver\\Help\\InstallGuide_Bluetooth.html"},
        {"[Select]\r\nShowEULA=ON\r\n", installer + L"Driver\\Help\\InstallGuide_Bluetooth.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        WriteText(folder / L"Setup.ini", c.setup);
        RecordingLauncher launcher;
        // With an unreadable window count no existing browser can be reused, so every case follows
        // the same new-browser event sequence and only the path differs.
        launcher.script.countReadable = false;
        CBluetoothAfter page(BluetoothModel(), installer, folder / L"Setup.ini");
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            d.Click(IDC_BT_AFTER_SHOW_GUIDE);
            // Opening the guide leaves the page open, and the path is kept for GuidePath after the
            // dialog ends.
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(page.DoModal(), kEndNext);
        EXPECT_EQ(page.GuidePath(), c.guide);
        EXPECT_EQ(launcher.Events(), (Events{L"list", L"new", L"navigate new " + c.guide + L" 0", L"show new",
                                             L"release new"}));
    }
}

// ShowInBrowser walks the shell windows from the highest index down and takes the first whose
// program name contains IEXPLORE in capitals.
TEST_F(LocalPagesTest, TheGuideOpensInATabOfAnOpenBrowserOrElseInANewOne)
{
    const std::wstring ie = L"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE";
    const std::wstring guide = L"C:\\setup\\Driver\\Help\\InstallGuide_Bluetooth.html";
    using Windows = std::vector<std::optional<std::wstring>>;
    // In the first case window 3 matches at once, so windows 0 to 2 are never asked. In the
    // second, window 2 is named and released, window 1 has no program, and window 0 is taken. An
    // existing window is navigated with 2048, a new browser with 0.
    const struct {
        const char* what;
        RecordingLauncher::Script script;
        Events events;
    } cases[] = {
        {"the most recent browser window takes a new tab",
         {.windows = {ie, std::nullopt, L"C:\\other\\browser.exe", ie}},
         {L"list", L"window 3", L"name 3", L"navigate 3 " + guide + L" 2048", L"show 3", L"release 3"}},
        {"other windows are passed and released",
         {.windows = {ie, std::nullopt, L"C:\\other\\browser.exe"}},
         {L"list", L"window 2", L"name 2", L"release 2", L"window 1", L"window 0", L"name 0",
          L"navigate 0 " + guide + L" 2048", L"show 0", L"release 0"}},
        {"the program name must hold IEXPLORE in capitals",
         {.windows = {L"c:\\program files\\internet explorer\\iexplore.exe"}},
         {L"list", L"window 0", L"name 0", L"release 0", L"new", L"navigate new " + guide + L" 0", L"show new",
          L"release new"}},
        {"no shell window", {.windows = {}}, {L"list", L"new", L"navigate new " + guide + L" 0", L"show new", L"release new"}},
        {"a count that cannot be read", {.countReadable = false, .windows = Windows{ie}},
         {L"list", L"new", L"navigate new " + guide + L" 0", L"show new", L"release new"}},
        {"a refused navigation quits the browser", {.windows = {ie}, .navigationSucceeds = false},
         {L"list", L"window 0", L"name 0", L"navigate 0 " + guide + L" 2048", L"quit 0", L"release 0"}},
        {"no window list, nothing more", {.windowListOpens = false, .windows = {ie}}, {L"list"}},
        {"no new browser, nothing more", {.windows = {}, .newBrowserStarts = false}, {L"list", L"new"}},
    };
    // A refused navigation quits that window before releasing it. If the list or the new browser
    // fails to open, nothing more is recorded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingLauncher launcher;
        launcher.script = c.script;
        ShowInBrowser(guide);
        EXPECT_EQ(launcher.Events(), c.events);
        // The guide is only ever shown through the shell's browser objects; no program is executed
        // directly.
        EXPECT_TRUE(launcher.Executions().empty());
    }
}
