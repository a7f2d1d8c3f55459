// The one way every deliverable shows a message box. The product calls MessageBoxW;
// tests install a handler that records the box and answers for the user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

using MessageBoxHandler =
    std::function<int(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)>;

// Installs a handler (an empty one restores MessageBoxW) and returns the previous one.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

int ShowMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// A message box owned by the application, with the application's name as caption.
int AfxMessageBox(const std::wstring& text, UINT type = MB_OK);
