/*
 * Exercises the owner-drawn popup button as it sits in a real dialog. Each test builds a
 * HostDialog on a dialog template and queues steps on a DialogDriver, which run once DoModal has
 * the dialog up. Afterwards the test checks the commands the dialog recorded and the menus the
 * driver saw. HostDialog sets up the button in OnInitDialog and records each BN_CLICKED-coded
 * command except OK and Cancel, in arrival order. The drawing test renders the button into a
 * memory bitmap with WM_PRINTCLIENT, once with visual styles and once with the program's theme
 * lookup redirected to find none.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "DialogDriver.h"
#include "ImportHook.h"
#include "PaperToolFixtures.h"
#include "PopupButton.h"
#include "TestFiles.h"
#include "classlib/Dialog.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <uxtheme.h>

namespace {
using namespace papertool_test;
// One recorded command. The defaulted equality lets whole vectors of them be compared directly in
// EXPECT_EQ.
struct CommandSeen {
    UINT id;
    UINT code;
    bool fromControl;  // lParam names a control window
    bool operator==(const CommandSeen&) const = default;
};

// Lets gtest print a mismatching command as {id, code, fromControl} instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const CommandSeen& c)
{
    return out << "{" << c.id << ", " << c.code << ", " << c.fromControl << "}";
}

// A dialog of the resource library hosting one popup button, recording every command it gets.
class HostDialog : public CDialog {
public:
    // The ids are only stored here because the button can only be set up once the dialog window
    // and its controls exist, in OnInitDialog.
    HostDialog(UINT templateId, UINT controlId, UINT menuId, UINT defaultCmd)
        : CDialog(templateId), m_controlId(controlId), m_menuId(menuId), m_defaultCmd(defaultCmd)
    {
    }
    // Public, so tests can read the button's state and the recorded commands after DoModal has
    // returned.
    CPopupButton button;
    std::vector<CommandSeen> commands;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Commands and clicks only, not the focus notifications of the other controls.
        UINT id = LOWORD(wParam);
        // BN_CLICKED is zero, the same notification code a menu command carries, so this filter
        // keeps both the commands the button posts and the button's own click; only lParam tells
        // them apart.
        if (id != IDOK && id != IDCANCEL && HIWORD(wParam) == BN_CLICKED)
            commands.push_back({id, HIWORD(wParam), lParam != 0});
        // Passed on so the base dialog still handles the IDCANCEL that DialogDriver::End sends and
        // ends the modal loop.
        return CDialog::OnCommand(wParam, lParam);
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // With defaultCmd 0 the button takes its default from the menu (1451 for menu 1450 in the
        // cases below); an id the menu lacks is kept as the default, but the caption stays the
        // template's.
        button.Setup(m_controlId, m_hWnd, m_menuId, m_defaultCmd);
        // TRUE lets the dialog manager give the first control the focus.
        return TRUE;
    }

private:
    UINT m_controlId;
    UINT m_menuId;
    UINT m_defaultCmd;
};

// Adds helpers that measure the button's window and reduce a menu the driver saw to its item ids.
class PopupButtonTest : public ToolResourcesTest {
protected:
    PopupButtonTest() : ToolResourcesTest(L"Popup button test") {}
    static int Width(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        // The window rectangle includes any border; the tests place clicks at Width - 16 and Width
        // - 15 to hit the two parts of the button.
        return r.right - r.left;
    }
    static int Height(HWND hwnd)
    {
        RECT r{};
        GetWindowRect(hwnd, &r);
        return r.bottom - r.top;
    }
    static std::vector<UINT> Ids(const std::vector<MenuItemSeen>& items)
    {
        std::vector<UINT> ids;
        for (const MenuItemSeen& item : items)
            ids.push_back(item.id);
        return ids;
    }
};

// Named only so that the expected vectors read as a click; its value is zero.
const UINT kClicked = BN_CLICKED;
}  // namespace

TEST_F(PopupButtonTest, SetupTakesTheCaptionOfTheDefaultCommand)
{
    struct Case {
        UINT templateId;
        UINT control;
        UINT menu;
        UINT defaultCmd;
        UINT expectedDefault;
        const wchar_t* caption;
    };
    // Each row gives the template and control, the menu, the default passed to Setup, the default
    // the button should report and the caption the control should show.
    const Case cases[] = {
        {IDD_MAIN, 1014, 1450, 0, 1451, L"Option"},
        {IDD_MAIN, 1014, 1450, 1453, 1453, L"FileOut"},
        {IDD_NEW_AND_EDIT_MEASURE, 1458, 1454, 0, 1455, L"Auto media configuration"},
        {IDD_NEW_AND_EDIT_MEASURE, 1458, 1454, 1457, 1457, L"Acquire width only (no feed)"},
        // A command the menu lacks: the template's caption stays.
        {IDD_NEW_AND_EDIT_MEASURE, 1458, 1450, 9999, 9999, L"Auto media configuration"},
        {IDD_MAIN, 1014, 1454, 9999, 9999, L"Option"},
    };
    // Every case gets its own driver and dialog, because the driver's queued steps run in the next
    // DoModal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCmd);
        DialogDriver driver;
        HostDialog dialog(c.templateId, c.control, c.menu, c.defaultCmd);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(static_cast<int>(c.control)), c.caption);
            // The control must be owner-drawn, which the drawing test below relies on.
            EXPECT_EQ(GetWindowLongPtrW(d.Item(static_cast<int>(c.control)), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        // The button object keeps its default command and menu id after the dialog is destroyed,
        // even an id such as 9999 that the menu lacks.
        EXPECT_EQ(dialog.button.GetDefaultCommand(), c.expectedDefault);
        EXPECT_EQ(dialog.button.GetMenuId(), c.menu);
    }
}

TEST_F(PopupButtonTest, MainPartClickPostsTheDefaultThenTheButtonClicks)
{
    DialogDriver driver;
    HostDialog dialog(IDD_MAIN, 1014, 1450, 0);
    driver.Then([&](DialogDriver& d) {
        HWND button = d.Item(1014);
        // For a 100-pixel-wide button, x = 84 is still the main part and x = 85 (used in the next
        // test) is already the arrow part.
        POINT edge{Width(button) - 16, Height(button) / 2};  // the last point of the main part
        d.MouseDown(1014, edge);
        // The button must show pushed between the press and the release.
        EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
        d.MouseUp(1014, edge);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    // The default command arrives first, with code 0 and no control window, and then the button's
    // own click with lParam set.
    EXPECT_EQ(dialog.commands, (std::vector<CommandSeen>{{1451, 0, false}, {1014, kClicked, true}}));
    // A click on the main part must never open the menu.
    EXPECT_TRUE(driver.MenusShown().empty());
}

TEST_F(PopupButtonTest, DropDownLeavesOutTheDefaultAndPostsTheChoice)
{
    DialogDriver driver;
    HostDialog dialog(IDD_MAIN, 1014, 1450, 0);
    // The driver answers the next two menus it sees: the first chooses 1453, the second is
    // dismissed without a choice.
    driver.ChooseNextMenuItem(1453);
    driver.DismissNextMenu();
    driver.Then([&](DialogDriver& d) {
        HWND button = d.Item(1014);
        POINT arrow{Width(button) - 15, Height(button) / 2};
        d.MouseDown(1014, arrow);
        d.MouseUp(1014, arrow);
        d.MouseDown(1014, arrow);  // the menu is loaded again: the same items
        d.MouseUp(1014, arrow);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_EQ(driver.MenusShown().size(), 2u);
    // The default 1451 is left out of the menu shown both times, so leaving it out one time does
    // not drop it from the menu loaded the next time.
    EXPECT_EQ(Ids(driver.MenusShown()[0]), (std::vector<UINT>{1452, 1453}));
    EXPECT_EQ(Ids(driver.MenusShown()[1]), (std::vector<UINT>{1452, 1453}));
    // Items keep their menu text; the second shown item carries its own caption.
    EXPECT_EQ(driver.MenusShown()[0][1].text, L"FileOut");
    // Only the chosen item is posted: the dismissed menu posts nothing, and clicks on the arrow
    // part post no BN_CLICKED of the button.
    EXPECT_EQ(dialog.commands, (std::vector<CommandSeen>{{1453, 0, false}}));
}

TEST_F(PopupButtonTest, KeysPostTheDefaultOrDropTheMenuDown)
{
    struct Case {
        UINT key;
        std::vector<CommandSeen> commands;
        size_t menus;
    };
    // Return and Space act like the main part and post the default 1455, while Down opens the
    // menu, whose choice 1457 is posted.
    const Case cases[] = {
        {VK_RETURN, {{1455, 0, false}}, 0},
        {VK_SPACE, {{1455, 0, false}}, 0},
        {VK_DOWN, {{1457, 0, false}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DialogDriver driver;
        // An answer is queued only where a menu is expected, so the other keys would leave it
        // unused.
        if (c.menus)
            driver.ChooseNextMenuItem(1457);
        HostDialog dialog(IDD_NEW_AND_EDIT_MEASURE, 1458, 1454, 0);
        driver.Then([&](DialogDriver& d) {
            d.Key(1458, c.key);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.commands, c.commands);
        ASSERT_EQ(driver.MenusShown().size(), c.menus);
        if (c.menus) {
            EXPECT_EQ(Ids(driver.MenusShown()[0]), (std::vector<UINT>{1456, 1457}));
        }
    }
}

TEST_F(PopupButtonTest, HoverFollowsTheMouse)
{
    DialogDriver driver;
    HostDialog dialog(IDD_MAIN, 1014, 1450, 0);
    driver.Then([&](DialogDriver& d) {
        HWND button = d.Item(1014);
        RECT r{};
        GetWindowRect(button, &r);
        // The real cursor is placed over the button first: hover becomes true only when the button
        // receives a mouse move, not merely because the cursor is there.
        SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        EXPECT_FALSE(dialog.button.IsHover());
        d.MouseMove(1014, POINT{10, 5});
        EXPECT_TRUE(dialog.button.IsHover());
        SetCursorPos(r.right + 200, r.bottom + 200);
        // Hover ends only once the button's own message handling notices the cursor has gone, so
        // the test pumps messages until the flag drops.
        EXPECT_TRUE(d.PumpUntil([&] { return !dialog.button.IsHover(); }));
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// Replaces the program's OpenThemeData so that the button finds no theme and draws the classic
// way.
HTHEME WINAPI NoThemeData(HWND, LPCWSTR)
{
    return nullptr;
}

// The arrow and separator of a drawing, at the place the drawing rules give for the state.
void ExpectArrowAndSeparator(HDC dc, int x0, int y, int separatorX)
{
    // The separator is one pixel in the button shadow color; the arrow is a black triangle of
    // three rows, 5, 3 and 1 pixels wide, each with non-black pixels just outside it. For example,
    // with x0 = 83 the top row covers 88 to 92 and the bottom row only 90.
    const COLORREF black = RGB(0, 0, 0);
    EXPECT_EQ(GetPixel(dc, separatorX, y), GetSysColor(COLOR_BTNSHADOW));
    struct Row {
        int dy;
        int from;
        int to;  // exclusive
    };
    for (Row row : {Row{-1, 5, 10}, Row{0, 6, 9}, Row{1, 7, 8}}) {
        for (int x = row.from; x < row.to; ++x)
            EXPECT_EQ(GetPixel(dc, x0 + x, y + row.dy), black) << "row " << row.dy << " x " << x;
        EXPECT_NE(GetPixel(dc, x0 + row.from - 1, y + row.dy), black) << "row " << row.dy;
        EXPECT_NE(GetPixel(dc, x0 + row.to, y + row.dy), black) << "row " << row.dy;
    }
}

TEST_F(PopupButtonTest, DrawingPlacesSeparatorAndArrowThemedAndClassic)
{
    DialogDriver driver;
    HostDialog dialog(IDD_MAIN, 1014, 1450, 0);
    driver.Then([&](DialogDriver& d) {
        HWND button = d.Item(1014);
        RECT client{};
        GetClientRect(button, &client);
        // The client rectangle starts at 0,0, so its right and bottom are the width and the
        // height.
        const int w = client.right;
        const int h = client.bottom;
        HDC screen = GetDC(nullptr);
        // Drawing into a memory bitmap of the button's size lets GetPixel read the result whatever
        // covers the button on the screen.
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        HGDIOBJ old = SelectObject(dc, bitmap);
        auto draw = [&](bool pressed) {
            // BM_SETSTATE sets the pushed state first, so that the printed image shows the pressed
            // or normal look.
            SendMessageW(button, BM_SETSTATE, pressed, 0);
            SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        };

        // With visual styles (when the system has them on): the arrow sits one pixel left and
        // nothing moves when pressed, but the themed background changes.
        HTHEME theme = OpenThemeData(button, L"Button");
        // This part runs only when visual styles are on; the classic part below always runs.
        if (theme) {
            CloseThemeData(theme);
            draw(false);
            // A point a quarter of the way across lies in the main part, away from the arrow, and
            // is used to compare the themed backgrounds.
            COLORREF normal = GetPixel(dc, w / 4, h / 2);
            ExpectArrowAndSeparator(dc, w - 17, h / 2, w - 16);
            draw(true);
            ExpectArrowAndSeparator(dc, w - 17, h / 2, w - 16);
            EXPECT_NE(GetPixel(dc, w / 4, h / 2), normal);
        }

        // Classic: content one pixel higher, moved right and down by one while pressed.
        // Visual styles off: the program's OpenThemeData finds no theme.
        ImportHook noTheme(GetModuleHandleW(nullptr), "uxtheme.dll", "OpenThemeData",
                           reinterpret_cast<void*>(&NoThemeData));
        // Asserted because without the redirection the classic checks would be run against the
        // themed drawing.
        ASSERT_TRUE(noTheme.Installed());
        draw(false);
        // Classic, not pressed: the arrow starts at w - 16 and its middle row lies at h / 2 - 1.
        // Pressed: both the arrow and the separator move to w - 15 and the middle row to h / 2.
        // For a 24-pixel-high button that is row 11, then row 12.
        ExpectArrowAndSeparator(dc, w - 16, -1 + h / 2, w - 16);
        draw(true);
        ExpectArrowAndSeparator(dc, w + 1 - 16, h / 2, w + 1 - 16);

        // The pushed state is cleared and the original bitmap selected back before the bitmap is
        // deleted, since a bitmap still selected into a DC should not be deleted.
        SendMessageW(button, BM_SETSTATE, FALSE, 0);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}
