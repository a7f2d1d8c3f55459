/*
 * Checks what CDialogEx and the Gdi wrappers do, against the real window manager and GDI.
 * LookDialog chains CDialogEx's message map and adds one handler for control colours, so the tests
 * can see which control-colour kinds arrive. Each dialog test queues a script with
 * DialogDriver::Then and then calls DoModal; the script runs against the live dialog and ends it
 * with Click or End. The Gdi tests need no dialog: they load a bitmap resource, draw it scaled
 * into a memory DC and read pixels back, then make a font and read its LOGFONT back.
 */
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "TestDialogIds.h"
#include "classlib/DialogEx.h"
#include "classlib/Gdi.h"
#include "classlib/WinApp.h"

#include <vector>

namespace {
const COLORREF kGreen = RGB(0, 128, 0);

// A dialog with a look of its own that also records which control colours it was asked for.
class LookDialog : public CDialogEx {
public:
    // Built from the IDD_SMALL template, which holds the IDC_NOTE static the colour tests send
    // messages for.
    LookDialog() : CDialogEx(IDD_SMALL) {}
    std::vector<UINT> asked;
    // Off by default, so colour messages sent while the dialog is created and painted are left out
    // of asked; only the script turns it on.
    bool record = false;

protected:
    const MessageMap* GetMessageMap() const override
    {
        // The map is static, so it is built once and shared by every LookDialog; chaining to
        // CDialogEx's map keeps the base behaviour for all messages not listed here.
        static const MessageMap map{CDialogEx::GetMessageMap(), {MapCtlColor(&LookDialog::OnColor)}};
        return &map;
    }

private:
    HBRUSH OnColor(HDC dc, HWND control, UINT ctlColor)
    {
        if (record)
            asked.push_back(ctlColor);
        // Passing the call on to OnCtlColor keeps the base's background brush and text colours, so
        // the look set with SetBackgroundColor still reaches the controls while this override only
        // records.
        return OnCtlColor(dc, control, ctlColor);
    }
};

// If the handle is not a brush, GetObjectW writes nothing, and the zeroed LOGBRUSH gives black
// (0).
COLORREF BrushColour(LRESULT brush)
{
    LOGBRUSH info{};
    GetObjectW(reinterpret_cast<HBRUSH>(brush), sizeof info, &info);
    return info.lbColor;
}

COLORREF ClientPixel(HWND window, int x, int y)
{
    // A window DC reads what is on screen now, so callers must have painted first, as RedrawWindow
    // with RDW_UPDATENOW does.
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}
}  // namespace

TEST(DialogEx, ABackgroundColourPaintsTheDialogAndItsStatics)
{
    DialogDriver driver;
    LookDialog dialog;
    driver.Then([&](DialogDriver& d) {
        // Invalidate, erase and paint at once, so pixel (1, 1) shows the default background before
        // any colour is set.
        RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_NE(ClientPixel(d.Dialog(), 1, 1), kGreen);

        dialog.SetBackgroundColor(kGreen);
        // This redraw neither invalidates nor erases, so the green pixel expected next relies on
        // SetBackgroundColor marking the dialog for repainting itself.
        RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_EQ(ClientPixel(d.Dialog(), 1, 1), kGreen);
        HDC dc = GetDC(d.Dialog());
        // The message is sent by hand with a window DC, so the test can check both the brush
        // returned and the background colour set on that DC.
        const LRESULT brush = SendMessageW(d.Dialog(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(d.Item(IDC_NOTE)));
        EXPECT_EQ(BrushColour(brush), kGreen);
        EXPECT_EQ(GetBkColor(dc), kGreen);
        // Buttons keep the system's colours.
        EXPECT_NE(BrushColour(SendMessageW(d.Dialog(), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                           reinterpret_cast<LPARAM>(d.Item(IDOK)))),
                  kGreen);
        ReleaseDC(d.Dialog(), dc);
        // Ends the modal loop, so DoModal below returns IDOK.
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST(DialogEx, EveryControlColourMessageReachesOneHandlerWithItsKind)
{
    DialogDriver driver;
    LookDialog dialog;
    driver.Then([&](DialogDriver& d) {
        dialog.record = true;
        HDC dc = GetDC(d.Dialog());
        // Every message carries the same static control, so the recorded kinds can only come from
        // the message number. CTLCOLOR_DLG is included even though it is normally sent for the
        // dialog itself.
        for (UINT message : {WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORDLG, WM_CTLCOLORLISTBOX})
            SendMessageW(d.Dialog(), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d.Item(IDC_NOTE)));
        ReleaseDC(d.Dialog(), dc);
        dialog.record = false;
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(dialog.asked,
              (std::vector<UINT>{CTLCOLOR_STATIC, CTLCOLOR_BTN, CTLCOLOR_EDIT, CTLCOLOR_DLG, CTLCOLOR_LISTBOX}));
}

TEST(DialogEx, StyleBitsAreRemovedThenAdded)
{
    DialogDriver driver;
    CDialogEx dialog(IDD_SMALL);
    driver.Then([&](DialogDriver& d) {
        // ModifyStyleEx reports whether the style actually changed, as the second, identical call
        // shows by returning false.
        EXPECT_TRUE(dialog.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
        EXPECT_TRUE(dialog.GetExStyle() & WS_EX_TOOLWINDOW);
        EXPECT_FALSE(dialog.ModifyStyleEx(0, WS_EX_TOOLWINDOW));  // nothing to change
        EXPECT_TRUE(dialog.ModifyStyleEx(WS_EX_TOOLWINDOW, WS_EX_APPWINDOW));
        EXPECT_FALSE(dialog.GetExStyle() & WS_EX_TOOLWINDOW);
        EXPECT_TRUE(dialog.GetExStyle() & WS_EX_APPWINDOW);
        EXPECT_TRUE(dialog.ModifyStyle(WS_SYSMENU, 0));
        EXPECT_FALSE(dialog.GetStyle() & WS_SYSMENU);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

TEST(Gdi, BitmapsComeFromTheResourceModuleAndStretchWhenDrawn)
{
    CBitmap square;
    // Loads from the current resource module; the IDB_SQUARE bitmap in the test program is 16 by
    // 16.
    ASSERT_TRUE(square.LoadBitmap(IDB_SQUARE));
    EXPECT_EQ(square.GetSize().cx, 16);
    EXPECT_EQ(square.GetSize().cy, 16);
    CBitmap missing;
    // An id with no resource fails and leaves the size at zero.
    EXPECT_FALSE(missing.LoadBitmap(IDB_SQUARE + 1));
    EXPECT_EQ(missing.GetSize().cx, 0);

    // Twice its size: the white frame becomes two pixels wide.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP target = CreateCompatibleBitmap(screen, 40, 40);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, target);
    // The 16-pixel square stretched into 32 by 32 at (4, 4) doubles each source pixel. Source
    // pixel 0 covers 4 and 5, source pixel 1 starts at 6, source pixel 14 ends at 33, and source
    // pixel 15 covers 34 and 35, so the checks at 36 fall outside the drawn rectangle.
    DrawBitmap(memory, square, 4, 4, 32, 32);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF red = RGB(200, 0, 0);
    EXPECT_EQ(GetPixel(memory, 5, 5), white);
    EXPECT_EQ(GetPixel(memory, 6, 6), red);
    EXPECT_EQ(GetPixel(memory, 33, 33), red);
    EXPECT_EQ(GetPixel(memory, 34, 34), white);
    EXPECT_EQ(GetPixel(memory, 35, 35), white);
    EXPECT_EQ(GetPixel(memory, 36, 36), RGB(0, 0, 0));  // outside the rectangle: untouched
    // A null bitmap returns without drawing, so the red pixel from the previous draw stays.
    DrawBitmap(memory, nullptr, 0, 0, 40, 40);          // nothing to draw
    EXPECT_EQ(GetPixel(memory, 6, 6), red);
    SelectObject(memory, previous);
    DeleteObject(target);
    DeleteDC(memory);
}

TEST(Gdi, AFontIsMadeFromALogFontAndReadBack)
{
    LOGFONTW wanted{};
    // A negative height asks for the character height rather than the cell height; the same value
    // must come back.
    wanted.lfHeight = -17;
    wanted.lfWeight = FW_BOLD;
    lstrcpyW(wanted.lfFaceName, L"Tahoma");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(wanted));
    LOGFONTW got{};
    ASSERT_TRUE(CFont::GetLogFont(font, got));
    EXPECT_EQ(got.lfHeight, -17);
    EXPECT_EQ(got.lfWeight, FW_BOLD);
    EXPECT_STREQ(got.lfFaceName, L"Tahoma");
    // A null font handle fails instead of filling got.
    EXPECT_FALSE(CFont::GetLogFont(nullptr, got));
    font.DeleteObject();
    // DeleteObject also clears the stored handle, so the object can be reused or destroyed without
    // a second delete.
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
}
