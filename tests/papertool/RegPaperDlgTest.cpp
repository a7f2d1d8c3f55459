// The send paper dialog against printers in the test prefix's spooler, whose ports lead to the
// simulated printer behind the port libraries; the printer's log shows every write.
#include "RegPaperDlg.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {
using namespace papertool_test;

class RegPaperDlgTest : public ToolResourcesTest {
protected:
    RegPaperDlgTest() : ToolResourcesTest(L"Send paper test") {}
    // Points the simulated printer's log at a file in this test's temporary folder, then writes a
    // 300-byte table.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", Log().c_str());
        // Truncated to a byte, so the table covers many values: i = 0 gives 0x1B, i = 1 gives
        // 0x22, and i = 40 gives 307 - 256 = 0x33.
        for (size_t i = 0; i < 300; ++i)
            m_table.push_back(static_cast<uint8_t>(i * 7 + 0x1B));
        WriteBytes(Table(), m_table);
    }
    void TearDown() override
    {
        // Both variables are cleared, so later tests in this process inherit no log path and no
        // refused write.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", nullptr);
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", nullptr);
        ToolResourcesTest::TearDown();
    }
    std::wstring Log() const { return m_folder / L"printer.log"; }
    std::wstring Table() const { return m_folder / L"zvt5787a.bin"; }
    std::string Written() const
    {
        // No log file means nothing was written, which reads as an empty string.
        const Bytes bytes = FileExists(Log()) ? ReadBytes(Log()) : Bytes();
        return std::string(bytes.begin(), bytes.end());
    }
    std::wstring PrinterName(const wchar_t* port) const
    {
        // The process id keeps printers from runs sharing one spooler apart.
        return L"Send paper test " + std::to_wstring(GetCurrentProcessId()) + L" " + port;
    }

    TempFolder m_folder;
    Bytes m_table;
};
}  // namespace

TEST_F(RegPaperDlgTest, SendsTheTableInTheCommandModeAndTellsTheOutcome)
{
    SpoolerPrinters printers(L"Send paper test driver " + std::to_wstring(GetCurrentProcessId()));
    ASSERT_TRUE(printers.Ok());
    for (const wchar_t* port : {L"USB001", L"BTH002", L"LPT1:"})
        ASSERT_TRUE(printers.Add(PrinterName(port), port)) << GetLastError();

    const Bytes enter = {0x1B, 0x69, 0x61, 0x01};
    const Bytes leave = {0x1B, 0x69, 0x61, 0xFF};
    // A successful send logs three lines in write order: the entry bytes, the table, then the
    // leave bytes.
    const std::string sent =
        PrinterLogLine("USB001", enter) + PrinterLogLine("USB001", m_table) + PrinterLogLine("USB001", leave);
    const struct {
        const char* name;
        std::wstring printer;
        const wchar_t* failingWrite;
        bool tableThere;
        UINT message;
        UINT icon;
        std::string log;
    } cases[] = {
        {"usb", PrinterName(L"USB001"), nullptr, true, IDS_TABLE_SENT, MB_ICONINFORMATION, sent},
        {"bluetooth", PrinterName(L"BTH002"), nullptr, true, IDS_TABLE_SENT, MB_ICONINFORMATION,
         PrinterLogLine("BTH002", enter) + PrinterLogLine("BTH002", m_table) + PrinterLogLine("BTH002", leave)},
        {"parallel port", PrinterName(L"LPT1:"), nullptr, true, IDS_PORT_NOT_SUPPORTED, MB_ICONERROR, ""},
        {"unknown printer", L"No such printer", nullptr, true, IDS_PORT_NOT_SUPPORTED, MB_ICONERROR, ""},
        {"enter refused", PrinterName(L"USB001"), L"1B 69 61 01", true, IDS_TABLE_NOT_SENT, MB_ICONERROR, ""},
        {"leave refused", PrinterName(L"USB001"), L"1B 69 61 FF", true, IDS_TABLE_NOT_SENT, MB_ICONERROR,
         PrinterLogLine("USB001", enter) + PrinterLogLine("USB001", m_table)},
        {"table gone", PrinterName(L"USB001"), nullptr, false, IDS_CANNOT_COMPLETE, MB_ICONERROR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deleted before each case, so Written shows only this case's writes.
        DeleteFileW(Log().c_str());
        // A null value clears the variable for the cases where no write is refused.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", c.failingWrite);
        if (c.tableThere)
            WriteBytes(Table(), m_table);
        else
            DeleteFileW(Table().c_str());
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CRegPaperDlg dialog;
        dialog.SetTablePath(Table());
        dialog.SetPrinterName(c.printer);
        dialog.SetPaperName(L"Label 62 x 29");
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_SEND_PRINTER_NAME), c.printer);
            EXPECT_EQ(d.Text(IDC_SEND_PAPER_NAME), L"Label 62 x 29");
            d.Click(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(driver.DialogsRun(), 1);
        // Each outcome is told in exactly one message box.
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text, Str(c.message));
        // The mask keeps only the icon and button bits, so each box must have just an OK button
        // plus the case's icon.
        EXPECT_EQ(recorder.Boxes()[0].type & (MB_ICONMASK | MB_TYPEMASK), c.icon | MB_OK);
        // A refused write is absent from the log, and nothing follows it: "leave refused" logs
        // only the entry and the table, and "enter refused" logs nothing.
        EXPECT_EQ(Written(), c.log);
        // The table file belongs to the caller.
        EXPECT_EQ(FileExists(Table()), c.tableThere);
    }
}

// Cancel shows no message box and writes nothing, even though SetUp left a table in place.
TEST_F(RegPaperDlgTest, CancelSendsNothing)
{
    MessageBoxRecorder recorder;
    DialogDriver driver;
    CRegPaperDlg dialog;
    dialog.SetTablePath(Table());
    dialog.SetPrinterName(L"Any printer");
    dialog.SetPaperName(L"Any paper");
    driver.Then([](DialogDriver& d) { d.Click(IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(Written(), "");
}

TEST_F(RegPaperDlgTest, EachShowingPutsTheDialogAtTheOwnersClientCorner)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 180, 140, 500, 400, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    auto expectAtCorner = [owner](HWND dialog) {
        POINT corner{0, 0};
        // ClientToScreen of (0, 0) gives the client area's corner on screen, which lies inside the
        // frame and caption of an overlapped window rather than at its window corner.
        ClientToScreen(owner, &corner);
        RECT box{};
        GetWindowRect(dialog, &box);
        EXPECT_EQ(box.left, corner.x);
        EXPECT_EQ(box.top, corner.y);
        return SIZE{box.right - box.left, box.bottom - box.top};
    };
    DialogDriver driver;
    CRegPaperDlg dialog(owner);
    driver.Then([&](DialogDriver& d) {
        const SIZE size = expectAtCorner(d.Dialog());
        for (POINT ownerAt : {POINT{60, 50}, POINT{250, 200}}) {
            // The dialog is first moved away to (5, 5), so finding it at the corner afterwards can
            // only come from showing it again.
            SetWindowPos(d.Dialog(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            SetWindowPos(owner, nullptr, ownerAt.x, ownerAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ShowWindow(d.Dialog(), SW_HIDE);
            d.Pump();
            ShowWindow(d.Dialog(), SW_SHOW);
            d.Pump();
            const SIZE again = expectAtCorner(d.Dialog());
            EXPECT_EQ(again.cx, size.cx);  // moved, not resized
            EXPECT_EQ(again.cy, size.cy);
        }
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    DestroyWindow(owner);
}
