// The installation steps of the flow with a recording runner: the exact command lines, the
// registry values in both views, the restart decision and the last page.
#include "DriverCommands.h"
#include "InstallerFlow.h"
#include "KDInstallerDlgEx.h"
#include "ProcessRunner.h"
#include "VersionReaders.h"
#include "resource.h"

#include "classlib/WinApp.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "RegistryValues.h"
#include "ScriptedFlow.h"
#include "StartModule.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// These are paths relative to the installer folder. They match the FilePath entries that SetUp
// writes into Setup.ini, so the flow resolves them to the copies in the temporary folder.
const wchar_t kDriverPackage[] = L"Driver\\Qorvane Printer Driver.msi";
const wchar_t kMonitorPackage[] = L"Driver\\Qorvane Status Monitor.msi";
const wchar_t kIppPackage[] = L"Driver\\Qorvane IPP over USB.msi";

// One recorded call of the command runner. The tests expect wait to be 0 and shown to be true for
// every command.
struct RanCommand {
    std::wstring line;
    uint32_t wait;
    bool shown;
};

// The working record of an installation of model ZU-866A, with every field a command may take.
DeviceRecord ZU866A(int16_t connection)
{
    // Every case starts from this record and changes only what it tests. The connection is the
    // only field that differs between starting points.
    DeviceRecord record;
    record.strModel = L"ZU-866A";
    record.strDriverType = L"GDI";
    record.wConnection = connection;
    record.wConnectionFlags = FlagUsb | FlagWlan | FlagLan;
    record.strPnpId = L"USBPRINT\\QorvaneZU-866A5C1F";
    record.strVendorProductId = L"VID_1F3A&PID_20A1";
    record.strVendorProductIdMassStorage = L"VID_1F3A&PID_20A2";
    // This language id appears as LANGID="1031" in the monitor command.
    record.nLangId = 1031;
    // The list text contains strModel, so a GDI driver name can take the model's place in it.
    record.strListModelName = L"Qorvane ZU-866A";
    // A device chosen from the list is addressed by strIpAddress or strNodeName. A custom install
    // uses the typed address or node name below instead.
    record.strIpAddress = L"192.168.10.20";
    record.strNodeName = L"BRN0080927AF3C1";
    record.strSerialNumber = L"K1Z123456";
    record.strTypedIpAddress = L"10.0.0.7";
    record.strTypedNodeName = L"QORVANE-LAB";
    record.strLocalPort = L"COM3:";
    return record;
}

// An installer folder with its setup file and copies of the sample packages. Commands are
// recorded instead of run, and the installed driver is looked up in a list of the test's own.
class InstallStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The runner records each call instead of starting a process. It sets the output to "0"
        // and reports RunStarted, so the flow takes every command as started.
        SetCommandRunner([this](const std::wstring& line, std::wstring& output, uint32_t wait, bool shown) {
            m_commands.push_back({line, wait, shown});
            output = L"0";
            return RunStarted;
        });
        // m_drivers is empty until Installed is called, so by default no earlier driver is found
        // and no version comparison can ask for a restart.
        SetDriverQuery([this] { return m_drivers; });
        // The setup registry key is removed before the test, so values left by an earlier test
        // cannot satisfy an expectation.
        RemoveSetupKey();
        CreateDirectoryW((m_folder / L"Driver").c_str(), nullptr);
        const std::wstring sample = ProgramFolder() + L"\\installer-sample\\";
        for (const wchar_t* package : {kDriverPackage, kMonitorPackage, kIppPackage})
            ASSERT_TRUE(CopyFileW((sample + package).c_str(), (m_folder / package).c_str(), FALSE))
                << "the sample packages are built with wixl: " << Narrow(sample + package);
        // The setup file gives a GDI driver type and a PrnDrvName in the model's section, which is
        // used for GDI driver names. It also gives a FilePath entry for each of the three packages
        // copied above.
        WriteText(m_folder / L"Setup.ini",
                  "[Select]\r\nDriverType=GDI\r\n"
                  "[ZU-866A]\r\nPrnDrvName=Lumetta ZU-866A\r\n"
                  "[DRIVERFILE]\r\nFilePath=Driver\\Qorvane Printer Driver.msi\r\n"
                  "[IPPoverFILE]\r\nFilePath=Driver\\Qorvane IPP over USB.msi\r\n"
                  "[MONITORFILE]\r\nFilePath=Driver\\Qorvane Status Monitor.msi\r\n");
        // The flow resolves the setup file and package paths against this folder. Without it, the
        // command lines would not point into the temporary folder.
        m_flow.SetInstallerFolder(m_folder.Path());
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are cleared before it is destroyed. The registry
        // key is removed so the next test starts without it.
        SetCommandRunner(nullptr);
        SetDriverQuery(nullptr);
        RemoveSetupKey();
    }

    // The path is joined with a backslash, exactly as the flow builds full package paths in its
    // command lines.
    std::wstring Path(const std::wstring& name) const { return m_folder.Path() + L"\\" + name; }
    void Set(const wchar_t* section, const wchar_t* key, const wchar_t* value)
    {
        // Set writes straight into the flow's setup file. Reset does not undo such values, so a
        // key set once stays set for later cases in the same test.
        WritePrivateProfileStringW(section, key, value, m_flow.SetupFilePath().c_str());
    }
    // The driver installed before the run, with the version its INF file gives.
    void Installed(const std::wstring& name, const std::string& version)
    {
        // Only the part after the comma in DriverVer is the version. It is written exactly as
        // given, so a leading blank reaches the flow unchanged. m_drivers is replaced with this
        // single driver.
        const std::wstring inf = m_folder / L"installed.inf";
        WriteText(inf, "[Version]\r\nSignature=\"$Windows NT$\"\r\nDriverVer=06/21/2024," + version + "\r\n");
        m_drivers = {{name, inf}};
    }
    std::vector<std::wstring> CommandLines() const
    {
        std::vector<std::wstring> lines;
        for (const RanCommand& command : m_commands)
            lines.push_back(command.line);
        return lines;
    }
    // Every command runs to its end with its window shown.
    void ExpectRunToTheEndShown() const
    {
        for (const RanCommand& command : m_commands) {
            EXPECT_EQ(command.wait, 0u) << Narrow(command.line);
            EXPECT_TRUE(command.shown) << Narrow(command.line);
        }
    }
    // Reset clears what one run leaves behind: the commands, pages, scripted answers, message
    // boxes and registry key. It does not clear m_drivers or the setup file's entries, so those
    // carry over between cases.
    void Reset()
    {
        m_commands.clear();
        m_flow.pages.clear();
        m_flow.answers.clear();
        m_boxes.Clear();
        RemoveSetupKey();
    }

    TempFolder m_folder;
    ScriptedFlow m_flow;
    MessageBoxRecorder m_boxes;
    std::vector<RanCommand> m_commands;
    std::vector<InstalledDriver> m_drivers;
};

// The driver package's quoted path in an expected command line.
std::wstring Expand(std::wstring line, const std::wstring& package)
{
    // Only the first <package> token is replaced, and the quotes around it are already in the
    // expected line. A line without the token is returned unchanged.
    const std::wstring token = L"<package>";
    if (const size_t at = line.find(token); at != std::wstring::npos)
        line.replace(at, token.size(), package);
    return line;
}

}  // namespace

TEST_F(InstallStepsTest, DriverCommandsRegistryValuesAndPagesByConnection)
{
    // An empty StoredValue in every view means the value was never written. Every registry
    // expectation below compares against this when nothing should be stored.
    const std::vector<StoredValue> absent = InEveryView(StoredValue{});
    const struct {
        const char* what;
        std::function<void(DeviceRecord&)> change;
        std::vector<std::wstring> commands;
        std::vector<UINT> pages;
        std::optional<std::wstring> serialNumber;  // written with LastInstalledPrinter
        // Empty means no exit code is written at all; 0 means an exit code of 0 is stored.
        std::optional<uint32_t> exitCode;
    } cases[] = {
        // USB: the driver before the cable; the USB path goes on by itself.
        {"USB", [](DeviceRecord&) {},
         {L"msiexec.exe /i \"<package>\" PNPID=\"USBPRINT\\QorvaneZU-866A5C1F\" HARDWAREID=\"VID_1F3A&PID_20A1\""},
         {}, std::nullopt, std::nullopt},
        {"USB, XPS driver", [](DeviceRecord& r) { r.strDriverType = L"XPS"; },
         {L"msiexec.exe /i \"<package>\" PNPID=\"USBPRINT\\QorvaneZU-866A5C1F\" HARDWAREID=\"VID_1F3A&PID_20A1\""},
         {}, std::nullopt, std::nullopt},
        {"Bluetooth, PS driver: the pairing wizard after the driver",
         [](DeviceRecord& r) {
             // Bluetooth uses the same USB driver command, even with a PS driver type. The pairing
             // wizard is run after it, and the after page and the finish page follow.
             r.wConnection = ConnBluetooth;
             r.strDriverType = L"PS";
         },
         {L"msiexec.exe /i \"<package>\" PNPID=\"USBPRINT\\QorvaneZU-866A5C1F\" HARDWAREID=\"VID_1F3A&PID_20A1\"",
          L"DevicePairingWizard.exe"},
         {IDD_BLUETOOTH_AFTER, IDD_INSTALL_FINISH}, std::nullopt, 0},
        // A GDI driver takes the setup file's driver name in place of the model in the list's text.
        {"wired, from the list by address, GDI", [](DeviceRecord& r) { r.wConnection = ConnWired; },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane Lumetta ZU-866A\"   PORTNAME=192.168.10.20"},
         {IDD_INSTALL_FINISH}, L"K1Z123456", 0},
        {"wireless, from the list by node name, XPS",
         [](DeviceRecord& r) {
             // Choosing by node name makes strNodeName the PORTNAME. An XPS driver keeps the
             // list's text unchanged.
             r.wConnection = ConnWireless;
             r.bByNodeName = true;
             r.strDriverType = L"XPS";
         },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane ZU-866A\"   PORTNAME=BRN0080927AF3C1"},
         {IDD_INSTALL_FINISH}, L"K1Z123456", 0},
        {"wireless, typed address",
         [](DeviceRecord& r) {
             // A custom install with an IP search uses the typed address as PORTNAME. The quote
             // test below shows its DRIVERNAME follows strModel.
             r.wConnection = ConnWireless;
             r.bCustomInstall = true;
             r.wSearchType = SearchByIp;
         },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane ZU-866A\" PORTNAME=10.0.0.7"},
         {IDD_INSTALL_FINISH}, L"K1Z123456", 0},
        {"wired, typed node name, no serial number found",
         [](DeviceRecord& r) {
             r.wConnection = ConnWired;
             r.bCustomInstall = true;
             r.wSearchType = SearchByNode;
             // An empty serial number is still written, as empty text, next to the printer name.
             // It is not left out.
             r.strSerialNumber.clear();
         },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane ZU-866A\" PORTNAME=QORVANE-LAB"},
         {IDD_INSTALL_FINISH}, L"", 0},
        {"wired, custom install with the list's search type",
         [](DeviceRecord& r) {
             // A custom install that keeps the list search type behaves like the list path. It
             // uses strIpAddress and the GDI driver name.
             r.wConnection = ConnWired;
             r.bCustomInstall = true;
             r.wSearchType = SearchList;
         },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane Lumetta ZU-866A\"   PORTNAME=192.168.10.20"},
         {IDD_INSTALL_FINISH}, L"K1Z123456", 0},
        // The local-port pages go on by themselves; a silent installation finishes at once.
        {"local port", [](DeviceRecord& r) { r.wConnection = ConnLocalPort; },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane ZU-866A\" USBPORT=COM3:"}, {}, std::nullopt,
         std::nullopt},
        {"local port, silent",
         [](DeviceRecord& r) {
             // Silent mode shows no page but still stores exit code 0.
             r.wConnection = ConnLocalPort;
             r.nMode = ModeSilent;
         },
         {L"msiexec.exe /i \"<package>\" DRIVERNAME=\"Qorvane ZU-866A\" USBPORT=COM3:"}, {}, std::nullopt, 0},
        {"unknown driver type: no command, the rest as ever",
         [](DeviceRecord& r) {
             r.wConnection = ConnWired;
             // The driver type is matched with case, so "gdi" is unknown. No command runs, but the
             // finish page and registry values still follow.
             r.strDriverType = L"gdi";
         },
         {}, {IDD_INSTALL_FINISH}, L"K1Z123456", 0},
        {"no connection: no command", [](DeviceRecord& r) { r.wConnection = -1; }, {}, {IDD_INSTALL_FINISH},
         std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One fixture serves all cases, so each case starts with Reset. The setup file and
        // m_drivers carry over between cases.
        Reset();
        DeviceRecord record = ZU866A(ConnUsb);
        c.change(record);
        // The runner hook records every command that InstallDriver issues, instead of running it.
        m_flow.InstallDriver(record);

        std::vector<std::wstring> expected;
        for (const std::wstring& line : c.commands)
            expected.push_back(Expand(line, Path(kDriverPackage)));
        EXPECT_EQ(CommandLines(), expected);
        ExpectRunToTheEndShown();
        EXPECT_EQ(m_flow.PageIds(), c.pages);
        for (const auto& page : m_flow.pages)
            EXPECT_EQ(page.record, record);
        EXPECT_EQ(m_boxes.Boxes().size(), 0u);
        // The stored printer name is the list text in every case that writes it, even where the
        // command's DRIVERNAME took the GDI driver name.
        EXPECT_EQ(SetupValueInViews(kLastInstalledPrinterValue),
                  c.serialNumber ? InEveryView(TextValue(L"Qorvane ZU-866A")) : absent);
        EXPECT_EQ(SetupValueInViews(kLastInstalledSerialValue),
                  c.serialNumber ? InEveryView(TextValue(*c.serialNumber)) : absent);
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), c.exitCode ? InEveryView(DwordValue(*c.exitCode)) : absent);
    }
}

TEST_F(InstallStepsTest, TheIppPackageComesFirstAndWithoutItNothingIsInstalled)
{
    // IPPoverUSB in the model's section asks for the IPP package. Its command has no properties
    // and runs before the driver command.
    Set(L"ZU-866A", L"IPPoverUSB", L"1");
    DeviceRecord usb = ZU866A(ConnUsb);
    EXPECT_TRUE(m_flow.InstallDriver(usb));
    EXPECT_EQ(CommandLines(),
              (std::vector<std::wstring>{
                  L"msiexec.exe /i \"" + Path(kIppPackage) + L"\"",
                  L"msiexec.exe /i \"" + Path(kDriverPackage) +
                      L"\" PNPID=\"USBPRINT\\QorvaneZU-866A5C1F\" HARDWAREID=\"VID_1F3A&PID_20A1\""}));
    ExpectRunToTheEndShown();

    // A value other than 1 asks for no IPP package.
    Reset();
    // Reset does not restore the setup file, so the key is set back to 1 further down.
    Set(L"ZU-866A", L"IPPoverUSB", L"2");
    EXPECT_TRUE(m_flow.InstallDriver(usb));
    EXPECT_EQ(m_commands.size(), 1u);

    // Without the package the installation ends on every path, and the caller is told so.
    Set(L"ZU-866A", L"IPPoverUSB", L"1");
    // From here on each case runs without the IPP package. Every connection must stop before
    // running any command, showing any page or creating the registry key.
    ASSERT_TRUE(DeleteFileW(Path(kIppPackage).c_str()));
    for (int16_t connection : {ConnUsb, ConnBluetooth, ConnWired, ConnLocalPort}) {
        SCOPED_TRACE(connection);
        Reset();
        DeviceRecord record = ZU866A(connection);
        EXPECT_FALSE(m_flow.InstallDriver(record));
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, Path(kIppPackage) + L" was not found.");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"USB Cable Installation");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(m_commands.empty());
        EXPECT_TRUE(m_flow.pages.empty());
        // Only the first setup view is checked. The key must not be there, so the flow stopped
        // before writing anything.
        EXPECT_FALSE(KeyExists(kSetupRegistryKey, SetupViews().front()));
    }
}

// A value that would not stay between the quotes of its property, from the setup file, the list or
// the user, installs nothing (not even the IPP-over-USB package) and says which and why; it is
// judged as it stands in the command, after the GDI driver name took the model's place.
TEST_F(InstallStepsTest, AValueThatWouldLeaveItsQuotesInstallsNothing)
{
    // The IPP package is asked for, so an empty command list also shows that the check ran before
    // the IPP command.
    Set(L"ZU-866A", L"IPPoverUSB", L"1");
    // The value closes its property's quote and opens a new property.
    const std::wstring breakOut = L"\" EVIL=\"1";
    const struct {
        const char* what;
        std::function<void(DeviceRecord&)> change;
        std::wstring property;
        std::wstring value;
    } cases[] = {
        {"PNPID with a quote", [&](DeviceRecord& r) { r.strPnpId += breakOut; }, L"PNPID",
         L"USBPRINT\\QorvaneZU-866A5C1F" + breakOut},
        {"HARDWAREID ending in a backslash, Bluetooth",
         [](DeviceRecord& r) {
             r.wConnection = ConnBluetooth;
             r.strVendorProductId += L"\\";
         },
         L"HARDWAREID", L"VID_1F3A&PID_20A1\\"},
        {"the GDI driver name with a quote, from the list",
         [&](DeviceRecord& r) {
             r.wConnection = ConnWired;
             // This case changes PrnDrvName in the setup file. The loop writes the normal value
             // back at the start of each case.
             Set(L"ZU-866A", L"PrnDrvName", (L"KP-200N" + breakOut).c_str());
         },
         L"DRIVERNAME", L"Qorvane KP-200N" + breakOut},
        {"the GDI driver name ending in a backslash, from the list",
         [&](DeviceRecord& r) {
             r.wConnection = ConnWireless;
             Set(L"ZU-866A", L"PrnDrvName", L"Lumetta\\");
         },
         L"DRIVERNAME", L"Qorvane Lumetta\\"},
        {"the list's model text ending in a backslash, XPS",
         [](DeviceRecord& r) {
             // An XPS driver uses the list text unchanged, so its trailing backslash is what gets
             // refused.
             r.wConnection = ConnWired;
             r.strDriverType = L"XPS";
             r.strListModelName += L"\\";
         },
         L"DRIVERNAME", L"Qorvane ZU-866A\\"},
        {"a model name with a quote, typed address",
         [](DeviceRecord& r) {
             r.wConnection = ConnWired;
             r.bCustomInstall = true;
             r.wSearchType = SearchByIp;
             r.strModel = L"ZU\"866A";
         },
         L"DRIVERNAME", L"Qorvane ZU\"866A"},
        {"a model name ending in a backslash, local port, silent",
         [](DeviceRecord& r) {
             r.wConnection = ConnLocalPort;
             r.nMode = ModeSilent;
             r.strModel = L"ZU-866A\\";
         },
         L"DRIVERNAME", L"Qorvane ZU-866A\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Reset leaves the setup file alone, so PrnDrvName is restored here after the cases that
        // change it.
        Set(L"ZU-866A", L"PrnDrvName", L"Lumetta ZU-866A");
        // These models also ask for the IPP package. An empty command list then shows they are
        // refused before the IPP command as well.
        Set(L"ZU\"866A", L"IPPoverUSB", L"1");
        Set(L"ZU-866A\\", L"IPPoverUSB", L"1");
        DeviceRecord record = ZU866A(ConnUsb);
        c.change(record);
        EXPECT_FALSE(m_flow.InstallDriver(record));
        EXPECT_TRUE(m_commands.empty());
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  c.property + L" may hold no quote and may not end with a backslash:\n" + c.value);
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Error Message");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(m_flow.pages.empty());
        EXPECT_FALSE(KeyExists(kSetupRegistryKey, SetupViews().front()));
    }

    // A backslash inside a value is no reason.
    Reset();
    // A typed node name with a backslash inside the model must install normally, with the
    // backslash kept in DRIVERNAME.
    DeviceRecord record = ZU866A(ConnWired);
    record.bCustomInstall = true;
    record.wSearchType = SearchByNode;
    record.strModel = L"ZU\\866A";
    EXPECT_TRUE(m_flow.InstallDriver(record));
    EXPECT_EQ(CommandLines(), std::vector<std::wstring>{L"msiexec.exe /i \"" + Path(kDriverPackage) +
                                                        L"\" DRIVERNAME=\"Qorvane ZU\\866A\" PORTNAME=QORVANE-LAB"});
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(InstallStepsTest, AMonitorNameThatWouldLeaveItsQuotesEndsTheInstallation)
{
    // A custom install with an IP search builds MODELNAME from strModel, so the trailing backslash
    // reaches the monitor command.
    DeviceRecord record = ZU866A(ConnWired);
    record.bCustomInstall = true;
    record.wSearchType = SearchByIp;
    record.strModel = L"ZU-866A\\";
    // The monitor is asked for in the section of the odd model name, because that is the section
    // the flow looks up.
    Set(L"ZU-866A\\", L"MONITOR", L"1");
    // The driver's own command carries the model too; only the monitor's is looked at here.
    m_flow.FinishInstall(record);
    EXPECT_TRUE(m_commands.empty());
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text,
              L"MODELNAME may hold no quote and may not end with a backslash:\nQorvane ZU-866A\\");
    EXPECT_TRUE(m_flow.pages.empty());
    // The installation ends before the exit code is written.
    EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(StoredValue{}));
}

TEST_F(InstallStepsTest, AMissingDriverPackageIsReportedAndTheInstallationGoesOn)
{
    // Without the driver package the flow reports it in a box and goes on with the later steps.
    ASSERT_TRUE(DeleteFileW(Path(kDriverPackage).c_str()));
    for (int16_t connection : {ConnBluetooth, ConnWired}) {
        SCOPED_TRACE(connection);
        Reset();
        DeviceRecord record = ZU866A(connection);
        m_flow.InstallDriver(record);
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, Path(kDriverPackage) + L" was not found.");
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"USB Cable Installation");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        // Neither the driver nor the pairing wizard runs; the steps after them do.
        EXPECT_TRUE(m_commands.empty());
        // No version is read from the missing package, so the new version stays empty.
        EXPECT_EQ(m_flow.NewVersion(), L"");
        EXPECT_EQ(m_flow.pages.back().templateId, static_cast<UINT>(IDD_INSTALL_FINISH));
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(DwordValue(0)));
    }
    // This is checked after the loop. Each case begins with Reset, so the value comes from the
    // wired run, which is the last one.
    EXPECT_EQ(SetupValueInViews(kLastInstalledPrinterValue), InEveryView(TextValue(L"Qorvane ZU-866A")));
}

TEST_F(InstallStepsTest, TheMonitorPackageFollowsANetworkInstallation)
{
    // MONITOR=1 in the model's section adds the monitor package after a network driver install.
    Set(L"ZU-866A", L"MONITOR", L"1");
    const std::wstring wiredCommand =
        L"msiexec.exe /i \"" + Path(kDriverPackage) + L"\" DRIVERNAME=\"Qorvane Lumetta ZU-866A\"   PORTNAME=192.168.10.20";
    // MODELNAME is the list text, and LANGID is the record's nLangId as text.
    const std::wstring monitorCommand =
        L"msiexec.exe /i \"" + Path(kMonitorPackage) + L"\" MODELNAME=\"Qorvane ZU-866A\" LANGID=\"1031\"";
    DeviceRecord wired = ZU866A(ConnWired);
    m_flow.InstallDriver(wired);
    EXPECT_EQ(CommandLines(), (std::vector<std::wstring>{wiredCommand, monitorCommand}));
    ExpectRunToTheEndShown();
    EXPECT_EQ(m_flow.PageIds(), std::vector<UINT>{IDD_INSTALL_FINISH});
    EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(DwordValue(0)));

    // Not after a Bluetooth installation.
    Reset();
    DeviceRecord bluetooth = ZU866A(ConnBluetooth);
    m_flow.InstallDriver(bluetooth);
    // Only the driver command and the pairing wizard run.
    EXPECT_EQ(m_commands.size(), 2u);
    EXPECT_EQ(m_commands.back().line, L"DevicePairingWizard.exe");

    // Without the monitor package, or without its entry, the installation ends: no exit code, no page.
    const struct {
        const char* what;
        const wchar_t* entry;
        std::wstring text;
    } failures[] = {
        {"empty entry", L"", L"Failed to obtain monitor file."},
        {"missing file", L"Driver\\Missing Monitor.msi", Path(L"Driver\\Missing Monitor.msi") + L" was not found."},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        Reset();
        // Each failure rewrites the monitor entry. Reset does not restore it, so the last value
        // stays for the rest of the test.
        Set(L"MONITORFILE", L"FilePath", f.entry);
        m_flow.InstallDriver(wired);
        EXPECT_EQ(CommandLines(), std::vector<std::wstring>{wiredCommand});
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].text, f.text);
        EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Qorvane Printing Device Installation");
        EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        EXPECT_TRUE(m_flow.pages.empty());
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(StoredValue{}));
        // The printer name is stored before the monitor step, so it is still there when that step
        // fails.
        EXPECT_EQ(SetupValueInViews(kLastInstalledPrinterValue), InEveryView(TextValue(L"Qorvane ZU-866A")));
    }
}

TEST_F(InstallStepsTest, TheRestartDecisionSetsTheExitCodeAndTheLastPage)
{
    // The sample driver package is version 1.0.1.0.
    const struct {
        const char* what;
        const wchar_t* installedName;
        const char* installedVersion;
        bool modelFromCommandLine;
        int32_t mode;
        uint32_t exitCode;
        std::vector<UINT> pages;
    } cases[] = {
        {"update to a higher version", L"Qorvane ZU-866A", "1.0.0.5", false, ModeNormal, 0, {IDD_RESTART_COMPUTER}},
        {"same version", L"Qorvane ZU-866A", "1.0.1.0", false, ModeNormal, 0, {IDD_INSTALL_FINISH}},
        {"lower version", L"Qorvane ZU-866A", "1.0.2.0", false, ModeNormal, 0, {IDD_INSTALL_FINISH}},
        {"different number of pieces", L"Qorvane ZU-866A", "1.0.1", false, ModeNormal, 0, {IDD_INSTALL_FINISH}},
        {"blank before the version", L"Qorvane ZU-866A", " 1.0.1.0", false, ModeNormal, 0, {IDD_INSTALL_FINISH}},
        {"no driver of that name installed", L"ZU-866A", "1.0.0.5", false, ModeNormal, 0, {IDD_INSTALL_FINISH}},
        // Started for a model by another program: that program restarts; the finish page instead.
        {"model from the command line", L"Qorvane ZU-866A", "1.0.0.5", true, ModeNormal, 1, {IDD_INSTALL_FINISH}},
        {"model from the command line, no restart needed", L"Qorvane ZU-866A", "1.0.1.0", true, ModeNormal, 0,
         {IDD_INSTALL_FINISH}},
        {"silent, model from the command line", L"Qorvane ZU-866A", "1.0.0.5", true, ModeSilent, 1, {}},
        {"silent", L"Qorvane ZU-866A", "1.0.0.5", false, ModeSilent, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // Installed writes the earlier driver's INF version. Its name must equal the installed
        // printer name exactly, which is why ZU-866A alone is not found.
        Installed(c.installedName, c.installedVersion);
        DeviceRecord record = ZU866A(ConnWired);
        record.bCustomInstall = true;
        record.wSearchType = SearchByIp;
        record.bModelFromCommandLine = c.modelFromCommandLine;
        record.nMode = c.mode;
        m_flow.InstallDriver(record);
        // The package version is read in every case, whether or not a restart follows.
        EXPECT_EQ(m_flow.NewVersion(), L"1.0.1.0");
        // When a restart is needed and the model came from the command line, exit code 1 is stored
        // and the finish page is shown instead of the restart page. Silent mode shows no page
        // either way.
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(DwordValue(c.exitCode)));
        EXPECT_EQ(m_flow.PageIds(), c.pages);
    }
}

TEST_F(InstallStepsTest, ASilentUsbInstallationEndsAfterTheDriverCommand)
{
    Installed(L"Qorvane ZU-866A", "1.0.0.5");
    // MONITOR is set, but a silent USB run must not reach the monitor step.
    Set(L"ZU-866A", L"MONITOR", L"1");
    DeviceRecord record = ZU866A(ConnUsb);
    record.nMode = ModeSilent;
    record.bModelFromCommandLine = true;
    m_flow.InstallDriver(record);
    EXPECT_EQ(m_commands.size(), 1u);
    EXPECT_TRUE(m_flow.pages.empty());
    // A silent USB run ends after the driver command, before any registry value is written.
    EXPECT_FALSE(KeyExists(kSetupRegistryKey, SetupViews().front()));
    // The versions are noted all the same.
    EXPECT_EQ(m_flow.InstalledVersion(), L"1.0.0.5");
    EXPECT_EQ(m_flow.NewVersion(), L"1.0.1.0");
}

TEST_F(InstallStepsTest, TheBluetoothAfterPageEndsFinishesOrStartsTheLocalPortInstallation)
{
    // Yes to the quit question ends the installation, by Cancel (27) as by Esc (2).
    const struct {
        INT_PTR endCode;
        bool finished;
    } cases[] = {
        {kEndQuit, false},
        {IDCANCEL, false},
        {kEndNext, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.endCode);
        Reset();
        // answers holds the end codes given to the scripted pages, in the order the pages come.
        m_flow.answers = {c.endCode};
        DeviceRecord record = ZU866A(ConnBluetooth);
        m_flow.AfterInstall(record);
        // Only the next answer leads on to the finish page and exit code 0. Both quit answers end
        // on the after page with nothing stored.
        EXPECT_EQ(m_flow.PageIds(), c.finished ? (std::vector<UINT>{IDD_BLUETOOTH_AFTER, IDD_INSTALL_FINISH})
                                               : std::vector<UINT>{IDD_BLUETOOTH_AFTER});
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(c.finished ? DwordValue(0) : StoredValue{}));
        // None of these answers changes the caller's connection.
        EXPECT_EQ(record.wConnection, ConnBluetooth);
    }

    // The serial port installer: the local-port pages, whose Back returns to the after page with
    // the Bluetooth connection.
    Reset();
    // The local-port page runs as a real dialog, so an application with the resources is needed.
    // DialogDriver clicks Back on it.
    CWinApp app(L"install steps test");
    app.SetResourceHandle(StartModule());
    m_flow.answers = {kEndLocalPortInstaller, kEndQuit};
    DialogDriver driver;
    driver.Then([](DialogDriver& d) { d.Click(IDC_BACK); });
    DeviceRecord record = ZU866A(ConnBluetooth);
    m_flow.AfterInstall(record);
    // Only the local-port page is a real dialog; the two after pages are scripted.
    EXPECT_EQ(driver.DialogsRun(), 1);
    EXPECT_EQ(m_flow.PageIds(), (std::vector<UINT>{IDD_BLUETOOTH_AFTER, IDD_BLUETOOTH_AFTER}));
    // The second after page sees the Bluetooth connection again, while the caller's record keeps
    // the local port it switched to.
    EXPECT_EQ(m_flow.pages[1].record.wConnection, ConnBluetooth);
    EXPECT_EQ(record.wConnection, ConnLocalPort);
    EXPECT_TRUE(m_commands.empty());
    EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(StoredValue{}));
}

TEST(DriverCommands, AValueIsQuotableWithoutAQuoteAndWithoutABackslashAtItsEnd)
{
    const struct {
        const wchar_t* value;
        bool quotable;
    } cases[] = {
        {L"Qorvane ZU-866A", true},
        {L"", true},
        {L"USBPRINT\\QorvaneZU-866A5C1F", true},
        {L"\\\\server\\x", true},
        {L"\"", false},
        {L"Qorvane \"ZU\"", false},
        {L"a\" b=\"1", false},
        {L"\\", false},
        {L"VID_1F3A&PID_20A1\\", false},
        {L"VID_1F3A&PID_20A1\\\\", false},
    };
    // Backslashes inside a value are accepted. A trailing one is refused, because a backslash
    // right before the closing quote would be read as escaping it. An empty value is accepted.
    for (const auto& c : cases)
        EXPECT_EQ(IsQuotableValue(c.value), c.quotable) << Narrow(c.value);

    // The first value refused refuses the whole command.
    const MsiCommand refused = UsbDriverCommand(L"C:\\p.msi", L"USB\\", L"VID\"");
    EXPECT_TRUE(refused.Refused());
    EXPECT_EQ(refused.line, L"");
    EXPECT_EQ(refused.refusedProperty, L"PNPID");
    EXPECT_EQ(refused.refusedValue, L"USB\\");
    const MsiCommand accepted = UsbDriverCommand(L"C:\\p.msi", L"USB\\x", L"VID");
    EXPECT_FALSE(accepted.Refused());
    EXPECT_EQ(accepted.line, L"msiexec.exe /i \"C:\\p.msi\" PNPID=\"USB\\x\" HARDWAREID=\"VID\"");
}

// When gdi is set, every occurrence of the model in the list text is replaced by the GDI name.
// Matching is case-sensitive. An empty GDI name, an empty model, a model not in the text, or gdi
// unset leaves the text unchanged.
TEST(DriverCommands, ListedDriverNameTakesTheGdiDriverNameInPlaceOfTheModel)
{
    const struct {
        const wchar_t* listModelName;
        const wchar_t* model;
        const wchar_t* gdiDriverName;
        bool gdi;
        const wchar_t* name;
    } cases[] = {
        {L"Qorvane ZU-866A", L"ZU-866A", L"Lumetta ZU-866A", true, L"Qorvane Lumetta ZU-866A"},
        {L"ZU-866A / ZU-866A", L"ZU-866A", L"LZ", true, L"LZ / LZ"},
        {L"Qorvane ZU-866A", L"ZU-866A", L"Lumetta ZU-866A", false, L"Qorvane ZU-866A"},
        {L"Qorvane ZU-866A", L"ZU-866A", L"", true, L"Qorvane ZU-866A"},
        {L"Qorvane ZU-866B", L"ZU-866A", L"Lumetta", true, L"Qorvane ZU-866B"},
        {L"Qorvane zu-866a", L"ZU-866A", L"Lumetta", true, L"Qorvane zu-866a"},
        {L"Qorvane", L"", L"Lumetta", true, L"Qorvane"},
        {L"", L"ZU-866A", L"Lumetta", true, L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ListedDriverName(c.listModelName, c.model, c.gdiDriverName, c.gdi), c.name) << Narrow(c.listModelName);
}

// Both versions must have the same number of non-empty pieces, each compared as a number. A
// restart is needed only when the package is higher. Pieces longer than any integer still compare
// by value. An empty version, or one without pieces, never asks for a restart.
TEST(DriverCommands, ARestartIsNeededOnlyForAHigherVersionWithAsManyPieces)
{
    const struct {
        const wchar_t* installed;
        const wchar_t* package;
        bool restart;
    } cases[] = {
        {L"1.0.0.5", L"1.0.1.0", true},
        {L"1.0.0.5", L"1.0.0.5", false},
        {L"1.0.0.5", L"1.0.1", false},
        {L"1.0.1.0", L"1.0.0.9", false},
        {L"1.2.3.4", L"2.0.0.0", true},
        {L"1.9.0.0", L"1.10.0.0", true},   // pieces are numbers, not texts
        {L"1.0.0.05", L"1.0.0.5", false},  // leading zeros
        {L"1..0.5", L"1.0.6", true},       // empty pieces skipped
        {L"1.0.0.5a", L"1.0.0.6", true},   // the leading digits of a piece
        {L"1.0.0.x", L"1.0.0.1", true},    // no digits count as 0
        {L"1.0.0.1", L"1.0.0.x", false},
        {L" 1.0.0.5", L"1.0.0.5", false},  // a blank before the digits
        {L"1.0.0.99999999999999999999", L"1.0.0.100000000000000000000", true},
        {L"", L"1.0.1.0", false},
        {L"1.0.0.5", L"", false},
        {L"...", L"...", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsRestartNeeded(c.installed, c.package), c.restart) << Narrow(c.installed) << " " << Narrow(c.package);
}
