/*
 * Keeps one process-wide pointer to the most recently constructed CWinApp. The instance and
 * resource handles both start as the image base of the module this code is linked into. An
 * application built without a name takes its module's file name, without folder or extension.
 */
#include "classlib/WinApp.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
CWinApp* g_app = nullptr;

std::wstring ModuleTitle(HINSTANCE module)
{
    // Zero-filled, so a failed GetModuleFileNameW gives an empty name.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    std::wstring name(path);
    // For example, "C:\dir\Tool.exe" becomes "Tool.exe" and then "Tool".
    if (size_t slash = name.find_last_of(L"\\/"); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (size_t dot = name.find_last_of(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    return name;
}
}  // namespace

HINSTANCE AfxGetInstanceHandle()
{
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

CWinApp* AfxGetApp()
{
    return g_app;
}

CWinApp::CWinApp(const wchar_t* appName)
    : m_hInstance(AfxGetInstanceHandle()), m_hResource(AfxGetInstanceHandle())
{
    m_strAppName = (appName && *appName) ? appName : ModuleTitle(m_hInstance);
    g_app = this;
}

CWinApp::~CWinApp()
{
    // Clears the pointer only if this object is still the current app, so destroying an older
    // instance leaves a newer one registered.
    if (g_app == this)
        g_app = nullptr;
}
