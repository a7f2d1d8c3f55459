// Thin wrappers of the standard and common controls: a handle and the calls the programs make.
// Bind them to dialog items with CDialog::BindControl, or subclass them when they need handlers.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "classlib/Wnd.h"

class CButton : public CWnd {
public:
    // Returns BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
    void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
    // A bit set: unlike GetCheck, it also carries BST_PUSHED and BST_FOCUS along with the check
    // state.
    UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
    // Only changes the pushed look; it sends no click.
    void SetState(BOOL pushed) { SendMessage(BM_SETSTATE, pushed); }
    // Changes the BS_ style; with redraw FALSE the repaint waits.
    void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
    // The previous image that the message returns is not passed on.
    void SetBitmap(HBITMAP bitmap) { SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)); }
    // Owner drawing, reflected from the parent's WM_DRAWITEM.
    virtual void DrawItem(DRAWITEMSTRUCT* item) {}
    bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
public:
    // A limit of 0 gives the control its largest limit.
    void SetLimitText(UINT limit) { SendMessage(EM_SETLIMITTEXT, limit); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::wstring& text, BOOL canUndo = FALSE);
    void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
    BOOL SetTabStops(int distance);
    void SetReadOnly(BOOL readOnly = TRUE) { SendMessage(EM_SETREADONLY, readOnly); }
};

class CComboBox : public CWnd {
public:
    int AddString(const std::wstring& text);
    int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
    // Returns CB_ERR (-1) when nothing is selected.
    int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
    // An index of -1 clears the selection; returns the index, or CB_ERR.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
    std::wstring GetLBText(int index) const;
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
};

class CListBox : public CWnd {
public:
    int AddString(const std::wstring& text);
    int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
    // Returns LB_ERR when nothing is selected in a single-selection list box.
    int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
    // Meant for single-selection list boxes; -1 clears the selection.
    int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
    std::wstring GetText(int index) const;
    void ResetContent() { SendMessage(LB_RESETCONTENT); }
    // A scroll bar appears only with WS_HSCROLL and an extent wider than the box.
    void SetHorizontalExtent(int extent) { SendMessage(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent)); }
    int GetHorizontalExtent() const { return static_cast<int>(SendMessage(LB_GETHORIZONTALEXTENT)); }
};

class CListCtrl : public CWnd {
public:
    int InsertColumn(int column, const std::wstring& heading, int width);
    int InsertItem(int item, const std::wstring& text);
    BOOL SetItemText(int item, int subItem, const std::wstring& text);
    std::wstring GetItemText(int item, int subItem) const;
    int GetItemCount() const { return static_cast<int>(SendMessage(LVM_GETITEMCOUNT)); }
    BOOL DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
    // The next item after `start` (-1: from the top) with the given LVNI_ flags, or -1.
    int GetNextItem(int start, UINT flags) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    DWORD SetExtendedStyle(DWORD style)
    {
        // With wParam 0 the mask covers every bit, so style replaces all extended styles; returns
        // the previous ones.
        return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(style)));
    }
};

class CSpinButtonCtrl : public CWnd {
public:
    // The message takes the upper bound in the low word and the lower bound in the high word. The
    // bounds are 16-bit here, although SetPos and GetPos use 32-bit positions.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE, 0, MAKELPARAM(upper, lower)); }
    void GetRange(int& lower, int& upper) const;
    // Takes the position in lParam and returns the previous one.
    int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    int GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS32)); }
};

class CProgressCtrl : public CWnd {
public:
    // Lower bound in wParam and upper bound in lParam, both 32-bit, unlike PBM_SETRANGE.
    void SetRange(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    // PBM_SETPOS takes the position in wParam and returns the previous one.
    int SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
    int GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
    // Turns the marquee style and animation on (interval in ms) or off.
    void SetMarquee(bool on, UINT interval);
};

class CStatic : public CWnd {
public:
    // Shows a picture in an SS_BITMAP or SS_ICON static; returns the previous one.
    HBITMAP SetBitmap(HBITMAP bitmap);
    // Asks only for a bitmap image; an icon set with SetIcon is read through GetIcon.
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
    // Returns the icon that was shown before.
    HICON SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
};

class CIPAddressCtrl : public CWnd {
public:
    // The four fields, first field in the high byte; returns how many fields are not blank.
    int GetAddress(DWORD& address) const
    {
        // The control writes the packed fields through the pointer passed in lParam.
        return static_cast<int>(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
    }
    void SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
    // Packs the four fields with MAKEIPADDRESS and sends one IPM_SETADDRESS.
    void SetAddress(BYTE f0, BYTE f1, BYTE f2, BYTE f3) { SetAddress(MAKEIPADDRESS(f0, f1, f2, f3)); }
    BOOL IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }
    void ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
};
