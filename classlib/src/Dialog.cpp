/*
 * Runs modal dialogs through the dialog manager, with each window's PreTranslateMessage fed
 * through a message-filter hook. DoModal picks the owner and the resource module, installs the
 * hook for the outermost dialog on the thread, and passes itself to DialogProc. DialogProc
 * subclasses the window at WM_INITDIALOG, so later messages reach WindowProc and the message map.
 * The main window is one process-wide handle set by AfxSetMainWnd.
 */
#include "classlib/Dialog.h"

#include <windows.h>
#include <commctrl.h>

namespace {
HWND g_mainWnd = nullptr;

// The dialog manager's modal loop offers each message to the thread's message filter
// (MSGF_DIALOGBOX) before IsDialogMessage; that is where the windows' PreTranslateMessage runs.
thread_local HHOOK t_filterHook = nullptr;
thread_local int t_modalDepth = 0;

LRESULT CALLBACK MessageFilterProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_DIALOGBOX) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        // Walks from the target window up its parents. The first window without WS_CHILD is
        // offered last and ends the walk.
        for (HWND hwnd = msg->hwnd; hwnd; hwnd = GetParent(hwnd)) {
            if (CWnd* wnd = CWnd::FromHandlePermanent(hwnd))
                if (wnd->PreTranslateMessage(msg))
                    return 1;
            if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
                break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void InitControlClasses()
{
    // The static's initializer runs once per process, so later dialogs skip the registration.
    static const bool done = [] {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES | ICC_INTERNET_CLASSES | ICC_PROGRESS_CLASS |
                                                         ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
        // Link controls exist only from common controls 6 on; asked for apart so that an older
        // library still registers the rest.
        INITCOMMONCONTROLSEX links{sizeof links, ICC_LINK_CLASS};
        InitCommonControlsEx(&links);
        return InitCommonControlsEx(&classes) != FALSE;
    }();
    (void)done;
}
}  // namespace

HWND AfxGetMainWnd()
{
    return g_mainWnd;
}

void AfxSetMainWnd(HWND hwnd)
{
    g_mainWnd = hwnd;
}

CDialog::CDialog(UINT templateId, HWND parent) : m_templateId(templateId), m_parent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    InitControlClasses();
    HWND owner = m_parent;
    // Owner order: the given parent, then the main window while it still exists, then the active
    // window.
    if (!owner)
        owner = (g_mainWnd && IsWindow(g_mainWnd)) ? g_mainWnd : GetActiveWindow();
    HINSTANCE module = m_resourceModule ? m_resourceModule : AfxGetResourceHandle();

    // Only the outermost dialog installs the hook and only its return removes it, so an inner
    // dialog leaves the outer one's hook in place.
    if (t_modalDepth++ == 0)
        t_filterHook = SetWindowsHookExW(WH_MSGFILTER, &MessageFilterProc, nullptr, GetCurrentThreadId());
    // Returns the value given to EndDialog, or -1 when the dialog could not be created.
    INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(m_templateId), owner, &CDialog::DialogProc,
                                     reinterpret_cast<LPARAM>(this));
    if (--t_modalDepth == 0 && t_filterHook) {
        UnhookWindowsHookEx(t_filterHook);
        t_filterHook = nullptr;
    }
    if (m_hWnd)
        UnsubclassWindow();
    return result;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam)
{
    // Everything after WM_INITDIALOG reaches WindowProc through the subclass; returning FALSE
    // here leaves the rest to the dialog manager.
    if (message != WM_INITDIALOG)
        return FALSE;
    // DoModal passed this as the creation parameter, which arrives as WM_INITDIALOG's lParam.
    auto* self = reinterpret_cast<CDialog*>(lParam);
    self->SubclassWindow(hwnd);
    return self->OnInitDialog();
}

void CDialog::EndDialog(INT_PTR result)
{
    ::EndDialog(m_hWnd, result);
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // The message map goes first. Then the OK and Cancel buttons, and the keys the dialog manager
    // maps to IDOK and IDCANCEL, arrive with code BN_CLICKED.
    if (HIWORD(wParam) != BN_CLICKED)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return FALSE;
    }
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CWnd::WindowProc(message, wParam, lParam);
}
