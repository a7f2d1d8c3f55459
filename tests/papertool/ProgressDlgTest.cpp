/*
 * Tests a modal progress dialog that runs a worker function on another thread and ends only when
 * that worker returns, and a result dialog that shows a heading and a tab-separated report. Each
 * progress test builds a GatedWork, whose Run blocks on an event, hands Run and the GatedWork to
 * CProgressDlg, and acts inside the running dialog through DialogDriver::Then.
 * ReleaseAndWaitForEnd then sets the event and pumps until the dialog is hidden, so DoModal can
 * return the worker's value. One test swaps CreateThread through an import hook to reach the path
 * where no thread starts.
 */
#include "ProgressDlg.h"

#include "CalibrationResultDlg.h"
#include "DialogDriver.h"
#include "ImportHook.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>
#include <vector>

namespace {
using namespace papertool_test;

// A worker that runs until the test releases it.
struct GatedWork {
    // Manual reset (TRUE) and unsignalled at first (FALSE): once SetEvent is called, every later
    // wait returns at once, so a test may release the worker even before it starts.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    int result = 0;
    // calls and threadId are written on the worker thread and read on the test thread, so both are
    // atomic; threadId stays 0 if Run never ran.
    std::atomic<int> calls{0};
    std::atomic<DWORD> threadId{0};

    ~GatedWork() { CloseHandle(release); }

    static int Run(void* argument)
    {
        auto* work = static_cast<GatedWork*>(argument);
        ++work->calls;
        work->threadId = GetCurrentThreadId();
        // Bounded, so that a broken test cannot hang the run.
        WaitForSingleObject(work->release, 10000);
        // This value is what DoModal and GetResult are expected to pass on unchanged.
        return work->result;
    }
};

class ProgressDlgTest : public ToolResourcesTest {
protected:
    ProgressDlgTest() : ToolResourcesTest(L"Progress test") {}
    // Lets the worker return and waits, in the dialog's loop, for the dialog to end.
    static void ReleaseAndWaitForEnd(DialogDriver& d, GatedWork& work)
    {
        HWND dialog = d.Dialog();
        SetEvent(work.release);
        // The wait is bounded at 5 s, so a dialog that never ends fails this expectation instead
        // of hanging the run.
        EXPECT_TRUE(d.PumpUntil([dialog] { return !IsWindowVisible(dialog); }, 5000));
    }
};

int ProgressPos(DialogDriver& d)
{
    // PBM_GETPOS returns the bar's current position as the message result.
    return static_cast<int>(SendMessageW(d.Item(IDC_PROGRESS_BAR), PBM_GETPOS, 0, 0));
}

RECT WindowRect(HWND hwnd)
{
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

// Has CreateThread's signature so it can take its place, and fails the way CreateThread does: a
// null handle with the last error set.
HANDLE WINAPI FailingCreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD, LPDWORD)
{
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}
}  // namespace

// Every attempt is made while the worker is blocked, and the dialog must still be visible after
// each one; only releasing the worker ends it.
TEST_F(ProgressDlgTest, OnlyTheWorkerEndsTheDialogWithItsResult)
{
    // Each way a user may try to leave the dialog while the worker runs.
    const struct {
        const char* name;
        void (*attempt)(DialogDriver&);
    } attempts[] = {
        {"Esc", [](DialogDriver& d) { d.Key(IDC_PROGRESS_BAR, VK_ESCAPE); }},
        {"Enter", [](DialogDriver& d) { d.Key(IDC_PROGRESS_BAR, VK_RETURN); }},
        {"close", [](DialogDriver& d) {
             SendMessageW(d.Dialog(), WM_CLOSE, 0, 0);
             d.Pump();
         }},
        {"Cancel command", [](DialogDriver& d) { d.Command(IDCANCEL); }},
        {"system close", [](DialogDriver& d) {
             SendMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
             d.Pump();
         }},
    };
    // Zero, positive and negative results show that DoModal returns the worker's value itself, not
    // a fixed success or failure code.
    for (int result : {0, 4, 5, -3}) {
        SCOPED_TRACE(result);
        GatedWork work;
        work.result = result;
        DialogDriver driver;
        CProgressDlg dialog(&GatedWork::Run, &work, L"Measuring the media", nullptr, TRUE);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), L"Measuring the media");
            for (const auto& attempt : attempts) {
                attempt.attempt(d);
                EXPECT_TRUE(IsWindowVisible(d.Dialog())) << attempt.name << " ended the dialog";
            }
            // One call shows that none of the attempts started the worker again.
            EXPECT_EQ(work.calls.load(), 1);
            ReleaseAndWaitForEnd(d, work);
        });
        EXPECT_EQ(dialog.DoModal(), result);
        EXPECT_EQ(dialog.GetResult(), result);
        EXPECT_EQ(work.calls.load(), 1);
        // A nonzero id that differs from the test thread's shows that Run ran on a thread of its
        // own.
        EXPECT_NE(work.threadId.load(), 0u);
        EXPECT_NE(work.threadId.load(), GetCurrentThreadId());
    }
}

TEST_F(ProgressDlgTest, BarMovesInStepsOfTenUpToTheEndThenTheTimerStops)
{
    for (BOOL marquee : {FALSE, TRUE}) {
        SCOPED_TRACE(marquee);
        GatedWork work;
        DialogDriver driver;
        CProgressDlg dialog(&GatedWork::Run, &work, L"Wait", nullptr, marquee);
        driver.Then([&](DialogDriver& d) {
            // PBS_MARQUEE must be set exactly when the dialog was built with TRUE.
            const bool hasMarquee = (GetWindowLongPtrW(d.Item(IDC_PROGRESS_BAR), GWL_STYLE) & PBS_MARQUEE) != 0;
            EXPECT_EQ(hasMarquee, marquee != FALSE);
            if (!marquee) {
                // Seeded with the first position; only changes are added, so seen holds the
                // distinct positions in order, e.g. 10, 20, ..., 100.
                std::vector<int> seen{ProgressPos(d)};
                EXPECT_TRUE(d.PumpUntil(
                    [&] {
                        const int pos = ProgressPos(d);
                        if (pos != seen.back())
                            seen.push_back(pos);
                        return pos >= 100;
                    },
                    5000));
                EXPECT_LE(seen.front(), 20);
                // At least four distinct values shows that the bar moved in steps rather than
                // jumping straight to the end.
                EXPECT_GE(seen.size(), 4u);
                for (int pos : seen)
                    EXPECT_EQ(pos % 10, 0) << pos;
            }
            // Ten steps of 50 ms; then the timer is gone (killing it again fails).
            const DWORD start = GetTickCount();
            // Pumps for about 800 ms, so the timer's steps can finish; the 1000 ms bound only caps
            // the wait.
            d.PumpUntil([start] { return GetTickCount() - start > 800; }, 1000);
            // KillTimer returns FALSE when the window has no such timer, so this shows that the
            // dialog had already killed kTimerId; it is checked in marquee mode too.
            EXPECT_FALSE(KillTimer(d.Dialog(), CProgressDlg::kTimerId));
            EXPECT_EQ(work.calls.load(), 1);
            ReleaseAndWaitForEnd(d, work);
        });
        EXPECT_EQ(dialog.DoModal(), 0);
    }
}

// Worked numbers: the parent sits at (101, 81) and is 401 x 301, so the centre is 101 + 200 = 301
// and 81 + 150 = 231, with 401/2 and 301/2 truncated.
TEST_F(ProgressDlgTest, TopLeftCornerGoesToTheCentreOfTheParentsClientArea)
{
    // A borderless parent: its client area is its window, at odd sizes the halves are truncated.
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 101, 81, 401, 301, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // A first run without a parent records the dialog's natural size, so the parented run can show
    // that it was moved but not resized.
    SIZE unparentedSize{};
    {
        GatedWork work;
        DialogDriver driver;
        CProgressDlg dialog(&GatedWork::Run, &work, L"Wait", nullptr, FALSE);
        driver.Then([&](DialogDriver& d) {
            const RECT rect = WindowRect(d.Dialog());
            unparentedSize = {rect.right - rect.left, rect.bottom - rect.top};
            ReleaseAndWaitForEnd(d, work);
        });
        EXPECT_EQ(dialog.DoModal(), 0);
    }
    GatedWork work;
    DialogDriver driver;
    CProgressDlg dialog(&GatedWork::Run, &work, L"Wait", parent, FALSE);
    driver.Then([&](DialogDriver& d) {
        const RECT rect = WindowRect(d.Dialog());
        EXPECT_EQ(rect.left, 301);
        EXPECT_EQ(rect.top, 231);
        EXPECT_EQ(rect.right - rect.left, unparentedSize.cx);
        EXPECT_EQ(rect.bottom - rect.top, unparentedSize.cy);
        // The parent passed to the constructor becomes the dialog's owner.
        EXPECT_EQ(GetWindow(d.Dialog(), GW_OWNER), parent);
        ReleaseAndWaitForEnd(d, work);
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    DestroyWindow(parent);
}

TEST_F(ProgressDlgTest, EndsAsFailedWhenNoThreadCanBeStarted)
{
    GatedWork work;
    work.result = 0;
    // Released beforehand, so that if a thread did start, the worker would return at once instead
    // of blocking.
    SetEvent(work.release);
    // A dialog still open when its first idle moment comes fails the test instead of hanging it.
    DialogDriver driver;
    CProgressDlg dialog(&GatedWork::Run, &work, L"Wait", nullptr, FALSE);
    {
        // The hook covers only this block, which wraps DoModal; GetResult below is read after it.
        ImportHook noThread(GetModuleHandleW(nullptr), "kernel32.dll", "CreateThread",
                            reinterpret_cast<void*>(&FailingCreateThread));
        ASSERT_TRUE(noThread.Installed());
        EXPECT_EQ(dialog.DoModal(), -1);
    }
    EXPECT_EQ(dialog.GetResult(), -1);
    // Zero calls shows that the worker was not run on the calling thread as a fallback.
    EXPECT_EQ(work.calls.load(), 0);
}

TEST_F(ProgressDlgTest, ResultDialogShowsTheTextsUnderTheToolsTitle)
{
    const std::wstring heading = L"The media was measured.";
    const std::wstring report = L"Media type\tDie-cut labels\r\nWidth\t53.8 mm\r\nGap\t3.0 mm\r\n";
    DialogDriver driver;
    CCalibrationResultDlg dialog(heading, report);
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), Str(IDS_APP_TITLE));
        // Guards against both sides being empty, which would let the comparison above pass
        // trivially.
        EXPECT_FALSE(d.Caption().empty());
        EXPECT_EQ(d.Text(IDC_RESULT_HEADING), heading);
        EXPECT_EQ(d.Text(IDC_RESULT_REPORT), report);
        // Three lines end in CRLF and the edit control counts the empty line after the last one,
        // so 4 shows that the line breaks were kept and nothing wrapped.
        EXPECT_EQ(SendMessageW(d.Item(IDC_RESULT_REPORT), EM_GETLINECOUNT, 0, 0), 4);
        d.Click(IDC_RESULT_APPLY);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// Applying in any way (button, OK command, Enter, even with an empty report) yields IDOK; Cancel,
// Esc and the system close yield IDCANCEL.
TEST_F(ProgressDlgTest, ResultDialogAppliesOrCancels)
{
    const struct {
        const char* name;
        const wchar_t* report;
        void (*act)(DialogDriver&);
        INT_PTR expected;
    } cases[] = {
        {"apply", L"Width\t1.0 mm\r\n", [](DialogDriver& d) { d.Click(IDC_RESULT_APPLY); }, IDOK},
        {"apply an empty report", L"", [](DialogDriver& d) { d.Click(IDC_RESULT_APPLY); }, IDOK},
        {"OK command", L"Width\t1.0 mm\r\n", [](DialogDriver& d) { d.Command(IDOK); }, IDOK},
        {"Enter", L"Width\t1.0 mm\r\n", [](DialogDriver& d) { d.Key(IDC_RESULT_APPLY, VK_RETURN); }, IDOK},
        {"Cancel", L"Width\t1.0 mm\r\n", [](DialogDriver& d) { d.Click(IDCANCEL); }, IDCANCEL},
        {"Esc", L"Width\t1.0 mm\r\n", [](DialogDriver& d) { d.Key(IDC_RESULT_REPORT, VK_ESCAPE); }, IDCANCEL},
        {"close", L"", [](DialogDriver& d) {
             SendMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
             d.Pump();
         },
         IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogDriver driver;
        CCalibrationResultDlg dialog(L"Heading", c.report);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_RESULT_HEADING), L"Heading");
            EXPECT_EQ(d.Text(IDC_RESULT_REPORT), c.report);
            c.act(d);
        });
        EXPECT_EQ(dialog.DoModal(), c.expected);
    }
}

TEST_F(ProgressDlgTest, ResultDialogLinesUpValuesAtTheTabStop)
{
    // Short labels of different lengths line up their values at the first stop; a label longer
    // than one stop pushes its value to the second.
    const std::wstring report = L"W\tA\r\nA longer label\tB\r\n"
                                L"A label well beyond the first tab stop here\tC\r\n";
    DialogDriver driver;
    CCalibrationResultDlg dialog(L"Heading", report);
    driver.Then([&](DialogDriver& d) {
        HWND edit = d.Item(IDC_RESULT_REPORT);
        // Wide enough that no line wraps.
        SetWindowPos(edit, nullptr, 0, 0, 1200, 200, SWP_NOMOVE | SWP_NOZORDER);
        const auto x = [edit](size_t index) {
            // EM_POSFROMCHAR packs x into the low word; casting through short keeps a negative
            // coordinate negative.
            return static_cast<int>(static_cast<short>(LOWORD(SendMessageW(edit, EM_POSFROMCHAR, index, 0))));
        };
        // Positions are taken relative to the first character, so the edit control's left margin
        // cancels out.
        const int start = x(0);
        // Each letter's first occurrence is its value: 'A' at index 2 comes after "W\t", and
        // neither 'B' nor 'C' appears earlier as a capital.
        const int shortValue = x(report.find(L'A')) - start;
        const int longerValue = x(report.find(L'B')) - start;
        const int beyondValue = x(report.find(L'C')) - start;
        // The stop in pixels: 120 template units of the dialog's font.
        RECT stop{0, 0, CCalibrationResultDlg::kReportTabStop, 0};
        // MapDialogRect converts dialog units to pixels using the dialog's font, so stop.right is
        // the first stop in pixels.
        MapDialogRect(d.Dialog(), &stop);
        EXPECT_NEAR(shortValue, stop.right, 2);
        // "W" and "A longer label" both end before the first stop, so their values share one x.
        EXPECT_EQ(longerValue, shortValue);
        // The long label passes the first stop, so its value lands at the second, which is twice
        // the first, within 2 pixels.
        EXPECT_NEAR(beyondValue, 2 * shortValue, 2);
        d.Click(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}
