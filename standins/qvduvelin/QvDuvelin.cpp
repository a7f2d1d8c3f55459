// The maker's USB storage-mode library in our own version: there is no printer behind it; it
// answers as told and records every call (README.md).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The one printer the library can open; a handle is its address.
int g_printer = 0;

// Answers `fallback` when the variable is unset, empty or too long for the 1024-character buffer,
// since GetEnvironmentVariableA then returns the needed size, which is at least the buffer size.
std::string Environment(const char* name, const char* fallback)
{
    char value[1024];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string(fallback);
}

// The scripted return code: unset means 1, and a non-numeric value gives 0 through atoi.
int Answer(const char* name)
{
    return std::atoi(Environment(name, "1").c_str());
}

const char* HandleName(void* handle)
{
    return handle == &g_printer ? "printer" : "unknown";
}

// Opens, appends and closes the log for each line, so the line is in the file before the call
// returns; without QVDUVELIN_LOG nothing is recorded.
void Record(const std::string& line)
{
    const std::string logPath = Environment("QVDUVELIN_LOG", "");
    if (logPath.empty())
        return;
    const HANDLE file = CreateFileA(logPath.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Quotes the argument so an empty string and a null pointer stay distinct in the log.
std::string Text(const char* text)
{
    if (!text)
        return "(null)";
    std::string quoted(1, '"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

}  // namespace

extern "C" {

int __cdecl QvKdOpenUsbStorIO(const char* reserved, const char* massStorageId, const char* printerId, void** handle)
{
    const int result = Answer("QVDUVELIN_OPEN");
    // A nonzero answer hands out the address of g_printer, which HandleName later recognizes as
    // "printer".
    if (handle)
        *handle = result != 0 ? &g_printer : nullptr;
    Record("QvKdOpenUsbStorIO " + Text(reserved) + " " + Text(massStorageId) + " " + Text(printerId) + " -> " +
           std::to_string(result));
    return result;
}

void __cdecl QvKdGetMassStorageVolumeName(char* buffer, int size, void* handle)
{
    const std::string volume = Environment("QVDUVELIN_VOLUME", "");
    if (buffer && size > 0) {
        // Leaves room for the terminator, e.g. a 3-character volume into size 3 copies 2
        // characters and then '\0'.
        const size_t fit = volume.size() < static_cast<size_t>(size) ? volume.size() : static_cast<size_t>(size) - 1;
        std::memcpy(buffer, volume.data(), fit);
        buffer[fit] = '\0';
    }
    Record("QvKdGetMassStorageVolumeName size=" + std::to_string(size) + " handle=" + HandleName(handle) + " -> " +
           Text(volume.c_str()));
}

int __cdecl QvKdSwitchVTtoETemp(void* handle)
{
    const int result = Answer("QVDUVELIN_SWITCH");
    Record("QvKdSwitchVTtoETemp handle=" + std::string(HandleName(handle)) + " -> " + std::to_string(result));
    return result;
}

int __cdecl QvKdCheckSwitchedPrinterOn(void* handle)
{
    // Reports the printer as switched on whatever the handle.
    Record("QvKdCheckSwitchedPrinterOn handle=" + std::string(HandleName(handle)) + " -> 1");
    return 1;
}

void __cdecl QvCloseDuvelin(void* handle)
{
    Record("QvCloseDuvelin handle=" + std::string(HandleName(handle)));
}

}  // extern "C"
