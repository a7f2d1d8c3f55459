/*
 * Tests for the version readers. GetInstalledDriverVersion looks a driver up by name in a driver
 * list, opens its INF file and returns the version piece of its DriverVer line, and
 * GetMsiProductVersion reads ProductVersion from an installer package. The fixture swaps the
 * driver query for one that returns m_drivers, so each case can change the list just before it
 * calls the reader. One test uses the real spooler, and packages are built on disk by MakePackage
 * through the Windows Installer API.
 */
#include "VersionReaders.h"

#include "../papertool/SpoolerPrinters.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wtypes.h>
#include <msi.h>
#include <msidefs.h>
#include <msiquery.h>

namespace {

// Driver queries answer from this list of INF files instead of the spooler, which keeps none.
class DriverVersionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lambda returns m_drivers by value at each call, so whatever the test last assigned
        // is what the next query sees.
        SetDriverQuery([this] { return m_drivers; });
    }
    // Reset here, so no later test calls a lambda bound to this destroyed fixture.
    void TearDown() override { SetDriverQuery(nullptr); }

    // Writes the text under a name in the temporary folder and returns the full path. Callers pass
    // distinct names, so earlier files stay intact.
    std::wstring Inf(const std::wstring& name, const std::string& text)
    {
        const std::wstring path = m_folder / name;
        WriteText(path, text);
        return path;
    }

    TempFolder m_folder;
    std::vector<InstalledDriver> m_drivers;
};

// A Windows Installer package with the given properties, made with the system's own library.
std::wstring MakePackage(const std::wstring& path, const std::vector<std::pair<std::wstring, std::wstring>>& properties)
{
    // MakePackage returns an empty string on success and otherwise a short reason. Later failures
    // overwrite earlier ones, so the text names the last step that failed.
    MSIHANDLE database = 0;
    if (MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_CREATE, &database) != ERROR_SUCCESS)
        return L"cannot create";
    // Opens a view for one SQL statement, executes it and closes it. It returns the open status if
    // opening failed, else the execute status.
    auto execute = [database](const std::wstring& query) {
        MSIHANDLE view = 0;
        UINT result = MsiDatabaseOpenViewW(database, query.c_str(), &view);
        if (result == ERROR_SUCCESS) {
            result = MsiViewExecute(view, 0);
            MsiCloseHandle(view);
        }
        return result;
    };
    std::wstring failure;
    if (execute(L"CREATE TABLE `Property` (`Property` CHAR(72) NOT NULL, `Value` CHAR(0) NOT NULL "
                L"PRIMARY KEY `Property`)") != ERROR_SUCCESS)
        failure = L"no property table";
    // One INSERT per pair. A failed insert is recorded but doesn't stop the rest.
    for (const auto& [name, value] : properties) {
        if (execute(L"INSERT INTO `Property` (`Property`, `Value`) VALUES ('" + name + L"', '" + value + L"')") !=
            ERROR_SUCCESS)
            failure = L"property not inserted";
    }
    MSIHANDLE summary = 0;
    // Opened with room for 8 updated properties. Four are written, then the summary is persisted.
    if (MsiGetSummaryInformationW(database, nullptr, 8, &summary) == ERROR_SUCCESS) {
        MsiSummaryInfoSetPropertyW(summary, PID_TEMPLATE, VT_LPSTR, 0, nullptr, L"Intel;1033");
        MsiSummaryInfoSetPropertyW(summary, PID_REVNUMBER, VT_LPSTR, 0, nullptr,
                                   L"{6A5C2E47-3D51-4A0F-9B2E-0C1D2E3F4A5B}");
        MsiSummaryInfoSetPropertyW(summary, PID_PAGECOUNT, VT_I4, 200, nullptr, nullptr);
        MsiSummaryInfoSetPropertyW(summary, PID_WORDCOUNT, VT_I4, 0, nullptr, nullptr);
        if (MsiSummaryInfoPersist(summary) != ERROR_SUCCESS)
            failure = L"summary not kept";
        MsiCloseHandle(summary);
    } else {
        failure = L"no summary";
    }
    // Without the commit, nothing written through the handle is kept in the file.
    if (MsiDatabaseCommit(database) != ERROR_SUCCESS)
        failure = L"not committed";
    MsiCloseHandle(database);
    return failure;
}

}  // namespace

TEST_F(DriverVersionTest, IsTheVersionPartOfDriverVerInTheDriversInfFile)
{
    const std::string head = "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n";
    const struct {
        const char* what;
        std::string driverVer;
        const wchar_t* version;
    } cases[] = {
        {"date and version", "DriverVer=06/21/2024,10.0.19041.1\r\n", L"10.0.19041.1"},
        {"date only", "DriverVer=06/21/2024\r\n", L""},
        // The piece after the comma as it stands.
        {"blank after the comma", "DriverVer = 06/21/2024, 1.0.0.5\r\n", L" 1.0.0.5"},
        {"empty piece skipped", "DriverVer=06/21/2024,,1.2\r\n", L"1.2"},
        {"three pieces", "DriverVer=06/21/2024,1.0.0.5,x\r\n", L"1.0.0.5"},
        {"no DriverVer", "Provider=Qorvane\r\n", L""},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A numbered file per case, so no case reads an earlier case's INF.
        const std::wstring inf = Inf(L"driver" + std::to_wstring(++index) + L".inf", head + c.driverVer);
        m_drivers = {{L"Qorvane ZU-866A", inf}};
        EXPECT_EQ(GetInstalledDriverVersion(L"Qorvane ZU-866A"), c.version) << c.what;
    }

    // An INF file in UTF-16, as many drivers ship it.
    const std::wstring wide = m_folder / L"wide.inf";
    WriteUtf16(wide, L"[Version]\r\nSignature=\"$Windows NT$\"\r\nDriverVer=01/02/2023,2.5.0.7\r\n");
    m_drivers = {{L"Qorvane ZU-866A", wide}};
    // The same parse works on a UTF-16 file.
    EXPECT_EQ(GetInstalledDriverVersion(L"Qorvane ZU-866A"), L"2.5.0.7");
}

// The name must match exactly and case-sensitively. The last matching entry wins even when its INF
// path is empty, which gives "". No match or an INF file that doesn't exist also gives "".
TEST_F(DriverVersionTest, TakesTheLastDriverOfExactlyThatName)
{
    const std::wstring older = Inf(L"older.inf", "[Version]\r\nDriverVer=01/01/2020,1.0.0.1\r\n");
    const std::wstring newer = Inf(L"newer.inf", "[Version]\r\nDriverVer=01/01/2024,1.0.0.5\r\n");
    const struct {
        const char* what;
        std::vector<InstalledDriver> drivers;
        const wchar_t* version;
    } cases[] = {
        {"last of two", {{L"Qorvane A", older}, {L"Qorvane B", older}, {L"Qorvane A", newer}}, L"1.0.0.5"},
        {"last of two, other order", {{L"Qorvane A", newer}, {L"Qorvane A", older}}, L"1.0.0.1"},
        {"the last one has no INF path", {{L"Qorvane A", newer}, {L"Qorvane A", L""}}, L""},
        {"name differs in case", {{L"qorvane A", newer}}, L""},
        {"name with more", {{L"Qorvane A (copy)", newer}}, L""},
        {"INF file missing", {{L"Qorvane A", m_folder / L"gone.inf"}}, L""},
        {"no driver", {}, L""},
    };
    for (const auto& c : cases) {
        m_drivers = c.drivers;
        EXPECT_EQ(GetInstalledDriverVersion(L"Qorvane A"), c.version) << c.what;
    }
}

TEST(InstalledDrivers, TheSpoolerListsAnInstalledDriverWithoutAnInfPath)
{
    // The process id in the name keeps concurrent runs apart. The spooler object registers a
    // driver under this name.
    const std::wstring name = L"LabelSuite Version Test " + std::to_wstring(GetCurrentProcessId());
    papertool_test::SpoolerPrinters spooler(name);
    ASSERT_TRUE(spooler.Ok());
    const std::vector<InstalledDriver> drivers = EnumInstalledDrivers();
    // At least one listed entry is required. Every entry of that name must have an empty INF path.
    size_t listed = 0;
    for (const InstalledDriver& driver : drivers) {
        if (driver.name == name) {
            ++listed;
            EXPECT_EQ(driver.infPath, L"");
        }
    }
    EXPECT_GE(listed, 1u);
    // With no INF path, no version is read, and an unknown name gives "" as well.
    EXPECT_EQ(GetInstalledDriverVersion(name), L"");
    EXPECT_EQ(GetInstalledDriverVersion(name + L" not installed"), L"");
}

TEST(GetMsiProductVersion, ReadsTheProductVersionOfAPackage)
{
    TempFolder folder;
    // 304 characters. The full string is expected back.
    const std::wstring longVersion = L"1.0." + std::wstring(300, L'7');
    const struct {
        const char* what;
        std::wstring package;
        std::vector<std::pair<std::wstring, std::wstring>> properties;
        std::wstring version;
    } cases[] = {
        {"version", folder / L"driver.msi", {{L"ProductName", L"Qorvane"}, {L"ProductVersion", L"1.0.1.0"}}, L"1.0.1.0"},
        {"long version", folder / L"long.msi", {{L"ProductVersion", longVersion}}, longVersion},
        {"no version", folder / L"none.msi", {{L"ProductName", L"Qorvane"}}, L""},
    };
    for (const auto& c : cases) {
        // A package that can't be built stops the test, since its version check would mean
        // nothing.
        ASSERT_EQ(MakePackage(c.package, c.properties), L"") << c.what;
        EXPECT_EQ(GetMsiProductVersion(c.package), c.version) << c.what;
    }
    // Neither a missing file nor a file of another kind is a package.
    EXPECT_EQ(GetMsiProductVersion(folder / L"missing.msi"), L"");
    WriteText(folder / L"text.msi", "ProductVersion=1.0\r\n");
    EXPECT_EQ(GetMsiProductVersion(folder / L"text.msi"), L"");
}
