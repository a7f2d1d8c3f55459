// The helper of scripts/installer.sh, not a test: it prepares what the sample installer needs in the
// Wine prefix it runs in, and takes a picture of the installer's page.
//
//   installer_sample_tool.exe ports PORT...
//       Lists the ports as serial ports of the Bluetooth software (HKLM\HARDWARE\DEVICEMAP\SERIALCOMM,
//       a volatile key: the ports last while the prefix's wineserver runs).
//   installer_sample_tool.exe picture FILE
//       Waits (60 s at most) for a page of start.exe, saves its picture as FILE (PNG) and closes it.
#include "WindowPicture.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Fail(const char* what)
{
    std::fprintf(stderr, "installer_sample_tool: %s\n", what);
    return 1;
}

int ListPorts(const std::vector<std::wstring>& ports)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr, REG_OPTION_VOLATILE,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return Fail("the serial port key could not be opened");
    for (size_t i = 0; i < ports.size(); ++i) {
        const std::wstring name = L"\\Device\\BthModem" + std::to_wstring(i);
        RegSetValueExW(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(ports[i].c_str()),
                       static_cast<DWORD>((ports[i].size() + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return 0;
}

bool IsStartPage(HWND window)
{
    wchar_t className[16] = {};
    if (!IsWindowVisible(window) || !GetClassNameW(window, className, 16) || lstrcmpW(className, L"#32770") != 0)
        return false;
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process)
        return false;
    wchar_t image[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    const bool named = QueryFullProcessImageNameW(process, 0, image, &length) != FALSE;
    CloseHandle(process);
    const std::wstring path(image, named ? length : 0);
    return path.size() >= 10 && lstrcmpiW(path.c_str() + path.size() - 10, L"\\start.exe") == 0;
}

BOOL CALLBACK FindStartPage(HWND window, LPARAM found)
{
    if (!IsStartPage(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

int TakePicture(const std::wstring& file)
{
    HWND page = nullptr;
    for (int i = 0; i < 600 && !page; ++i) {
        Sleep(100);
        EnumWindows(&FindStartPage, reinterpret_cast<LPARAM>(&page));
    }
    if (!page)
        return Fail("no page of start.exe came up");
    // The page's first painting settles before the picture is taken.
    Sleep(1000);
    const bool saved = SaveWindowPicture(page, file);
    // The agreement and language pages close without a question, and so end the installation.
    PostMessageW(page, WM_CLOSE, 0, 0);
    return saved ? 0 : Fail("the picture could not be saved");
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (arguments.size() >= 2 && arguments[0] == L"ports")
        return ListPorts({arguments.begin() + 1, arguments.end()});
    if (arguments.size() == 2 && arguments[0] == L"picture")
        return TakePicture(arguments[1]);
    std::fprintf(stderr, "usage: installer_sample_tool.exe ports PORT... | picture FILE\n");
    return 1;
}
