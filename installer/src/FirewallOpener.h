// Letting the installer through the Windows firewall, through the maker's firewall library.
#pragma once

#include <cstdint>
#include <string>

// Results of OpenFirewallForApp (411 and 414 are also the codes of the installer's messages).
inline constexpr int32_t FirewallOpened = 410;
inline constexpr int32_t FirewallFailed = 411;
inline constexpr int32_t FirewallLibraryNotLoaded = 414;

// The maker's firewall library, beside the installer.
inline constexpr wchar_t kFirewallLibraryName[] = L"Fenwark.dll";

// Asks Fenwark.dll in the installer's folder to let the program at `executablePath` through.
int32_t OpenFirewallForApp(const std::wstring& executablePath);
// The same with the library at `libraryPath`.
int32_t OpenFirewallForApp(const std::wstring& executablePath, const std::wstring& libraryPath);

// The name the library records for the program: the last piece of the path (split at "\"), with
// its first character in upper case.
std::wstring FirewallApplicationName(const std::wstring& executablePath);
