/*
 * Shared page helpers: a Yes/No quit question built from resource strings, resource string
 * loading, and a dotted-quad check.
 */
#include "UICommon.h"

#include "SetupConfig.h"
#include "resource.h"

#include "classlib/MessageBox.h"
#include "classlib/Wnd.h"

#include <vector>

bool CUICommon::ConfirmQuit(HWND owner)
{
    const std::wstring question = LoadStringResource(IDS_CONFIRM_QUIT);
    const std::wstring caption = LoadStringResource(IDS_INSTALLER_TITLE);
    if (question.empty() || caption.empty())
        return false;
    return ShowMessageBox(owner, question, caption, MB_YESNO | MB_ICONWARNING) == IDYES;
}

std::wstring CUICommon::LoadStringResource(UINT id)
{
    return LoadResourceString(id);
}

bool CUICommon::IsDottedIPv4(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c != L'.' && (c < L'0' || c > L'9'))
            return false;
    std::vector<std::wstring> groups;
    SplitString(text, L'.', groups, true);
    return groups.size() == 4;
}
