/*
 * Wireless guide page. OnInitDialog sets every text from one table and disables Next. The open
 * button builds the path of a PDF from the installer folder and the display name of the record's
 * language, then opens it through the shell. Next is disabled at start-up; the message map sends
 * the confirmation box to OnBnClickedConfirmed.
 */
#include "WlanSetupGuide.h"

#include "LanguageTable.h"
#include "PageText.h"
#include "ShellLauncher.h"
#include "resource.h"

#include "classlib/MessageBox.h"

#include <utility>

CWlanSetupGuide::CWlanSetupGuide(DeviceRecord record, std::wstring folder, HWND parent)
    : CKDInstallerDlgEx(IDD_WLAN_SETUP_GUIDE, parent, IDC_GUIDE_HEADER),
      m_record(std::move(record)),
      m_strFolder(std::move(folder))
{
}

CWlanSetupGuide::~CWlanSetupGuide() = default;

const MessageMap* CWlanSetupGuide::GetMessageMap() const
{
    using Page = CWlanSetupGuide;
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_CONFIRMED, BN_CLICKED, &Page::OnBnClickedConfirmed),
                                    MapCommand(IDC_GUIDE_OPEN, BN_CLICKED, &Page::OnBnClickedOpenGuide),
                                }};
    return &map;
}

BOOL CWlanSetupGuide::OnInitDialog()
{
    InitPage(true);
    // Each entry gives a string id, the control that receives it, and a text height; the header
    // uses 18 and the others 0.
    static const PageText texts[] = {
        {IDS_GUIDE_TITLE, IDC_GUIDE_HEADER, 18},
        {IDS_GUIDE_TEXT, IDC_GUIDE_TEXT, 0},
        {IDS_GUIDE_OPEN, IDC_GUIDE_OPEN, 0},
        {IDS_GUIDE_PDF_NOTE, IDC_GUIDE_PDF_NOTE, 0},
        {IDS_GUIDE_DONE, IDC_GUIDE_DONE, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    ::CheckDlgButton(m_hWnd, IDC_GUIDE_DONE, BST_UNCHECKED);
    ::EnableWindow(GetDlgItem(IDC_NEXT), FALSE);
    return TRUE;
}

BOOL CWlanSetupGuide::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

void CWlanSetupGuide::OnBnClickedOpenGuide()
{
    // An empty name means the language code is not in the table; the message then shows the code
    // itself.
    std::wstring name = GetLanguageDisplayName(m_record.strLanguageCode);
    if (name.empty()) {
        ShowMessageBox(m_hWnd, m_record.strLanguageCode, L"Language not found", MB_OK | MB_ICONERROR);
        return;
    }
    // "English(United States)" names the English guide.
    if (const size_t bracket = name.find(L'('); bracket != std::wstring::npos && bracket > 1)
        name.resize(bracket);

    // The guide's name carries the same model word for every model.
    const std::wstring path = m_strFolder + L"WirelessSetupGuide\\ZU866A_infrastructure_" + name + L".pdf";
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        ShowMessageBox(m_hWnd, path, L"File not found", MB_OK | MB_ICONERROR);
        return;
    }
    // Opens with whatever program the shell links to the file, with a normal window.
    GetShellLauncher().Execute(m_hWnd, L"open", path, SW_SHOWNORMAL);
}
