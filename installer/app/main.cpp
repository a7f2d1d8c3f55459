// start.exe: the driver installer. All its work is done by the application object's start-up.
#include <windows.h>

#include "KDDrivonelApp.h"

namespace {
CKDDrivonelApp theApp;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    theApp.m_lpCmdLine = commandLine ? commandLine : L"";
    theApp.InitInstance();
    return theApp.ExitInstance();
}
