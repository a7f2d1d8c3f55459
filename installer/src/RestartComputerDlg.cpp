/*
 * The final wizard page, offering a restart now or later. OnInitDialog fills the texts, checks
 * Restart now and sets m_bRestart to match. The two radio handlers only flip m_bRestart, and
 * Finish acts on it before ending with IDOK.
 */
#include "RestartComputerDlg.h"

#include "PageText.h"
#include "ProcessRunner.h"
#include "resource.h"

#include <string>
#include <utility>

CRestartComputerDlg::CRestartComputerDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_RESTART_COMPUTER, parent, IDC_RESTART_HEADER), m_record(std::move(record))
{
}

CRestartComputerDlg::~CRestartComputerDlg() = default;

const MessageMap* CRestartComputerDlg::GetMessageMap() const
{
    using Page = CRestartComputerDlg;
    // Built once and chained to the base page's map. Clicks on Back and Cancel go to the ignoring
    // handler.
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &Page::OnClosePlain),
                                    MapCommand(IDC_BACK, BN_CLICKED, &Page::OnCommandIgnored),
                                    MapCommand(IDC_NEXT, BN_CLICKED, &Page::OnBnClickedFinish),
                                    MapCommand(IDC_WIZARD_CANCEL, BN_CLICKED, &Page::OnCommandIgnored),
                                    MapCommand(IDC_RESTART_NOW, BN_CLICKED, &Page::OnBnClickedRestartNow),
                                    MapCommand(IDC_RESTART_LATER, BN_CLICKED, &Page::OnBnClickedRestartLater),
                                }};
    return &map;
}

BOOL CRestartComputerDlg::OnInitDialog()
{
    InitPage(true);
    static const PageText texts[] = {
        {IDS_INSTALLER_TITLE, IDC_RESTART_HEADER, 18},
        {IDS_RESTART_NOW, IDC_RESTART_NOW, 0},
        {IDS_RESTART_LATER, IDC_RESTART_LATER, 0},
        {IDS_FINISH, IDC_NEXT, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    const std::wstring complete = LoadStringResource(IDS_RESTART_COMPLETE);
    const std::wstring needed = LoadStringResource(IDS_RESTART_NEEDED);
    // The body text is set only when both strings load; otherwise IDC_RESTART_TEXT is left
    // untouched.
    if (!complete.empty() && !needed.empty())
        SetItemTextWithFont(IDC_RESTART_TEXT, complete + L"\n" + needed, 0);

    ::CheckDlgButton(m_hWnd, IDC_RESTART_NOW, BST_CHECKED);
    m_bRestart = true;
    return TRUE;
}

void CRestartComputerDlg::OnBnClickedRestartNow()
{
    m_bRestart = true;
}

void CRestartComputerDlg::OnBnClickedRestartLater()
{
    m_bRestart = false;
}

void CRestartComputerDlg::OnBnClickedFinish()
{
    if (m_bRestart) {
        std::wstring output;
        // Goes through RunCommandAndWait so that an installed test runner can record it. The bare
        // name is looked up in the system folder with ".exe" added, and a wait of 0 has no limit.
        // The result is ignored, so the page ends with IDOK even when the command does not start.
        RunCommandAndWait(L"shutdown /r /t 0", output, 0, false);
    }
    EndDialog(IDOK);
}
