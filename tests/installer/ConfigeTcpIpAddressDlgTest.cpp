// The TCP/IP address dialog, driven as a real dialog: its completeness checks and the ping check,
// with ping's answers and durations given through the scripted runner.
#include "ConfigeTcpIpAddressDlg.h"
#include "PageCapture.h"
#include "StartModule.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "ScriptedPing.h"

#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <vector>

namespace {

const wchar_t kAddress[] = L"192.168.1.77";

// Writes one IP address control through IPM_SETADDRESS, which takes the four fields packed into a
// single DWORD by MAKEIPADDRESS with the first field highest, so 192, 168, 1, 77 becomes
// 0xC0A8014D.
void SetAddress(HWND dialog, int id, BYTE a, BYTE b, BYTE c, BYTE d)
{
    SendMessageW(GetDlgItem(dialog, id), IPM_SETADDRESS, 0, MAKEIPADDRESS(a, b, c, d));
}

// Fills all three fields so the completeness checks pass and OK goes on to the ping check; the
// gateway is the same router the unreachable answer names.
void FillAll(HWND dialog)
{
    SetAddress(dialog, IDC_TCPIP_ADDRESS, 192, 168, 1, 77);
    SetAddress(dialog, IDC_TCPIP_MASK, 255, 255, 255, 0);
    SetAddress(dialog, IDC_TCPIP_GATEWAY, 192, 168, 1, 1);
}

// m_boxes gathers the message boxes shown, and m_ping scripts ping's answers and records each run,
// so the tests can read both after DoModal returns.
class ConfigeTcpIpAddressDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no dialog is built without
        // the module that holds its template.
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
    }

    CWinApp m_app{L"tcp/ip dialog test"};
    MessageBoxRecorder m_boxes;
    ScriptedPing m_ping;
};

}  // namespace

TEST_F(ConfigeTcpIpAddressDlgTest, OpensWithZerosAndReportsTheFirstIncompleteField)
{
    CConfigeTcpIpAddressDlg dialog;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        for (int id : {IDC_TCPIP_ADDRESS, IDC_TCPIP_MASK, IDC_TCPIP_GATEWAY}) {
            // Starts non-zero so that reading back zero proves the control wrote it;
            // IPM_GETADDRESS returns the count of non-blank fields, which is 4 for a field that
            // opens as 0.0.0.0.
            DWORD address = 1;
            EXPECT_EQ(SendMessageW(d.Item(id), IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)), 4) << id;
            EXPECT_EQ(address, 0u) << id;
        }
        EXPECT_EQ(d.Caption(), L"Configure TCP/IP Address");
        CapturePage(d.Dialog(), L"tcpip");
        // Clears the fields from last to first and presses OK after each; every press reports only
        // the first incomplete field in address, mask, gateway order, so the boxes come out
        // gateway, then mask, then address.
        for (int id : {IDC_TCPIP_GATEWAY, IDC_TCPIP_MASK, IDC_TCPIP_ADDRESS}) {
            SendMessageW(d.Item(id), IPM_CLEARADDRESS, 0, 0);
            d.Click(IDOK);
        }
        // None of the three presses closed the dialog, since a field was still blank each time.
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::wstring>{L"Gateway entered is not complete",
                                                           L"Sub mask entered is not complete",
                                                           L"IP address entered is not complete"}));
    for (const RecordedMessageBox& box : m_boxes.Boxes()) {
        EXPECT_EQ(box.caption, L"");
        EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONERROR));
    }
    // The completeness checks stop OK before ping is ever run.
    EXPECT_TRUE(m_ping.Calls().empty());
    EXPECT_EQ(dialog.m_strIpAddress, L"");
}

TEST_F(ConfigeTcpIpAddressDlgTest, TheAddressMustAnswerPingQuickly)
{
    const std::wstring reply = ScriptedPing::Reply(kAddress);
    const std::wstring timedOut = ScriptedPing::TimedOut(kAddress);
    const std::wstring unreachable = ScriptedPing::Unreachable(kAddress, L"192.168.1.1");
    // Each case queues ping outputs, each with a delay in milliseconds; the dialog tries up to
    // three times and stops at the first echo reply that comes in under a second, so one slow
    // reply followed by a quick one takes two runs.
    const struct {
        const char* name;
        std::vector<ScriptedPing::Answer> answers;
        size_t pings;
        bool accepted;
    } cases[] = {
        {"a quick reply", {{reply, 0}}, 1, true},
        {"a reply at the second try", {{timedOut, 0}, {reply, 0}}, 2, true},
        {"a reply at the third try", {{timedOut, 0}, {timedOut, 0}, {reply, 0}}, 3, true},
        {"no reply", {{timedOut, 0}}, 3, false},
        // A router answering that the address is unreachable is quick, but no echo reply.
        {"unreachable", {{unreachable, 0}}, 3, false},
        {"ping printed nothing", {{L"", 0}}, 3, false},
        {"replies, but each takes over a second", {{reply, 1100}}, 3, false},
        {"a slow reply, then a quick one", {{reply, 1100}, {reply, 0}}, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.Clear();
        // A fresh runner per case, so the queued answers and the recorded calls never carry over
        // from an earlier case.
        ScriptedPing ping;
        for (const ScriptedPing::Answer& answer : c.answers)
            ping.Queue(answer);
        CConfigeTcpIpAddressDlg dialog;
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            FillAll(d.Dialog());
            d.Click(IDOK);
            // A failed check shows its error box and leaves the dialog open, so Cancel closes it
            // and DoModal gives IDCANCEL.
            if (IsWindowVisible(d.Dialog()))
                d.Click(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), c.accepted ? IDOK : IDCANCEL);
        ASSERT_EQ(ping.Calls().size(), c.pings);
        for (const ScriptedPing::Call& call : ping.Calls()) {
            // Every try runs the same single-echo command, with a wait argument of 2 and no window
            // shown.
            EXPECT_EQ(call.commandLine, L"ping 192.168.1.77 -n 1");
            EXPECT_EQ(call.waitMilliseconds, 2u);
            EXPECT_FALSE(call.showWindow);
        }
        if (c.accepted) {
            EXPECT_TRUE(m_boxes.Boxes().empty());
        } else {
            ASSERT_EQ(m_boxes.Boxes().size(), 1u);
            EXPECT_EQ(m_boxes.Boxes()[0].text, L"Error:\n\tcheck ip address fail.");
            EXPECT_EQ(m_boxes.Boxes()[0].caption, L"Check fail");
            EXPECT_EQ(m_boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
        }
        // The three texts are taken before the check, whatever it finds.
        EXPECT_EQ(dialog.m_strIpAddress, kAddress);
        EXPECT_EQ(dialog.m_strSubnetMask, L"255.255.255.0");
        EXPECT_EQ(dialog.m_strGateway, L"192.168.1.1");
    }
}

TEST_F(ConfigeTcpIpAddressDlgTest, EscCancelsAtOnce)
{
    CConfigeTcpIpAddressDlg dialog;
    DialogDriver driver;
    driver.Then([](DialogDriver& d) {
        // Esc is posted rather than sent so that it passes through the loop below, where
        // IsDialogMessageW turns it into IDCANCEL, as the dialog's own message loop would.
        PostMessageW(d.Dialog(), WM_KEYDOWN, VK_ESCAPE, 1);
        MSG msg;
        // Pumps messages here until the dialog hides; no error box may appear on the way out.
        while (IsWindowVisible(d.Dialog()) && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessageW(d.Dialog(), &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}
