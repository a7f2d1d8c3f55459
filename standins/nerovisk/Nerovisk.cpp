// The maker's network search library in our own version: it searches no network; it writes the
// device list a test gives it, fails as told and records every call (README.md).
#include <windows.h>

#include <cstdlib>
#include <string>

#ifndef NEROVISK_WITHOUT_EXPORT
namespace {

constexpr int kAgentProblem = 201;
// A test that holds the search back releases it well within this time.
constexpr DWORD kProceedLimitMs = 60000;

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[2048];
    const DWORD length = GetEnvironmentVariableW(name, value, 2048);
    return length > 0 && length < 2048 ? std::wstring(value, length) : std::wstring();
}

bool FileExists(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The scenario file's bytes, copied unchanged; false when there is no scenario.
bool WriteScenario(const wchar_t* listPath)
{
    const std::wstring scenario = Environment(L"NEROVISK_SCENARIO");
    if (scenario.empty() || !listPath)
        return false;
    return CopyFileW(scenario.c_str(), listPath, FALSE) != FALSE;
}

void Record(const wchar_t* listPath, const wchar_t* agentPath, bool written, int result)
{
    const std::wstring logPath = Environment(L"NEROVISK_LOG");
    if (logPath.empty())
        return;
    std::wstring line = L"SearchNetworkPrinter list=";
    line += listPath ? listPath : L"(null)";
    line += L" agent=";
    line += agentPath ? agentPath : L"(null)";
    line += L" thread=" + std::to_wstring(GetCurrentThreadId());
    line += written ? L" written" : L" not-written";
    line += L" -> " + std::to_wstring(result) + L"\r\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                        nullptr);
    const HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD count = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
    CloseHandle(file);
}

// Signals the named event NEROVISK_STARTED, then waits for NEROVISK_PROCEED when one is named, so a
// test can look at its caller while the search is under way.
void HoldBack()
{
    const std::wstring started = Environment(L"NEROVISK_STARTED");
    if (!started.empty())
        if (HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, started.c_str())) {
            SetEvent(event);
            CloseHandle(event);
        }
    const std::wstring proceed = Environment(L"NEROVISK_PROCEED");
    if (!proceed.empty())
        if (HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, proceed.c_str())) {
            WaitForSingleObject(event, kProceedLimitMs);
            CloseHandle(event);
        }
}

}  // namespace

extern "C" int __cdecl SearchNetworkPrinter(const wchar_t* listPath, const wchar_t* agentPath)
{
    HoldBack();
    const std::wstring told = Environment(L"NEROVISK_RESULT");
    int result = told.empty() ? 0 : _wtoi(told.c_str());
    if (!FileExists(agentPath))
        result = kAgentProblem;
    const bool written = result != kAgentProblem && WriteScenario(listPath);
    Record(listPath, agentPath, written, result);
    return result;
}
#endif
