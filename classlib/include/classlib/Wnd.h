// Window objects: a CWnd wraps one window handle. Windows created from dialog templates are
// either only attached (a handle and a few calls) or subclassed, so that their messages run
// through WindowProc and the class's message map.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CWnd;

// One line of a message map. Built with MapMessage, MapCommand, MapNotify and MapCtlColor below.
struct MessageEntry {
    enum Kind { windowMessage, command, notify, ctlColor };
    Kind kind;
    UINT message;  // the window message (kind message)
    UINT id;       // control or command id (kinds command and notify)
    UINT code;     // notification code (kinds command and notify)
    std::function<LRESULT(CWnd&, WPARAM, LPARAM)> call;
};

// A class's own entries and the map of its base class, searched after them.
struct MessageMap {
    const MessageMap* base;
    std::vector<MessageEntry> entries;
};

// Handler for a window message: LRESULT T::fn(WPARAM, LPARAM).
template <class T>
MessageEntry MapMessage(UINT message, LRESULT (T::*fn)(WPARAM, LPARAM))
{
    return {MessageEntry::windowMessage, message, 0, 0,
            [fn](CWnd& w, WPARAM wp, LPARAM lp) { return (static_cast<T&>(w).*fn)(wp, lp); }};
}

// Handler for WM_COMMAND with this id and notification code (BN_CLICKED for menu commands).
template <class T>
MessageEntry MapCommand(UINT id, UINT code, void (T::*fn)())
{
    return {MessageEntry::command, WM_COMMAND, id, code, [fn](CWnd& w, WPARAM, LPARAM) {
                (static_cast<T&>(w).*fn)();
                return LRESULT{1};
            }};
}

// Handler for WM_NOTIFY from this control with this code; the handler sets the result.
template <class T>
MessageEntry MapNotify(UINT id, UINT code, void (T::*fn)(NMHDR*, LRESULT*))
{
    return {MessageEntry::notify, WM_NOTIFY, id, code, [fn](CWnd& w, WPARAM, LPARAM lp) {
                LRESULT result = 0;
                (static_cast<T&>(w).*fn)(reinterpret_cast<NMHDR*>(lp), &result);
                return result;
            }};
}

// The CTLCOLOR_ value of the WM_CTLCOLOR* message the window is handling now.
UINT CurrentCtlColor(const CWnd& wnd);

// Handler for every WM_CTLCOLOR* message: HBRUSH T::fn(HDC dc, HWND control, UINT ctlColor), where
// ctlColor is the CTLCOLOR_ value of the message (CTLCOLOR_STATIC for WM_CTLCOLORSTATIC, ...).
template <class T>
MessageEntry MapCtlColor(HBRUSH (T::*fn)(HDC, HWND, UINT))
{
    return {MessageEntry::ctlColor, 0, 0, 0, [fn](CWnd& w, WPARAM wp, LPARAM lp) {
                return reinterpret_cast<LRESULT>((static_cast<T&>(w).*fn)(
                    reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), CurrentCtlColor(w)));
            }};
}

class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    // Wraps a handle without taking over its messages.
    void Attach(HWND hwnd) { m_hWnd = hwnd; }
    HWND Detach();
    // Takes over the window's messages; they reach WindowProc until the window is destroyed.
    bool SubclassWindow(HWND hwnd);
    bool SubclassDlgItem(UINT id, HWND parent);
    HWND UnsubclassWindow();
    // The object that has subclassed this window, or null.
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Called for each message the modal loop of a dialog is about to dispatch, for the window the
    // message is for and then each of its parents up to the dialog; true swallows the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A message the parent got about this control (owner drawing); true when handled.
    virtual bool OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // The window's own procedure, for the message being handled now.
    LRESULT Default();

    // Thin calls on the handle.
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
    HWND GetParent() const { return ::GetParent(m_hWnd); }
    std::wstring GetWindowText() const;
    void SetWindowText(const std::wstring& text) { ::SetWindowTextW(m_hWnd, text.c_str()); }
    std::wstring GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const std::wstring& text) { ::SetDlgItemTextW(m_hWnd, id, text.c_str()); }
    LONG_PTR GetStyle() const { return ::GetWindowLongPtrW(m_hWnd, GWL_STYLE); }
    LONG_PTR GetExStyle() const { return ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE); }
    // Removes, then adds style bits; true when the style changed.
    bool ModifyStyle(LONG_PTR remove, LONG_PTR add) { return ModifyStyleBits(GWL_STYLE, remove, add); }
    bool ModifyStyleEx(LONG_PTR remove, LONG_PTR add) { return ModifyStyleBits(GWL_EXSTYLE, remove, add); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL ShowWindow(int show) { return ::ShowWindow(m_hWnd, show); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void GetWindowRect(RECT* rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(RECT* rect) const { ::GetClientRect(m_hWnd, rect); }
    BOOL SetWindowPos(HWND after, int x, int y, int cx, int cy, UINT flags)
    {
        return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, flags);
    }
    HWND SetFocus() { return ::SetFocus(m_hWnd); }
    // Moves the window, keeping its size, so that its top-left corner lies on the top-left corner
    // of its parent's (or owner's) client area; nothing without one.
    void MoveToParentClientOrigin();
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageW(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageW(m_hWnd, message, wParam, lParam);
    }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse) { return ::SetTimer(m_hWnd, id, elapse, nullptr); }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }

protected:
    // The class's message map; a derived class returns its own, chained to its base's.
    virtual const MessageMap* GetMessageMap() const;
    // Runs the map entry for the message when there is one.
    bool DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    friend UINT CurrentCtlColor(const CWnd& wnd);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    bool ModifyStyleBits(int index, LONG_PTR remove, LONG_PTR add);

    WNDPROC m_superProc = nullptr;
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } m_current{};
};

// The current module for resources: the application's resource module, else this module.
HINSTANCE AfxGetResourceHandle();
// Loads a string of the current resource module; empty when it is missing.
std::wstring LoadResourceString(UINT id, HINSTANCE module = nullptr);
