// The installer flow end to end with its real pages: the USB, Bluetooth and local-port paths, the
// silent installations, quitting, the language choice, the restart decision and the flow's own
// messages.
#include "FlowFixture.h"

#include "LogFile.h"
#include "SystemPaths.h"

#include "classlib/Wnd.h"

namespace {

using InstallerFlowTest = FlowTest;

// The tail of the driver command for a local-port installation of the Bluetooth-capable model.
// Each case appends the port and a colon, so choosing COM4 gives a command ending in
// USBPORT=COM4:.
const std::wstring kZyLocalPort = L" DRIVERNAME=\"Qorvane ZY-376HAE\" USBPORT=";
// The text is compared whole against the box the storage-mode switch shows. Any change to the
// program's wording must be made here too.
const std::wstring kStorageModeMessage =
    L"Switching ZQ-410D to a mode that can be used with Lumetta Editor temporarily.\nTo switch to the mode that can "
    L"be used with Lumetta Editor permanently,  press and hold down the Vantile button on ZQ-410D until the green "
    L"Vantile lamp goes off.";

// The library is loaded as a data file, so none of its code runs; the test only needs its string
// table. The static keeps the first call's handle for the whole process, including a null one if
// that first load failed.
HMODULE GermanModule()
{
    static const HMODULE module =
        LoadLibraryExW((ProgramFolder() + L"\\GER.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

// The agreement page, whose header tells the language the pages come in; Cancel ends the
// installation without a question.
PageAnswer AgreementIn(bool german)
{
    // german is captured by value, because the answer runs long after AgreementIn has returned.
    return {IDD_EULA, [german](DialogDriver& d) {
                const std::wstring english = L"License Agreement";
                // The German header is read from the library under the same id the program uses.
                // The test therefore follows the library's own wording rather than a copied
                // literal.
                const std::wstring expected = german ? LoadResourceString(IDS_LICENSE_AGREEMENT, GermanModule()) : english;
                // This guards against a hollow pass. Without it, a library that failed to load or
                // lacks the string would give an empty expectation, and an empty header would
                // match it.
                EXPECT_FALSE(expected.empty());
                EXPECT_EQ(d.Text(IDC_EULA_HEADER), expected);
                // Cancel on the agreement ends the run without the quit question, so the cases
                // that use this answer give no box answers.
                d.Click(IDC_WIZARD_CANCEL);
            }};
}

}  // namespace

// Each case gives, in order: its name, the command line, a preparation run before the start (or
// nullptr), the page answers, the answers to message boxes, and the outcome. The outcome lists the
// commands run in order, the messages shown, and the exit code; nullopt means no code is written.
TEST_F(InstallerFlowTest, TheLocalPathsFromTheCommandLineOrThePages)
{
    // The USB commands are the driver command followed by the model's identifiers. The
    // Bluetooth-capable model also runs the IPP-over-USB command first, as its outcomes show.
    const std::wstring zyUsb = kDriverCommand + kZyUsbIds;
    const std::wstring zqUsb = kDriverCommand + kZqUsbIds;
    // The first case names the model on the command line, so the agreement and model pages never
    // appear and the flow opens on the connection page.
    RunCases({
        {"a listed model from the command line: no agreement, no model page; USB",
         L"ZY-376HAE",
         nullptr,
         {ChooseConnectionKind(IDC_RADIO_USB), Next(IDD_USB_CABLE), Finish()},
         {},
         {{kIppCommand, zyUsb}, {}, 0}},
        {"a USB-only model: no connection page; the storage-mode switch after the cable",
         L"",
         [] { SetEnvironmentVariableW(L"QVDUVELIN_VOLUME", L"E:\\"); },
         {Agree(), ChooseModel(L"ZQ-410D"), Next(IDD_USB_CABLE), Finish()},
         {},
         {{zqUsb}, {kStorageModeMessage}, 0}},
        {"the default model of the setup file",
         L"",
         [this] {
             // With both the agreement and the model page turned off in the setup file, the
             // default model decides, and the flow opens directly on the cable page.
             Set(L"Select", L"ShowEULA", L"OFF");
             Set(L"Select", L"ShowModelDlg", L"OFF");
             Set(L"Select", L"ModelDefault", L"ZQ-410D");
         },
         {Next(IDD_USB_CABLE), Finish()},
         {},
         {{zqUsb}, {}, 0}},
        {"Bluetooth: the pairing wizard after the driver",
         L"",
         nullptr,
         {Agree(), ChooseModel(L"ZY-376HAE"), ChooseConnectionKind(IDC_RADIO_BLUETOOTH),
          ConfirmAndNext(IDD_BLUETOOTH_STEP), Next(IDD_BLUETOOTH_AFTER), Finish()},
         {},
         {{kIppCommand, zyUsb, L"DevicePairingWizard.exe"}, {}, 0}},
        {"Bluetooth, then the serial port installer's three pages",
         L"ZY-376HAE",
         nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP),
          Press(IDD_BLUETOOTH_AFTER, IDC_BT_AFTER_SERIAL_INSTALLER), ChoosePort(L"COM4"), Next(IDD_SERIAL_CONFIRM),
          Next(IDD_SERIAL_INSTALL), Finish()},
         {},
         {{kIppCommand, zyUsb, L"DevicePairingWizard.exe", kIppCommand, kDriverCommand + kZyLocalPort + L"COM4:"},
          {},
          0}},
        {"Back on the port page after Bluetooth returns to the after page",
         L"ZY-376HAE",
         nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP),
          Press(IDD_BLUETOOTH_AFTER, IDC_BT_AFTER_SERIAL_INSTALLER), Press(IDD_SERIAL_SELECT, IDC_BACK),
          Next(IDD_BLUETOOTH_AFTER), Finish()},
         {},
         {{kIppCommand, zyUsb, L"DevicePairingWizard.exe"}, {}, 0}},
        {"Back on the Bluetooth checklist returns to the connection page",
         L"ZY-376HAE",
         nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), Press(IDD_BLUETOOTH_STEP, IDC_BACK),
          CancelAndYes(IDD_CONNECTION_TYPE)},
         {IDYES},
         {{}, {kQuitQuestion}}},
        {"Ctrl and Alt on the model page of a Bluetooth model: the local-port pages",
         L"",
         nullptr,
         {Agree(), ChooseModel(L"ZY-376HAE", true), ChoosePort(L"COM3"), Next(IDD_SERIAL_CONFIRM),
          Next(IDD_SERIAL_INSTALL), Finish()},
         {},
         {{kIppCommand, kDriverCommand + kZyLocalPort + L"COM3:"}, {}, 0}},
        {"Back on the port page returns to the model page",
         L"",
         nullptr,
         {Agree(), ChooseModel(L"ZY-376HAE", true), Press(IDD_SERIAL_SELECT, IDC_BACK), ChooseModel(L"ZY-376HAE"),
          CancelAndYes(IDD_CONNECTION_TYPE)},
         {IDYES},
         {{}, {kQuitQuestion}}},
        {"Ctrl and Alt for a model without Bluetooth: the usual choice",
         L"",
         nullptr,
         {Agree(), ChooseModel(L"ZQ-410D", true), Next(IDD_USB_CABLE), Finish()},
         {},
         {{zqUsb}, {}, 0}},
        {"-SPP: the local-port pages at once",
         L"ZY-376HAE -SPP",
         nullptr,
         {ChoosePort(L"COM3"), Next(IDD_SERIAL_CONFIRM), Next(IDD_SERIAL_INSTALL), Finish()},
         {},
         {{kIppCommand, kDriverCommand + kZyLocalPort + L"COM3:"}, {}, 0}},
        {"silent USB: no window, and nothing after the driver",
         L"ZY-376HAE -SILENT",
         nullptr,
         {},
         {},
         {{kIppCommand, zyUsb}, {}, std::nullopt}},
        {"silent local port: no window",
         L"ZQ-410D -SILENT -LOCALPORT=com5",
         nullptr,
         {},
         {},
         {{kDriverCommand + L" DRIVERNAME=\"Qorvane ZQ-410D\" USBPORT=com5:"}, {}, 0}},
        {"silent for a connection the model lacks: the wizard instead",
         L"ZQ-410D -SILENT -IPADDRESS=10.0.0.7",
         nullptr,
         {Next(IDD_USB_CABLE), Finish()},
         {},
         {{zqUsb}, {}, 0}},
        {"a model the language does not list: the options are ignored",
         L"ZX-1 -SPP",
         nullptr,
         {Agree(), ChooseModel(L"ZY-376HAE"), ChooseConnectionKind(IDC_RADIO_USB), Next(IDD_USB_CABLE), Finish()},
         {},
         {{kIppCommand, zyUsb}, {}, 0}},
    });
}

// Yes to the quit question ends the installation on every page: no further page, no finish, no
// exit code, no message after it.
TEST_F(InstallerFlowTest, QuittingEndsTheInstallationOnEveryPage)
{
    // kDriverCommand plus kZyUsbIds is the USB driver command of the Bluetooth-capable model. It
    // is already run when the cable page or the Bluetooth after page is reached.
    const std::wstring zyUsb = kDriverCommand + kZyUsbIds;
    // One IDYES for the single quit question each of these cases asks.
    const std::vector<int> yes{IDYES};
    // The agreement's Cancel and the model list's Cancel end the run without any question, so
    // those two cases give no box answers and expect no message.
    RunCases({
        {"the agreement's Cancel, without a question", L"", nullptr, {Press(IDD_EULA, IDC_WIZARD_CANCEL)}, {},
         {{}, {}}},
        {"the agreement's Esc", L"", nullptr, {EscAndYes(IDD_EULA)}, yes, {{}, {kQuitQuestion}}},
        {"the model list's Cancel", L"", nullptr, {Agree(), Press(IDD_MAIN_DEVICE, IDC_MODEL_CANCEL)}, {}, {{}, {}}},
        {"the connection page's Esc", L"ZY-376HAE", nullptr, {EscAndYes(IDD_CONNECTION_TYPE)}, yes,
         {{}, {kQuitQuestion}}},
        {"the USB cable page, after the driver", L"ZY-376HAE", nullptr,
         {ChooseConnectionKind(IDC_RADIO_USB), CancelAndYes(IDD_USB_CABLE)}, yes,
         {{kIppCommand, zyUsb}, {kQuitQuestion}}},
        {"the Bluetooth checklist", L"ZY-376HAE", nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), EscAndYes(IDD_BLUETOOTH_STEP)}, yes, {{}, {kQuitQuestion}}},
        {"the Bluetooth after page's Esc", L"ZY-376HAE", nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP),
          EscAndYes(IDD_BLUETOOTH_AFTER)},
         yes, {{kIppCommand, zyUsb, L"DevicePairingWizard.exe"}, {kQuitQuestion}}},
        {"the Bluetooth after page's Cancel", L"ZY-376HAE", nullptr,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP),
          CancelAndYes(IDD_BLUETOOTH_AFTER)},
         yes, {{kIppCommand, zyUsb, L"DevicePairingWizard.exe"}, {kQuitQuestion}}},
        {"the port page", L"ZY-376HAE -SPP", nullptr, {EscAndYes(IDD_SERIAL_SELECT)}, yes, {{}, {kQuitQuestion}}},
        {"the confirm page, before the driver", L"ZY-376HAE -SPP", nullptr,
         {ChoosePort(L"COM3"), CancelAndYes(IDD_SERIAL_CONFIRM)}, yes, {{}, {kQuitQuestion}}},
        {"the progress page, after the driver", L"ZY-376HAE -SPP", nullptr,
         {ChoosePort(L"COM3"), Next(IDD_SERIAL_CONFIRM), EscAndYes(IDD_SERIAL_INSTALL)}, yes,
         {{kIppCommand, kDriverCommand + kZyLocalPort + L"COM3:"}, {kQuitQuestion}}},
    });
}

// A missing IPP-over-USB package ends the installation on every path right after its message:
// no driver, no further page, no storage-mode switch, no registry value.
TEST_F(InstallerFlowTest, AMissingIppPackageEndsTheInstallation)
{
    // The preparation deletes the package before the run. ASSERT_TRUE inside this lambda returns
    // only from the lambda, so a failed delete is reported while the case still runs.
    const auto withoutIpp = [this] {
        ASSERT_TRUE(DeleteFileW((m_folder / L"Driver\\Qorvane IPP over USB.msi").c_str()));
        // The switch would show its message, were the USB path to go on.
        Set(L"ZY-376HAE", L"Vantile", L"1");
        SetEnvironmentVariableW(L"QVDUVELIN_VOLUME", L"E:\\");
    };
    // No command at all, and one message: the package's path under the installer's folder,
    // followed by "was not found." No exit code is given, since the installation ended.
    const FlowOutcome ended{{}, {Folder() + L"Driver\\Qorvane IPP over USB.msi was not found."}};
    // Every path that would install the package is covered, with and without windows. The -SILENT
    // -LOCALPORT case ends the same way as the page-driven local port.
    RunCases({
        {"USB", L"ZY-376HAE", withoutIpp, {ChooseConnectionKind(IDC_RADIO_USB)}, {}, ended},
        {"the local port, -SPP", L"ZY-376HAE -SPP", withoutIpp, {ChoosePort(L"COM3"), Next(IDD_SERIAL_CONFIRM)}, {},
         ended},
        {"the local port from the model page", L"", withoutIpp,
         {Agree(), ChooseModel(L"ZY-376HAE", true), ChoosePort(L"COM4"), Next(IDD_SERIAL_CONFIRM)}, {}, ended},
        {"Bluetooth", L"ZY-376HAE", withoutIpp,
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP)}, {}, ended},
        {"silent USB", L"ZY-376HAE -SILENT", withoutIpp, {}, {}, ended},
        {"silent local port", L"ZY-376HAE -SILENT -LOCALPORT=COM3", withoutIpp, {}, {}, ended},
    });
}

// The model's identifiers from the setup file go between quotes in the driver's command: one that
// would leave them installs nothing, not even the IPP-over-USB package, and shows which and why.
TEST_F(InstallerFlowTest, AnIdentifierThatWouldLeaveItsQuotesInstallsNothing)
{
    // These sample identifiers are valid on their own; each case spoils one of them by appending
    // something.
    const std::wstring pnpId = L"USBPRINT\\QorvaneZY-376HAE8B2D";
    const std::wstring hardwareId = L"VID_1F3A&PID_2041";
    // A quote followed by a new property. Placed inside the driver's quoted value, it would close
    // that value early and add a property of its own.
    const std::wstring breakOut = L"\" EVIL=\"1";
    // This returns a preparation that writes the value under the model's section of the setup
    // file. value is copied into the inner lambda because the preparation runs after setting
    // returns; key always points to a string literal.
    const auto setting = [this](const wchar_t* key, std::wstring value) {
        return [this, key, value] { Set(L"ZY-376HAE", key, value.c_str()); };
    };
    // A refused value runs no command at all, not even the IPP-over-USB package. The one message
    // names the property as the command spells it (PNPID, HARDWAREID) and shows the offending
    // value.
    const auto refused = [](const wchar_t* property, const std::wstring& value) {
        return FlowOutcome{{}, {RefusedValueMessage(property, value)}};
    };
    // A final backslash is refused as well as a quote. Directly before the closing quote, it would
    // be read on the command line as an escaped quote, and the value would run on.
    RunCases({
        {"silent, PnPID with a quote", L"ZY-376HAE -SILENT", setting(L"PnPID", pnpId + breakOut), {}, {},
         refused(L"PNPID", pnpId + breakOut)},
        {"silent, PnPID ending in a backslash", L"ZY-376HAE -SILENT", setting(L"PnPID", pnpId + L"\\"), {}, {},
         refused(L"PNPID", pnpId + L"\\")},
        {"silent, VendorID&ProductID with a quote", L"ZY-376HAE -SILENT",
         setting(L"VendorID&ProductID", hardwareId + breakOut), {}, {}, refused(L"HARDWAREID", hardwareId + breakOut)},
        {"silent, VendorID&ProductID ending in a backslash", L"ZY-376HAE -SILENT",
         setting(L"VendorID&ProductID", hardwareId + L"\\"), {}, {}, refused(L"HARDWAREID", hardwareId + L"\\")},
        {"USB: no cable page", L"ZY-376HAE", setting(L"PnPID", pnpId + breakOut),
         {ChooseConnectionKind(IDC_RADIO_USB)}, {}, refused(L"PNPID", pnpId + breakOut)},
        {"Bluetooth: no pairing wizard, no after page", L"ZY-376HAE", setting(L"VendorID&ProductID", hardwareId + L"\\"),
         {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP)}, {},
         refused(L"HARDWAREID", hardwareId + L"\\")},
    });
}

// A 32-bit installer on 64-bit Windows sees the 32-bit system folder, which has no pairing wizard:
// it names the wizard by its path in the 64-bit one. Elsewhere the runner takes it from the system
// folder.
TEST_F(InstallerFlowTest, ThePairingWizardComesFromThe64BitSystemFolder)
{
    // GetWindowsDirectoryW returns 0 on failure; the assert stops the test before an empty path
    // could build the expected one.
    wchar_t windows[MAX_PATH] = {};
    ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    // Sysnative is the alias through which a 32-bit process on 64-bit Windows reaches the 64-bit
    // system folder.
    const std::wstring sysnative = std::wstring(windows) + L"\\Sysnative\\DevicePairingWizard.exe";
    // For each case: its trace label, the WOW64 answer to install, the third command line
    // expected, and the program path the runner should resolve from that line.
    const struct {
        const char* what;
        bool wow64;
        std::wstring command;
        std::wstring program;
    } cases[] = {
        {"a 32-bit installer on 64-bit Windows", true, L"\"" + sysnative + L"\"", sysnative},
        {"otherwise", false, L"DevicePairingWizard.exe", GetSystemFolder() + L"\\DevicePairingWizard.exe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh installer folder, so the first case's files and records
        // cannot reach the second.
        ResetFolder();
        // SetWow64Answer returns the answer it replaces. That answer is put back right after the
        // run and before any assert, so an early return cannot leave the faked answer for later
        // tests.
        const Wow64Answer system = SetWow64Answer([&c] { return c.wow64; });
        RunFlow(L"ZY-376HAE", {ChooseConnectionKind(IDC_RADIO_BLUETOOTH), ConfirmAndNext(IDD_BLUETOOTH_STEP),
                               Next(IDD_BLUETOOTH_AFTER), Finish()});
        SetWow64Answer(system);
        // The commands run are the IPP package, the USB driver and then the pairing wizard. Its
        // command is quoted as a full path only in the WOW64 case.
        ExpectOutcome({{kIppCommand, kDriverCommand + kZyUsbIds, c.command}, {}, 0});
        // The program the runner starts for it.
        ASSERT_EQ(m_commands.Lines().size(), 3u);
        EXPECT_EQ(ProgramPathOfCommand(m_commands.Lines()[2]), c.program);
    }
}

// Most cases expect an empty outcome: no command and no message. Each ends on the agreement's
// Cancel, and only the language of that page is checked.
TEST_F(InstallerFlowTest, TheLanguageComesFromTheMarkerFileThePageOrTheDefault)
{
    // Each installation ends on the agreement page, whose language shows the choice.
    const auto marker = [this](const wchar_t* name) {
        // DBL_CLICKED lets a marker file choose the language without the page; when no marker is
        // taken, the language page appears. The German library is put beside the program so that
        // German can load.
        return [this, name] {
            WithGermanLibrary();
            Set(L"Select", L"ShowLanguageDlg", L"DBL_CLICKED");
            // nullptr means no marker. A marker is an empty file in the installer's folder, named
            // like ___GER___.
            if (name)
                WriteText(m_folder / name, "");
        };
    };
    RunCases({
        {"a marker of a listed language", L"", marker(L"___GER___"), {AgreementIn(true)}, {}, {}},
        {"a marker of a language not listed: the default", L"",
         [&] {
             // Calls the preparation that marker returns, then adds a default language. A marker
             // that is not listed falls back to that default instead of English.
             marker(L"___FRA___")();
             Set(L"Select", L"LangDefault", L"GER");
         },
         {AgreementIn(true)}, {}, {}},
        {"a marker of a language not listed, English by default", L"", marker(L"___FRA___"), {AgreementIn(false)}, {},
         {}},
        {"no marker: the language page", L"", marker(nullptr),
         {ChooseLanguage(L"German"), AgreementIn(true)}, {}, {}},
        {"a marker in lower case is none", L"", marker(L"___ger___"),
         {ChooseLanguage(L"English(United States)"), AgreementIn(false)}, {}, {}},
        {"a marker with an extension is none", L"", marker(L"___GER___.txt"),
         {ChooseLanguage(L"German"), AgreementIn(true)}, {}, {}},
        {"a folder is no marker", L"",
         [&] {
             // A directory named exactly like a listed marker does not count: the language page
             // appears as it does with no marker.
             marker(nullptr)();
             CreateDirectoryW((m_folder / L"___GER___").c_str(), nullptr);
         },
         {ChooseLanguage(L"German"), AgreementIn(true)}, {}, {}},
        {"the page asked for, marker or not", L"",
         [&] {
             // ON shows the language page even though a valid marker is present, and the page's
             // choice wins over the marker.
             marker(L"___GER___")();
             Set(L"Select", L"ShowLanguageDlg", L"ON");
         },
         {ChooseLanguage(L"English(United States)"), AgreementIn(false)}, {}, {}},
        {"the language page cancelled", L"", marker(nullptr), {Press(IDD_SELECT_LANGUAGE, IDC_LANGUAGE_CANCEL)}, {},
         {}},
        {"the default language", L"",
         [this] {
             // With no marker and no page, the default language alone picks German.
             WithGermanLibrary();
             Set(L"Select", L"LangDefault", L"GER");
         },
         {AgreementIn(true)}, {}, {}},
        {"a language whose library is missing: the program's own English", L"",
         [this] {
             // FRA is listed with a model, but no FRA library exists beside the program. The pages
             // then come from the program's own English resources instead of failing.
             Set(L"Nation", L"FRA", L"French");
             Set(L"FRA", L"Model", L"ZQ-410D");
             Set(L"Select", L"LangDefault", L"FRA");
         },
         {AgreementIn(false)}, {}, {}},
        {"a default language not listed", L"", [this] { Set(L"Select", L"LangDefault", L"SPA"); }, {}, {},
         {{}, {L"Not found naction Language:SPA"}}},
        {"no language asked for: no model list", L"", [this] { Set(L"Select", L"ShowLanguageDlg", L"off"); },
         {Agree()}, {}, {{}, {L"Did not find a list of devices corresponding to the "}}},
    });
}

// German chosen on the language page (which comes in English): every later page from the German
// library, and the support link of the finish page for the German language and country.
TEST_F(InstallerFlowTest, TheGermanLibraryServesThePagesOfTheWholeInstallation)
{
    WithGermanLibrary();
    Set(L"Select", L"ShowLanguageDlg", L"ON");
    const auto titled = [](UINT title, bool german, PageAnswer answer) {
        const std::wstring expected = LoadResourceString(title, german ? GermanModule() : StartModule());
        EXPECT_FALSE(expected.empty());
        return PageAnswer{answer.templateId, [expected, answer](DialogDriver& d) {
                              EXPECT_EQ(d.Caption(), expected) << TemplateOf(d.Dialog());
                              answer.act(d);
                          }};
    };
    ASSERT_NE(LoadResourceString(IDS_INSTALLER_TITLE, GermanModule()), kInstallerTitle);
    RunFlow(L"", {titled(IDS_INSTALLER_TITLE, false, ChooseLanguage(L"German")),
                  titled(IDS_INSTALLER_TITLE, true, Agree()), titled(IDS_DRIVER_SETUP, true, ChooseModel(L"ZU-866A")),
                  titled(IDS_INSTALLER_TITLE, true, ChooseConnectionKind(IDC_RADIO_USB)),
                  titled(IDS_INSTALLER_TITLE, true, Next(IDD_USB_CABLE)),
                  titled(IDS_INSTALLER_TITLE, true, {IDD_INSTALL_FINISH, [](DialogDriver& d) {
                                                         EXPECT_NE(d.Text(IDC_SUPPORT_LINK).find(L"/g/d/f2f4/866/de/de/\""),
                                                                   std::wstring::npos);
                                                         d.Click(IDC_NEXT);
                                                     }})});
    ExpectOutcome({{kDriverCommand + L" PNPID=\"USBPRINT\\QorvaneZU-866A5C1F\" HARDWAREID=\"VID_1F3A&PID_20A1\""},
                   {},
                   0});
}

TEST_F(InstallerFlowTest, TheRestartDecisionByVersionAndTheExitCode)
{
    const std::wstring zqUsb = kDriverCommand + kZqUsbIds;
    // version is captured as a literal pointer, and the preparation runs later, inside RunCases.
    const auto installed = [this](const char* version) { return [this, version] { Installed(L"Qorvane ZQ-410D", version); }; };
    // The sample driver package is version 1.0.1.0.
    RunCases({
        {"a higher version: the restart page, restarting now", L"", installed("1.0.0.5"),
         {Agree(), ChooseModel(L"ZQ-410D"), Next(IDD_USB_CABLE), Restart(true)}, {},
         {{zqUsb, L"shutdown /r /t 0"}, {}, 0}},
        {"a higher version, restarting later", L"", installed("1.0.0.5"),
         {Agree(), ChooseModel(L"ZQ-410D"), Next(IDD_USB_CABLE), Restart(false)}, {}, {{zqUsb}, {}, 0}},
        {"the same version", L"", installed("1.0.1.0"), {Agree(), ChooseModel(L"ZQ-410D"), Next(IDD_USB_CABLE), Finish()},
         {}, {{zqUsb}, {}, 0}},
        {"a version of three pieces", L"", installed("1.0.1"),
         {Agree(), ChooseModel(L"ZQ-410D"), Next(IDD_USB_CABLE), Finish()}, {}, {{zqUsb}, {}, 0}},
        {"started for the model by another program: it restarts, the finish page here", L"ZQ-410D",
         installed("1.0.0.5"), {Next(IDD_USB_CABLE), Finish()}, {}, {{zqUsb}, {}, 1}},
        {"silent, started for the model", L"ZQ-410D -SILENT -LOCALPORT=COM3", installed("1.0.0.5"), {}, {},
         {{kDriverCommand + L" DRIVERNAME=\"Qorvane ZQ-410D\" USBPORT=COM3:"}, {}, 1}},
    });
}

// The checks of the start and of the model's settings each show their message and end the
// installation before any page.
TEST_F(InstallerFlowTest, TheStartsChecksShowTheirMessageAndEnd)
{
    // For each case: its trace label, the command line, a preparation, and the exact text and
    // caption of the single error box expected.
    const struct {
        const char* what;
        std::wstring commandLine;
        std::function<void()> prepare;
        std::wstring text;
        std::wstring caption;
    } cases[] = {
        {"no setup file", L"", [this] { DeleteFileW((m_folder / L"Setup.ini").c_str()); },
         L"Not found setup.ini file.", L"Error Message"},
        {"no languages", L"", [this] { WritePrivateProfileSectionW(L"Nation", L"", (m_folder / L"Setup.ini").c_str()); },
         L"Not found Nation Language list.", L"Error Message"},
        {"the firewall library refuses", L"ZY-376HAE", [] { SetEnvironmentVariableW(L"FENWARK_RESULT", L"5"); },
         L"Excuse function fail.", L"Error Message"},
        {"no firewall library", L"ZY-376HAE", [this] { DeleteFileW((m_folder / L"Fenwark.dll").c_str()); },
         L"Load Fenwark.dll file fail.", L"Error Message"},
        {"no models for the language", L"", [this] { Set(L"US", L"Model", nullptr); },
         L"Did not find a list of devices corresponding to the US", L"Error Message"},
        {"one model and no Driver folder", L"",
         [this] {
             Set(L"US", L"Model", L"ZQ-410D");
             RemoveTree(m_folder / L"Driver");
         },
         L"Setup Start Error.(code 267)", L"Drive Setup"},
        {"a default model not listed", L"",
         [this] {
             Set(L"Select", L"ShowModelDlg", L"OFF");
             Set(L"Select", L"ModelDefault", L"ZX-1");
         },
         L"Not found Model name:ZX-1", L"Error Message"},
        {"no model choice asked for", L"", [this] { Set(L"Select", L"ShowModelDlg", L"on"); },
         L"Not found support connect type of the model.", L"Error Message"},
        {"a driver type of none of the three", L"ZY-376HAE", [this] { Set(L"Select", L"DriverType", L"PCL"); },
         L"Not found installation type of the driver . For example 'GDI'", L"Error Message"},
    };
    // Each case resets the folder first, so one case's deletions or settings never carry into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFolder();
        Set(L"Select", L"ShowEULA", L"OFF");
        c.prepare();
        RunFlow(c.commandLine, {});
        // Exactly one box is expected, so a second message after the first would fail the case as
        // well.
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, c.text);
        EXPECT_EQ(m_boxes.Boxes()[0].caption, c.caption);
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(m_commands.Lines().empty());
        // Ending before any page leaves no setup key behind; only the first registry view is
        // checked.
        EXPECT_FALSE(KeyExists(kSetupRegistryKey, SetupViews().front()));
    }
}

// The firewall lets the installer itself through, by its own path, before the model is chosen.
TEST_F(InstallerFlowTest, TheFirewallIsOpenedForTheProgramBeforeTheModelChoice)
{
    // The firewall library writes each call it receives to this log. The log is read on the model
    // page, after the opening call and before any model is chosen.
    const std::wstring log = m_folder / L"fenwark.log";
    SetEnvironmentVariableW(L"FENWARK_LOG", log.c_str());
    RunFlow(L"", {Agree(), {IDD_MAIN_DEVICE, [&](DialogDriver& d) {
                                // GetModuleFileNameW with nullptr gives the path of the running
                                // executable, which is the program the firewall entry must name.
                                wchar_t path[MAX_PATH] = {};
                                GetModuleFileNameW(nullptr, path, MAX_PATH);
                                // The program's file name with a capital first letter.
                                std::string name = Narrow(path);
                                // The path is cut to its file name. If there were no backslash,
                                // rfind gives npos, npos + 1 wraps to 0, and nothing is erased.
                                name.erase(0, name.rfind('\\') + 1);
                                // Only the first letter is raised, so a file named app.exe is
                                // expected as App.exe.
                                name[0] = static_cast<char>(toupper(name[0]));
                                // The whole log must be this one line, so a second call to the
                                // library would fail the test. The value after -> is the result
                                // the call returned.
                                EXPECT_EQ(ReadLog(log), "WindowsFirewallApplicationOpen path=" + Narrow(path) +
                                                            " name=" + name + " reserved=0 -> 0\r\n");
                                d.Click(IDC_MODEL_CANCEL);
                            }}});
}

// The local-port path with Wine's own msiexec: the sample packages record what they were given.
TEST_F(InstallerFlowTest, ALocalPortInstallationWithTheRealInstaller)
{
    // Uninstalling the sample packages before and after the run keeps an earlier run's
    // installation from changing what the packages record, and leaves nothing behind for the tests
    // that follow.
    UninstallSamplePackages(Folder());
    // Commands go to the real installer instead of only being recorded, so the packages themselves
    // report the properties they received.
    m_commands.realInstaller = true;
    RunFlow(L"ZY-376HAE -SPP", {ChoosePort(L"COM4"), Next(IDD_SERIAL_CONFIRM), Next(IDD_SERIAL_INSTALL), Finish()});
    EXPECT_EQ(RecordedBy(L"IppOverUsb"), WithDefaults({}, L"1.0.0.0"));
    EXPECT_EQ(RecordedBy(L"Driver"),
              WithDefaults({{L"DRIVERNAME", L"Qorvane ZY-376HAE"}, {L"USBPORT", L"COM4:"}}, L"1.0.1.0"));
    // The exit code 0 must be written in every registry view the setup uses, not only the first.
    EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(DwordValue(0)));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    UninstallSamplePackages(Folder());
}
