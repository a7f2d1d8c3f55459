// Reading and using the device list page's list of devices from a test that drives the page.
#pragma once

#include "resource.h"

#include "DialogDriver.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

inline HWND List(DialogDriver& d)
{
    return d.Item(IDC_DEVICE_LIST);
}

inline int ItemCount(DialogDriver& d)
{
    return static_cast<int>(SendMessageW(List(d), LVM_GETITEMCOUNT, 0, 0));
}

inline std::wstring ItemText(DialogDriver& d, int item, int column)
{
    wchar_t text[1024] = {};
    LVITEMW row{};
    row.iSubItem = column;
    row.pszText = text;
    row.cchTextMax = 1024;
    SendMessageW(List(d), LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
    return text;
}

inline std::vector<std::wstring> Column(DialogDriver& d, int column)
{
    std::vector<std::wstring> texts;
    for (int i = 0; i < ItemCount(d); ++i)
        texts.push_back(ItemText(d, i, column));
    return texts;
}

// Selects an item as a click does: selection, focus and selection mark.
inline void SelectItem(DialogDriver& d, int item)
{
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(List(d), LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
    SendMessageW(List(d), LVM_SETSELECTIONMARK, 0, item);
    d.Pump();
}

// Waits until the worker's outcome is shown: the page usable again, or ended.
inline bool WaitForSearch(DialogDriver& d)
{
    return d.PumpUntil(
        [&] { return !IsWindowVisible(d.Dialog()) || (IsWindowEnabled(d.Dialog()) && d.Enabled(IDC_REFRESH)); },
        30000);
}
