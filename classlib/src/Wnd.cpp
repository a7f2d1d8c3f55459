/*
 * Wraps existing windows by subclassing them. SubclassWindow stores the CWnd pointer as a window
 * property and installs SubclassProc, which finds the object again, records the current message
 * and calls the virtual WindowProc. WindowProc tries OnCommand and OnNotify, then reflects
 * owner-draw messages to child wrappers, then walks the message map chain from derived to base,
 * and finally calls Default, which replays the recorded message to the previous procedure. On
 * WM_NCDESTROY the subclass is removed before the old procedure runs.
 */
#include "classlib/Wnd.h"

#include "classlib/WinApp.h"

namespace {
// Property name under which the wrapper pointer is stored. FromHandlePermanent reads it back.
const wchar_t kObjectProperty[] = L"classlib.CWnd";
}

CWnd::~CWnd()
{
    // The window may outlive its wrapper (a control of a dialog that is still open).
    if (m_superProc)
        UnsubclassWindow();
}

HWND CWnd::Detach()
{
    if (m_superProc)
        UnsubclassWindow();
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

bool CWnd::SubclassWindow(HWND hwnd)
{
    // Refuses a null handle, a wrapper that is already subclassed, and a window that another CWnd
    // already wraps.
    if (!hwnd || m_superProc || FromHandlePermanent(hwnd))
        return false;
    m_hWnd = hwnd;
    // The property is set before the procedure is swapped, so the first message SubclassProc
    // receives can already find the object.
    SetPropW(hwnd, kObjectProperty, this);
    m_superProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    // False when SetWindowLongPtrW hands back no previous procedure.
    return m_superProc != nullptr;
}

bool CWnd::SubclassDlgItem(UINT id, HWND parent)
{
    return SubclassWindow(::GetDlgItem(parent, static_cast<int>(id)));
}

HWND CWnd::UnsubclassWindow()
{
    if (m_hWnd && m_superProc) {
        // Puts back the procedure that SubclassWindow replaced, then drops the property so
        // FromHandlePermanent no longer finds this object.
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_superProc));
        RemovePropW(m_hWnd, kObjectProperty);
    }
    // Cleared even when no window was attached, which leaves the wrapper free to subclass again.
    m_superProc = nullptr;
    HWND hwnd = m_hWnd;
    m_hWnd = nullptr;
    return hwnd;
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    return hwnd ? static_cast<CWnd*>(GetPropW(hwnd, kObjectProperty)) : nullptr;
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* self = FromHandlePermanent(hwnd);
    // A window running this procedure without the property gets default processing.
    if (!self)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Saved first, because UnsubclassWindow clears m_superProc before the old procedure has to
        // see WM_NCDESTROY.
        WNDPROC super = self->m_superProc;
        self->UnsubclassWindow();
        return CallWindowProcW(super, hwnd, message, wParam, lParam);
    }
    // Nested messages (a handler that sends another) keep their own current message.
    Current saved = self->m_current;
    self->m_current = {message, wParam, lParam};
    LRESULT result = self->WindowProc(message, wParam, lParam);
    self->m_current = saved;
    return result;
}

LRESULT CWnd::Default()
{
    // A wrapper that is not subclassed has no previous procedure, so Default gives 0.
    if (!m_superProc)
        return 0;
    // Replays the message recorded by SubclassProc, not the arguments WindowProc received.
    return CallWindowProcW(m_superProc, m_hWnd, m_current.message, m_current.wParam, m_current.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

const MessageMap* CWnd::GetMessageMap() const
{
    // The root map has no base and no entries, which ends every chain walk.
    static const MessageMap map{nullptr, {}};
    return &map;
}

// The first matching entry wins, and derived maps are searched before base maps. For example,
// WM_COMMAND with wParam 0x00010064 gives id 100 and code 1.
bool CWnd::DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT id = 0;
    UINT code = 0;
    if (message == WM_COMMAND) {
        id = LOWORD(wParam);
        code = HIWORD(wParam);
    } else if (message == WM_NOTIFY) {
        // For WM_NOTIFY, lParam must point to a valid NMHDR.
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        id = static_cast<UINT>(header->idFrom);
        code = header->code;
    }
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& entry : map->entries) {
            bool hit = false;
            switch (entry.kind) {
            case MessageEntry::windowMessage: hit = entry.message == message; break;
            case MessageEntry::command: hit = message == WM_COMMAND && entry.id == id && entry.code == code; break;
            case MessageEntry::notify: hit = message == WM_NOTIFY && entry.id == id && entry.code == code; break;
            // A ctlColor entry matches all seven WM_CTLCOLOR messages. CurrentCtlColor tells a
            // handler which one arrived.
            case MessageEntry::ctlColor: hit = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; break;
            }
            if (hit) {
                *result = entry.call(*this, wParam, lParam);
                return true;
            }
        }
    }
    return false;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The handler's result is dropped; OnCommand only reports whether an entry matched.
    return DispatchMap(WM_COMMAND, wParam, lParam, &result);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return DispatchMap(WM_NOTIFY, wParam, lParam, result);
}

bool CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*)
{
    return false;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_NOTIFY:
        if (OnNotify(wParam, lParam, &result))
            return result;
        break;
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Menu items are skipped because, for ODT_MENU, hwndItem holds a menu handle rather than a
        // window.
        if (item->CtlType != ODT_MENU)
            if (CWnd* child = FromHandlePermanent(item->hwndItem))
                if (child->OnChildNotify(message, wParam, lParam, &result))
                    return TRUE;
        break;
    }
    default: break;
    }
    // WM_COMMAND and WM_NOTIFY have already been through the map inside OnCommand and OnNotify, so
    // they are not tried a second time.
    if (message != WM_COMMAND && message != WM_NOTIFY && DispatchMap(message, wParam, lParam, &result))
        return result;
    return Default();
}

std::wstring CWnd::GetWindowText() const
{
    int length = GetWindowTextLengthW(m_hWnd);
    // One extra unit for the terminator. The string is then cut to the count actually copied, and
    // a zero or negative count gives an empty string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = ::GetWindowTextW(m_hWnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

bool CWnd::ModifyStyleBits(int index, LONG_PTR remove, LONG_PTR add)
{
    const LONG_PTR old = ::GetWindowLongPtrW(m_hWnd, index);
    // For example, old 0x30 with remove 0x10 and add 0x40 gives 0x60.
    const LONG_PTR style = (old & ~remove) | add;
    // Returns false, and skips the write, when the bits are already as asked.
    if (style == old)
        return false;
    ::SetWindowLongPtrW(m_hWnd, index, style);
    return true;
}

// Meaningful only while a WM_CTLCOLOR message is being handled. For example, WM_CTLCOLORSTATIC
// (0x138) minus WM_CTLCOLORMSGBOX (0x132) is 6, which is CTLCOLOR_STATIC.
UINT CurrentCtlColor(const CWnd& wnd)
{
    // WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC follow the order of CTLCOLOR_MSGBOX to CTLCOLOR_STATIC.
    return wnd.m_current.message - WM_CTLCOLORMSGBOX;
}

void CWnd::MoveToParentClientOrigin()
{
    HWND parent = GetParent();
    if (!parent)
        return;
    // The parent's client origin is converted to screen coordinates, and the window moves there
    // while keeping its size, z-order and activation.
    POINT corner{0, 0};
    ::ClientToScreen(parent, &corner);
    SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring CWnd::GetDlgItemText(int id) const
{
    // Reads the text of a child of this window, using the same sizing as GetWindowText.
    HWND item = GetDlgItem(id);
    int length = GetWindowTextLengthW(item);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int got = ::GetWindowTextW(item, text.data(), length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

HINSTANCE AfxGetResourceHandle()
{
    // The application's resource module is used when an app exists, otherwise this module.
    if (const CWinApp* app = AfxGetApp())
        return app->GetResourceHandle();
    return AfxGetInstanceHandle();
}

std::wstring LoadResourceString(UINT id, HINSTANCE module)
{
    const wchar_t* text = nullptr;
    // A buffer size of 0 gives a pointer into the resource itself, of any length.
    int length = LoadStringW(module ? module : AfxGetResourceHandle(), id, reinterpret_cast<LPWSTR>(&text), 0);
    // A length of 0 means the string was not found, which gives an empty string.
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}
