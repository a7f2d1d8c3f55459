// A small program for the process runner's tests. Its arguments are commands, done in order:
//   write HEX     writes the bytes (hex pairs) to standard output
//   error HEX     writes the bytes to standard error
//   sleep MS      sleeps
//   flood N       writes N bytes of a known pattern to standard output (byte i is 'a' + i % 26);
//                 a writer stalled for two minutes ends the program with 99, so a reader that
//                 never drains the pipe shows as short output rather than a hang
//   startup       writes "flags=<hex> show=<n>" of the start-up information it was given
//   acp           writes "acp=<n>", the ANSI code page it runs in
//   exit N        ends with that exit code (otherwise 0 after the last command)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Write(DWORD which, const std::string& bytes)
{
    DWORD written = 0;
    WriteFile(GetStdHandle(which), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::string FromHex(const char* hex)
{
    std::string bytes;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
        const char pair[3] = {hex[i], hex[i + 1], 0};
        bytes += static_cast<char>(std::strtoul(pair, nullptr, 16));
    }
    return bytes;
}

DWORD WINAPI Watchdog(void*)
{
    Sleep(120000);
    ExitProcess(99);
}

void Flood(unsigned long count)
{
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    std::string chunk;
    for (unsigned long i = 0; i < count; ++i) {
        chunk += static_cast<char>('a' + i % 26);
        if (chunk.size() == 4096) {
            Write(STD_OUTPUT_HANDLE, chunk);
            chunk.clear();
        }
    }
    Write(STD_OUTPUT_HANDLE, chunk);
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc;) {
        const std::string command = argv[i++];
        if (command == "startup") {
            STARTUPINFOW startup{};
            GetStartupInfoW(&startup);
            char text[64];
            std::snprintf(text, sizeof text, "flags=%lx show=%u", startup.dwFlags, startup.wShowWindow);
            Write(STD_OUTPUT_HANDLE, text);
            continue;
        }
        if (command == "acp") {
            Write(STD_OUTPUT_HANDLE, "acp=" + std::to_string(GetACP()));
            continue;
        }
        if (i >= argc)
            break;
        const char* argument = argv[i++];
        if (command == "write")
            Write(STD_OUTPUT_HANDLE, FromHex(argument));
        else if (command == "error")
            Write(STD_ERROR_HANDLE, FromHex(argument));
        else if (command == "sleep")
            Sleep(std::strtoul(argument, nullptr, 10));
        else if (command == "flood")
            Flood(std::strtoul(argument, nullptr, 10));
        else if (command == "exit")
            return std::atoi(argument);
    }
    return 0;
}
