// Pictures of windows for the documentation: a window as the screen shows it, saved as a PNG file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Pixels in rows from the top, three bytes (red, green, blue) each.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The window's rectangle as the screen shows it, after the window has painted itself.
Picture CaptureWindow(HWND window);
// A PNG file of the picture (8-bit RGB, compressed).
std::vector<uint8_t> EncodePng(const Picture& picture);
// Writes the window's picture as `path`; false when nothing could be captured or written.
bool SaveWindowPicture(HWND window, const std::wstring& path);

// With LABELSUITE_PICTURES naming a folder (a Windows path), the tests save pictures of the windows
// they show there; without it they save nothing. `name` is the file name, for example
// "papertool-main.png".
void SavePictureIfAsked(HWND window, const wchar_t* name);
