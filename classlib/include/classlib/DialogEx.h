// A dialog with a look of its own: an optional background colour for its client area and its
// static controls. Without one it looks like any dialog.
#pragma once

#include "classlib/Dialog.h"

class CDialogEx : public CDialog {
public:
    using CDialog::CDialog;
    ~CDialogEx() override;

    void SetBackgroundColor(COLORREF color, BOOL repaint = TRUE);

protected:
    // Maps the control colours to OnCtlColor.
    const MessageMap* GetMessageMap() const override;
    // The dialog's colours for a WM_CTLCOLOR* message: with a background colour, the dialog and its
    // statics are drawn on it; otherwise the window's own colours.
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);

private:
    HBRUSH m_brushBackground = nullptr;
    COLORREF m_colorBackground = 0;
};
