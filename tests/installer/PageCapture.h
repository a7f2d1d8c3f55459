// Pictures of the installer's pages for the documentation: with LABELSUITE_PICTURES naming a
// folder, a test that calls CapturePage saves the page as "installer-<name>.png" there.
#pragma once

#include "WindowPicture.h"

#include <windows.h>

#include <string>

inline void CapturePage(HWND page, const std::wstring& name)
{
    SavePictureIfAsked(page, (L"installer-" + name + L".png").c_str());
}
