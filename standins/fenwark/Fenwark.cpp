// The maker's firewall library in our own version: it changes no firewall; it answers as told
// and records every call (README.md).
#include <windows.h>

#include <cstdlib>
#include <string>

#ifndef FENWARK_WITHOUT_EXPORT
namespace {

std::string Environment(const char* name)
{
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

void Record(const char* path, const char* name, int reserved, int result)
{
    const std::string logPath = Environment("FENWARK_LOG");
    if (logPath.empty())
        return;
    // The narrow texts go into the log byte for byte, so a test sees what the caller converted.
    std::string line = "WindowsFirewallApplicationOpen path=";
    line += path ? path : "(null)";
    line += " name=";
    line += name ? name : "(null)";
    line += " reserved=" + std::to_string(reserved) + " -> " + std::to_string(result) + "\r\n";
    const HANDLE file = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

}  // namespace

extern "C" int __cdecl WindowsFirewallApplicationOpen(const char* path, const char* name, int reserved)
{
    const std::string told = Environment("FENWARK_RESULT");
    const int result = told.empty() ? 0 : std::atoi(told.c_str());
    Record(path, name, reserved, result);
    return result;
}
#endif
