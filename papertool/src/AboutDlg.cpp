#include "AboutDlg.h"

#include "ValueHelpers.h"
#include "resource.h"

CAboutDlg::CAboutDlg(const ModelRecord* model, HWND parent) : CDialog(IDD_ABOUTBOX, parent), m_pModel(model) {}

const MessageMap* CAboutDlg::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(), {MapMessage(WM_SHOWWINDOW, &CAboutDlg::OnShowWindow)}};
    return &map;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const std::wstring version = m_pModel ? m_pModel->strVersionNum : std::wstring();
    const std::wstring year = m_pModel ? m_pModel->strCopyRightYear : std::wstring();
    m_strVersion = FormatWithTexts(LoadToolString(IDS_ABOUT_VERSION), {version});
    m_strCopyright = FormatWithTexts(LoadToolString(IDS_ABOUT_COPYRIGHT), {year});
    SetDlgItemText(IDC_ABOUT_VERSION, m_strVersion);
    SetDlgItemText(IDC_ABOUT_COPYRIGHT, m_strCopyright);
    return TRUE;
}

LRESULT CAboutDlg::OnShowWindow(WPARAM show, LPARAM status)
{
    // Default handling runs first. The move then happens only on the first show, because m_bPlaced
    // stays TRUE after that.
    const LRESULT result = Default();
    if (show && !m_bPlaced) {
        m_bPlaced = TRUE;
        MoveToParentClientOrigin();
        Invalidate();
    }
    (void)status;
    return result;
}
