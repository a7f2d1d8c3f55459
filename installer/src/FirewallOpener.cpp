/*
 * Lets a program through the Windows firewall by calling the firewall library's one export. Each
 * call loads the library, looks up the export by name, passes it the program's path and its
 * display name, both converted to ANSI text, then frees the library and maps the export's result
 * to one of the three result codes.
 */
#include "FirewallOpener.h"

#include "AnsiText.h"
#include "SetupConfig.h"
#include "SystemPaths.h"

#include <windows.h>

#include <vector>

namespace {

// The library's one export, with the C calling convention.
using WindowsFirewallApplicationOpenFunction = int(__cdecl*)(const char* path, const char* name, int reserved);

}  // namespace

std::wstring FirewallApplicationName(const std::wstring& executablePath)
{
    // Example: "C:\dir\setup.exe" gives "Setup.exe"; a trailing backslash only makes an empty
    // piece, which is skipped.
    std::vector<std::wstring> pieces;
    SplitString(executablePath, L'\\', pieces, true);
    if (pieces.empty())
        return std::wstring();
    std::wstring name = pieces.back();
    // Only the first character is upper-cased; the rest of the name is left as it is.
    CharUpperBuffW(name.data(), 1);
    return name;
}

int32_t OpenFirewallForApp(const std::wstring& executablePath)
{
    return OpenFirewallForApp(executablePath, MakerFilePath(kFirewallLibraryName));
}

int32_t OpenFirewallForApp(const std::wstring& executablePath, const std::wstring& libraryPath)
{
    if (executablePath.empty())
        return FirewallFailed;
    const HMODULE library = LoadLibraryW(libraryPath.c_str());
    if (!library)
        return FirewallLibraryNotLoaded;
    const std::string path = ToAnsiString(executablePath);
    const std::string name = ToAnsiString(FirewallApplicationName(executablePath));
    const auto open = reinterpret_cast<WindowsFirewallApplicationOpenFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, "WindowsFirewallApplicationOpen")));
    // A missing export counts as -1, which is reported as FirewallFailed.
    const int result = open ? open(path.c_str(), name.c_str(), 0) : -1;
    // The library is freed on every path that loaded it, before the result is mapped.
    FreeLibrary(library);
    return result == 0 ? FirewallOpened : FirewallFailed;
}
