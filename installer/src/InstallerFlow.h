// The installer's wizard: it chooses language, model and connection, shows the pages one after
// another, installs the packages and ends. Each step does its work on the flow's working record
// and calls the step that follows; a step that calls none ends the installation, and Back calls an
// earlier step again.
#pragma once

#include "DeviceRecord.h"

#include <windows.h>

#include <string>

struct MsiCommand;

class InstallerFlow {
public:
    InstallerFlow();
    // Makes the program's own resources current again when a language library took their place.
    virtual ~InstallerFlow();
    InstallerFlow(const InstallerFlow&) = delete;
    InstallerFlow& operator=(const InstallerFlow&) = delete;

    // The whole installation for the command line (without the program name): setup file,
    // language, model, firewall, then the silent installation or the wizard. The installer folder
    // is the program's own unless SetInstallerFolder named another before.
    void Run(const std::wstring& commandLine);

    // The installer's folder (a trailing "\" is added when missing) and the setup file in it.
    void SetInstallerFolder(const std::wstring& folder);
    const std::wstring& InstallerFolder() const { return m_strFolder; }
    const std::wstring& SetupFilePath() const { return m_strIniPath; }

    // The language of the installation from the setup file: the language page, a marker file
    // "___<CODE>___" in the installer folder, or the default language. False ends the installation.
    bool SelectLanguage(DeviceRecord& record);
    // Makes the language library "<folder><code>.dll" the module of all further dialogs, strings
    // and pictures, unless the code is "USA" (the program's own English) or the library does not load.
    void LoadLanguageResources(const std::wstring& code);
    // The licence agreement, when the setup file asks for it; true once the user agreed.
    bool ConfirmEula();
    // The model from the command line, the model page or the setup file's default, then the
    // installation for it.
    bool SelectModel(DeviceRecord& record);
    // Checks the model's connections and the driver type, then installs at once (silent) or lets
    // the user choose the connection.
    bool StartForModel(DeviceRecord& record);
    // The local-port pages (Ctrl and Alt on the model page of a Bluetooth model), the USB
    // installation of a USB-only model, or the connection page.
    void ChooseConnection(DeviceRecord& record);
    void ShowConnectionPage(DeviceRecord& record);
    void DispatchConnection(DeviceRecord& record);
    // The driver first, then the cable page, the storage-mode switch and the finish.
    void InstallUsb(DeviceRecord& record);
    // The Bluetooth checklist, then the driver with the pairing wizard.
    void InstallBluetooth(DeviceRecord& record);
    // The local-port installation on its own copy of the record; Back returns to the model choice
    // (backTarget IDD_MAIN_DEVICE) or to the Bluetooth after page (IDD_BLUETOOTH_AFTER).
    void InstallLocalPort(DeviceRecord record, UINT backTarget);
    // What follows the driver: the Bluetooth after page, the local-port pages or the finish.
    void AfterInstall(DeviceRecord& record);

    // The network installation: the LAN cable page of a wired or the guide page of a wireless
    // installation, then the device named by the user or the search.
    void PrepareNetwork(DeviceRecord& record);
    // The search in the wait dialog (with the wireless setup wizard when a wireless printer is not
    // found), then the device list page and the driver for the device chosen there.
    void SearchAndInstallNetwork(DeviceRecord& record);
    // After the wireless setup wizard asked to go back.
    void ResumeSearch(DeviceRecord& record);
    // The search type page: search the network, or install for a typed address or node name.
    void SpecifyNetworkDevice(DeviceRecord& record);
    // Searches once for the typed device, for its serial number; the installation goes on with the
    // typed address or node name whether it was found or not.
    void SearchSpecifiedDevice(DeviceRecord& record);

    // Notes the installed and the new driver version, installs the IPP-over-USB package when the
    // model asks for it, then the driver for the record's connection; records a network printer
    // in the registry, and goes on to AfterInstall for every connection but USB. False when the
    // installation ended here with nothing installed (the IPP-over-USB package is missing, or a
    // value of the driver's command was refused): the caller must not go on.
    bool InstallDriver(DeviceRecord& record);
    // Takes a freshly connected USB printer of a model with the storage-mode switch out of its
    // storage mode, through the maker's library beside the installer.
    void SwitchUsbStorageToPrinter(const DeviceRecord& record, const std::wstring& setupFile);
    // The monitor package of a network installation, the restart decision, dwExitCode, and the
    // restart or finish page.
    void FinishInstall(DeviceRecord& record);

protected:
    // Runs the page of the template modally for a copy of the record and gives its end code: the
    // pages whose only answer is their end code (agreement, USB cable, Bluetooth step and after,
    // the local-port confirm and progress pages, LAN cable, wireless guide, finish and restart).
    // The pages that hand a choice back are shown by their steps. A test may stand in for these.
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

    // Yes to the quit question ends a page with 27 (Cancel, the close box) or 2 (Esc); either ends
    // the installation, on every page.
    static bool IsQuit(INT_PTR endCode);

private:
    // Copies the connections, identifiers and front panel of the record's model from the map.
    void TakeModelFields(DeviceRecord& record) const;
    // The driver package's command for the record's connection (no line for a connection without
    // one), its values checked. The GDI family and the XPS and PS family differ only in the driver
    // name of a printer chosen from the network list.
    MsiCommand DriverCommand(const DeviceRecord& record, bool gdi) const;
    // Runs the checked driver command, then the pairing wizard of a Bluetooth installation. A
    // missing package is reported and the installation goes on.
    void RunDriverCommand(const DeviceRecord& record, const MsiCommand& command);
    std::wstring DriverPackagePath() const;
};
