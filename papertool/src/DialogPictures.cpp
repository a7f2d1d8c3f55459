/*
 * Draws a resource bitmap at a dialog control's position and leaves out the colour of the bitmap's
 * top-left pixel.
 */
#include "DialogPictures.h"

#include "classlib/Wnd.h"

void DrawPictureAtControl(HWND dialog, HDC dc, HWND control, UINT bitmapId)
{
    if (!control)
        return;
    HBITMAP picture = LoadBitmapW(AfxGetResourceHandle(), MAKEINTRESOURCEW(bitmapId));
    if (!picture)
        return;
    BITMAP info{};
    GetObjectW(picture, sizeof info, &info);
    RECT frame{};
    GetWindowRect(control, &frame);
    POINT corner{frame.left, frame.top};
    // GetWindowRect gives screen coordinates, so the corner is converted to the dialog's client
    // space that the paint DC uses.
    ScreenToClient(dialog, &corner);

    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, picture);
    const COLORREF transparent = GetPixel(source, 0, 0);
    TransparentBlt(dc, corner.x, corner.y, info.bmWidth, info.bmHeight, source, 0, 0, info.bmWidth, info.bmHeight,
                   transparent);
    // The earlier object is selected back before the DC is deleted, so DeleteObject frees a bitmap
    // that no DC still holds.
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(picture);
}
