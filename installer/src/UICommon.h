// Helpers every installer page and dialog shares; they need no object.
#pragma once

#include <windows.h>

#include <string>

class CUICommon {
public:
    // Asks "OK to quit?" (Yes and No, warning icon, owned by `owner`); true for Yes. When the
    // question or the installer's title is missing from the current resource module, nothing is
    // shown and the answer is No.
    static bool ConfirmQuit(HWND owner);
    // A string of the current resource module, or empty.
    static std::wstring LoadStringResource(UINT id);
    // Four groups of digits between dots, without range checks: only digits and dots, and exactly
    // four non-empty pieces between the dots (so doubled, leading and trailing dots pass).
    static bool IsDottedIPv4(const std::wstring& text);
};
