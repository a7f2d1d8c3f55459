#include "SelectInstallationLanguageDlg.h"

#include "LanguageTable.h"
#include "SetupConfig.h"
#include "resource.h"

#include <utility>

CSelectInstallationLanguageDlg::CSelectInstallationLanguageDlg(std::vector<std::wstring> nationLines, HWND parent)
    : CKDInstallerDlgEx(IDD_SELECT_LANGUAGE, parent), m_listNation(std::move(nationLines))
{
}

CSelectInstallationLanguageDlg::~CSelectInstallationLanguageDlg() = default;

const MessageMap* CSelectInstallationLanguageDlg::GetMessageMap() const
{
    // Not a wizard page: past the page base's map, so no header and no quit question on close.
    static const MessageMap map{
        CDialogEx::GetMessageMap(),
        {
            MapCommand(IDC_LANGUAGE_OK, BN_CLICKED, &CSelectInstallationLanguageDlg::OnBnClickedOk),
            MapCommand(IDC_LANGUAGE_CANCEL, BN_CLICKED, &CSelectInstallationLanguageDlg::OnBnClickedCancelPlain),
            MapCommand(IDC_LANGUAGE_LIST, LBN_SELCHANGE, &CSelectInstallationLanguageDlg::OnLbnSelchangeLanguageList),
        }};
    return &map;
}

void CSelectInstallationLanguageDlg::DoDataExchange()
{
    BindControl(IDC_LANGUAGE_LIST, m_listLanguages);
}

BOOL CSelectInstallationLanguageDlg::OnInitDialog()
{
    InitPage(false);
    DoDataExchange();
    // The code is the text before "=" (the whole line without one); codes the language table does
    // not know are not offered, and the list box sorts the names.
    for (const std::wstring& line : m_listNation) {
        std::vector<std::wstring> pieces;
        SplitString(line, L'=', pieces, true);
        if (pieces.empty())
            continue;
        const std::wstring name = GetLanguageDisplayName(pieces.front());
        if (!name.empty())
            m_listLanguages.AddString(name);
    }
    return TRUE;
}

BOOL CSelectInstallationLanguageDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

void CSelectInstallationLanguageDlg::OnLbnSelchangeLanguageList()
{
    const int selected = m_listLanguages.GetCurSel();
    if (selected == LB_ERR)
        return;
    m_strCode = GetLanguageCodeFromDisplayName(m_listLanguages.GetText(selected), m_nLangId, m_strLanguage,
                                               m_strCountry);
    ::EnableWindow(GetDlgItem(IDC_LANGUAGE_OK), TRUE);
}
