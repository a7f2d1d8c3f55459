// Application object: one per module, constructed with the module's globals.
#pragma once

#include <windows.h>

#include <string>

class CWinApp {
public:
    // An empty name takes the module's file name without its extension.
    explicit CWinApp(const wchar_t* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance() { return TRUE; }
    virtual int ExitInstance() { return 0; }

    const std::wstring& GetAppName() const { return m_strAppName; }
    HINSTANCE GetInstanceHandle() const { return m_hInstance; }
    // Where dialogs, strings and pictures are loaded from; the module itself until changed.
    HINSTANCE GetResourceHandle() const { return m_hResource; }
    void SetResourceHandle(HINSTANCE module) { m_hResource = module; }

protected:
    std::wstring m_strAppName;
    HINSTANCE m_hInstance;
    HINSTANCE m_hResource;
};

// The module's application object, or null when there is none.
CWinApp* AfxGetApp();
// The module that holds this code (the DLL when the class library is linked into one).
HINSTANCE AfxGetInstanceHandle();
