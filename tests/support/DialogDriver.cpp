/*
 * Runs real modal dialogs unattended. The constructor hooks window procedure returns on this
 * thread. When a dialog-class window finishes WM_INITDIALOG, the dialog is queued and a zero-delay
 * thread timer is set. The timer is dispatched by that dialog's own modal loop and runs the next
 * queued script, with the dialog pushed on m_dialogs. Script actions send or post messages and
 * then call Pump, which imitates the modal loop, and popup menus seen by the same hook are
 * recorded and answered from m_menuChoices. The callbacks reach the driver only through g_driver,
 * the most recently constructed live driver.
 */
#include "DialogDriver.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <exception>

namespace {
// Set by each constructor, and cleared only by the destructor of the driver it still points at;
// the static hook and timer callbacks have no other way to reach the driver.
DialogDriver* g_driver = nullptr;

bool IsDialogWindow(HWND hwnd)
{
    // Sixteen characters hold the predefined dialog class name with room to spare; a longer class
    // name is cut short and never compares equal.
    wchar_t name[16] = {};
    GetClassNameW(hwnd, name, 16);
    return lstrcmpW(name, L"#32770") == 0;
}

std::wstring WindowText(HWND hwnd)
{
    int length = GetWindowTextLengthW(hwnd);
    // GetWindowTextW's size counts the terminator, hence length plus one; the string is then
    // trimmed to what was copied, which is empty if the call fails.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

// A negative length, the error result for an index out of range, gives an empty string; the extra
// character made for the terminator is cut off again.
std::wstring ItemText(HWND control, UINT lengthMessage, UINT textMessage, int index)
{
    LRESULT length = SendMessageW(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

// Under Wine without a window manager, hiding a managed top-level window waits two seconds
// for a state change that never comes; unmanaged windows close at once. Wine reads this per
// program when its display driver loads, so it is set while the program starts.
bool UnmanagedWindowsUnderWine()
{
    // Runs once per process. The key uses only the program's file name: C:\bin\tests.exe gives
    // tests.exe, because everything through the last backslash is erased. A failure to create the
    // key is ignored, and the result is true either way.
    static const bool done = [] {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring name(path);
        name.erase(0, name.find_last_of(L'\\') + 1);
        std::wstring key = L"Software\\Wine\\AppDefaults\\" + name + L"\\X11 Driver";
        HKEY handle = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueExW(handle, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"), 2 * sizeof(wchar_t));
            RegCloseKey(handle);
        }
        return true;
    }();
    return done;
}

// Evaluated during static initialisation, so the value is written before main and before any
// window exists.
const bool kUnmanagedWindows = UnmanagedWindowsUnderWine();

// Wine's IsDialogMessageW offers the message to the MSGF_DIALOGBOX filter itself (its modal loop
// calls nothing else); Windows' leaves that to the modal loop. Asked once, with a filter that
// swallows a harmless message.
thread_local bool t_filterCalled = false;

// A nonzero result for MSGF_DIALOGBOX marks the probe as handled; every other hook code is passed
// on.
LRESULT CALLBACK NoteFilterCall(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX) {
        t_filterCalled = true;
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool IsDialogMessageFilters()
{
    // The probe runs once, on the first thread that asks. The hook covers only that thread, so
    // only IsDialogMessageW's own call to the filter can set the flag, and the answer is kept for
    // the whole process.
    static const bool filters = [] {
        HHOOK hook = SetWindowsHookExW(WH_MSGFILTER, &NoteFilterCall, nullptr, GetCurrentThreadId());
        t_filterCalled = false;
        MSG probe{};
        probe.message = WM_NULL;
        IsDialogMessageW(GetDesktopWindow(), &probe);
        UnhookWindowsHookEx(hook);
        return t_filterCalled;
    }();
    return filters;
}
}  // namespace

DialogDriver::DialogDriver()
{
    g_driver = this;
    // WH_CALLWNDPROCRET reports a message after its window procedure returns, so WM_INITDIALOG
    // arrives once the dialog procedure has finished initialising.
    m_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, &DialogDriver::CallWndRetProc, nullptr, GetCurrentThreadId());
}

DialogDriver::~DialogDriver()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
    if (g_driver == this)
        g_driver = nullptr;
    // Leftover scripts or choices mean that expected dialogs or menus never came.
    EXPECT_TRUE(m_scripts.empty()) << m_scripts.size() << " dialog script(s) never ran";
    EXPECT_TRUE(m_menuChoices.empty()) << m_menuChoices.size() << " menu choice(s) never used";
}

DialogDriver& DialogDriver::Then(Script script)
{
    m_scripts.push_back(std::move(script));
    return *this;
}

LRESULT CALLBACK DialogDriver::CallWndRetProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_driver) {
        const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        // A zero high word in WM_INITMENUPOPUP's lParam leaves out the window menu, so only
        // ordinary popups take queued choices.
        if (call->message == WM_INITDIALOG && IsDialogWindow(call->hwnd))
            g_driver->OnDialogInitialised(call->hwnd);
        else if (call->message == WM_INITMENUPOPUP && HIWORD(call->lParam) == 0)
            g_driver->OnMenuShown(reinterpret_cast<HMENU>(call->wParam));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DialogDriver::OnDialogInitialised(HWND dialog)
{
    // The script starts from the dialog's own modal loop, once initialisation is over.
    m_pending.push_back(dialog);
    // A thread timer with no window is delivered by whichever loop pumps this thread next, and
    // that is the dialog's modal loop. Running the script inside the hook would run it during the
    // dialog's creation instead.
    SetTimer(nullptr, 0, 0, &DialogDriver::StartScript);
}

// Each timer starts one pending dialog, oldest first, and is killed so it does not fire again
// while the script pumps. With Then(a).Then(b), a runs on the first dialog; if a opens another
// dialog, that dialog's timer fires from the nested modal loop and b runs on it before a returns.
void CALLBACK DialogDriver::StartScript(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    DialogDriver* self = g_driver;
    if (!self || self->m_pending.empty())
        return;
    HWND dialog = self->m_pending.front();
    self->m_pending.pop_front();
    // The dialog may have been destroyed before the timer fired.
    if (!IsWindow(dialog))
        return;
    if (self->m_scripts.empty()) {
        ADD_FAILURE() << "a dialog (\"" << ::testing::PrintToString(WindowText(dialog))
                      << "\") came up with no script; ended with -1";
        EndDialog(dialog, -1);
        return;
    }
    // The script leaves the queue before it runs, so that dialogs it opens take the scripts after
    // it.
    Script script = std::move(self->m_scripts.front());
    self->m_scripts.pop_front();
    ++self->m_dialogsRun;
    self->m_dialogs.push_back(dialog);
    // The visibility check after the script relies on the dialog being shown here; a dialog that
    // was never shown would look already ended.
    if (!IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);  // as the modal loop would at its first idle moment
    // Exceptions must not unwind through the system's timer dispatch and the modal loop, so they
    // become test failures here.
    try {
        script(*self);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "dialog script threw: " << e.what();
    } catch (...) {
        ADD_FAILURE() << "dialog script threw";
    }
    // Popped before the check, so Dialog() names the outer dialog again, or nothing.
    self->m_dialogs.pop_back();
    // EndDialog hides the window; one still shown was left open by its script.
    if (IsWindow(dialog) && IsWindowVisible(dialog)) {
        ADD_FAILURE() << "a dialog script did not end its dialog; ended with -1";
        EndDialog(dialog, -1);
    }
}

// Records the popup's items by position, separators and submenu entries included, with each text
// cut to 255 characters. It then answers the popup with posted keys.
void DialogDriver::OnMenuShown(HMENU menu)
{
    std::vector<MenuItemSeen> items;
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        items.push_back({GetMenuItemID(menu, i), text});
    }
    m_menus.push_back(items);

    // The keys wait in the queue until the menu's own loop reads them.
    HWND target = GetFocus() ? GetFocus() : Dialog();
    if (m_menuChoices.empty()) {
        ADD_FAILURE() << "a popup menu came up with no choice queued; dismissed";
        PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    UINT choice = m_menuChoices.front();
    m_menuChoices.pop_front();
    int position = -1;
    // A choice of 0 never matches and leads to a silent dismissal; with duplicate ids, the last
    // position wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (choice != 0 && items[i].id == choice)
            position = static_cast<int>(i);
    if (position < 0) {
        if (choice != 0)
            ADD_FAILURE() << "menu item " << choice << " is not in the popup menu; dismissed";
        PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0);
        return;
    }
    // One VK_DOWN more than the position, then VK_RETURN: the item at position 2 gets three downs
    // and a return.
    for (int i = 0; i <= position; ++i)
        PostMessageW(target, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(target, WM_KEYDOWN, VK_RETURN, 0);
}

void DialogDriver::Pump()
{
    HWND dialog = Dialog();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so that the enclosing loop still sees it, and pumping stops.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Each message reaches the message filter once, as in the system's own modal loop.
        const bool haveDialog = dialog && IsWindow(dialog);
        // On Windows with a dialog, the filter is called and then IsDialogMessageW. Under Wine
        // with a dialog, only IsDialogMessageW is called, since it calls the filter itself. With
        // no dialog, the filter is called, then the message is translated and dispatched. A
        // nonzero filter result means the message was handled.
        if ((!haveDialog || !IsDialogMessageFilters()) && CallMsgFilterW(&msg, MSGF_DIALOGBOX))
            continue;
        if (haveDialog && IsDialogMessageW(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The condition is checked after every pump, so a condition that already holds returns true at
// once. The unsigned tick difference stays right across wraparound.
bool DialogDriver::PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        Pump();
        if (condition())
            return true;
        if (GetTickCount() - start > timeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void DialogDriver::SetText(int id, const std::wstring& text)
{
    SendMessageW(Item(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Pump();
}

void DialogDriver::Type(int id, const std::wstring& text)
{
    SetFocus(Item(id));
    for (wchar_t c : text)
        SendMessageW(Item(id), WM_CHAR, c, 1);
    Pump();
}

void DialogDriver::Click(int id)
{
    SendMessageW(Item(id), BM_CLICK, 0, 0);
    Pump();
}

// CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE that a user's choice would bring
// is sent by hand; SelectList does the same for list boxes.
void DialogDriver::SelectCombo(int id, int index)
{
    SendMessageW(Item(id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    Pump();
}

void DialogDriver::SelectList(int id, int index)
{
    SendMessageW(Item(id), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(id)));
    Pump();
}

// The keys are posted rather than sent, so they pass through Pump's dialog handling as typed keys
// would; the first pump lets the focus change settle.
void DialogDriver::Key(int id, UINT virtualKey)
{
    SetFocus(Item(id));
    Pump();
    UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // lParam holds a repeat count of 1 and the scan code in bits 16 to 23; the key-up also sets
    // bits 30 and 31, meaning previously down and being released.
    PostMessageW(Item(id), WM_KEYDOWN, virtualKey, 1 | static_cast<LPARAM>(scan) << 16);
    PostMessageW(Item(id), WM_KEYUP, virtualKey, 1 | static_cast<LPARAM>(scan) << 16 | 0xC0000000L);
    Pump();
}

void DialogDriver::MouseMove(int id, POINT client)
{
    PostMessageW(Item(id), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    Pump();
}

void DialogDriver::MouseDown(int id, POINT client)
{
    PostMessageW(Item(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.x, client.y));
    Pump();
}

void DialogDriver::MouseUp(int id, POINT client)
{
    PostMessageW(Item(id), WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y));
    Pump();
}

void DialogDriver::Command(int id, UINT code)
{
    SendMessageW(Dialog(), WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(Item(id)));
    Pump();
}

// Nothing is pumped here; the modal loop returns only after the running script hands control back
// to it.
void DialogDriver::End(INT_PTR result)
{
    EndDialog(Dialog(), result);
}

std::wstring DialogDriver::Text(int id) const
{
    return WindowText(Item(id));
}

std::wstring DialogDriver::Caption() const
{
    return WindowText(Dialog());
}

std::vector<std::wstring> DialogDriver::ComboItems(int id) const
{
    std::vector<std::wstring> items;
    // A failing CB_GETCOUNT gives -1, so no items are read.
    int count = static_cast<int>(SendMessageW(Item(id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        items.push_back(ItemText(Item(id), CB_GETLBTEXTLEN, CB_GETLBTEXT, i));
    return items;
}

std::vector<std::wstring> DialogDriver::ListItems(int id) const
{
    std::vector<std::wstring> items;
    int count = static_cast<int>(SendMessageW(Item(id), LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        items.push_back(ItemText(Item(id), LB_GETTEXTLEN, LB_GETTEXT, i));
    return items;
}

