#include "ProcessRunner.h"

#include "AnsiText.h"
#include "SystemPaths.h"

#include <windows.h>

#include <system_error>
#include <thread>
#include <utility>

namespace {

CommandRunner& InstalledRunner()
{
    static CommandRunner runner;
    return runner;
}

// Collects everything written into a pipe until the last writer closes it. It reads on a thread of
// its own while the program runs, so a program that prints more than the pipe holds never stalls.
class PipeReader {
public:
    explicit PipeReader(HANDLE readEnd) : m_readEnd(readEnd)
    {
        try {
            m_thread = std::thread([this] { ReadToEnd(); });
        } catch (const std::system_error&) {
            // Without a thread the pipe is read in Finish, after the wait.
        }
    }
    ~PipeReader() { Finish(); }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;

    // Call once every write end of this process is closed: returns when the pipe is broken.
    std::string Finish()
    {
        if (m_thread.joinable())
            m_thread.join();
        else if (!m_done)
            ReadToEnd();
        return std::move(m_bytes);
    }

private:
    void ReadToEnd()
    {
        char chunk[4095];
        DWORD read = 0;
        while (ReadFile(m_readEnd, chunk, sizeof chunk, &read, nullptr))
            m_bytes.append(chunk, read);
        m_done = true;
    }

    HANDLE m_readEnd;
    std::string m_bytes;
    bool m_done = false;
    std::thread m_thread;
};

bool IsAbsolutePath(const std::wstring& path)
{
    const bool drive = path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
    const bool unc = path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\';
    return drive || unc;
}

}  // namespace

CommandRunner SetCommandRunner(CommandRunner runner)
{
    return std::exchange(InstalledRunner(), std::move(runner));
}

int32_t RunCommandAndWait(const std::wstring& commandLine, std::wstring& output, uint32_t waitMilliseconds,
                          bool showWindow)
{
    if (const CommandRunner& runner = InstalledRunner())
        return runner(commandLine, output, waitMilliseconds, showWindow);
    return RunProcessAndWait(commandLine, output, waitMilliseconds, showWindow);
}

std::wstring ProgramPathOfCommand(const std::wstring& commandLine)
{
    // The first token, as process creation splits it: up to the closing quote, or the first blank.
    size_t start = commandLine.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return std::wstring();
    std::wstring program;
    if (commandLine[start] == L'"') {
        const size_t close = commandLine.find(L'"', start + 1);
        program = commandLine.substr(start + 1, close == std::wstring::npos ? close : close - start - 1);
    } else {
        const size_t end = commandLine.find_first_of(L" \t", start);
        program = commandLine.substr(start, end == std::wstring::npos ? end : end - start);
    }
    if (program.empty())
        return std::wstring();
    const size_t nameStart = program.find_last_of(L"\\/:");
    const std::wstring name = nameStart == std::wstring::npos ? program : program.substr(nameStart + 1);
    if (name.empty())
        return std::wstring();
    if (name.find(L'.') == std::wstring::npos)
        program += L".exe";
    if (nameStart == std::wstring::npos)
        return SystemFilePath(program);
    // A relative path would depend on the current folder.
    return IsAbsolutePath(program) ? program : std::wstring();
}

std::vector<wchar_t> GetCommandLineBuffer(const std::wstring& commandText)
{
    std::vector<wchar_t> buffer(commandText.begin(), commandText.end());
    buffer.push_back(L'\0');
    return buffer;
}

int32_t RunProcessAndWait(const std::wstring& commandLine, std::wstring& output, uint32_t waitMilliseconds,
                          bool showWindow)
{
    SECURITY_ATTRIBUTES inheritable{};
    inheritable.nLength = sizeof inheritable;
    inheritable.bInheritHandle = TRUE;
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0))
        return RunPipeFailed;
    // Only the write end goes to the program; a read end in another process would keep nothing
    // from ending, but it has no business there.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    startup.wShowWindow = static_cast<WORD>(showWindow ? SW_SHOW : SW_HIDE);
    PROCESS_INFORMATION process{};
    // The program is named by its full path; the command text reaches it unchanged.
    const std::wstring program = ProgramPathOfCommand(commandLine);
    std::vector<wchar_t> line = GetCommandLineBuffer(commandLine);
    if (program.empty() || !CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                           nullptr, &startup, &process)) {
        CloseHandle(writeEnd);
        CloseHandle(readEnd);
        return RunStartFailed;
    }
    CloseHandle(process.hThread);

    std::string bytes;
    {
        PipeReader reader(readEnd);
        WaitForSingleObject(process.hProcess, waitMilliseconds == 0 ? INFINITE : waitMilliseconds);
        DWORD exitCode = STILL_ACTIVE;
        if (!GetExitCodeProcess(process.hProcess, &exitCode))
            exitCode = STILL_ACTIVE;
        // The reads end once the program, and whatever inherited the handle from it, is gone.
        CloseHandle(writeEnd);
        bytes = reader.Finish();
        output = bytes.empty() ? std::to_wstring(static_cast<int32_t>(exitCode)) : FromAnsiString(bytes);
    }
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return RunStarted;
}
