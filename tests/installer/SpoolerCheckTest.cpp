#include "ProcessRunner.h"
#include "SpoolerCheck.h"

#include "MessageBoxRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

namespace {

// Service managers of this Wine session. A prefix first booted with "wineboot -i" runs two, and
// service requests then reach either: the spooler's state cannot be set there.
int ServiceManagerCount()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"services.exe") == 0)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

// Runs the command and waits until the spooler is in `state`; a start may finish after the
// command has reported it as pending.
::testing::AssertionResult BringSpoolerTo(DWORD state, const std::wstring& command)
{
    std::wstring output;
    if (QuerySpoolerState() != state)
        RunProcessAndWait(command, output, 0, false);
    for (int poll = 0; poll < 300 && QuerySpoolerState() != state; ++poll)
        Sleep(100);
    if (QuerySpoolerState() == state)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "spooler state " << QuerySpoolerState() << " after \"" << Narrow(command)
                                         << "\": " << Narrow(output);
}

}  // namespace

TEST(CheckSpoolerRunning, WarnsWhileTheSpoolerIsStoppedAndPassesOnceItRuns)
{
    // Two service managers in one prefix answer in turn, and the state could not be set.
    ASSERT_EQ(ServiceManagerCount(), 1) << "the prefix was booted with a second service manager";
    MessageBoxRecorder boxes;
    ASSERT_TRUE(BringSpoolerTo(SERVICE_STOPPED, L"sc stop spooler"));
    EXPECT_FALSE(CheckSpoolerRunning());
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Qorvane Printing Device Installation");
    EXPECT_EQ(boxes.Boxes()[0].text,
              L"Unable to start Windows Print Spooler service.\nInstallation cannot continue.\n\nThe Print Spooler "
              L"service needs to be started for installation to complete.\nPlease contact your computer "
              L"manufacturer, Microsoft customer support or your administrator for further help.");
    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));

    // Left running: the installation tests that follow need it.
    boxes.Clear();
    ASSERT_TRUE(BringSpoolerTo(SERVICE_RUNNING, L"net start spooler"));
    EXPECT_TRUE(CheckSpoolerRunning());
    EXPECT_TRUE(boxes.Boxes().empty());
}
