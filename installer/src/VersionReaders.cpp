/*
 * Finds the two versions the restart decision compares. For an installed printer driver, it takes
 * the spooler's driver list (or a query installed in its place) and picks the INF path of the last
 * entry whose name matches exactly. It then reads DriverVer from that INF's [Version] section,
 * with file-system redirection switched off, and returns the text after the first comma. For a
 * Windows Installer package, it loads msi.dll, resolves three functions by ordinal, and reads
 * ProductVersion by first asking for its size and then reading it. The substituted query lives in
 * one function-local static, shared by SetDriverQuery and GetInstalledDriverVersion.
 */
#include "VersionReaders.h"

#include "SetupConfig.h"
#include "SystemPaths.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// One instance for the whole process, built on first use. While it is empty,
// GetInstalledDriverVersion falls back to EnumInstalledDrivers.
DriverQuery& InstalledQuery()
{
    static DriverQuery query;
    return query;
}

std::wstring TextOrEmpty(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

// DriverVer of the INF file, read as the 64-bit system sees the path: a 32-bit process would
// otherwise be sent from System32 to the 32-bit system folder.
std::wstring ReadDriverVer(const std::wstring& infPath)
{
    void* redirection = nullptr;
    // The revert at the end runs only when this call succeeded, so the saved token is used only
    // when it was filled in.
    const bool redirectionOff = Wow64DisableWow64FsRedirection(&redirection);
    std::wstring value;
    // A missing path, or a directory at that path, leaves the value empty without reading the
    // profile.
    const DWORD attributes = GetFileAttributesW(infPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        std::array<wchar_t, 500> buffer{};
        const DWORD length = GetPrivateProfileStringW(L"Version", L"DriverVer", L"", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), infPath.c_str());
        // The returned count excludes the terminator, and the string is cut at size - 1. The min
        // keeps the assign inside the buffer either way.
        value.assign(buffer.data(), std::min<size_t>(length, buffer.size() - 1));
    }
    if (redirectionOff)
        Wow64RevertWow64FsRedirection(redirection);
    return value;
}

// Windows Installer functions, by their ordinals in msi.dll.
using MsiHandle = uint32_t;
using MsiOpenPackageFunction = UINT(WINAPI*)(const wchar_t* path, MsiHandle* package);
using MsiGetPropertyFunction = UINT(WINAPI*)(MsiHandle package, const wchar_t* name, wchar_t* value,
                                             DWORD* length);
using MsiCloseHandleFunction = UINT(WINAPI*)(MsiHandle handle);
constexpr WORD kMsiOpenPackageOrdinal = 94;
constexpr WORD kMsiGetPropertyOrdinal = 74;
constexpr WORD kMsiCloseHandleOrdinal = 8;

template <typename Function>
Function ByOrdinal(HMODULE library, WORD ordinal)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
}

}  // namespace

DriverQuery SetDriverQuery(DriverQuery query)
{
    return std::exchange(InstalledQuery(), std::move(query));
}

std::vector<InstalledDriver> EnumInstalledDrivers()
{
    wchar_t environment[] = L"all";
    DWORD needed = 0;
    DWORD count = 0;
    // This first call passes no buffer and only learns the size, so its return value is ignored. A
    // needed size of 0 means nothing is listed.
    EnumPrinterDriversW(nullptr, environment, 8, nullptr, 0, &needed, &count);
    if (needed == 0)
        return {};
    // Zeroed, with room to spare for a spooler that counts the last terminator short.
    std::vector<BYTE> block(static_cast<size_t>(needed) + 4, 0);
    if (!EnumPrinterDriversW(nullptr, environment, 8, block.data(), needed, &needed, &count))
        return {};
    std::vector<InstalledDriver> drivers;
    // The block starts with `count` structures, and their string pointers point further into the
    // same block. `fit` stops the loop from indexing past the block even when `count` is larger
    // than what fits.
    const auto* infos = reinterpret_cast<const DRIVER_INFO_8W*>(block.data());
    const size_t fit = block.size() / sizeof(DRIVER_INFO_8W);
    for (size_t i = 0; i < count && i < fit; ++i)
        drivers.push_back({TextOrEmpty(infos[i].pName), TextOrEmpty(infos[i].pszInfPath)});
    return drivers;
}

std::wstring GetInstalledDriverVersion(const std::wstring& driverName)
{
    const DriverQuery& query = InstalledQuery();
    const std::vector<InstalledDriver> drivers = query ? query() : EnumInstalledDrivers();
    std::wstring infPath;
    // The loop has no break, so a later entry with the same name overwrites an earlier one.
    for (const InstalledDriver& driver : drivers) {
        if (driver.name == driverName)
            infPath = driver.infPath;
    }
    if (infPath.empty())
        return std::wstring();
    std::vector<std::wstring> pieces;
    SplitString(ReadDriverVer(infPath), L',', pieces, true);
    return pieces.size() >= 2 ? pieces[1] : std::wstring();
}

std::wstring GetMsiProductVersion(const std::wstring& packagePath)
{
    const HMODULE msi = LoadLibraryW(SystemFilePath(L"msi.dll").c_str());
    if (!msi)
        return std::wstring();
    const auto openPackage = ByOrdinal<MsiOpenPackageFunction>(msi, kMsiOpenPackageOrdinal);
    const auto getProperty = ByOrdinal<MsiGetPropertyFunction>(msi, kMsiGetPropertyOrdinal);
    const auto closeHandle = ByOrdinal<MsiCloseHandleFunction>(msi, kMsiCloseHandleOrdinal);
    std::wstring version;
    MsiHandle package = 0;
    // All three functions must resolve. The package handle is closed only when the open succeeded.
    if (openPackage && getProperty && closeHandle && openPackage(packagePath.c_str(), &package) == ERROR_SUCCESS) {
        wchar_t empty[1] = {L'\0'};
        DWORD length = 0;
        // With a zero length, a non-empty property answers ERROR_MORE_DATA with its length, which
        // does not count the terminator; hence the + 1 below. An empty property does not answer
        // ERROR_MORE_DATA, so the version stays empty.
        if (getProperty(package, L"ProductVersion", empty, &length) == ERROR_MORE_DATA) {
            std::vector<wchar_t> value(static_cast<size_t>(length) + 1, L'\0');
            length = static_cast<DWORD>(value.size());
            if (getProperty(package, L"ProductVersion", value.data(), &length) == ERROR_SUCCESS)
                version.assign(value.data(), std::min<size_t>(length, value.size() - 1));
        }
        closeHandle(package);
    }
    // The library is freed only after closeHandle, which lives in it, has run.
    FreeLibrary(msi);
    return version;
}
