// The wizard page base, driven as real dialogs made from start.exe's own templates.
#include "KDInstallerDlgEx.h"
#include "UICommon.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "StartModule.h"
#include "TestFiles.h"

#include "classlib/Gdi.h"
#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {
// The caption that every page takes from start.exe's strings when InitPage runs.
const wchar_t kTitle[] = L"Qorvane Printer Driver Installation";
// The exact text the quit confirmation must show, with its line breaks.
const wchar_t kQuitQuestion[] =
    L"The setup has not been completed.\nWhen setting up later, perform the setup procedure again.\n\nOK to quit?";

// A page the way the installer's pages are made: its map chained to the base's, adding only its own
// entries, and one of the base's two key translations.
class TestPage : public CKDInstallerDlgEx, public CUICommon {
public:
    struct Options {
        // Passed to InitPage, which resizes the page by the screen resolution only when this is
        // true.
        bool resize = true;
        bool arrowKeys = true;    // PreTranslateArrowKeys, else the Esc-only translation
        int transparentOnly = 0;  // the page's header static, the only transparent one; 0: every static
    };
    // The third base argument picks the one static drawn transparently, or all of them when it is
    // 0.
    TestPage(UINT templateId, Options options)
        : CKDInstallerDlgEx(templateId, nullptr, options.transparentOnly), m_options(options)
    {
    }

    // An optional hook, run after InitPage at the end of OnInitDialog.
    std::function<void(TestPage&)> setUp;

    using CKDInstallerDlgEx::SetItemTextFromString;
    using CKDInstallerDlgEx::SetItemTextWithFont;

protected:
    // Returning TRUE lets the dialog manager give the first control the focus.
    BOOL OnInitDialog() override
    {
        InitPage(m_options.resize);
        if (setUp)
            setUp(*this);
        return TRUE;
    }
    // The static map lists only this page's entries and chains to the base's map for the rest.
    // Agree is routed to OnBnClickedNext, so the agreement page ends with kEndNext just as Next
    // does.
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                    {
                                        MapCommand(IDC_AGREE, BN_CLICKED, &TestPage::OnBnClickedNext),
                                        MapCommand(IDC_CONFIRMED, BN_CLICKED, &TestPage::OnBnClickedConfirmed),
                                    }};
        return &map;
    }
    // A page uses one filter or the other, never both. The Esc-only base translation leaves arrow
    // keys to the dialog's own navigation.
    BOOL PreTranslateMessage(MSG* msg) override
    {
        return m_options.arrowKeys ? PreTranslateArrowKeys(msg) : CKDInstallerDlgEx::PreTranslateMessage(msg);
    }

private:
    Options m_options;
};

// A local-port page: its own close box entry over the base's.
class LocalPortTestPage : public TestPage {
public:
    using TestPage::TestPage;

protected:
    // Chained to TestPage's map, so only WM_CLOSE changes. The close box then ends the page with
    // IDCANCEL rather than kEndQuit.
    const MessageMap* GetMessageMap() const override
    {
        static const MessageMap map{TestPage::GetMessageMap(),
                                    {MapMessage(WM_CLOSE, &LocalPortTestPage::OnCloseSerial)}};
        return &map;
    }
};

// Pages take their templates, strings and pictures from start.exe, as from a language library.
class PageBaseTest : public ::testing::Test {
protected:
    // Templates, strings and pictures all load from start.exe through the application's resource
    // handle. s_nScreenDpi is static and shared by every page, so it is saved here and restored
    // after each test.
    void SetUp() override
    {
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
        m_savedDpi = CKDInstallerDlgEx::s_nScreenDpi;
    }
    void TearDown() override { CKDInstallerDlgEx::s_nScreenDpi = m_savedDpi; }

    CWinApp m_app{L"page base test"};
    int32_t m_savedDpi = 0;
};

// In screen coordinates. If the call fails, the rect stays all zeros.
RECT WindowRect(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

// Masks the style down to its button type bits, so other style flags do not affect the result.
bool IsDefaultButton(HWND button)
{
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Height of the control's current font, in logical units as stored in its LOGFONT.
LONG FontHeight(HWND control)
{
    LOGFONTW font{};
    CFont::GetLogFont(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
    return font.lfHeight;
}

// The colour of a picture of the current resource module at one of its pixels.
COLORREF PicturePixel(UINT id, int x, int y)
{
    // The picture is selected into a memory DC to read one pixel. The previous object is put back
    // before DeleteDC, so the bitmap is no longer selected when the CBitmap releases it.
    CBitmap picture;
    picture.LoadBitmap(id);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture.GetSafeHandle());
    const COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return colour;
}

// Presses a key on a control and runs the messages the way Wine's modal dialog loop does: the
// dialog manager alone, which offers each message to the message filter (PreTranslateMessage)
// once. (DialogDriver::Key offers it to the filter a second time under Wine.)
void PressKey(HWND dialog, int controlId, UINT key)
{
    HWND control = GetDlgItem(dialog, controlId);
    SetFocus(control);
    // The scan code goes in bits 16 to 23 of the key message's lParam, and the repeat count of 1
    // goes in the low word.
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(control, WM_KEYDOWN, key, 1 | scan);
    // Key-up also sets bit 30 (the key was down) and bit 31 (it is being released).
    PostMessageW(control, WM_KEYUP, key, 1 | scan | 0xC0000000L);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A key such as Esc can end the dialog; once the window is gone, the remaining messages go
        // straight to their windows.
        if (IsWindow(dialog) && IsDialogMessageW(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Reads through the window's DC, so x and y are client coordinates of what is actually painted.
COLORREF ScreenPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}
}  // namespace

TEST_F(PageBaseTest, TheFirstPageReadsTheScreenResolutionAndLaterPagesKeepIt)
{
    // Zero means not read yet. The constructor then reads LOGPIXELSX and falls back to 96 if the
    // screen gives 0. Any other value is kept as it is.
    CKDInstallerDlgEx::s_nScreenDpi = 0;
    HDC screen = GetDC(nullptr);
    const int expected = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    TestPage first(IDD_CONNECTION_TYPE, {});
    EXPECT_EQ(CKDInstallerDlgEx::s_nScreenDpi, expected != 0 ? expected : 96);

    CKDInstallerDlgEx::s_nScreenDpi = 144;
    TestPage later(IDD_CONNECTION_TYPE, {});
    EXPECT_EQ(CKDInstallerDlgEx::s_nScreenDpi, 144);
}

TEST_F(PageBaseTest, InitPageSizesByTheScreenResolutionCentresAndTitles)
{
    const struct {
        int32_t dpi;
        LONG width;
        LONG height;
    } cases[] = {{96, 514, 392}, {144, 771, 588}, {120, 642, 490}};
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        CKDInstallerDlgEx::s_nScreenDpi = c.dpi;
        DialogDriver driver;
        TestPage page(IDD_CONNECTION_TYPE, {});
        driver.Then([&](DialogDriver& d) {
            const RECT rect = WindowRect(d.Dialog());
            EXPECT_EQ(rect.right - rect.left, c.width);
            EXPECT_EQ(rect.bottom - rect.top, c.height);
            // Centred on the desktop: for example, a 1920-pixel-wide desktop and a width of 514
            // give a left edge of 703.
            EXPECT_EQ(rect.left, (desktop.right - desktop.left - c.width) / 2);
            EXPECT_EQ(rect.top, (desktop.bottom - desktop.top - c.height) / 2);
            EXPECT_EQ(d.Caption(), kTitle);
            // The template's tool-window style gives way to a task-bar button of its own.
            const LONG_PTR exStyle = GetWindowLongPtrW(d.Dialog(), GWL_EXSTYLE);
            EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);
            EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
            EXPECT_NE(SendMessageW(d.Dialog(), WM_GETICON, ICON_SMALL, 0), 0);
            d.End(kEndNext);
        });
        EXPECT_EQ(page.DoModal(), kEndNext);
    }
}

TEST_F(PageBaseTest, APageThatDoesNotResizeKeepsItsTemplateSize)
{
    CKDInstallerDlgEx::s_nScreenDpi = 144;
    DialogDriver driver;
    TestPage page(IDD_SELECT_LANGUAGE, {.resize = false});
    driver.Then([&](DialogDriver& d) {
        RECT client{};
        GetClientRect(d.Dialog(), &client);
        // The template's size in dialog units. Converted for this dialog's font, it must equal the
        // client area whatever the screen resolution.
        RECT units{0, 0, 165, 138};
        MapDialogRect(d.Dialog(), &units);
        EXPECT_EQ(client.right, units.right);
        EXPECT_EQ(client.bottom, units.bottom);
        EXPECT_EQ(d.Caption(), kTitle);
        d.End(IDOK);
    });
    page.DoModal();
}

TEST_F(PageBaseTest, TheHeaderBandKeepsItsPixelHeightAtEveryResolution)
{
    for (int32_t dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        CKDInstallerDlgEx::s_nScreenDpi = dpi;
        DialogDriver driver;
        TestPage page(IDD_CONNECTION_TYPE, {});
        driver.Then([&](DialogDriver& d) {
            // Forces a full paint now, so GetPixel reads the drawn header and not an unpainted
            // window.
            RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            RECT client{};
            GetClientRect(d.Dialog(), &client);
            // The band is stretched along the left part, picture 224 sits at the top right corner.
            for (int y : {0, 20, 53})
                EXPECT_EQ(ScreenPixel(d.Dialog(), 2, y), PicturePixel(IDB_HEADER_BAND, 0, y)) << "band row " << y;
            // The logo is 162 pixels wide, drawn unscaled against the right edge. Its column 161
            // lands on the last client column, and its column 0 lands 162 pixels in from the
            // right.
            for (int y : {1, 30, 53})
                EXPECT_EQ(ScreenPixel(d.Dialog(), client.right - 1, y), PicturePixel(IDB_HEADER_LOGO, 161, y))
                    << "logo row " << y;
            EXPECT_EQ(ScreenPixel(d.Dialog(), client.right - 162, 10), PicturePixel(IDB_HEADER_LOGO, 0, 10));
            // Below the 54 pixels the dialog's own background shows.
            EXPECT_NE(ScreenPixel(d.Dialog(), 2, 54), PicturePixel(IDB_HEADER_BAND, 0, 53));
            d.End(kEndNext);
        });
        page.DoModal();
    }
}

TEST_F(PageBaseTest, TheTitleFontIsMadeOnceFromTheFirstHeight)
{
    DialogDriver driver;
    TestPage page(IDD_CONNECTION_TYPE, {});
    driver.Then([&](DialogDriver& d) {
        const LONG dialogFont = FontHeight(d.Dialog());
        // The first height given creates the page's title font. Later calls reuse that same font
        // whatever height they pass, so both controls end up with height 18 and the same font
        // handle.
        page.SetItemTextFromString(IDS_CONNECTION_TYPE, IDC_CONNECTION_HEADER, 18);
        page.SetItemTextWithFont(IDC_CONNECTION_INSTRUCTION, L"Second", 24);
        EXPECT_EQ(d.Text(IDC_CONNECTION_HEADER), L"Connection Type");
        EXPECT_EQ(FontHeight(d.Item(IDC_CONNECTION_HEADER)), 18);
        EXPECT_EQ(FontHeight(d.Item(IDC_CONNECTION_INSTRUCTION)), 18);
        EXPECT_EQ(SendMessageW(d.Item(IDC_CONNECTION_HEADER), WM_GETFONT, 0, 0),
                  SendMessageW(d.Item(IDC_CONNECTION_INSTRUCTION), WM_GETFONT, 0, 0));
        // Height 0 sets only the text; a missing string leaves the control as it was.
        page.SetItemTextFromString(IDS_BACK, IDC_BACK, 0);
        // String 6999 does not exist, so neither the text nor the font of Next changes.
        page.SetItemTextFromString(6999, IDC_NEXT, 18);
        EXPECT_EQ(d.Text(IDC_BACK), L"< &Back");
        EXPECT_EQ(FontHeight(d.Item(IDC_BACK)), dialogFont);
        EXPECT_EQ(d.Text(IDC_NEXT), L"&Next >");
        EXPECT_EQ(FontHeight(d.Item(IDC_NEXT)), dialogFont);
        d.End(kEndNext);
    });
    page.DoModal();
}

TEST_F(PageBaseTest, StaticsAreDrawnTransparentlyOnTheHeader)
{
    for (int transparentOnly : {0, IDC_CONNECTION_HEADER}) {
        SCOPED_TRACE(transparentOnly);
        DialogDriver driver;
        TestPage page(IDD_CONNECTION_TYPE, {.transparentOnly = transparentOnly});
        driver.Then([&](DialogDriver& d) {
            HDC dc = GetDC(d.Dialog());
            auto brushFor = [&](UINT message, int id) {
                // Reset to OPAQUE before each message, so GetBkMode afterwards shows only what
                // that handler set.
                SetBkMode(dc, OPAQUE);
                return reinterpret_cast<HGDIOBJ>(
                    SendMessageW(d.Dialog(), message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d.Item(id))));
            };
            const HGDIOBJ nullBrush = GetStockObject(NULL_BRUSH);
            // A transparent static gets the null brush and a transparent background, so the header
            // picture shows through behind its text.
            EXPECT_EQ(brushFor(WM_CTLCOLORSTATIC, IDC_CONNECTION_HEADER), nullBrush);
            EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
            // Another static is transparent too, unless the page keeps that for its header.
            const HGDIOBJ other = brushFor(WM_CTLCOLORSTATIC, IDC_CONNECTION_INSTRUCTION);
            EXPECT_EQ(other == nullBrush, transparentOnly == 0);
            EXPECT_EQ(GetBkMode(dc) == TRANSPARENT, transparentOnly == 0);
            // Buttons keep the dialog's colours.
            EXPECT_NE(brushFor(WM_CTLCOLORBTN, IDC_NEXT), nullBrush);
            ReleaseDC(d.Dialog(), dc);
            d.End(kEndNext);
        });
        page.DoModal();
    }
}

TEST_F(PageBaseTest, TheQuitQuestionDecidesEscCancelAndTheCloseBox)
{
    enum Action { esc, cancelButton, closeBox };
    const struct {
        const char* what;
        Action action;
        bool serialClose;
        int answer;
        // 99 is an otherwise unused code for ending the page by hand once it has stayed open.
        INT_PTR result;  // 0: the page stays open
    } cases[] = {
        {"Esc, Yes", esc, false, IDYES, IDCANCEL},
        {"Esc, No", esc, false, IDNO, 0},
        {"Cancel, Yes", cancelButton, false, IDYES, kEndQuit},
        {"Cancel, No", cancelButton, false, IDNO, 0},
        {"close box, Yes", closeBox, false, IDYES, kEndQuit},
        {"close box, No", closeBox, false, IDNO, 0},
        {"local-port close box, Yes", closeBox, true, IDYES, IDCANCEL},
        {"local-port close box, No", closeBox, true, IDNO, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxRecorder boxes;
        // The recorder answers the next message box with this value and keeps its text, caption
        // and type.
        boxes.QueueAnswer(c.answer);
        DialogDriver driver;
        std::unique_ptr<TestPage> page;
        if (c.serialClose)
            page = std::make_unique<LocalPortTestPage>(IDD_CONNECTION_TYPE, TestPage::Options{});
        else
            page = std::make_unique<TestPage>(IDD_CONNECTION_TYPE, TestPage::Options{});
        driver.Then([&](DialogDriver& d) {
            switch (c.action) {
            // Esc results in IDCANCEL, while the Cancel button and the plain close box result in
            // kEndQuit. Either way the same question comes first.
            case esc: PressKey(d.Dialog(), IDC_WIZARD_CANCEL, VK_ESCAPE); break;
            case cancelButton: d.Click(IDC_WIZARD_CANCEL); break;
            case closeBox:
                // SC_CLOSE goes through the default handling, which sends WM_CLOSE. Pump then runs
                // anything that was posted as a result.
                SendMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
                d.Pump();
                break;
            }
            if (c.result == 0) {
                EXPECT_TRUE(IsWindowVisible(d.Dialog()));
                d.End(99);
            }
        });
        EXPECT_EQ(page->DoModal(), c.result == 0 ? 99 : c.result);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, kQuitQuestion);
        EXPECT_EQ(boxes.Boxes()[0].caption, kTitle);
        EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
    }
}

TEST_F(PageBaseTest, WizardButtonsEndThePageWithTheirCodes)
{
    const struct {
        UINT templateId;
        int button;
        INT_PTR result;
    } cases[] = {
        {IDD_CONNECTION_TYPE, IDC_BACK, kEndBack},
        {IDD_BLUETOOTH_STEP, IDC_BACK, kEndBack},
        {IDD_USB_CABLE, IDC_NEXT, kEndNext},
        {IDD_EULA, IDC_AGREE, kEndNext},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templateId);
        MessageBoxRecorder boxes;
        DialogDriver driver;
        TestPage page(c.templateId, {});
        driver.Then([&](DialogDriver& d) { d.Click(c.button); });
        EXPECT_EQ(page.DoModal(), c.result);
        // Moving between pages never asks a question.
        EXPECT_TRUE(boxes.Boxes().empty());
    }
}

TEST_F(PageBaseTest, TheConfirmationBoxEnablesNextOnlyWhileChecked)
{
    for (UINT templateId : {IDD_BLUETOOTH_STEP, IDD_WLAN_SETUP_GUIDE}) {
        SCOPED_TRACE(templateId);
        DialogDriver driver;
        TestPage page(templateId, {});
        driver.Then([&](DialogDriver& d) {
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            d.Click(IDC_CONFIRMED);
            EXPECT_TRUE(d.Enabled(IDC_NEXT));
            // Unchecked again, Next is disabled once more. The third click checks the box so that
            // Next can end the page.
            d.Click(IDC_CONFIRMED);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            d.Click(IDC_CONFIRMED);
            d.Click(IDC_NEXT);
        });
        EXPECT_EQ(page.DoModal(), kEndNext);
    }
}

TEST_F(PageBaseTest, ArrowKeysMoveTheDefaultButtonByTheTable)
{
    const struct {
        UINT templateId;
        std::vector<int> disabled;
        std::vector<int> enabled;
        int focused;
        UINT key;
        // Rules shown by the table: a target that is disabled is not taken, and some keys have no
        // target from a given button, such as Right from Back.
        int target;  // 0: not handled
    } cases[] = {
        // The small list dialogs: OK and Cancel swap on any arrow key.
        {IDD_MAIN_DEVICE, {}, {IDC_MODEL_OK}, IDC_MODEL_OK, VK_LEFT, IDC_MODEL_CANCEL},
        {IDD_MAIN_DEVICE, {}, {IDC_MODEL_OK}, IDC_MODEL_CANCEL, VK_DOWN, IDC_MODEL_OK},
        {IDD_MAIN_DEVICE, {}, {}, IDC_MODEL_CANCEL, VK_RIGHT, 0},  // OK still disabled
        {IDD_SELECT_LANGUAGE, {}, {IDC_LANGUAGE_OK}, IDC_LANGUAGE_OK, VK_UP, IDC_LANGUAGE_CANCEL},
        {IDD_SELECT_LANGUAGE, {}, {IDC_LANGUAGE_OK}, IDC_LANGUAGE_CANCEL, VK_RIGHT, IDC_LANGUAGE_OK},
        // Back, Next and Cancel of a wizard page.
        {IDD_CONNECTION_TYPE, {}, {}, IDC_BACK, VK_LEFT, IDC_WIZARD_CANCEL},
        {IDD_CONNECTION_TYPE, {}, {}, IDC_BACK, VK_UP, IDC_WIZARD_CANCEL},
        {IDD_CONNECTION_TYPE, {}, {}, IDC_BACK, VK_RIGHT, 0},
        {IDD_CONNECTION_TYPE, {}, {}, IDC_WIZARD_CANCEL, VK_RIGHT, IDC_BACK},
        {IDD_CONNECTION_TYPE, {}, {}, IDC_WIZARD_CANCEL, VK_LEFT, 0},
        {IDD_CONNECTION_TYPE, {IDC_BACK}, {IDC_NEXT}, IDC_WIZARD_CANCEL, VK_DOWN, IDC_NEXT},
        {IDD_CONNECTION_TYPE, {IDC_BACK}, {}, IDC_WIZARD_CANCEL, VK_DOWN, 0},  // Next disabled too
        {IDD_CONNECTION_TYPE, {}, {IDC_NEXT}, IDC_NEXT, VK_LEFT, IDC_BACK},
        {IDD_CONNECTION_TYPE, {IDC_BACK}, {IDC_NEXT}, IDC_NEXT, VK_UP, IDC_WIZARD_CANCEL},
        {IDD_CONNECTION_TYPE, {}, {IDC_NEXT}, IDC_NEXT, VK_RIGHT, 0},
        // Agree of the agreement page, OK and Cancel of the no-device dialog.
        {IDD_EULA, {}, {}, IDC_AGREE, VK_LEFT, IDC_WIZARD_CANCEL},
        {IDD_EULA, {}, {}, IDC_WIZARD_CANCEL, VK_DOWN, IDC_AGREE},
        {IDD_LAN_SEARCH_NO_DEV, {}, {}, IDOK, VK_UP, IDCANCEL},
        {IDD_LAN_SEARCH_NO_DEV, {}, {}, IDCANCEL, VK_RIGHT, IDOK},
        {IDD_LAN_SEARCH_NO_DEV, {}, {}, IDCANCEL, VK_UP, 0},
        // Controls outside the table and keys other than the arrows.
        {IDD_CONNECTION_TYPE, {}, {}, IDC_RADIO_USB, VK_RIGHT, 0},
        {IDD_CONNECTION_TYPE, {}, {}, IDC_WIZARD_CANCEL, VK_TAB, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templateId << " focus " << c.focused << " key " << c.key);
        DialogDriver driver;
        TestPage page(c.templateId, {.resize = false});
        driver.Then([&](DialogDriver& d) {
            for (int id : c.disabled)
                EnableWindow(d.Item(id), FALSE);
            for (int id : c.enabled)
                EnableWindow(d.Item(id), TRUE);
            SetFocus(d.Item(c.focused));
            // Returns whether the default moved. On a move, both the focus and the default-button
            // style pass to the target, and the focused button loses that style.
            EXPECT_EQ(page.MoveDefaultButton(c.focused, c.key), c.target != 0);
            if (c.target != 0) {
                EXPECT_EQ(GetFocus(), d.Item(c.target));
                EXPECT_TRUE(IsDefaultButton(d.Item(c.target)));
                EXPECT_FALSE(IsDefaultButton(d.Item(c.focused)));
            } else {
                EXPECT_EQ(GetFocus(), d.Item(c.focused));
            }
            d.End(IDCANCEL);
        });
        page.DoModal();
    }
}

TEST_F(PageBaseTest, ArrowKeysFromTheKeyboardTakeTheTableOnlyOnPagesThatAskForIt)
{
    for (bool arrowKeys : {true, false}) {
        SCOPED_TRACE(arrowKeys);
        DialogDriver driver;
        TestPage page(IDD_CONNECTION_TYPE, {.arrowKeys = arrowKeys});
        driver.Then([&](DialogDriver& d) {
            // The key is offered to the page's filter before the dialog's own handling. Only
            // PreTranslateArrowKeys consults the table, so without it focus does not land on Back.
            d.Key(IDC_WIZARD_CANCEL, VK_RIGHT);
            if (arrowKeys) {
                EXPECT_EQ(GetFocus(), d.Item(IDC_BACK));
                EXPECT_TRUE(IsDefaultButton(d.Item(IDC_BACK)));
                // Moved once: the dialog's own navigation did not take the key further.
                d.Key(IDC_BACK, VK_LEFT);
                EXPECT_EQ(GetFocus(), d.Item(IDC_WIZARD_CANCEL));
            } else {
                EXPECT_NE(GetFocus(), d.Item(IDC_BACK));
            }
            d.End(IDCANCEL);
        });
        page.DoModal();
    }
}

TEST_F(PageBaseTest, WithoutTheStringsAndPicturesThePageKeepsItsTemplateAndNeverAsks)
{
    // Templates from start.exe, everything else from a module that has none of the installer's
    // strings, pictures or icon.
    m_app.SetResourceHandle(GetModuleHandleW(nullptr));
    MessageBoxRecorder boxes;
    DialogDriver driver;
    TestPage page(IDD_SERIAL_SELECT, {});
    page.SetResourceModule(StartModule());
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), L"Driver Setup - (Qorvane ZY-376HAE)");  // the template's own caption
        EXPECT_EQ(SendMessageW(d.Dialog(), WM_GETICON, ICON_SMALL, 0), 0);
        // With no question text to load, ConfirmQuit returns false without showing a box, so Esc,
        // Cancel and the close box below all leave the page open.
        EXPECT_FALSE(CUICommon::ConfirmQuit(d.Dialog()));
        PressKey(d.Dialog(), IDC_WIZARD_CANCEL, VK_ESCAPE);
        d.Click(IDC_WIZARD_CANCEL);
        SendMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        d.Pump();
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        // Back still works, so the page can be left only this way.
        d.Click(IDC_BACK);
    });
    EXPECT_EQ(page.DoModal(), kEndBack);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(UICommon, IsDottedIPv4CountsGroupsAndCharactersOnly)
{
    const struct {
        const wchar_t* text;
        bool dotted;
    } cases[] = {
        {L"192.168.0.1", true},
        {L"0.0.0.0", true},
        {L"999.1.2.3", true},      // no range check
        {L"1..2.3.4", true},       // a doubled dot leaves no empty piece
        {L".1.2.3.4.", true},      // nor do leading and trailing dots
        {L"1.2.3", false},
        {L"1.2.3.4.5", false},
        {L"", false},
        {L"....", false},
        {L"1.2.3.a", false},
        {L"1.2.3. 4", false},
        {L"-1.2.3.4", false},
        {L"\u0661.2.3.4", false},  // digits of other scripts are not digits here
    };
    // The cases show the rule: split at dots and ignore empty pieces, then require exactly four
    // pieces made only of ASCII digits 0 to 9, with no check on the range of each number.
    for (const auto& c : cases)
        EXPECT_EQ(CUICommon::IsDottedIPv4(c.text), c.dotted) << Narrow(c.text);
}
