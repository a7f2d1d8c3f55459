// The installation steps of the flow: the driver and IPP-over-USB packages, the registry record of
// a network printer, the monitor package, the restart decision and the last page.
#include "InstallerFlow.h"

#include "DriverCommands.h"
#include "InstallErrors.h"
#include "ProcessRunner.h"
#include "RegistryWriter.h"
#include "SetupConfig.h"
#include "VersionReaders.h"
#include "resource.h"

#include "classlib/MessageBox.h"

namespace {

constexpr wchar_t kPackageCaption[] = L"USB Cable Installation";
constexpr wchar_t kMonitorCaption[] = L"Qorvane Printing Device Installation";

// Every installation command runs to its end with its window shown; neither its result nor its
// output decides anything.
void RunInstallCommand(const std::wstring& command)
{
    std::wstring output;
    RunCommandAndWait(command, output, 0, true);
}

void ShowNotFound(const std::wstring& path, const wchar_t* caption)
{
    ShowMessageBox(nullptr, path + L" was not found.", caption, MB_OK | MB_ICONERROR);
}

// False, after saying why, when the command was refused: it installs nothing.
bool IsAccepted(const MsiCommand& command)
{
    if (!command.Refused())
        return true;
    ShowMessageBox(nullptr,
                   command.refusedProperty + L" may hold no quote and may not end with a backslash:\n" +
                       command.refusedValue,
                   kErrorCaption, MB_OK | MB_ICONERROR);
    return false;
}

// A registry string is counted without its terminating zero; the writer stores it with one.
void WriteSetupText(const wchar_t* name, const std::wstring& text)
{
    WriteSetupValue(kSetupRegistryKey, name, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)),
                    REG_SZ);
}

}  // namespace

std::wstring InstallerFlow::DriverPackagePath() const
{
    return m_strFolder + ReadIniString(L"DRIVERFILE", L"FilePath", m_strIniPath);
}

bool InstallerFlow::InstallDriver(DeviceRecord& record)
{
    m_strInstalledVersion = GetInstalledDriverVersion(kDriverNamePrefix + record.strModel);
    m_strNewVersion = GetMsiProductVersion(DriverPackagePath());

    std::wstring ippPackage;
    if (ReadIniInt(record.strModel, L"IPPoverUSB", m_strIniPath) == 1) {
        ippPackage = m_strFolder + ReadIniString(L"IPPoverFILE", L"FilePath", m_strIniPath);
        if (!IsExistingFile(ippPackage)) {
            ShowNotFound(ippPackage, kPackageCaption);
            return false;
        }
    }
    // The driver's command is made and checked first: a value it refuses must leave nothing
    // installed. Other driver types install no driver.
    const bool gdi = record.strDriverType == L"GDI";
    const bool driverFamily = gdi || record.strDriverType == L"XPS" || record.strDriverType == L"PS";
    const MsiCommand driver = driverFamily ? DriverCommand(record, gdi) : MsiCommand();
    if (!IsAccepted(driver))
        return false;
    if (!ippPackage.empty())
        RunInstallCommand(PackageCommand(ippPackage));
    if (driverFamily)
        RunDriverCommand(record, driver);

    if (record.wConnection == ConnWireless || record.wConnection == ConnWired) {
        WriteSetupText(kLastInstalledPrinterValue, kDriverNamePrefix + record.strModel);
        WriteSetupText(kLastInstalledSerialValue, record.strSerialNumber);
    }
    // The USB path goes on by itself once the cable is in.
    if (record.wConnection != ConnUsb)
        AfterInstall(record);
    return true;
}

MsiCommand InstallerFlow::DriverCommand(const DeviceRecord& record, bool gdi) const
{
    const std::wstring package = DriverPackagePath();
    const std::wstring driverName = kDriverNamePrefix + record.strModel;
    switch (record.wConnection) {
    case ConnUsb:
    case ConnBluetooth:
        return UsbDriverCommand(package, record.strPnpId, record.strVendorProductId);
    case ConnWireless:
    case ConnWired:
        if (record.bCustomInstall && record.wSearchType == SearchByIp)
            return TypedPortDriverCommand(package, driverName, record.strTypedIpAddress);
        if (record.bCustomInstall && record.wSearchType == SearchByNode)
            return TypedPortDriverCommand(package, driverName, record.strTypedNodeName);
        return ListedPortDriverCommand(package,
                                       ListedDriverName(record.strListModelName, record.strModel,
                                                        ReadIniString(record.strModel, L"PrnDrvName", m_strIniPath),
                                                        gdi),
                                       record.bByNodeName ? record.strNodeName : record.strIpAddress);
    case ConnLocalPort:
        return LocalPortDriverCommand(package, driverName, record.strLocalPort);
    default:
        return MsiCommand();
    }
}

void InstallerFlow::RunDriverCommand(const DeviceRecord& record, const MsiCommand& command)
{
    const std::wstring package = DriverPackagePath();
    if (!IsExistingFile(package)) {
        ShowNotFound(package, kPackageCaption);
        return;
    }
    if (command.line.empty())
        return;
    RunInstallCommand(command.line);
    if (record.wConnection == ConnBluetooth)
        RunInstallCommand(PairingWizardCommand());
}

void InstallerFlow::FinishInstall(DeviceRecord& record)
{
    if ((record.wConnection == ConnWireless || record.wConnection == ConnWired) &&
        ReadIniInt(record.strModel, L"MONITOR", m_strIniPath) == 1) {
        const std::wstring entry = ReadIniString(L"MONITORFILE", L"FilePath", m_strIniPath);
        if (entry.empty()) {
            ShowMessageBox(nullptr, L"Failed to obtain monitor file.", kMonitorCaption, MB_OK | MB_ICONERROR);
            return;
        }
        const std::wstring monitorPackage = m_strFolder + entry;
        if (!IsExistingFile(monitorPackage)) {
            ShowNotFound(monitorPackage, kMonitorCaption);
            return;
        }
        const MsiCommand monitor = MonitorCommand(monitorPackage, kDriverNamePrefix + record.strModel, record.nLangId);
        if (!IsAccepted(monitor))
            return;
        RunInstallCommand(monitor.line);
    }

    bool restart = IsRestartNeeded(m_strInstalledVersion, m_strNewVersion);
    // An installation started for a model by another program leaves the restart to that program.
    DWORD exitCode = 0;
    if (record.bModelFromCommandLine && restart) {
        exitCode = 1;
        restart = false;
    }
    WriteSetupValue(kSetupRegistryKey, kExitCodeValue, &exitCode, sizeof exitCode, REG_DWORD);

    if (record.nMode == ModeSilent)
        return;
    ShowPage(restart ? IDD_RESTART_COMPUTER : IDD_INSTALL_FINISH, record);
}
