// Pictures of the installer's pages for the documentation: with the environment variable
// INSTALLER_CAPTURE set to a folder (a Windows path), a test that calls CapturePage writes the
// window as it shows on the display to "<folder>\installer-<name>.bmp". Without it nothing happens.
#pragma once

#include "TestFiles.h"

#include <windows.h>

#include <cstdlib>
#include <string>

inline void CapturePage(HWND window, const std::wstring& name)
{
    const wchar_t* folder = _wgetenv(L"INSTALLER_CAPTURE");
    if (!folder || !*folder)
        return;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, picture);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    GdiFlush();
    const DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    file.bfSize = file.bfOffBits + stride * static_cast<DWORD>(h);
    Bytes bytes(reinterpret_cast<uint8_t*>(&file), reinterpret_cast<uint8_t*>(&file) + sizeof file);
    bytes.insert(bytes.end(), reinterpret_cast<uint8_t*>(&info.bmiHeader),
                 reinterpret_cast<uint8_t*>(&info.bmiHeader) + sizeof info.bmiHeader);
    bytes.insert(bytes.end(), static_cast<uint8_t*>(bits),
                 static_cast<uint8_t*>(bits) + stride * static_cast<DWORD>(h));
    WriteBytes(std::wstring(folder) + L"\\installer-" + name + L".bmp", bytes);
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}
