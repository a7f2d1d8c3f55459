#include "KDDrivonelApp.h"

#include "InstallerFlow.h"

#include <commctrl.h>

CKDDrivonelApp::CKDDrivonelApp() = default;

CKDDrivonelApp::~CKDDrivonelApp()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

BOOL CKDDrivonelApp::InitInstance()
{
    HANDLE mutex = CreateMutexW(nullptr, FALSE, kSingleInstanceMutex);
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return FALSE;
    }
    if (m_hMutex)
        CloseHandle(m_hMutex);
    m_hMutex = mutex;

    // The basic set of control classes; the manifest binds common controls 6, which draws the
    // pages with the system's visual style.
    INITCOMMONCONTROLSEX controls{sizeof controls, 0xFF};
    InitCommonControlsEx(&controls);

    RunInstallerFlow(m_lpCmdLine);
    return FALSE;
}

void CKDDrivonelApp::RunInstallerFlow(const std::wstring& commandLine)
{
    // The flow's end gives the program's own resources back and frees the model records.
    InstallerFlow flow;
    flow.Run(commandLine);
}
