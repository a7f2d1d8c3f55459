/*
 * Runs the page shown after a Bluetooth installation. OnInitDialog fills its texts from string
 * resources and disables Back. The guide button opens the pairing guide through ShowInBrowser, and
 * the serial installer button ends the dialog with kEndLocalPortInstaller. GuidePath builds the
 * guide's path from the installer folder, the record and the setup file given at construction.
 */
#include "BluetoothAfter.h"

#include "PageText.h"
#include "SetupConfig.h"
#include "ShellLauncher.h"
#include "resource.h"

#include <memory>
#include <utility>

namespace {
// The Navigate flag that opens the address in a new tab. It is passed only when an existing
// browser window was found; a new browser gets flag 0.
constexpr int32_t kNavigateNewTab = 2048;
}  // namespace

CBluetoothAfter::CBluetoothAfter(DeviceRecord record, std::wstring folder, std::wstring iniPath, HWND parent)
    : CKDInstallerDlgEx(IDD_BLUETOOTH_AFTER, parent, IDC_BT_AFTER_HEADER),
      m_record(std::move(record)),
      m_strFolder(std::move(folder)),
      m_strIniPath(std::move(iniPath))
{
}

CBluetoothAfter::~CBluetoothAfter() = default;

const MessageMap* CBluetoothAfter::GetMessageMap() const
{
    using Page = CBluetoothAfter;
    // A function-local static, built on the first call and shared by every instance of the page.
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_BACK, BN_CLICKED, &Page::OnCommandIgnored),
                                    MapCommand(IDC_BT_AFTER_SHOW_GUIDE, BN_CLICKED, &Page::OnBnClickedShowGuide),
                                    MapCommand(IDC_BT_AFTER_SERIAL_INSTALLER, BN_CLICKED,
                                               &Page::OnBnClickedSerialInstaller),
                                }};
    return &map;
}

BOOL CBluetoothAfter::OnInitDialog()
{
    InitPage(false);
    static const PageText texts[] = {
        {IDS_BT_CONNECTION, IDC_BT_AFTER_HEADER, 0},
        {IDS_BT_FOUND, IDC_BT_AFTER_FOUND, 0},
        {IDS_BT_FOUND_NEXT, IDC_BT_AFTER_FOUND_NEXT, 0},
        {IDS_BT_NOT_FOUND, IDC_BT_AFTER_NOT_FOUND, 0},
        {IDS_BT_NOT_FOUND_STEPS, IDC_BT_AFTER_STEPS, 0},
        {IDS_BT_OTHER_UTILITY, IDC_BT_AFTER_UTILITY, 0},
        {IDS_BT_PAIRING_GUIDE, IDC_BT_AFTER_SHOW_GUIDE, 0},
        {IDS_BT_SERIAL_STEP, IDC_BT_AFTER_SERIAL_STEP, 0},
        {IDS_BT_SERIAL_INSTALLER, IDC_BT_AFTER_SERIAL_INSTALLER, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);
    return TRUE;
}

BOOL CBluetoothAfter::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

std::wstring CBluetoothAfter::GuidePath() const
{
    if (ReadIniInt(L"FilePath", L"SetOldStyleHelpPath", m_strIniPath, 0) == 1)
        return m_strFolder + L"Driver\\Help\\" + m_record.strNation + L"\\Help\\InstallGuide_Bluetooth.html";
    return m_strFolder + L"Driver\\Help\\InstallGuide_Bluetooth.html";
}

void CBluetoothAfter::OnBnClickedShowGuide()
{
    ShowInBrowser(GuidePath());
}

void CBluetoothAfter::OnBnClickedSerialInstaller()
{
    EndDialog(kEndLocalPortInstaller);
}

void ShowInBrowser(const std::wstring& address)
{
    ShellLauncher& launcher = GetShellLauncher();
    const std::unique_ptr<ShellWindowList> windows = launcher.OpenShellWindows();
    if (!windows)
        return;

    std::unique_ptr<BrowserWindow> browser;
    bool existing = false;
    int32_t count = 0;
    // When the count cannot be read, no window is searched and a new browser is started.
    if (windows->Count(count)) {
        // The most recent window first; the others are released as the walk passes them.
        for (int32_t index = count - 1; index >= 0 && !browser; --index) {
            std::unique_ptr<BrowserWindow> window = windows->Browser(index);
            // The match is case-sensitive on the window's full name, and a null window is skipped.
            if (window && window->FullName().find(L"IEXPLORE") != std::wstring::npos) {
                browser = std::move(window);
                existing = true;
            }
        }
    }
    if (!browser)
        browser = launcher.NewBrowser();
    if (!browser)
        return;
    // On a failed navigation the browser is quit, whether it is the window found or the new one;
    // nothing is reported.
    if (browser->Navigate(address, existing ? kNavigateNewTab : 0))
        browser->Show();
    else
        browser->Quit();
}
