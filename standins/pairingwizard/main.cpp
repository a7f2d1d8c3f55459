// Windows' Bluetooth pairing wizard in our own version: it pairs nothing; it records that it ran
// and ends as told (README.md).
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name)
{
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name, value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring logPath = Environment(L"PAIRINGWIZARD_LOG");
    if (!logPath.empty()) {
        // The whole command line, as the program was started with, in UTF-8.
        const std::wstring line = std::wstring(L"DevicePairingWizard ran: ") + GetCommandLineW() + L"\r\n";
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0,
                                              nullptr, nullptr);
        std::string text(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), text.data(), bytes, nullptr,
                            nullptr);
        const HANDLE file = CreateFileW(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
            CloseHandle(file);
        }
    }
    const std::wstring exitCode = Environment(L"PAIRINGWIZARD_EXIT");
    return exitCode.empty() ? 0 : _wtoi(exitCode.c_str());
}
