// The text of an IP address control, as the network pages take it.
#pragma once

#include <windows.h>

#include <string>

// "a.b.c.d" in decimal when all four fields of the control are filled; empty otherwise. Made from
// the control's address value, so the text is the same on every system whatever was typed.
std::wstring FilledIpAddress(HWND control);
