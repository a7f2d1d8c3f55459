/*
 * Builds the msiexec command lines for the driver, port, monitor and pairing steps, derives the
 * driver name of a listed printer, and decides from two dotted versions whether a restart is due.
 * MsiCommandBuilder starts from PackageCommand and appends one property per call; each quoted
 * value is checked with IsQuotableValue, and the first refusal empties the line and records that
 * property and value, after which later calls add nothing. Version pieces are compared as digit
 * strings, so pieces of any length compare without numeric overflow.
 */
#include "DriverCommands.h"

#include "SetupConfig.h"
#include "SystemPaths.h"

#include <cwctype>
#include <vector>

namespace {

// Adds no escaping of its own, so a value must hold no quote; Quoted checks its values with
// IsQuotableValue before they reach here.
std::wstring InQuotes(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

// The properties of a package's command, each value checked as it goes in: the first value that
// cannot stay between its quotes refuses the whole command.
class MsiCommandBuilder {
public:
    explicit MsiCommandBuilder(const std::wstring& package) { m_command.line = PackageCommand(package); }

    MsiCommandBuilder& Quoted(const wchar_t* property, const std::wstring& value)
    {
        // After a refusal every later property is dropped, so the recorded property stays the
        // first bad one: when PNPID is refused, HARDWAREID is never checked.
        if (m_command.Refused())
            return *this;
        if (!IsQuotableValue(value)) {
            m_command.refusedProperty = property;
            m_command.refusedValue = value;
            // Callers find no line to run; Refused() tells by refusedProperty, which every
            // property name passed here makes non-empty.
            m_command.line.clear();
            return *this;
        }
        return Plain(property, InQuotes(value));
    }
    // Plain values go in unquoted and unchecked; blanks is the separator put before the property,
    // so a listed port gives "   PORTNAME=<port>" where the others give " PORTNAME=<port>".
    MsiCommandBuilder& Plain(const wchar_t* property, const std::wstring& value, const wchar_t* blanks = L" ")
    {
        if (!m_command.Refused())
            m_command.line += blanks + std::wstring(property) + L"=" + value;
        return *this;
    }
    MsiCommand Command() const { return m_command; }

private:
    MsiCommand m_command;
};

// The number a version piece starts with, as its digits without leading zeros ("" for 0), so
// pieces of any length compare exactly. Blanks before the digits are skipped: an INF file's
// version often follows its date after ", ".
std::wstring LeadingNumber(const std::wstring& piece)
{
    size_t i = 0;
    // Example: " 007b" skips the blank and the two zeros and returns "7"; "0" and "abc" both
    // return "".
    while (i < piece.size() && std::iswspace(piece[i]))
        ++i;
    while (i < piece.size() && piece[i] == L'0')
        ++i;
    size_t end = i;
    while (end < piece.size() && piece[end] >= L'0' && piece[end] <= L'9')
        ++end;
    return piece.substr(i, end - i);
}

// -1, 0 or 1 as the number of a is lower, equal or higher.
int CompareNumbers(const std::wstring& a, const std::wstring& b)
{
    // With no leading zeros, the longer digit string is the larger number: "10" against "9" gives
    // 1. At equal lengths, comparing digit by digit matches numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

}  // namespace

std::wstring PairingWizardCommand()
{
    const std::wstring program = L"DevicePairingWizard.exe";
    if (!RunsAs32BitOn64BitWindows())
        return program;
    return InQuotes(GetSysnativeFolder() + L"\\" + program);
}

bool IsQuotableValue(const std::wstring& value)
{
    // Examples: "" and "COM3:" pass; a value holding a quote, or one ending in a backslash, fails.
    return value.find(L'"') == std::wstring::npos && (value.empty() || value.back() != L'\\');
}

std::wstring PackageCommand(const std::wstring& package)
{
    return L"msiexec.exe /i " + InQuotes(package);
}

MsiCommand UsbDriverCommand(const std::wstring& package, const std::wstring& pnpId, const std::wstring& hardwareId)
{
    // PNPID is checked before HARDWAREID, so when both are bad the message names PNPID.
    return MsiCommandBuilder(package).Quoted(L"PNPID", pnpId).Quoted(L"HARDWAREID", hardwareId).Command();
}

MsiCommand TypedPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                  const std::wstring& port)
{
    return MsiCommandBuilder(package).Quoted(L"DRIVERNAME", driverName).Plain(L"PORTNAME", port).Command();
}

MsiCommand ListedPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                   const std::wstring& port)
{
    return MsiCommandBuilder(package).Quoted(L"DRIVERNAME", driverName).Plain(L"PORTNAME", port, L"   ").Command();
}

MsiCommand LocalPortDriverCommand(const std::wstring& package, const std::wstring& driverName,
                                  const std::wstring& port)
{
    return MsiCommandBuilder(package).Quoted(L"DRIVERNAME", driverName).Plain(L"USBPORT", port).Command();
}

MsiCommand MonitorCommand(const std::wstring& package, const std::wstring& driverName, int32_t langId)
{
    // to_wstring yields only digits and a minus sign, so LANGID can never be refused; only
    // MODELNAME can refuse this command.
    return MsiCommandBuilder(package)
        .Quoted(L"MODELNAME", driverName)
        .Quoted(L"LANGID", std::to_wstring(langId))
        .Command();
}

std::wstring ListedDriverName(const std::wstring& listModelName, const std::wstring& model,
                              const std::wstring& gdiDriverName, bool gdi)
{
    // The check on model also matters to the loop below: find with an empty string matches at
    // every position without moving on, so the loop would never end.
    if (!gdi || gdiDriverName.empty() || model.empty())
        return listModelName;
    std::wstring name;
    size_t from = 0;
    // Searching goes on in listModelName after each match, never in the text already built: list
    // "XY-1 XY-1 pro", model "XY-1" and GDI name "XY-1 G" give "XY-1 G XY-1 G pro".
    for (size_t at = listModelName.find(model); at != std::wstring::npos; at = listModelName.find(model, from)) {
        name.append(listModelName, from, at - from);
        name += gdiDriverName;
        from = at + model.size();
    }
    name.append(listModelName, from, std::wstring::npos);
    return name;
}

bool IsRestartNeeded(const std::wstring& installedVersion, const std::wstring& packageVersion)
{
    if (installedVersion.empty() || packageVersion.empty())
        return false;
    std::vector<std::wstring> installed;
    std::vector<std::wstring> package;
    // Empty pieces are skipped, so "1..2" splits as 1 and 2.
    SplitString(installedVersion, L'.', installed, true);
    SplitString(packageVersion, L'.', package, true);
    // A different number of pieces never asks for a restart: "1.2" against "1.2.1" gives false.
    if (installed.empty() || installed.size() != package.size())
        return false;
    for (size_t i = 0; i < installed.size(); ++i) {
        // The package's piece is passed first, so 1 means the package is higher. Example:
        // installed "1.9.0" and package "1.10.0" give "10" against "9" at the second piece, hence
        // true.
        const int order = CompareNumbers(LeadingNumber(package[i]), LeadingNumber(installed[i]));
        if (order != 0)
            return order > 0;
    }
    // Equal versions need no restart.
    return false;
}
