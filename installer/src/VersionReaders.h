// The two versions the restart decision compares: that of the printer driver installed before
// this run, and that of the driver package about to be installed.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One printer driver the spooler knows, with the INF file it was installed from (empty when the
// spooler keeps none).
struct InstalledDriver {
    std::wstring name;
    std::wstring infPath;
};

// The installed drivers of every environment, as the spooler lists them; empty when it cannot.
using DriverQuery = std::function<std::vector<InstalledDriver>()>;

// Installs a query in place of the spooler's list (an empty one restores it) and returns the
// previous one.
DriverQuery SetDriverQuery(DriverQuery query);
// The spooler's list (level 8 of the driver enumeration).
std::vector<InstalledDriver> EnumInstalledDrivers();

// The version part of DriverVer in the INF file of the installed driver of exactly that name (the
// last one listed wins), or empty.
std::wstring GetInstalledDriverVersion(const std::wstring& driverName);

// The ProductVersion property of a Windows Installer package, or empty.
std::wstring GetMsiProductVersion(const std::wstring& packagePath);
