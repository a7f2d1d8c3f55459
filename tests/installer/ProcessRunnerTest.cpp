#include "ProcessRunner.h"
#include "SystemPaths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

std::wstring ChildPath()
{
    return ProgramFolder() + L"\\runnerchild.exe";
}

struct RunResult {
    int32_t result;
    std::wstring output;
};

RunResult RunCommand(const std::wstring& commandLine, uint32_t waitMilliseconds = 0, bool showWindow = false)
{
    RunResult run{0, L"unchanged"};
    run.result = RunCommandAndWait(commandLine, run.output, waitMilliseconds, showWindow);
    return run;
}

RunResult RunChild(const std::wstring& arguments, uint32_t waitMilliseconds = 0, bool showWindow = false)
{
    return RunCommand(L"\"" + ChildPath() + L"\" " + arguments, waitMilliseconds, showWindow);
}

// The current folder for one test's length.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder)
    {
        wchar_t previous[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, previous);
        m_previous = previous;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryW(m_previous.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring m_previous;
};

}  // namespace

TEST(RunCommandAndWait, GivesTheOutputTextOrElseTheExitCode)
{
    const struct {
        const wchar_t* arguments;
        const wchar_t* output;
    } cases[] = {
        {L"exit 1603", L"1603"},
        {L"", L"0"},
        {L"exit -1", L"-1"},
        // Kept verbatim, line break included: callers compare the whole text.
        {L"write 310A", L"1\n"},
        {L"write 310A exit 1603", L"1\n"},
        {L"write 41 error 42 write 43", L"ABC"},
        // Bytes of the ANSI code page (1252 here).
        {L"write E980", L"\u00E9\u20AC"},
    };
    for (const auto& c : cases) {
        const RunResult run = RunChild(c.arguments);
        EXPECT_EQ(run.result, RunStarted) << Narrow(c.arguments);
        EXPECT_EQ(run.output, c.output) << Narrow(c.arguments);
    }
}

TEST(RunCommandAndWait, ABoundedWaitStillReadsTheOutputToItsEnd)
{
    // The exit code is taken when the wait ends, while the program still runs.
    EXPECT_EQ(RunChild(L"sleep 1000", 2).output, L"259");
    // What the program prints after the wait has ended is still collected.
    EXPECT_EQ(RunChild(L"sleep 1000 write 646F6E65", 2).output, L"done");
    // Without a limit the exit code is the program's own.
    EXPECT_EQ(RunChild(L"sleep 300 exit 9", 0).output, L"9");
}

TEST(RunCommandAndWait, AProgramPrintingMoreThanThePipeHoldsRunsToItsEnd)
{
    // With the pipe read only after the program ended, this program would stall once the pipe
    // is full; its watchdog would then end it with the output cut short.
    const uint32_t size = 1 << 20;
    const RunResult run = RunChild(L"flood " + std::to_wstring(size), 0);
    ASSERT_EQ(run.output.size(), size);
    for (uint32_t i = 0; i < size; ++i) {
        if (run.output[i] != static_cast<wchar_t>(L'a' + i % 26)) {
            ADD_FAILURE() << "byte " << i << " differs";
            break;
        }
    }
}

TEST(RunCommandAndWait, ShowsOrHidesTheProgramsWindow)
{
    // STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW, and SW_SHOW or SW_HIDE.
    EXPECT_EQ(RunChild(L"startup", 0, true).output, L"flags=101 show=5");
    EXPECT_EQ(RunChild(L"startup", 0, false).output, L"flags=101 show=0");
}

TEST(RunCommandAndWait, StartsAProgramGivenByItsQuotedPathWithBlanks)
{
    TempFolder folder;
    const std::wstring subfolder = folder / L"two words";
    CreateDirectoryW(subfolder.c_str(), nullptr);
    const std::wstring program = subfolder + L"\\child program.exe";
    ASSERT_TRUE(CopyFileW(ChildPath().c_str(), program.c_str(), FALSE));
    EXPECT_EQ(RunCommand(L"\"" + program + L"\" write 6F6B").output, L"ok");
}

TEST(RunCommandAndWait, TakesABareProgramNameFromTheSystemFolderOnly)
{
    // Found in the system folder, ".exe" added to a name without extension.
    EXPECT_EQ(RunCommand(L"cmd /c exit 3").output, L"3");
    EXPECT_EQ(RunCommand(L"cmd.exe /c echo hi").output, L"hi\r\n");

    // Neither the program's own folder nor the current folder is searched.
    TempFolder folder;
    ASSERT_TRUE(CopyFileW(ChildPath().c_str(), (folder / L"lsfake.exe").c_str(), FALSE));
    CreateDirectoryW((folder / L"sub").c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(ChildPath().c_str(), (folder / L"sub\\lsfake.exe").c_str(), FALSE));
    CurrentFolder current(folder.Path());
    for (const wchar_t* command : {L"runnerchild write 41", L"runnerchild.exe write 41", L"lsfake write 41",
                                   L"sub\\lsfake.exe write 41", L"labelsuite_no_such_program write 41"}) {
        const RunResult run = RunCommand(command);
        EXPECT_EQ(run.result, RunStartFailed) << Narrow(command);
        EXPECT_EQ(run.output, L"unchanged") << Narrow(command);
    }
}

TEST(ProgramPathOfCommand, NamesTheProgramByItsFullPath)
{
    const std::wstring system = GetSystemFolder();
    const struct {
        const wchar_t* command;
        std::wstring program;
    } cases[] = {
        {L"msiexec.exe /i \"C:\\a b\\p.msi\" PNPID=\"x\"", system + L"\\msiexec.exe"},
        {L"ping 192.168.0.5 -n 1", system + L"\\ping.exe"},
        {L"shutdown /r /t 0", system + L"\\shutdown.exe"},
        {L"  DevicePairingWizard.exe", system + L"\\DevicePairingWizard.exe"},
        {L"\"C:\\Setup Folder\\wizard.exe\" /model=\"Qorvane X\" /Lang=ENG /inst ", L"C:\\Setup Folder\\wizard.exe"},
        {L"C:\\tools\\prog arg", L"C:\\tools\\prog.exe"},
        {L"\\\\server\\share\\p.exe", L"\\\\server\\share\\p.exe"},
        {L"\"C:\\unclosed\\p.exe", L"C:\\unclosed\\p.exe"},
        // Relative to the current folder: refused.
        {L"sub\\prog.exe", L""},
        {L"C:prog.exe", L""},
        {L"..\\prog.exe", L""},
        {L"", L""},
        {L"\"\" arg", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgramPathOfCommand(c.command), c.program) << Narrow(c.command);
}

TEST(RunCommandAndWait, GoesToTheInstalledRunnerWhileOneIsSet)
{
    struct Call {
        std::wstring commandLine;
        uint32_t wait;
        bool show;
    };
    std::vector<Call> calls;
    const CommandRunner previous = SetCommandRunner(
        [&calls](const std::wstring& commandLine, std::wstring& output, uint32_t wait, bool show) {
            calls.push_back({commandLine, wait, show});
            output = L"1";
            return 7;
        });
    EXPECT_FALSE(previous);
    std::wstring output;
    EXPECT_EQ(RunCommandAndWait(L"shutdown /r /t 0", output, 0, false), 7);
    EXPECT_EQ(output, L"1");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].commandLine, L"shutdown /r /t 0");
    EXPECT_EQ(calls[0].wait, 0u);
    EXPECT_FALSE(calls[0].show);

    EXPECT_TRUE(SetCommandRunner(nullptr));
    EXPECT_EQ(RunCommand(L"cmd /c exit 4").output, L"4");
    EXPECT_EQ(calls.size(), 1u);
}
