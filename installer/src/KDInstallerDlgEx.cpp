/*
 * Serves as the base of the installer's pages and small dialogs. It scales a page to the screen's
 * DPI, centres it on the desktop, sets the icon, task-bar button and title, and draws the header
 * logo and band. Next, Back and a confirmed Cancel or close request become end codes that the flow
 * reads. The screen DPI is read by the first page built and kept in a static for all later ones.
 * Esc asks to confirm quitting, and arrow keys move the default button through a table of button
 * pairs. Derived pages choose among the alternative close, OK and Cancel handlers and name the
 * header control to draw transparently.
 */
#include "KDInstallerDlgEx.h"

#include "UICommon.h"
#include "resource.h"

#include <algorithm>
#include <array>

// 0 means the DPI has not been read yet; the first constructor fills it in.
int32_t CKDInstallerDlgEx::s_nScreenDpi = 0;

namespace {
// The size at 96 DPI; at 144 DPI the page becomes 514*144/96 = 771 by 392*144/96 = 588 pixels.
constexpr int kPageWidth = 514;   // pixels at 96 pixels per inch
constexpr int kPageHeight = 392;
constexpr int kBaseDpi = 96;

bool IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}
}  // namespace

CKDInstallerDlgEx::CKDInstallerDlgEx(UINT templateId, HWND parent, int headerId)
    : CDialogEx(templateId, parent), m_nHeaderId(headerId)
{
    if (s_nScreenDpi == 0) {
        CClientDC screen(nullptr);
        const int dpi = screen.GetDeviceCaps(LOGPIXELSX);
        // A zero from GetDeviceCaps falls back to 96, so the scaled size never becomes zero.
        s_nScreenDpi = dpi != 0 ? dpi : kBaseDpi;
    }
}

CKDInstallerDlgEx::~CKDInstallerDlgEx() = default;

const MessageMap* CKDInstallerDlgEx::GetMessageMap() const
{
    using Page = CKDInstallerDlgEx;
    // The map is built once and chained to CDialogEx's, so messages not listed here reach the base
    // class.
    static const MessageMap map{CDialogEx::GetMessageMap(),
                                {
                                    MapMessage(WM_PAINT, &Page::OnPaint),
                                    MapCtlColor(&Page::OnHeaderCtlColor),
                                    MapMessage(WM_CLOSE, &Page::OnClose),
                                    MapCommand(IDC_BACK, BN_CLICKED, &Page::OnBnClickedBack),
                                    MapCommand(IDC_NEXT, BN_CLICKED, &Page::OnBnClickedNext),
                                    MapCommand(IDC_WIZARD_CANCEL, BN_CLICKED, &Page::OnBnClickedCancel),
                                }};
    return &map;
}

BOOL CKDInstallerDlgEx::InitPage(bool resize)
{
    // The base initialisation runs first so the window and its controls exist before they are
    // restyled, moved and retitled.
    CDialogEx::OnInitDialog();
    // Its own task-bar button: the templates of the small dialogs are tool windows.
    ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW);

    // LR_SHARED leaves the icon owned by the system. The icon comes from the current resource
    // module, which may be a language library.
    if (HANDLE icon = LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_INSTALLER), IMAGE_ICON,
                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED))
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    if (resize)
        SetWindowPos(nullptr, 0, 0, s_nScreenDpi * kPageWidth / kBaseDpi, s_nScreenDpi * kPageHeight / kBaseDpi,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    RECT desktop{};
    ::GetWindowRect(GetDesktopWindow(), &desktop);
    RECT window{};
    GetWindowRect(&window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // The page is centred on the whole desktop rectangle: a 642-pixel page on a 1920-pixel desktop
    // goes to x = 639.
    SetWindowPos(nullptr, (desktop.right - desktop.left - width) / 2, (desktop.bottom - desktop.top - height) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);

    const std::wstring title = CUICommon::LoadStringResource(IDS_INSTALLER_TITLE);
    // Without the string, the template's caption stays.
    if (!title.empty())
        SetWindowText(title);
    return TRUE;
}

void CKDInstallerDlgEx::SetItemTextFromString(UINT stringId, int controlId, int32_t height)
{
    const std::wstring text = CUICommon::LoadStringResource(stringId);
    // A missing string leaves the control's current text.
    if (!text.empty())
        SetItemTextWithFont(controlId, text, height);
}

void CKDInstallerDlgEx::SetItemTextWithFont(int controlId, const std::wstring& text, int32_t height)
{
    SetDlgItemText(controlId, L"");
    if (height != 0) {
        // One title font per page, made on the first call that gives a height; later heights reuse
        // it, so after 20 a call with 30 still gets 20.
        if (!m_fontTitle.GetSafeHandle()) {
            LOGFONTW logFont{};
            // Only the height of the dialog's own font changes; face and weight stay.
            if (CFont::GetLogFont(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)), logFont)) {
                logFont.lfHeight = height;
                m_fontTitle.CreateFontIndirect(logFont);
            }
        }
        if (m_fontTitle.GetSafeHandle())
            ::SendMessageW(GetDlgItem(controlId), WM_SETFONT, reinterpret_cast<WPARAM>(m_fontTitle.GetSafeHandle()),
                           TRUE);
    }
    SetDlgItemText(controlId, text);
    if (height != 0)
        Invalidate(FALSE);
}

LRESULT CKDInstallerDlgEx::OnPaint(WPARAM, LPARAM)
{
    CPaintDC dc(m_hWnd);
    RECT client{};
    GetClientRect(&client);

    // Both pictures come from the current resource module at their own pixel size, whatever the
    // screen's resolution.
    CBitmap logo;
    logo.LoadBitmap(IDB_HEADER_LOGO);
    const SIZE logoSize = logo.GetSize();
    // The logo is aligned to the right edge, and the band fills from the left edge up to it: a
    // client width of 514 with a 200-pixel logo gives a band 314 pixels wide.
    const int logoLeft = client.right - logoSize.cx;
    DrawBitmap(dc, logo, logoLeft, 0, logoSize.cx, logoSize.cy);

    CBitmap band;
    band.LoadBitmap(IDB_HEADER_BAND);
    DrawBitmap(dc, band, 0, 0, logoLeft, band.GetSize().cy);
    return 0;
}

HBRUSH CKDInstallerDlgEx::OnCtlColor(HDC dc, HWND control, UINT ctlColor)
{
    HBRUSH brush = CDialogEx::OnCtlColor(dc, control, ctlColor);
    // Controls other than static ones keep the base class's brush.
    if (ctlColor != CTLCOLOR_STATIC)
        return brush;
    // Static text then draws straight onto the painted page with no background of its own.
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

HBRUSH CKDInstallerDlgEx::CtlColorTransparentOnly(HDC dc, HWND control, UINT ctlColor, int transparentId)
{
    // Only the one control with this id is made transparent.
    if (::GetDlgCtrlID(control) == transparentId)
        return OnCtlColor(dc, control, ctlColor);
    return CDialogEx::OnCtlColor(dc, control, ctlColor);
}

HBRUSH CKDInstallerDlgEx::OnHeaderCtlColor(HDC dc, HWND control, UINT ctlColor)
{
    // A header id of 0 makes every static control transparent.
    if (m_nHeaderId != 0)
        return CtlColorTransparentOnly(dc, control, ctlColor, m_nHeaderId);
    return OnCtlColor(dc, control, ctlColor);
}

BOOL CKDInstallerDlgEx::PreTranslateMessage(MSG* msg)
{
    // When the user declines, Esc is swallowed; once confirmed, it goes to normal dialog handling,
    // which ends the page with IDCANCEL.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !CUICommon::ConfirmQuit(m_hWnd))
        return TRUE;
    return CDialogEx::PreTranslateMessage(msg);
}

BOOL CKDInstallerDlgEx::PreTranslateArrowKeys(MSG* msg)
{
    if (msg->message == WM_KEYDOWN && IsArrowKey(msg->wParam)) {
        HWND focus = ::GetFocus();
        const int focusedId = focus ? ::GetDlgCtrlID(focus) : 0;
        // Handled here, the key goes on to its window without the dialog's own navigation,
        // which would move the focus a second time.
        if (MoveDefaultButton(focusedId, static_cast<UINT>(msg->wParam))) {
            ::TranslateMessage(msg);
            ::DispatchMessageW(msg);
            return TRUE;
        }
    }
    // A key not handled here still goes through this class's Esc check.
    return CKDInstallerDlgEx::PreTranslateMessage(msg);
}

bool CKDInstallerDlgEx::MoveDefaultButton(int focusedId, UINT key)
{
    // Each row pairs the focused ids with the keys it answers and the targets to try.
    enum Direction { backward, forward, both };
    struct Row {
        std::array<int, 3> focused;  // 0: no further id
        Direction keys;
        std::array<int, 4> targets;  // tried in order, 0: no further id
    };
    static const Row rows[] = {
        {{IDC_MODEL_OK, IDC_LANGUAGE_OK}, both, {IDC_MODEL_CANCEL, IDC_LANGUAGE_CANCEL}},
        {{IDC_MODEL_CANCEL, IDC_LANGUAGE_CANCEL}, both, {IDC_MODEL_OK, IDC_LANGUAGE_OK}},
        {{IDC_BACK, IDC_AGREE, IDOK}, backward, {IDC_WIZARD_CANCEL, IDCANCEL}},
        {{IDC_WIZARD_CANCEL, IDCANCEL}, forward, {IDC_BACK, IDC_NEXT, IDC_AGREE, IDOK}},
        {{IDC_NEXT}, backward, {IDC_BACK, IDC_WIZARD_CANCEL}},
    };
    const bool isBackward = key == VK_LEFT || key == VK_UP;
    const bool isForward = key == VK_RIGHT || key == VK_DOWN;
    if (focusedId == 0)
        return false;
    for (const Row& row : rows) {
        // Only the first row that holds the focused id decides. For example, IDC_BACK with Right
        // matches a backward-only row and gives false, while Left tries IDC_WIZARD_CANCEL, then
        // IDCANCEL.
        if (std::find(row.focused.begin(), row.focused.end(), focusedId) == row.focused.end())
            continue;
        const bool keyFits = (isBackward && row.keys != forward) || (isForward && row.keys != backward);
        if (!keyFits)
            return false;
        // The first target that exists and is enabled wins; 0 entries are padding.
        for (int target : row.targets)
            if (target != 0 && SwitchDefaultButton(focusedId, target))
                return true;
        return false;
    }
    return false;
}

bool CKDInstallerDlgEx::SwitchDefaultButton(int fromId, int toId)
{
    HWND to = GetDlgItem(toId);
    // A missing or disabled target fails, so the caller tries the next one.
    if (!to || !::IsWindowEnabled(to))
        return false;
    ::SetFocus(to);
    ::SendMessageW(to, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    // The old default loses its default style so that only one button is drawn as default.
    if (HWND from = GetDlgItem(fromId))
        ::SendMessageW(from, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    return true;
}

void CKDInstallerDlgEx::OnBnClickedNext()
{
    EndDialog(kEndNext);
}

void CKDInstallerDlgEx::OnBnClickedBack()
{
    EndDialog(kEndBack);
}

void CKDInstallerDlgEx::OnBnClickedCancel()
{
    // Declining keeps the page open.
    if (CUICommon::ConfirmQuit(m_hWnd))
        EndDialog(kEndQuit);
}

LRESULT CKDInstallerDlgEx::OnClose(WPARAM, LPARAM)
{
    // The close box goes through the same confirmation as Cancel.
    OnBnClickedCancel();
    return 0;
}

LRESULT CKDInstallerDlgEx::OnCloseSerial(WPARAM, LPARAM)
{
    // Once confirmed, the default close processing runs; when declined, the request is dropped.
    if (CUICommon::ConfirmQuit(m_hWnd))
        return Default();
    return 0;
}

LRESULT CKDInstallerDlgEx::OnClosePlain(WPARAM, LPARAM)
{
    // Closes without asking.
    return Default();
}

// Next stays enabled only while the confirmation box is checked.
void CKDInstallerDlgEx::OnBnClickedConfirmed()
{
    ::EnableWindow(GetDlgItem(IDC_NEXT), ::IsDlgButtonChecked(m_hWnd, IDC_CONFIRMED) == BST_CHECKED);
}

void CKDInstallerDlgEx::OnBnClickedOk()
{
    // Ends with IDOK and no confirmation.
    CDialogEx::OnOK();
}

void CKDInstallerDlgEx::OnBnClickedCancelPlain()
{
    // Ends with IDCANCEL and no confirmation.
    CDialogEx::OnCancel();
}

// A command mapped here does nothing.
void CKDInstallerDlgEx::OnCommandIgnored() {}
