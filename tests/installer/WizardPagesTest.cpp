// Every page of the local paths: its size, header band and transparent statics, and how it is
// left by Esc, its Cancel button and its close box. The quit question, when the page asks it, is
// asked once; Yes ends the page with a code that ends the installation, No keeps the page.
#include "BluetoothAfter.h"
#include "BluetoothStepDlg.h"
#include "EULADlog.h"
#include "InstallFinishDlg.h"
#include "MainDeviceDlg.h"
#include "RestartComputerDlg.h"
#include "SelectInstallationLanguageDlg.h"
#include "SerialPages.h"
#include "SuportAllConnectDriverDlg.h"
#include "UsbCableDlg.h"
#include "WlanConfirmDlg.h"
#include "WlanSetupGuide.h"
#include "resource.h"

#include "PageTestSupport.h"

#include <functional>

namespace {
using WizardPagesTest = PageTest;

// A record with all four connection flags and a serial port, used by most pages.
DeviceRecord AllConnections()
{
    DeviceRecord record;
    record.strModel = L"ZY-376HAE";
    record.wConnectionFlags = FlagUsb | FlagBluetooth | FlagWlan | FlagLan;
    record.strLocalPort = L"COM3:";
    return record;
}

// How one way of leaving a page turns out.
struct Outcome {
    bool applies;   // the page has this way out
    bool asks;      // the quit question comes first
    INT_PTR ends;   // the end code, after Yes when it asks
};
// kNone marks a page with no such way out. Asks and Plain build outcomes that apply, with and
// without the question.
constexpr Outcome kNone{false, false, 0};
constexpr Outcome Asks(INT_PTR code)
{
    return {true, true, code};
}
constexpr Outcome Plain(INT_PTR code)
{
    return {true, false, code};
}

// No transparent statics, only the header static, or every static.
enum class Transparent { none, header, everyStatic };

// One row per page. cancelId is 0 with cancel set to kNone where the page has no Cancel button.
struct PageFacts {
    const char* page;
    std::function<std::unique_ptr<CDialog>()> make;
    SIZE templateUnits;  // {0, 0}: the page takes the wizard's size
    bool paintsHeader;
    Transparent transparent;
    int header;       // the static drawn on the band (any static where all are transparent), or 0
    int otherStatic;  // a static (or read-only edit) below the band
    int cancelId;
    Outcome cancel;
    Outcome close;
};

// The model page's factory captures models by reference, so the map must outlive every call to
// make(). Both tests keep it alive in their own scope. The agreement page's Cancel ends at once
// with kEndQuit, while the serial pages ask first but end with IDCANCEL from the close box.
std::vector<PageFacts> Pages(const ModelMap& models)
{
    return {
        {"agreement", [] { return std::make_unique<CEULADlog>(); }, {}, true, Transparent::header, IDC_EULA_HEADER,
         IDC_EULA_TEXT, IDC_WIZARD_CANCEL, Plain(kEndQuit), Plain(IDCANCEL)},
        {"language",
         [] { return std::make_unique<CSelectInstallationLanguageDlg>(std::vector<std::wstring>{L"US=x"}); },
         {165, 138}, false, Transparent::none, 0, IDC_LANGUAGE_LABEL, IDC_LANGUAGE_CANCEL, Plain(IDCANCEL),
         Plain(IDCANCEL)},
        {"model", [&models] { return std::make_unique<MainDeviceDlg>(models); }, {155, 135}, false,
         Transparent::none, 0, IDC_MODEL_LABEL, IDC_MODEL_CANCEL, Plain(IDCANCEL), Plain(IDCANCEL)},
        {"connection", [] { return std::make_unique<CSuportAllConnectDriverDlg>(AllConnections(), 2); }, {}, true,
         Transparent::header, IDC_CONNECTION_HEADER, IDC_CONNECTION_INSTRUCTION, IDC_WIZARD_CANCEL, Asks(kEndQuit),
         Asks(kEndQuit)},
        {"USB cable", [] { return std::make_unique<CUsbCableDlg>(L"ZY-376HAE"); }, {}, true, Transparent::header,
         IDC_USB_HEADER, IDC_USB_STEPS, IDC_WIZARD_CANCEL, Asks(kEndQuit), Asks(kEndQuit)},
        {"Bluetooth step", [] { return std::make_unique<CBluetoothStepDlg>(AllConnections()); }, {}, true,
         Transparent::header, IDC_BT_STEP_HEADER, IDC_BT_STEP_CHECK, IDC_WIZARD_CANCEL, Asks(kEndQuit),
         Asks(kEndQuit)},
        {"Bluetooth after",
         [] { return std::make_unique<CBluetoothAfter>(AllConnections(), L"C:\\setup\\", L"C:\\setup\\Setup.ini"); },
         {307, 258}, true, Transparent::header, IDC_BT_AFTER_HEADER, IDC_BT_AFTER_FOUND, IDC_WIZARD_CANCEL,
         Asks(kEndQuit), Asks(kEndQuit)},
        {"serial port", [] { return std::make_unique<CSerialSelectDlg>(AllConnections()); }, {241, 178}, true,
         Transparent::everyStatic, IDC_SERIAL_SELECT_TEXT, IDC_SERIAL_PORT_LABEL, IDC_WIZARD_CANCEL, Asks(kEndQuit),
         Asks(IDCANCEL)},
        {"serial confirm", [] { return std::make_unique<CSerialConfirmDlg>(AllConnections()); }, {241, 178}, true,
         Transparent::header, IDC_SERIAL_CONFIRM_HEADER, IDC_SERIAL_DRIVER_LABEL, IDC_WIZARD_CANCEL, Asks(kEndQuit),
         Asks(IDCANCEL)},
        {"serial install", [] { return std::make_unique<CSerialInstallDlg>(); }, {241, 178}, true,
         Transparent::header, IDC_SERIAL_INSTALL_HEADER, IDC_SERIAL_CHECKING, 0, kNone, Asks(IDCANCEL)},
        {"LAN cable", [] { return std::make_unique<CWlanConfirmDlg>(AllConnections()); }, {}, true,
         Transparent::header, IDC_LAN_HEADER, IDC_LAN_CHECK, 0, kNone, Asks(kEndQuit)},
        {"wireless guide", [] { return std::make_unique<CWlanSetupGuide>(AllConnections(), L"C:\\setup\\"); }, {},
         true, Transparent::header, IDC_GUIDE_HEADER, IDC_GUIDE_TEXT, IDC_WIZARD_CANCEL, Asks(kEndQuit),
         Asks(kEndQuit)},
        {"finish", [] { return std::make_unique<CInstallFinishDlg>(AllConnections()); }, {}, true,
         Transparent::header, IDC_FINISH_HEADER, IDC_FINISH_TEXT, 0, kNone, Plain(IDCANCEL)},
        {"restart", [] { return std::make_unique<CRestartComputerDlg>(AllConnections()); }, {}, true,
         Transparent::header, IDC_RESTART_HEADER, IDC_RESTART_TEXT, 0, kNone, Plain(IDCANCEL)},
    };
}

// The DC is set OPAQUE first, so a TRANSPARENT mode read afterwards can only come from the
// dialog's own handling. It counts as transparent only if the reply is the stock NULL_BRUSH and
// the mode is TRANSPARENT.
bool DrawnTransparently(HWND dialog, HWND control)
{
    HDC dc = GetDC(dialog);
    SetBkMode(dc, OPAQUE);
    const LRESULT brush =
        SendMessageW(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    const bool transparent =
        reinterpret_cast<HGDIOBJ>(brush) == GetStockObject(NULL_BRUSH) && GetBkMode(dc) == TRANSPARENT;
    ReleaseDC(dialog, dc);
    return transparent;
}
}  // namespace

TEST_F(WizardPagesTest, EachPageHasItsSizeHeaderBandAndTransparentStatics)
{
    const ModelMap models{{L"ZY-376HAE", AllConnections()}};
    // Each page runs modally, and the driver callback checks it while it is up. Pages without
    // template units must have a 514 by 392 pixel window. The others must have a client area equal
    // to their template units mapped through MapDialogRect.
    for (const PageFacts& page : Pages(models)) {
        SCOPED_TRACE(page.page);
        std::unique_ptr<CDialog> dialog = page.make();
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            RECT window{};
            GetWindowRect(d.Dialog(), &window);
            RECT client{};
            GetClientRect(d.Dialog(), &client);
            if (page.templateUnits.cx == 0) {
                EXPECT_EQ(window.right - window.left, 514);
                EXPECT_EQ(window.bottom - window.top, 392);
            } else {
                RECT units{0, 0, page.templateUnits.cx, page.templateUnits.cy};
                MapDialogRect(d.Dialog(), &units);
                EXPECT_EQ(client.right, units.right);
                EXPECT_EQ(client.bottom, units.bottom);
            }
            // A full, synchronous redraw, so the pixel at (2, 20) is painted before it is compared
            // with the band bitmap's pixel at (0, 20).
            RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            EXPECT_EQ(ScreenPixel(d.Dialog(), 2, 20) == PicturePixel(IDB_HEADER_BAND, 0, 20), page.paintsHeader);
            if (page.header != 0) {
                EXPECT_EQ(DrawnTransparently(d.Dialog(), d.Item(page.header)), page.transparent != Transparent::none);
            }
            EXPECT_EQ(DrawnTransparently(d.Dialog(), d.Item(page.otherStatic)),
                      page.transparent == Transparent::everyStatic);
            // Ending with 99 and expecting 99 from DoModal proves the callback ran and closed the
            // page.
            d.End(99);
        });
        EXPECT_EQ(dialog->DoModal(), 99);
    }
}

TEST_F(WizardPagesTest, YesEndsEveryPageWithAQuitCodeAndNoKeepsIt)
{
    const ModelMap models{{L"ZY-376HAE", AllConnections()}};
    const std::vector<PageFacts> pages = Pages(models);
    // Created before any page runs, so it records any program a page starts. None may be started.
    RecordingRunner runner;
    for (const PageFacts& page : pages) {
        // Esc applies to every page. It always asks and, after Yes, ends with IDCANCEL.
        const std::pair<QuitBy, Outcome> ways[] = {
            {QuitBy::esc, Asks(IDCANCEL)}, {QuitBy::cancelButton, page.cancel}, {QuitBy::closeBox, page.close}};
        for (const auto& [how, outcome] : ways) {
            if (!outcome.applies)
                continue;
            // An asking way runs twice, once answered Yes and once No. A plain way runs once,
            // marked by answer 0 with no answer queued.
            for (int answer : outcome.asks ? std::vector<int>{IDYES, IDNO} : std::vector<int>{0}) {
                SCOPED_TRACE(testing::Message() << page.page << ", way " << static_cast<int>(how) << ", answer "
                                                << answer);
                MessageBoxRecorder boxes;
                if (answer != 0)
                    boxes.QueueAnswer(answer);
                // After No the page must still be visible. The callback then ends it with 99, so
                // DoModal returns 99 instead of the outcome's code.
                const bool stays = answer == IDNO;
                std::unique_ptr<CDialog> dialog = page.make();
                DialogDriver driver;
                driver.Then([&](DialogDriver& d) {
                    Quit(d, how, page.cancelId);
                    if (stays) {
                        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
                        d.End(99);
                    }
                });
                EXPECT_EQ(dialog->DoModal(), stays ? 99 : outcome.ends);
                // Exactly one box, the warning question, when the way asks, and none otherwise.
                ASSERT_EQ(boxes.Boxes().size(), outcome.asks ? 1u : 0u);
                if (outcome.asks) {
                    EXPECT_EQ(boxes.Boxes()[0].text, kQuitQuestion);
                    EXPECT_EQ(boxes.Boxes()[0].caption, kInstallerTitle);
                    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONWARNING));
                }
            }
        }
    }
    // Quitting the restart page restarts nothing.
    EXPECT_TRUE(runner.Runs().empty());
}
