// The installer's start-up: one copy at a time, in-process and as the real start.exe under Wine.
#include "KDDrivonelApp.h"

#include "SamplePackages.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
// The application object with the installer flow replaced by a recorder.
class RecordingApp : public CKDDrivonelApp {
public:
    std::vector<std::wstring> flowRuns;
    bool mutexHeldDuringFlow = false;

protected:
    void RunInstallerFlow(const std::wstring& commandLine) override
    {
        flowRuns.push_back(commandLine);
        mutexHeldDuringFlow = MutexExists();
    }

public:
    static bool MutexExists()
    {
        HANDLE probe = OpenMutexW(SYNCHRONIZE, FALSE, kSingleInstanceMutex);
        if (!probe)
            return false;
        CloseHandle(probe);
        return true;
    }
};

// Another running copy, as far as the mutex tells.
class OtherInstance {
public:
    OtherInstance() : m_handle(CreateMutexW(nullptr, FALSE, kSingleInstanceMutex)) {}
    ~OtherInstance() { CloseHandle(m_handle); }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

private:
    HANDLE m_handle;
};

std::wstring SampleFolder()
{
    return ProgramFolder() + L"\\installer-sample\\";
}

struct Finished {
    bool ended;
    DWORD exitCode;
};

// Runs the sample folder's start.exe with the arguments and waits for it a bounded time; one still
// running is killed.
Finished RunStart(const std::wstring& arguments)
{
    const std::wstring program = SampleFolder() + L"start.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        SampleFolder().c_str(), &startup, &info)) {
        ADD_FAILURE() << "start.exe did not start, error " << GetLastError();
        return {false, 0};
    }
    CloseHandle(info.hThread);
    Finished finished{WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0, 0};
    if (!finished.ended)
        TerminateProcess(info.hProcess, 99);
    GetExitCodeProcess(info.hProcess, &finished.exitCode);
    CloseHandle(info.hProcess);
    return finished;
}
}  // namespace

TEST(KDDrivonelApp, RunsTheFlowOnceAndHoldsTheMutexUntilItEnds)
{
    ASSERT_FALSE(RecordingApp::MutexExists());
    {
        RecordingApp app;
        app.m_lpCmdLine = L"ZU-866A -SILENT";
        EXPECT_FALSE(app.InitInstance());
        EXPECT_EQ(app.flowRuns, std::vector<std::wstring>{L"ZU-866A -SILENT"});
        EXPECT_TRUE(app.mutexHeldDuringFlow);
        // The handle stays open until the application object goes.
        EXPECT_TRUE(RecordingApp::MutexExists());
    }
    EXPECT_FALSE(RecordingApp::MutexExists());
}

TEST(KDDrivonelApp, ASecondCopyEndsWithoutRunningTheFlow)
{
    OtherInstance first;
    RecordingApp second;
    second.m_lpCmdLine = L"ZU-866A";
    EXPECT_FALSE(second.InitInstance());
    EXPECT_TRUE(second.flowRuns.empty());
}

// A silent installation shows no window: the program installs the sample driver package with
// Wine's own msiexec and ends by itself.
TEST(StartProgram, InstallsSilentlyUnderWineAndASecondCopyEndsAtOnce)
{
    UninstallSamplePackages(SampleFolder());
    const Finished alone = RunStart(L"ZQ-410D -SILENT");
    EXPECT_TRUE(alone.ended);
    EXPECT_EQ(alone.exitCode, 0u);
    EXPECT_EQ(RecordedBy(L"Driver"), WithDefaults({{L"PNPID", L"USBPRINT\\QorvaneZQ-410D41E7"},
                                                    {L"HARDWAREID", L"VID_1F3A&PID_2061"}},
                                                   L"1.0.1.0"));
    UninstallSamplePackages(SampleFolder());

    // While another copy holds the mutex, start.exe ends at once, silently.
    OtherInstance first;
    const Finished second = RunStart(L"ZU-866A");
    EXPECT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 0u);
}
