/*
 * Sends every message box through one process-wide handler that callers can replace, and uses
 * MessageBoxW when no handler is set. AfxMessageBox uses the active window as the owner and the
 * application's name as the caption.
 */
#include "classlib/MessageBox.h"

#include "classlib/WinApp.h"

#include <utility>

namespace {
MessageBoxHandler& CurrentHandler()
{
    // A function-local static is built on first use, so a handler can be set before any other
    // static exists.
    static MessageBoxHandler handler;
    return handler;
}
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    // Returns the previous handler so the caller can restore it later. Passing an empty handler
    // brings back MessageBoxW.
    return std::exchange(CurrentHandler(), std::move(handler));
}

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    if (const MessageBoxHandler& handler = CurrentHandler())
        return handler(owner, text, caption, type);
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

int AfxMessageBox(const std::wstring& text, UINT type)
{
    const CWinApp* app = AfxGetApp();
    // With no application object the caption is an empty string.
    return ShowMessageBox(GetActiveWindow(), text, app ? app->GetAppName() : std::wstring(), type);
}
