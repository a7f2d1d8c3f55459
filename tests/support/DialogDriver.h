// Drives real modal dialogs from a test: each queued script runs once the next dialog of this
// thread has been initialised, inside that dialog's own modal loop, and acts on it through real
// messages. A dialog that comes up with no script left, or that a script leaves open, is ended
// with -1 and reported as a test failure, so no test ever waits on a dialog.
#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct MenuItemSeen {
    UINT id;
    std::wstring text;
};

class DialogDriver {
public:
    using Script = std::function<void(DialogDriver&)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Queues a script for the next dialog that initialises (nested dialogs take the next ones).
    DialogDriver& Then(Script script);
    int DialogsRun() const { return m_dialogsRun; }
    // The dialog the running script acts on, and one of its controls.
    HWND Dialog() const { return m_dialogs.empty() ? nullptr : m_dialogs.back(); }
    HWND Item(int id) const { return GetDlgItem(Dialog(), id); }

    // Runs the messages waiting for this thread the way the dialog's modal loop does (message
    // filter, then dialog keyboard handling, then dispatch), until none is left.
    void Pump();
    // Pumps until the condition holds or the time is up; returns the condition.
    bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 3000);

    // Actions. Each sends or posts what the user's action would, then pumps.
    void SetText(int id, const std::wstring& text);    // WM_SETTEXT (edits then notify EN_CHANGE)
    void Type(int id, const std::wstring& text);       // focus, then WM_CHAR per character
    void Click(int id);                                // BM_CLICK
    void SelectCombo(int id, int index);               // CB_SETCURSEL and CBN_SELCHANGE
    void SelectList(int id, int index);                // LB_SETCURSEL and LBN_SELCHANGE
    void Key(int id, UINT virtualKey);                 // focus, then posted WM_KEYDOWN and WM_KEYUP
    void MouseMove(int id, POINT client);              // posted WM_MOUSEMOVE
    void MouseDown(int id, POINT client);              // posted WM_LBUTTONDOWN
    void MouseUp(int id, POINT client);                // posted WM_LBUTTONUP
    void Command(int id, UINT code = BN_CLICKED);      // WM_COMMAND sent to the dialog
    void End(INT_PTR result);                          // EndDialog

    // Popup menus (TrackPopupMenu) opened while a script runs: each one takes the next queued
    // choice, a command id to pick with the keyboard or 0 to dismiss it.
    void ChooseNextMenuItem(UINT id) { m_menuChoices.push_back(id); }
    void DismissNextMenu() { m_menuChoices.push_back(0); }
    // The items of each popup menu shown so far, in order.
    const std::vector<std::vector<MenuItemSeen>>& MenusShown() const { return m_menus; }

    // Reading state back.
    std::wstring Text(int id) const;
    std::wstring Caption() const;
    bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
    bool Visible(int id) const { return IsWindowVisible(Item(id)) != FALSE; }
    int Checked(int id) const { return static_cast<int>(SendMessageW(Item(id), BM_GETCHECK, 0, 0)); }
    int ComboSelection(int id) const { return static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0)); }
    int ListSelection(int id) const { return static_cast<int>(SendMessageW(Item(id), LB_GETCURSEL, 0, 0)); }
    std::vector<std::wstring> ComboItems(int id) const;
    std::vector<std::wstring> ListItems(int id) const;

private:
    static LRESULT CALLBACK CallWndRetProc(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK StartScript(HWND, UINT, UINT_PTR timer, DWORD);
    void OnDialogInitialised(HWND dialog);
    void OnMenuShown(HMENU menu);

    HHOOK m_hook = nullptr;
    std::deque<Script> m_scripts;
    std::deque<HWND> m_pending;       // initialised, waiting for their script to start
    std::vector<HWND> m_dialogs;      // dialogs whose scripts are running, innermost last
    std::deque<UINT> m_menuChoices;
    std::vector<std::vector<MenuItemSeen>> m_menus;
    int m_dialogsRun = 0;
};
