// Pictures of the resource library drawn on the tool's dialogs.
#pragma once

#include <windows.h>

// Draws bitmap `bitmapId` at its own size with its top-left corner on the top-left corner of
// `control`, a child of `dialog`; the colour of the bitmap's top-left pixel is left out, so the
// dialog's background shows through. Nothing when the bitmap or the control is missing.
void DrawPictureAtControl(HWND dialog, HDC dc, HWND control, UINT bitmapId);
