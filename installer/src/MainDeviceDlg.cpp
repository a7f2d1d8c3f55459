/*
 * Runs the model dialog. The constructor indexes the caller's models by name, and OnInitDialog
 * fills the list box from that index in the map's sorted order. A list selection stores the name
 * and enables OK. OK, or Enter once a name is stored, records whether Ctrl and Alt are held and
 * ends with IDOK. m_strModel is what keeps Enter from confirming before a choice.
 */
#include "MainDeviceDlg.h"

#include "resource.h"

MainDeviceDlg::MainDeviceDlg(const ModelMap& models, HWND parent) : CKDInstallerDlgEx(IDD_MAIN_DEVICE, parent)
{
    // Keeps pointers to the caller's records, not copies. If a name came twice, emplace would keep
    // the first record.
    for (const auto& [name, record] : models)
        m_mapModels.emplace(name, &record);
}

MainDeviceDlg::~MainDeviceDlg() = default;

const MessageMap* MainDeviceDlg::GetMessageMap() const
{
    // Not a wizard page: past the page base's map, so no header and no quit question on close.
    static const MessageMap map{CDialogEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_MODEL_OK, BN_CLICKED, &MainDeviceDlg::OnBnClickedOk),
                                    MapCommand(IDC_MODEL_CANCEL, BN_CLICKED, &MainDeviceDlg::OnBnClickedCancelPlain),
                                    MapCommand(IDC_MODEL_LIST, LBN_SELCHANGE, &MainDeviceDlg::OnLbnSelchangeModelList),
                                }};
    return &map;
}

void MainDeviceDlg::DoDataExchange()
{
    BindControl(IDC_MODEL_LIST, m_listModels);
}

BOOL MainDeviceDlg::OnInitDialog()
{
    InitPage(false);
    // The list must be bound before AddString goes through m_listModels.
    DoDataExchange();
    for (const auto& entry : m_mapModels)
        m_listModels.AddString(entry.first);

    if (const std::wstring title = LoadStringResource(IDS_DRIVER_SETUP); !title.empty())
        SetWindowText(title);
    SetItemTextFromString(IDS_SELECT_MODEL, IDC_MODEL_LABEL, 0);
    SetItemTextFromString(IDS_MODEL_OK, IDC_MODEL_OK, 0);
    SetItemTextFromString(IDS_MODEL_CANCEL, IDC_MODEL_CANCEL, 0);
    // Lets Tab reach the list as well as the buttons.
    m_listModels.ModifyStyle(0, WS_TABSTOP);
    return TRUE;
}

BOOL MainDeviceDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        if (msg->wParam == VK_RETURN) {
            // Returning TRUE keeps Enter from the dialog manager, so nothing happens before a
            // model is chosen.
            if (m_strModel.empty())
                return TRUE;
            // The key state is read while Enter is still being handled, so Ctrl+Alt+Enter asks for
            // the local-port installation just as Ctrl+Alt with a click on OK does.
            CheckLocalPortKeys();
            EndDialog(IDOK);
        } else if (msg->wParam == VK_LEFT || msg->wParam == VK_UP || msg->wParam == VK_RIGHT ||
                   msg->wParam == VK_DOWN) {
            // The arrow keys go only to PreTranslateArrowKeys and never to the list box's default
            // handling here.
            return PreTranslateArrowKeys(msg);
        }
    }
    // A confirmed Enter also falls through to here after EndDialog; the base acts on Esc only.
    return CKDInstallerDlgEx::PreTranslateMessage(msg);
}

void MainDeviceDlg::OnLbnSelchangeModelList()
{
    const int selected = m_listModels.GetCurSel();
    // With no current selection the previous choice, if any, is kept.
    if (selected == LB_ERR)
        return;
    m_strModel = m_listModels.GetText(selected);
    ::EnableWindow(GetDlgItem(IDC_MODEL_OK), TRUE);
}

void MainDeviceDlg::OnBnClickedOk()
{
    CheckLocalPortKeys();
    EndDialog(IDOK);
}

void MainDeviceDlg::CheckLocalPortKeys()
{
    // The high bit of GetKeyState means the key was down when the current message was posted; both
    // Ctrl and Alt (VK_MENU) are needed, so Ctrl alone gives false.
    m_bLocalPort = (GetKeyState(VK_CONTROL) & 0x8000) != 0 && (GetKeyState(VK_MENU) & 0x8000) != 0;
}
