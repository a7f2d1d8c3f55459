// Running a dialog that ends by itself (from a timer, or as soon as a worker reports), which may
// happen before a DialogDriver script could start: the dialog runs in its own modal loop, a
// watchdog ends any dialog of this thread still open after 30 s with -1 and a failure, and an
// optional look at the dialog is taken when its first timer message comes, once it is shown.
#pragma once

#include "classlib/Dialog.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

namespace dialog_watch {
inline thread_local std::function<void(HWND)>* t_look = nullptr;

inline LRESULT CALLBACK GetMessageProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == PM_REMOVE && t_look && *t_look) {
        const MSG* msg = reinterpret_cast<const MSG*>(lParam);
        wchar_t name[16] = {};
        if (msg->message == WM_TIMER && msg->hwnd && GetClassNameW(msg->hwnd, name, 16) &&
            lstrcmpW(name, L"#32770") == 0) {
            std::function<void(HWND)> look = std::move(*t_look);
            *t_look = nullptr;
            look(msg->hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

inline BOOL CALLBACK EndVisible(HWND window, LPARAM)
{
    if (IsWindowVisible(window)) {
        ADD_FAILURE() << "the dialog did not end by itself";
        EndDialog(window, -1);
    }
    return TRUE;
}

inline void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), &EndVisible, 0);
}
}  // namespace dialog_watch

inline INT_PTR RunUntilItEnds(CDialog& dialog, std::function<void(HWND)> look = nullptr)
{
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 30000, &dialog_watch::Watchdog);
    dialog_watch::t_look = &look;
    const HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &dialog_watch::GetMessageProc, nullptr, GetCurrentThreadId());
    const INT_PTR result = dialog.DoModal();
    UnhookWindowsHookEx(hook);
    dialog_watch::t_look = nullptr;
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(look) << "the dialog was never looked at";
    return result;
}
