/*
 * The last page of the wizard, working on its own copy of the installation record. When it opens
 * it sets its captions and the completion text. For a USB installation of a model with the
 * wireless bit set and Wireless Direct chosen, it also shows a link whose address is built from
 * the record; otherwise the link control is hidden. A click on the link opens that address through
 * the shell launcher. Finish goes to the base page's OK handler, while Back and Cancel are mapped
 * to the base page's handler for ignored commands.
 */
#include "InstallFinishDlg.h"

#include "PageText.h"
#include "ShellLauncher.h"
#include "resource.h"

#include <commctrl.h>

#include <utility>

namespace {
constexpr wchar_t kSupportSite[] = L"https://support.qorvane.com";
}  // namespace

// The record is moved into the page's own copy; changes made here never reach the caller's record.
CInstallFinishDlg::CInstallFinishDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_INSTALL_FINISH, parent, IDC_FINISH_HEADER), m_record(std::move(record))
{
}

CInstallFinishDlg::~CInstallFinishDlg() = default;

const MessageMap* CInstallFinishDlg::GetMessageMap() const
{
    using Page = CInstallFinishDlg;
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &Page::OnClosePlain),
                                    MapCommand(IDC_BACK, BN_CLICKED, &Page::OnCommandIgnored),
                                    MapCommand(IDC_NEXT, BN_CLICKED, &Page::OnBnClickedOk),
                                    MapCommand(IDC_WIZARD_CANCEL, BN_CLICKED, &Page::OnCommandIgnored),
                                    MapNotify(IDC_SUPPORT_LINK, NM_CLICK, &Page::OnNMClickSupportLink),
                                }};
    return &map;
}

// Example: nModelId 42 with language "en" and country "US" ends the fixed path with "42/en/US/".
std::wstring CInstallFinishDlg::SupportAddress(const DeviceRecord& record)
{
    return std::wstring(kSupportSite) + L"/g/d/f2f4/" + std::to_wstring(record.nModelId) + L"/" +
           record.strIsoLanguage + L"/" + record.strCountry + L"/";
}

BOOL CInstallFinishDlg::OnInitDialog()
{
    InitPage(true);
    static const PageText texts[] = {
        {IDS_INSTALLER_TITLE, IDC_FINISH_HEADER, 18},
        {IDS_FINISH, IDC_NEXT, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    const std::wstring complete = LoadStringResource(IDS_FINISH_COMPLETE);
    const std::wstring detect = LoadStringResource(IDS_FINISH_DETECT);
    // Both strings must load for the text to be set; otherwise the control keeps the text of the
    // dialog template.
    if (!complete.empty() && !detect.empty())
        SetItemTextWithFont(IDC_FINISH_TEXT, complete + L"\n" + detect, 0);

    // Wireless Direct is set up with the maker's tool after a USB installation.
    const bool wirelessDirectOverUsb =
        m_record.wConnection == ConnUsb && (m_record.wConnectionFlags & FlagWlan) && m_record.bWirelessDirect;
    if (!wirelessDirectOverUsb) {
        ::ShowWindow(GetDlgItem(IDC_SUPPORT_LINK), SW_HIDE);
        return TRUE;
    }
    const std::wstring note = LoadStringResource(IDS_WIRELESS_DIRECT_NOTE);
    const std::wstring link = LoadStringResource(IDS_SUPPORT_LINK);
    // The markup gives the link control one anchor whose href is the support address. The control
    // is shown even when a string is missing and its text was not set.
    if (!note.empty() && !link.empty())
        SetDlgItemText(IDC_SUPPORT_LINK,
                       note + L"\n<a href=\"" + SupportAddress(m_record) + L"\">" + link + L"</a>");
    ::ShowWindow(GetDlgItem(IDC_SUPPORT_LINK), SW_SHOW);
    return TRUE;
}

void CInstallFinishDlg::OnNMClickSupportLink(NMHDR* header, LRESULT* result)
{
    // The link control's NM_CLICK carries an NMLINK, and szUrl holds the href of the anchor that
    // was clicked.
    const auto* click = reinterpret_cast<const NMLINK*>(header);
    GetShellLauncher().Execute(m_hWnd, L"open", click->item.szUrl, SW_SHOWNORMAL);
    *result = 0;
}
