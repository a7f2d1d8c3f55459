// The flow's start, the language and model choice, the connection choice and the USB, Bluetooth
// and local-port paths.
#include "InstallerFlow.h"

#include "AnsiText.h"
#include "BluetoothAfter.h"
#include "BluetoothStepDlg.h"
#include "CommandLineOptions.h"
#include "EULADlog.h"
#include "FirewallOpener.h"
#include "InstallErrors.h"
#include "InstallFinishDlg.h"
#include "KDInstallerDlgEx.h"
#include "LanguageTable.h"
#include "MainDeviceDlg.h"
#include "RestartComputerDlg.h"
#include "SelectInstallationLanguageDlg.h"
#include "SerialPages.h"
#include "SetupConfig.h"
#include "SpoolerCheck.h"
#include "SuportAllConnectDriverDlg.h"
#include "UsbCableDlg.h"
#include "WlanConfirmDlg.h"
#include "WlanSetupGuide.h"
#include "resource.h"

#include "classlib/MessageBox.h"
#include "classlib/WinApp.h"

#include <array>
#include <vector>

namespace {

// The language code of the program's own English resources.
constexpr wchar_t kOwnLanguage[] = L"USA";

// The long form of the program's own path, as the firewall records it.
std::wstring ProgramLongPath()
{
    // GetModuleFileNameW returns MAX_PATH when it had to cut the path short, so a length of
    // MAX_PATH or more counts as a failure, the same as 0, and the caller gets an empty path.
    std::array<wchar_t, MAX_PATH> module{};
    const DWORD length = GetModuleFileNameW(nullptr, module.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::array<wchar_t, MAX_PATH> longPath{};
    // GetLongPathNameW expands any short 8.3 parts of the name; when the buffer is too small it
    // returns the size it needs, which is at least MAX_PATH, so the same check rejects it.
    const DWORD longLength = GetLongPathNameW(module.data(), longPath.data(), MAX_PATH);
    if (longLength == 0 || longLength >= MAX_PATH)
        return std::wstring();
    return longPath.data();
}

// The code of a [Nation] line: the text before its "=".
std::wstring NationCode(const std::wstring& line)
{
    // With no "=" in the line, find gives npos and substr keeps the whole line; "ABC=xyz" gives
    // "ABC".
    return line.substr(0, line.find(L'='));
}

// Only the part before "=" is compared, so the text after it never matters; an empty list gives
// false.
bool IsListedNation(const std::vector<std::wstring>& nations, const std::wstring& code)
{
    for (const std::wstring& line : nations)
        if (NationCode(line) == code)
            return true;
    return false;
}

// A language marker file: three underscores, two or three capital letters, three underscores,
// nothing else (the name taken in the ANSI code page).
bool IsLanguageMarker(const std::string& name)
{
    // 3 + 2 + 3 = 8 or 3 + 3 + 3 = 9 characters; "___AB___" passes, while "___Ab___" and "__AB___"
    // fail.
    if (name.size() != 8 && name.size() != 9)
        return false;
    if (name.compare(0, 3, "___") != 0 || name.compare(name.size() - 3, 3, "___") != 0)
        return false;
    for (size_t i = 3; i < name.size() - 3; ++i)
        if (name[i] < 'A' || name[i] > 'Z')
            return false;
    return true;
}

// unset: no marker search was asked for; searching: the search found no marker and stays in this
// state, which leads to the language page; matched and unlisted: the first marker found is, or is
// not, in the [Nation] list.
enum class Marker { unset, searching, matched, unlisted };

bool IsDirectory(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, so it counts as no directory.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

InstallerFlow::InstallerFlow() = default;

bool InstallerFlow::IsQuit(INT_PTR endCode)
{
    // kEndQuit comes from Cancel or a close request after Yes; IDCANCEL comes from Esc after Yes.
    return endCode == kEndQuit || endCode == IDCANCEL;
}

InstallerFlow::~InstallerFlow()
{
    // Only LoadLanguageResources sets the handle, and it saves the handle that was current before
    // any language library replaced it.
    if (m_hExeResources) {
        if (CWinApp* app = AfxGetApp())
            app->SetResourceHandle(m_hExeResources);
    }
}

void InstallerFlow::SetInstallerFolder(const std::wstring& folder)
{
    m_strFolder = folder;
    // With the trailing backslash, plain appends such as "Setup.ini", "Driver" and "<code>.dll"
    // form paths. An empty folder stays empty, which leaves the bare relative name "Setup.ini".
    if (!m_strFolder.empty() && m_strFolder.back() != L'\\')
        m_strFolder += L'\\';
    m_strIniPath = m_strFolder + L"Setup.ini";
}

void InstallerFlow::TakeModelFields(DeviceRecord& record) const
{
    // A model name missing from the map leaves the record as it was.
    const auto listed = m_modelMap.find(record.strModel);
    if (listed == m_modelMap.end())
        return;
    const DeviceRecord& model = listed->second;
    // Only these fields are copied; the model name, connection, language and mode stay as the
    // record had them.
    record.wConnectionFlags = model.wConnectionFlags;
    record.strVendorProductId = model.strVendorProductId;
    record.strVendorProductIdMassStorage = model.strVendorProductIdMassStorage;
    record.strPnpId = model.strPnpId;
    record.nLcd = model.nLcd;
    record.nModelId = model.nModelId;
    record.bWirelessDirect = model.bWirelessDirect;
}

void InstallerFlow::Run(const std::wstring& commandLine)
{
    CommandLineOptions options(commandLine);
    DeviceRecord record;
    // A record starts on USB; for a listed model, a connection from the command line replaces this
    // after the firewall step.
    record.wConnection = ConnUsb;
    if (m_strFolder.empty())
        SetInstallerFolder(GetModuleFolder());

    // Without the setup file nothing else can be read, so the run ends here before any page.
    if (!ReadInstallOptions(m_strIniPath, record)) {
        ShowInstallError(ErrorSetupFileMissing);
        return;
    }
    if (!SelectLanguage(record))
        return;
    // Resources are switched before any later page is built, so every later page takes the chosen
    // language's resources; the model map is read only after the language is known.
    LoadLanguageResources(record.strNation);
    record.strLanguageCode = record.strNation;
    ReadModelSections(record, m_strIniPath, m_modelMap);

    // A model the language lists takes the command line over and skips the agreement; for any
    // other the options are ignored and the wizard runs as without them.
    const bool modelListed = m_modelMap.count(options.strModel) != 0;
    if (modelListed) {
        record.bModelFromCommandLine = true;
        record.strModel = options.strModel;
        TakeModelFields(record);
    } else {
        // Dropping to normal mode means a silent request for a model this language does not list
        // runs the full wizard instead.
        options.nMode = ModeNormal;
        if (!ConfirmEula())
            return;
    }

    // Any result other than FirewallOpened is passed to ShowInstallError as an error code, and the
    // run ends before anything is installed.
    const int32_t firewall = OpenFirewallForApp(ProgramLongPath(), m_strFolder + kFirewallLibraryName);
    if (firewall != FirewallOpened) {
        ShowInstallError(firewall);
        return;
    }

    if (modelListed)
        record.wConnection = options.wConnection;
    const bool lacksLan = !(record.wConnectionFlags & FlagLan);
    const bool lacksUsb = !(record.wConnectionFlags & FlagUsb);
    // A silent run falls back to the wizard when a wired or USB connection was asked for but the
    // model lacks that flag. For example, ConnWired for a model without FlagLan shows the pages.
    // Other connections are not checked here.
    if (options.nMode == ModeSilent && !(options.wConnection == ConnWired && lacksLan) &&
        !(options.wConnection == ConnUsb && lacksUsb)) {
        record.nMode = ModeSilent;
        record.strLocalPort = options.strLocalPort;
        record.strTypedNodeName = options.strNodeName;
        record.strTypedIpAddress = options.strIpAddress;
        record.wSearchType = options.wSearchType;
        record.bCustomInstall = true;
        // nMode is now silent, so StartForModel installs the driver at once instead of showing the
        // connection page.
        StartForModel(record);
        return;
    }
    // For a listed command-line model, SelectModel skips the model page and goes straight to
    // StartForModel.
    SelectModel(record);
}

bool InstallerFlow::SelectLanguage(DeviceRecord& record)
{
    std::vector<std::wstring> nations;
    ReadIniSection(L"Nation", m_strIniPath, nations);
    // An empty or missing [Nation] section ends the installation.
    if (nations.empty()) {
        ShowInstallError(ErrorNoLanguageList);
        return false;
    }
    const std::wstring show = ReadIniString(L"Select", L"ShowLanguageDlg", m_strIniPath);

    Marker marker = Marker::unset;
    if (show == L"DBL_CLICKED") {
        marker = Marker::searching;
        WIN32_FIND_DATAW entry{};
        // The folder is listed in file-system order; the loop breaks at the first marker file,
        // listed or not, so a second marker is never looked at.
        const HANDLE search = FindFirstFileW((m_strFolder + L"*.*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    continue;
                if (!IsLanguageMarker(ToAnsiString(entry.cFileName)))
                    continue;
                std::wstring code;
                // Dropping every underscore leaves the code: "___AB___" gives "AB".
                for (const wchar_t* c = entry.cFileName; *c; ++c)
                    if (*c != L'_')
                        code += *c;
                if (IsListedNation(nations, code)) {
                    record.strNation = code;
                    record.nLangId = GetLanguageIds(code, record.strIsoLanguage, record.strCountry);
                    marker = Marker::matched;
                } else {
                    marker = Marker::unlisted;
                }
                break;
            } while (FindNextFileW(search, &entry));
            FindClose(search);
        }
    }

    // Cancel on the language page ends the installation; otherwise, the page's code, language ID,
    // ISO language and country replace the record's.
    if (show == L"ON" || marker == Marker::searching) {
        CSelectInstallationLanguageDlg page(nations);
        if (page.DoModal() != IDOK)
            return false;
        record.strNation = page.m_strCode;
        record.nLangId = page.m_nLangId;
        record.strIsoLanguage = page.m_strLanguage;
        record.strCountry = page.m_strCountry;
        return true;
    }
    // An empty LangDefault falls back to the program's own English. The code must still appear in
    // [Nation], or the installation ends with an error.
    if (show == L"OFF" || marker == Marker::unlisted) {
        record.strNation = ReadIniString(L"Select", L"LangDefault", m_strIniPath);
        if (record.strNation.empty())
            record.strNation = kOwnLanguage;
        if (!IsListedNation(nations, record.strNation)) {
            ShowInstallError(ErrorLanguageNotFound, &record);
            return false;
        }
        record.nLangId = GetLanguageIds(record.strNation, record.strIsoLanguage, record.strCountry);
        return true;
    }
    // A matched marker has already filled the record. Any other ShowLanguageDlg value leaves the
    // record's language fields as they were.
    return true;
}

void InstallerFlow::LoadLanguageResources(const std::wstring& code)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    // The handle is saved even when no library is loaded afterwards. Restoring it in the
    // destructor then puts back the same module.
    m_hExeResources = app->GetResourceHandle();
    // With an empty folder there is no path to load the library from.
    if (code == kOwnLanguage || m_strFolder.empty())
        return;
    // By its full path in the installer's folder; it stays loaded until the program ends.
    if (const HMODULE library = LoadLibraryW((m_strFolder + code + L".dll").c_str()))
        app->SetResourceHandle(library);
}

bool InstallerFlow::ConfirmEula()
{
    // A missing or any other value than "ON" skips the agreement and counts as agreed. Only Next
    // on the page counts as agreement; Back or quit ends the installation.
    if (ReadIniString(L"Select", L"ShowEULA", m_strIniPath) != L"ON")
        return true;
    return ShowPage(IDD_EULA, DeviceRecord()) == kEndNext;
}

bool InstallerFlow::SelectModel(DeviceRecord& record)
{
    // The command-line model already got its fields in Run.
    if (record.bModelFromCommandLine && !record.strModel.empty()) {
        StartForModel(record);
        return true;
    }
    if (m_modelMap.empty()) {
        ShowInstallError(ErrorNoModelList, &record);
        return false;
    }
    const std::wstring show = ReadIniString(L"Select", L"ShowModelDlg", m_strIniPath);
    if (show == L"ON") {
        // With a single model, that model is taken without showing the page.
        if (m_modelMap.size() == 1) {
            record.strModel = m_modelMap.begin()->first;
        } else {
            MainDeviceDlg page(m_modelMap);
            if (page.DoModal() != IDOK)
                return false;
            record.strModel = page.m_strModel;
            // The page reports m_bLocalPort as set; ChooseConnection then takes the local-port
            // pages, but only for a Bluetooth model.
            if (page.m_bLocalPort)
                record.wConnection = ConnLocalPort;
        }
        // The Driver folder is checked only on this path, not for the default model or the
        // command-line model.
        if (!IsDirectory(m_strFolder + L"Driver")) {
            ShowMessageBox(nullptr, L"Setup Start Error.(code 267)", L"Drive Setup", MB_OK | MB_ICONERROR);
            return false;
        }
    } else if (show == L"OFF") {
        record.strModel = ReadIniString(L"Select", L"ModelDefault", m_strIniPath);
        // The default model must be one of this language's models.
        if (record.strModel.empty() || m_modelMap.count(record.strModel) == 0) {
            ShowInstallError(ErrorModelNotFound, &record);
            return false;
        }
    }
    // With any other ShowModelDlg value, strModel keeps what the record had. TakeModelFields
    // ignores a name that is not in the map, and StartForModel then judges the flags that are
    // left.
    TakeModelFields(record);
    StartForModel(record);
    return true;
}

bool InstallerFlow::StartForModel(DeviceRecord& record)
{
    // A model with no connection flag cannot be installed in any way.
    if (record.wConnectionFlags <= 0) {
        ShowInstallError(ErrorNoConnection);
        return false;
    }
    // Any model whose name contains this text gets nModelKind 2; other models keep their kind.
    if (record.strModel.find(L"ZU-866A") != std::wstring::npos)
        record.nModelKind = 2;
    // The comparison is exact and case-sensitive, so "gdi" ends the installation.
    if (record.strDriverType != L"GDI" && record.strDriverType != L"XPS" && record.strDriverType != L"PS") {
        ShowInstallError(ErrorNoDriverType);
        return false;
    }
    if (record.nMode == ModeSilent)
        InstallDriver(record);
    else
        ChooseConnection(record);
    return true;
}

void InstallerFlow::ChooseConnection(DeviceRecord& record)
{
    // ConnLocalPort without the Bluetooth flag falls through to the checks below.
    if (record.wConnection == ConnLocalPort && (record.wConnectionFlags & FlagBluetooth)) {
        InstallLocalPort(record, IDD_MAIN_DEVICE);
    } else if (record.wConnectionFlags == FlagUsb) {
        record.wConnection = ConnUsb;
        InstallUsb(record);
    } else {
        ShowConnectionPage(record);
    }
}

void InstallerFlow::ShowConnectionPage(DeviceRecord& record)
{
    CSuportAllConnectDriverDlg page(record, static_cast<int32_t>(m_modelMap.size()));
    const INT_PTR endCode = page.DoModal();
    // Back reruns SelectModel; for a command-line model or a single model this comes straight back
    // to this page. Any other end code ends the installation.
    if (endCode == kEndBack) {
        SelectModel(record);
    } else if (endCode == kEndNext) {
        record.bCustomInstall = page.m_bCustomInstall;
        record.wConnection = page.m_nConnection;
        DispatchConnection(record);
    }
}

void InstallerFlow::DispatchConnection(DeviceRecord& record)
{
    // Any other connection value, local port included, does nothing, which ends the installation.
    switch (record.wConnection) {
    case ConnUsb: InstallUsb(record); break;
    case ConnBluetooth: InstallBluetooth(record); break;
    case ConnWireless:
    case ConnWired: PrepareNetwork(record); break;
    default: break;
    }
}

void InstallerFlow::InstallUsb(DeviceRecord& record)
{
    if (!CheckSpoolerRunning())
        return;
    // The driver goes in before the user is asked to plug the cable in.
    if (!InstallDriver(record))
        return;
    // Any end code but Next on the cable page ends the installation without the finish page.
    if (ShowPage(IDD_USB_CABLE, record) != kEndNext)
        return;
    // Only models of kind 1 get the storage-mode switch.
    if (record.nModelKind == 1)
        SwitchUsbStorageToPrinter(record, m_strIniPath);
    // For USB, AfterInstall goes straight to FinishInstall.
    AfterInstall(record);
}

void InstallerFlow::InstallBluetooth(DeviceRecord& record)
{
    const INT_PTR endCode = ShowPage(IDD_BLUETOOTH_STEP, record);
    // Back returns to ChooseConnection, which for most models shows the connection page again. The
    // result of InstallDriver is not checked here; what follows the driver is left to it.
    if (endCode == kEndBack) {
        ChooseConnection(record);
    } else if (endCode == kEndNext) {
        if (!CheckSpoolerRunning())
            return;
        InstallDriver(record);
    }
}

// The record is taken by value, so the port and connection set here never reach the caller's
// record.
void InstallerFlow::InstallLocalPort(DeviceRecord record, UINT backTarget)
{
    CSerialSelectDlg select(record);
    const INT_PTR endCode = select.DoModal();
    if (endCode == kEndBack) {
        if (backTarget == IDD_MAIN_DEVICE) {
            record.wConnection = ConnUsb;
            SelectModel(record);
        } else if (backTarget == IDD_BLUETOOTH_AFTER) {
            record.wConnection = ConnBluetooth;
            AfterInstall(record);
        }
        return;
    }
    if (endCode != kEndNext)
        return;
    // The port name gets a colon: "COM1" becomes "COM1:".
    record.strLocalPort = select.m_strPort + L":";
    if (ShowPage(IDD_SERIAL_CONFIRM, record) != kEndNext)
        return;
    if (!InstallDriver(record))
        return;
    // AfterInstall finishes a local-port installation only in silent mode, so the wizard path
    // reaches FinishInstall here after the progress page.
    if (ShowPage(IDD_SERIAL_INSTALL, record) != kEndNext)
        return;
    FinishInstall(record);
}

void InstallerFlow::AfterInstall(DeviceRecord& record)
{
    switch (record.wConnection) {
    case ConnLocalPort:
        // A local-port installation with pages goes on with its own pages.
        if (record.nMode == ModeSilent)
            FinishInstall(record);
        return;
    case ConnBluetooth: {
        // Quit ends the installation, and the local-port answer hands over to the local-port
        // pages, whose Back comes back to this page. Any other end code, Back included, goes to
        // the finish.
        const INT_PTR endCode = ShowPage(IDD_BLUETOOTH_AFTER, record);
        if (IsQuit(endCode))
            return;
        if (endCode == kEndLocalPortInstaller) {
            record.wConnection = ConnLocalPort;
            InstallLocalPort(record, IDD_BLUETOOTH_AFTER);
            return;
        }
        FinishInstall(record);
        return;
    }
    default:
        FinishInstall(record);
        return;
    }
}

INT_PTR InstallerFlow::ShowPage(UINT templateId, const DeviceRecord& record)
{
    switch (templateId) {
    case IDD_EULA: return CEULADlog().DoModal();
    case IDD_USB_CABLE: return CUsbCableDlg(record.strModel).DoModal();
    case IDD_BLUETOOTH_STEP: return CBluetoothStepDlg(record).DoModal();
    case IDD_BLUETOOTH_AFTER: return CBluetoothAfter(record, m_strFolder, m_strIniPath).DoModal();
    case IDD_SERIAL_CONFIRM: return CSerialConfirmDlg(record).DoModal();
    case IDD_SERIAL_INSTALL: return CSerialInstallDlg().DoModal();
    case IDD_WLAN_CONFIRM: return CWlanConfirmDlg(record).DoModal();
    case IDD_WLAN_SETUP_GUIDE: return CWlanSetupGuide(record, m_strFolder).DoModal();
    case IDD_INSTALL_FINISH: return CInstallFinishDlg(record).DoModal();
    case IDD_RESTART_COMPUTER: return CRestartComputerDlg(record).DoModal();
    default: return -1;
    }
}
