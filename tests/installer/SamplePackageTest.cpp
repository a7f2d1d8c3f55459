// Installations from the sample installer folder with the real runner: Wine's own msiexec installs
// the sample packages, which record the properties they were given, and the pairing wizard's
// stand-in records that it ran.
#include "DriverCommands.h"
#include "InstallerFlow.h"
#include "KDInstallerDlgEx.h"
#include "ProcessRunner.h"
#include "SetupConfig.h"
#include "SystemPaths.h"
#include "resource.h"

#include "LogFile.h"
#include "MessageBoxRecorder.h"
#include "RegistryValues.h"
#include "SamplePackages.h"
#include "ScriptedFlow.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

class SamplePackageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set first, because InstallerFolder and SetupFilePath below are read from the flow.
        m_flow.SetInstallerFolder(ProgramFolder() + L"\\installer-sample");
        for (const wchar_t* package : kSamplePackages)
            ASSERT_TRUE(IsExistingFile(m_flow.InstallerFolder() + package))
                << "the sample packages are built with wixl: " << Narrow(package);
        // Packages or setup values left by an earlier run would otherwise show up in what the
        // tests read back.
        Uninstall();
        RemoveSetupKey();
        // The installer starts the pairing wizard from the system folder, as Windows keeps it.
        ASSERT_TRUE(CopyFileW((ProgramFolder() + L"\\DevicePairingWizard.exe").c_str(), m_wizard.c_str(), FALSE));
        SetEnvironmentVariableW(L"PAIRINGWIZARD_LOG", m_wizardLog.c_str());
    }
    void TearDown() override
    {
        Uninstall();
        RemoveSetupKey();
        DeleteFileW(m_wizard.c_str());
        // Passing nullptr removes the variable rather than leaving it empty.
        SetEnvironmentVariableW(L"PAIRINGWIZARD_LOG", nullptr);
    }

    void Uninstall() { UninstallSamplePackages(m_flow.InstallerFolder()); }

    // The model's record from the sample setup file, as the flow takes it over.
    DeviceRecord SampleModel(const std::wstring& model, int16_t connection)
    {
        // The record starts with nation "US" before the sample setup file's install options are
        // read into it.
        DeviceRecord record;
        record.strNation = L"US";
        EXPECT_TRUE(ReadInstallOptions(m_flow.SetupFilePath(), record));
        ModelMap models;
        ReadModelSections(record, m_flow.SetupFilePath(), models);
        // at throws if the model is not listed in the setup file, which fails the test instead of
        // reading a missing record.
        const DeviceRecord& listed = models.at(model);
        record.strModel = model;
        // Only these fields come from the listed model; the connection is the one each case asks
        // for.
        record.wConnectionFlags = listed.wConnectionFlags;
        record.strVendorProductId = listed.strVendorProductId;
        record.strVendorProductIdMassStorage = listed.strVendorProductIdMassStorage;
        record.strPnpId = listed.strPnpId;
        record.wConnection = connection;
        return record;
    }

    std::string WizardLog() const { return ReadLog(m_wizardLog); }

    // Declared before m_wizardLog, since members are initialised in declaration order and
    // m_wizardLog is built from m_folder.
    TempFolder m_folder;
    ScriptedFlow m_flow;
    MessageBoxRecorder m_boxes;
    const std::wstring m_wizard = SystemFilePath(L"DevicePairingWizard.exe");
    const std::wstring m_wizardLog = m_folder / L"pairing.log";
};

}  // namespace

TEST_F(SamplePackageTest, MsiexecReceivesThePropertiesOfEachInstallation)
{
    // Each case gives the installation, the properties msiexec should pass to each package, the
    // wizard's log, the pages shown and the last installed printer.
    const struct {
        const char* what;
        // The record is built inside the loop, so that a failure reading the setup file is
        // reported under its case's trace.
        std::function<DeviceRecord()> record;
        Recorded driver;
        Recorded monitor;
        bool ippPackage;
        std::string pairing;
        std::vector<UINT> pages;
        // No value means no last installed printer value in any view.
        std::optional<std::wstring> lastPrinter;
    } cases[] = {
        {"Bluetooth, with the IPP-over-USB package",
         [this] { return SampleModel(L"ZY-376HAE", ConnBluetooth); },
         {{L"PNPID", L"USBPRINT\\QorvaneZY-376HAE8B2D"}, {L"HARDWAREID", L"VID_1F3A&PID_2041"}},
         {},
         true,
         "DevicePairingWizard ran: DevicePairingWizard.exe\r\n",
         {IDD_BLUETOOTH_AFTER, IDD_INSTALL_FINISH},
         std::nullopt},
        {"wired by typed address, with the monitor",
         [this] {
             DeviceRecord record = SampleModel(L"ZU-866A", ConnWired);
             record.bCustomInstall = true;
             // A custom install searching by typed address, so that address is expected as
             // PORTNAME.
             record.wSearchType = SearchByIp;
             record.strTypedIpAddress = L"192.168.1.50";
             record.nLangId = 1031;
             return record;
         },
         {{L"DRIVERNAME", L"Qorvane ZU-866A"}, {L"PORTNAME", L"192.168.1.50"}},
         {{L"MODELNAME", L"Qorvane ZU-866A"}, {L"LANGID", L"1031"}},
         false,
         "",
         {IDD_INSTALL_FINISH},
         L"Qorvane ZU-866A"},
        {"local port, silent",
         [this] {
             DeviceRecord record = SampleModel(L"ZQ-410D", ConnLocalPort);
             record.strLocalPort = L"COM3:";
             // In silent mode the expected list of pages is empty.
             record.nMode = ModeSilent;
             return record;
         },
         {{L"DRIVERNAME", L"Qorvane ZQ-410D"}, {L"USBPORT", L"COM3:"}},
         {},
         false,
         "",
         {},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset between cases, so that one case's packages, setup values, log or pages are not
        // counted in the next.
        Uninstall();
        RemoveSetupKey();
        DeleteFileW(m_wizardLog.c_str());
        m_flow.pages.clear();
        m_flow.answers = {kEndNext};
        DeviceRecord record = c.record();
        m_flow.InstallDriver(record);

        EXPECT_TRUE(m_boxes.Boxes().empty());
        EXPECT_EQ(RecordedBy(L"Driver"), WithDefaults(c.driver, L"1.0.1.0"));
        // A case that lists no monitor properties expects the monitor package to record nothing.
        EXPECT_EQ(RecordedBy(L"Monitor"), c.monitor.empty() ? Recorded{} : WithDefaults(c.monitor, L"1.0.0.0"));
        EXPECT_EQ(RecordedBy(L"IppOverUsb"), c.ippPackage ? WithDefaults({}, L"1.0.0.0") : Recorded{});
        EXPECT_EQ(WizardLog(), c.pairing);
        EXPECT_EQ(m_flow.PageIds(), c.pages);
        // Every case expects an exit code of 0 in each setup view.
        EXPECT_EQ(SetupValueInViews(kExitCodeValue), InEveryView(DwordValue(0)));
        EXPECT_EQ(SetupValueInViews(kLastInstalledPrinterValue),
                  InEveryView(c.lastPrinter ? TextValue(*c.lastPrinter) : StoredValue{}));
    }
}
