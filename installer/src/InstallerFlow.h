// The installer's wizard: it chooses language, model and connection, shows the pages one after
// another, installs the packages and ends. Each step does its work on the flow's working record
// and calls the step that follows; a step that calls none ends the installation.
#pragma once

#include "DeviceRecord.h"

#include <windows.h>

#include <string>

class InstallerFlow {
public:
    InstallerFlow();
    // Makes the program's own resources current again when a language library took their place.
    virtual ~InstallerFlow();
    InstallerFlow(const InstallerFlow&) = delete;
    InstallerFlow& operator=(const InstallerFlow&) = delete;

    // The installer's folder (a trailing "\" is added when missing) and the setup file in it.
    void SetInstallerFolder(const std::wstring& folder);
    const std::wstring& InstallerFolder() const { return m_strFolder; }
    const std::wstring& SetupFilePath() const { return m_strIniPath; }

    // Notes the installed and the new driver version, installs the IPP-over-USB package when the
    // model asks for it, then the driver for the record's connection; records a network printer
    // in the registry, and goes on to AfterInstall for every connection but USB.
    void InstallDriver(DeviceRecord& record);
    // The driver command of the GDI family, and of the XPS and PS family; they differ only in the
    // driver name of a printer chosen from the network list.
    void InstallWithGdiDriver(DeviceRecord& record);
    void InstallWithXpsPsDriver(DeviceRecord& record);
    // Takes a freshly connected USB printer of a model with the storage-mode switch out of its
    // storage mode, through the maker's library beside the installer.
    void SwitchUsbStorageToPrinter(const DeviceRecord& record, const std::wstring& setupFile);
    // The monitor package of a network installation, the restart decision, dwExitCode, and the
    // restart or finish page.
    void FinishInstall(DeviceRecord& record);

    // What follows the driver: the Bluetooth after page, the local-port pages or the finish.
    void AfterInstall(DeviceRecord& record);
    // The local-port installation on its own copy of the record; Back returns to the model choice
    // (backTarget IDD_MAIN_DEVICE) or to the Bluetooth after page (IDD_BLUETOOTH_AFTER).
    void InstallLocalPort(DeviceRecord record, UINT backTarget);

protected:
    // Runs the page of the template modally for a copy of the record and gives its end code.
    // Every page of the steps goes through here, so a test can stand in for the pages.
    virtual INT_PTR ShowPage(UINT templateId, const DeviceRecord& record);

    std::wstring m_strFolder;
    std::wstring m_strIniPath;
    // The program's own resources, kept when a language library is made the resource module.
    HINSTANCE m_hExeResources = nullptr;
    // The driver version installed before this run, and that of the driver package.
    std::wstring m_strInstalledVersion;
    std::wstring m_strNewVersion;
    // The models of the chosen language.
    ModelMap m_modelMap;

private:
    void InstallWithDriverFamily(DeviceRecord& record, bool gdi);
    std::wstring DriverPackagePath() const;
};
