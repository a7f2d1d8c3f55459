/*
 * Gives a dialog a solid background colour: a brush kept for the object's lifetime answers
 * WM_CTLCOLOR* for the dialog and its static controls.
 */
#include "classlib/DialogEx.h"

CDialogEx::~CDialogEx()
{
    if (m_brushBackground)
        DeleteObject(m_brushBackground);
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL repaint)
{
    if (m_brushBackground)
        DeleteObject(m_brushBackground);
    m_brushBackground = CreateSolidBrush(color);
    m_colorBackground = color;
    if (repaint && m_hWnd)
        RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

const MessageMap* CDialogEx::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(), {MapCtlColor(&CDialogEx::OnCtlColor)}};
    return &map;
}

HBRUSH CDialogEx::OnCtlColor(HDC dc, HWND, UINT ctlColor)
{
    // SetBkColor matches text cells to the brush. Other control kinds, or no colour set, get the
    // window's own answer.
    if (m_brushBackground && (ctlColor == CTLCOLOR_DLG || ctlColor == CTLCOLOR_STATIC)) {
        SetBkColor(dc, m_colorBackground);
        return m_brushBackground;
    }
    return reinterpret_cast<HBRUSH>(Default());
}
