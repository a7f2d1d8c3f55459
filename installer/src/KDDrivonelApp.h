// The installer's application object: one copy at a time, common controls and visual styles, then
// the installer flow with the command line. The program ends when the flow returns.
#pragma once

#include "classlib/WinApp.h"

#include <windows.h>

#include <string>

// Held by the running installer; a second copy that finds it ends without a word.
inline constexpr wchar_t kSingleInstanceMutex[] = L"KDDrivonelMutex";

class CKDDrivonelApp : public CWinApp {
public:
    CKDDrivonelApp();
    ~CKDDrivonelApp() override;

    // Always FALSE: the program ends after it instead of running a message loop.
    BOOL InitInstance() override;

    // The text after the program name, as the program was started with.
    std::wstring m_lpCmdLine;

protected:
    // Runs the installation for the command line.
    virtual void RunInstallerFlow(const std::wstring& commandLine);

private:
    HANDLE m_hMutex = nullptr;
};
