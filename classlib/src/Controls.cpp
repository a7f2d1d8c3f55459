/*
 * Thin wrappers that turn control calls into messages sent to the wrapped handle. Each method
 * packs the arguments, sends one or two messages and converts the answer. Text getters ask for the
 * length first, read into a buffer one wider for the terminator, then trim it.
 */
#include "classlib/Controls.h"

#include <vector>

// Runs on the button for messages its parent passes on. Only WM_DRAWITEM is taken, so an
// owner-drawn button paints itself through DrawItem and every other message stays with the parent.
bool CButton::OnChildNotify(UINT message, WPARAM, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM)
        return false;
    DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    *result = TRUE;
    return true;
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    // Offsets are character positions: start 0 with end -1 selects all text. Unless noScroll is
    // set, EM_SCROLLCARET then brings the caret into view.
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0;
    DWORD e = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    start = static_cast<int>(s);
    end = static_cast<int>(e);
}

void CEdit::ReplaceSel(const std::wstring& text, BOOL canUndo)
{
    SendMessage(EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(text.c_str()));
}

BOOL CEdit::SetTabStops(int distance)
{
    // A count of 1 makes the single value the distance between every tab stop, in dialog template
    // units.
    return static_cast<BOOL>(SendMessage(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&distance)));
}

int CComboBox::AddString(const std::wstring& text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring CComboBox::GetLBText(int index) const
{
    // The length excludes the terminator and is CB_ERR for a bad index. For example, "Apple" gives
    // 5, the buffer holds 6, and the resize drops the terminator.
    LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    if (length == CB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

int CListBox::AddString(const std::wstring& text)
{
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

std::wstring CListBox::GetText(int index) const
{
    // Same steps as GetLBText; LB_ERR for a bad index gives an empty string.
    LRESULT length = SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length == LB_ERR)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

int CListCtrl::InsertColumn(int column, const std::wstring& heading, int width)
{
    LVCOLUMNW col{};
    // LVCF_SUBITEM ties the column to the subitem of the same index.
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    col.pszText = const_cast<wchar_t*>(heading.c_str());
    col.cx = width;
    col.iSubItem = column;
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int item, const std::wstring& text)
{
    LVITEMW row{};
    row.mask = LVIF_TEXT;
    row.iItem = item;
    row.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<int>(SendMessage(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, const std::wstring& text)
{
    LVITEMW row{};
    row.iSubItem = subItem;
    row.pszText = const_cast<wchar_t*>(text.c_str());
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)));
}

std::wstring CListCtrl::GetItemText(int item, int subItem) const
{
    std::vector<wchar_t> buffer(1024);
    LVITEMW row{};
    row.iSubItem = subItem;
    row.pszText = buffer.data();
    row.cchTextMax = static_cast<int>(buffer.size());
    // The control copies at most cchTextMax characters including the terminator, so the result
    // holds at most 1023. It returns the count copied.
    LRESULT length = SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
    return std::wstring(buffer.data(), static_cast<size_t>(length > 0 ? length : 0));
}

int CListCtrl::GetNextItem(int start, UINT flags) const
{
    // A start of -1 searches from the first item; the answer is the index found, or -1 when none
    // matches.
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), MAKELPARAM(flags, 0)));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMW row{};
    // Only the bits set in mask change.
    row.state = state;
    row.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row)));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}

void CProgressCtrl::SetMarquee(bool on, UINT interval)
{
    LONG_PTR style = GetStyle();
    SetWindowLongPtrW(m_hWnd, GWL_STYLE, on ? (style | PBS_MARQUEE) : (style & ~static_cast<LONG_PTR>(PBS_MARQUEE)));
    // The style bit is set first because PBM_SETMARQUEE animates only a bar with PBS_MARQUEE.
    // interval is the milliseconds between steps.
    SendMessage(PBM_SETMARQUEE, on, static_cast<LPARAM>(interval));
}

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    // The answer is the image the control held before, or null.
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
