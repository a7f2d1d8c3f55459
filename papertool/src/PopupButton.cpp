/*
 * A push button split into a main part and a drop-down strip kDropDownWidth pixels wide at its
 * right edge. Setup subclasses an existing dialog button, makes it owner-drawn and takes its
 * caption from the menu item of the default command. A click on the main part, Enter or Space
 * posts that command to the parent as WM_COMMAND. A click on the strip or the Down key shows the
 * menu's first popup without the default item, and a choice from it reaches OnCommand, which
 * passes it on to the parent. m_bHover, kept by the mouse handlers, selects the hot look in
 * DrawItem.
 */
#include "PopupButton.h"

#include <uxtheme.h>
#include <vssym32.h>

#include "classlib/Wnd.h"

void CPopupButton::Setup(UINT controlId, HWND parent, UINT menuId, UINT defaultCmd)
{
    SubclassDlgItem(controlId, parent);
    // Only the low word of the style goes to BM_SETSTYLE, with BS_OWNERDRAW added so that DrawItem
    // paints the button.
    UINT style = static_cast<UINT>(GetStyle()) & 0xFFFF;
    SendMessage(BM_SETSTYLE, style | BS_OWNERDRAW, TRUE);
    m_nMenuId = menuId;
    m_nDefaultCmd = defaultCmd;

    HMENU menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(menuId));
    if (!menu)
        return;
    HMENU popup = GetSubMenu(menu, 0);
    if (popup) {
        // With no default command given, the first item of the popup becomes the default.
        if (m_nDefaultCmd == 0)
            m_nDefaultCmd = GetMenuItemID(popup, 0);
        int count = GetMenuItemCount(popup);
        // The caption is set only when the default command is an item of the popup; otherwise the
        // button keeps its dialog text.
        for (int i = 0; i < count; ++i) {
            if (GetMenuItemID(popup, i) != m_nDefaultCmd)
                continue;
            wchar_t text[256] = {};
            GetMenuStringW(popup, m_nDefaultCmd, text, 256, MF_BYCOMMAND);
            SetWindowText(text);
            break;
        }
    }
    DestroyMenu(menu);
}

const MessageMap* CPopupButton::GetMessageMap() const
{
    static const MessageMap map{CButton::GetMessageMap(),
                                {
                                    MapMessage(WM_LBUTTONDOWN, &CPopupButton::OnLButtonDown),
                                    MapMessage(WM_MOUSEMOVE, &CPopupButton::OnMouseMove),
                                    MapMessage(WM_MOUSELEAVE, &CPopupButton::OnMouseLeave),
                                }};
    return &map;
}

void CPopupButton::PostToParent(UINT command)
{
    ::PostMessageW(GetParent(), WM_COMMAND, command, 0);
}

LRESULT CPopupButton::OnLButtonDown(WPARAM flags, LPARAM point)
{
    HandleClick(static_cast<UINT>(flags), POINT{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))});
    return 0;
}

void CPopupButton::HandleClick(UINT, POINT point)
{
    RECT window{};
    GetWindowRect(&window);
    // The click point comes from lParam, relative to the button, and is compared with the button's
    // width, so only the rightmost kDropDownWidth pixels open the menu.
    if (point.x > (window.right - window.left) - kDropDownWidth) {
        DropDown();
        return;
    }
    Default();  // pressed look, capture and BN_CLICKED on release
    PostToParent(m_nDefaultCmd);
}

void CPopupButton::DropDown()
{
    HMENU menu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(m_nMenuId));
    if (!menu)
        return;
    if (HMENU popup = GetSubMenu(menu, 0)) {
        // The menu is loaded fresh on each drop-down, so removing the default item here never
        // touches the copy that Setup read.
        DeleteMenu(popup, m_nDefaultCmd, MF_BYCOMMAND);
        RECT window{};
        GetWindowRect(&window);
        // The popup opens at the button's lower left corner, and m_hWnd owns it, so the chosen
        // command arrives in OnCommand.
        TrackPopupMenu(popup, TPM_LEFTBUTTON, window.left, window.bottom, 0, m_hWnd, nullptr);
    }
    DestroyMenu(menu);
}

BOOL CPopupButton::OnCommand(WPARAM wParam, LPARAM)
{
    PostToParent(LOWORD(wParam));
    return TRUE;
}

BOOL CPopupButton::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        // These keys are handled before the button sees them and are not passed on.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE) {
            PostToParent(m_nDefaultCmd);
            return TRUE;
        }
        if (msg->wParam == VK_DOWN) {
            DropDown();
            return TRUE;
        }
    }
    return CButton::PreTranslateMessage(msg);
}

LRESULT CPopupButton::OnMouseMove(WPARAM, LPARAM)
{
    // m_bHover makes the repaint and the leave tracking happen once when the mouse enters;
    // OnMouseLeave clears it for the next entry.
    if (!m_bHover) {
        m_bHover = TRUE;
        Invalidate(TRUE);
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        _TrackMouseEvent(&track);
    }
    return Default();
}

LRESULT CPopupButton::OnMouseLeave(WPARAM, LPARAM)
{
    m_bHover = FALSE;
    Invalidate(TRUE);
    return 0;
}

void CPopupButton::DrawItem(DRAWITEMSTRUCT* item)
{
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    int saved = SaveDC(dc);
    HTHEME theme = OpenThemeData(m_hWnd, L"Button");
    wchar_t text[256] = {};
    ::GetWindowTextW(m_hWnd, text, 256);

    int state = PBS_NORMAL;
    int shift = 0;
    // A theme draws the pressed, hot or normal look; without one, a classic frame is drawn and the
    // content rectangle moves one pixel when the button is pressed.
    if (theme) {
        state = (item->itemState & ODS_SELECTED) ? PBS_PRESSED : m_bHover ? PBS_HOT : PBS_NORMAL;
        DrawThemeBackground(theme, dc, BP_PUSHBUTTON, state, &r, nullptr);
        shift = 1;
    } else {
        OffsetRect(&r, 0, -1);
        RECT frame = item->rcItem;
        if (item->itemState & ODS_SELECTED) {
            OffsetRect(&r, 1, 1);
            DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
        } else {
            DrawFrameControl(dc, &frame, DFC_BUTTON, DFCS_BUTTONPUSH);
        }
    }

    HPEN separator = CreatePen(PS_INSIDEFRAME, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, separator);
    MoveToEx(dc, r.right - kDropDownWidth, r.top + 4, nullptr);
    LineTo(dc, r.right - kDropDownWidth, r.bottom - r.top - 4);
    SelectObject(dc, oldPen);
    DeleteObject(separator);

    HPEN arrow = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    oldPen = SelectObject(dc, arrow);
    const int x0 = r.right - kDropDownWidth - shift;
    const int y = r.top + (r.bottom - r.top) / 2;
    // LineTo leaves out its end point, so the three rows are 5, 3 and 1 pixels wide and form a
    // downward triangle.
    MoveToEx(dc, x0 + 5, y - 1, nullptr);
    LineTo(dc, x0 + 10, y - 1);
    MoveToEx(dc, x0 + 6, y, nullptr);
    LineTo(dc, x0 + 9, y);
    MoveToEx(dc, x0 + 7, y + 1, nullptr);
    LineTo(dc, x0 + 8, y + 1);
    SelectObject(dc, oldPen);
    DeleteObject(arrow);

    if (item->itemState & ODS_FOCUS) {
        RECT focus = r;
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }

    // The text area loses 12 pixels on the right, which keeps centred text clear of the arrow.
    r.right -= 12;
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    if (theme) {
        RECT content{};
        GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, state, &r, &content);
        DrawThemeText(theme, dc, BP_PUSHBUTTON, state, text, -1, format, 0, &content);
        // The theme handle stays open until the text has been drawn with it.
        CloseThemeData(theme);
    } else {
        SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text, -1, &r, format);
    }
    RestoreDC(dc, saved);
}
