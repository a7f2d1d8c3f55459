// The command lines the installer gives the Windows Installer for the maker's driver, monitor and
// IPP-over-USB packages, the registry values it leaves, and the restart decision.
#pragma once

#include <cstdint>
#include <string>

// Installed printer drivers and the printer recorded in the registry are named with this prefix
// before the model name.
inline constexpr wchar_t kDriverNamePrefix[] = L"Qorvane ";

// Under HKEY_LOCAL_MACHINE, in both registry views.
inline constexpr wchar_t kSetupRegistryKey[] = L"SOFTWARE\\Qorvane Industries, Ltd.\\Lumetta\\Driver\\Setup";
inline constexpr wchar_t kLastInstalledPrinterValue[] = L"LastInstalledPrinter";
inline constexpr wchar_t kLastInstalledSerialValue[] = L"LastInstalledPrinterSerialNumber";
inline constexpr wchar_t kExitCodeValue[] = L"dwExitCode";

// Started after the driver of a Bluetooth installation: by its name, which the runner takes from
// the system folder, or, for a 32-bit installer on 64-bit Windows, whose system folder has no
// pairing wizard, by its full path in the 64-bit one.
std::wstring PairingWizardCommand();

// A value that may stand between the quotes of an msiexec property: a quote would end it early and
// a backslash at its end would take the closing quote for its own, and either way the rest of the
// value would reach the package as properties of its own.
bool IsQuotableValue(const std::wstring& value);

// A command line for the Windows Installer; when a value that goes between the quotes of a
// property is not quotable, no line, and the property and the value refused instead.
struct MsiCommand {
    std::wstring line;
    std::wstring refusedProperty;
    std::wstring refusedValue;

    bool Refused() const { return !refusedProperty.empty(); }
};

// msiexec.exe /i "<package>"
std::wstring PackageCommand(const std::wstring& package);
// USB and Bluetooth: the plug-and-play and USB hardware identifiers of the model.
MsiCommand UsbDriverCommand(const std::wstring& package, const std::wstring& pnpId, const std::wstring& hardwareId);
// A network printer named by the user: the driver name and the typed address or node name.
MsiCommand TypedPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                  const std::wstring& port);
// A network printer chosen from the searched list (three blanks before PORTNAME, as ever).
MsiCommand ListedPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                   const std::wstring& port);
// A printer on a local serial or parallel port ("COM3:").
MsiCommand LocalPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                  const std::wstring& port);
// The status monitor for the model, in the chosen language.
MsiCommand MonitorCommand(const std::wstring& package, const std::wstring& driverName, int32_t langId);

// The driver name of a printer chosen from the list: the list's model text, with the model name in
// it replaced by the setup file's driver name for GDI drivers when one is given.
std::wstring ListedDriverName(const std::wstring& listModelName, const std::wstring& model,
                              const std::wstring& gdiDriverName, bool gdi);

// True when the package's version is higher than the installed driver's: both dotted versions
// have the same number of pieces (empty pieces skipped), and at the first piece that differs the
// package's is the higher number. A missing version never needs a restart.
bool IsRestartNeeded(const std::wstring& installedVersion, const std::wstring& packageVersion);
