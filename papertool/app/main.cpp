// krw77hct.exe: the custom paper tool. All its work is done by the application object's start-up.
#include <windows.h>

#include "ZendralApp.h"

namespace {
CZendralApp theApp;
}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int)
{
    theApp.m_lpCmdLine = commandLine ? commandLine : L"";
    theApp.InitInstance();
    return theApp.ExitInstance();
}
