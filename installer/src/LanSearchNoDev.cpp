#include "LanSearchNoDev.h"

#include "resource.h"

#include "classlib/Dialog.h"

CLanSearchNoDev::CLanSearchNoDev() : CKDInstallerDlgEx(IDD_LAN_SEARCH_NO_DEV, nullptr) {}

CLanSearchNoDev::~CLanSearchNoDev() = default;

const MessageMap* CLanSearchNoDev::GetMessageMap() const
{
    // No header and no handlers of its own: OK and Cancel end it the dialog class's way.
    static const MessageMap map{CDialogEx::GetMessageMap(), {}};
    return &map;
}

BOOL CLanSearchNoDev::PreTranslateMessage(MSG* msg)
{
    // The dialog manager would turn a confirmed Esc into Cancel, which names the device instead.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        if (ConfirmQuit(m_hWnd))
            EndDialog(kEndQuit);
        return TRUE;
    }
    return PreTranslateArrowKeys(msg);
}

BOOL CLanSearchNoDev::OnInitDialog()
{
    InitPage(false);
    SetItemTextFromString(IDS_NO_DEVICE_CHECK, IDC_NO_DEVICE_CHECK, 0);
    SetItemTextFromString(IDS_NO_DEVICE_AGAIN, IDC_NO_DEVICE_AGAIN, 0);
    const std::wstring items = LoadStringResource(IDS_NO_DEVICE_ITEMS) + LoadStringResource(IDS_NO_DEVICE_FIREWALL);
    if (!items.empty())
        SetItemTextWithFont(IDC_NO_DEVICE_ITEMS, items, 0);
    // The template's picture control shows bitmap 208 by itself. The thread's main window, when a
    // program sets one, is kept on top.
    if (HWND main = AfxGetMainWnd())
        ::SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return TRUE;
}
