#include "FirewallOpener.h"

#include "LogFile.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The stand-in library answers as FENWARK_RESULT tells it and logs its calls.
class FirewallTest : public ::testing::Test {
protected:
    // Each test gets its own log file in its own temporary folder, so the log holds only that
    // test's calls.
    void SetUp() override { SetEnvironmentVariableW(L"FENWARK_LOG", m_log.c_str()); }
    void TearDown() override
    {
        // Both variables are removed so that a result set in one test does not carry over into the
        // next.
        SetEnvironmentVariableW(L"FENWARK_LOG", nullptr);
        SetEnvironmentVariableW(L"FENWARK_RESULT", nullptr);
    }

    std::string Log() const { return ReadLog(m_log); }
    // The log is deleted between cases, so each Log() shows only that case's calls.
    void ClearLog() const { DeleteFileW(m_log.c_str()); }

    TempFolder m_folder;
    // Members are made in the order they are declared, so m_folder exists before this path is
    // built from it.
    const std::wstring m_log = m_folder / L"fenwark.log";
};

std::string LogLine(const std::string& path, const std::string& name, int result)
{
    // For example, LogLine("C:\\Setup\\start.exe", "Start.exe", 5) gives
    // "WindowsFirewallApplicationOpen path=C:\Setup\start.exe name=Start.exe reserved=0 -> 5"
    // ending in CRLF.
    return "WindowsFirewallApplicationOpen path=" + path + " name=" + name + " reserved=0 -> " +
           std::to_string(result) + "\r\n";
}

}  // namespace

TEST_F(FirewallTest, ResultCodesOfTheLibrarysAnswerAndOfItsAbsence)
{
    const std::wstring standIn = ProgramFolder() + L"\\" + kFirewallLibraryName;
    const std::wstring withoutExport = ProgramFolder() + L"\\fenwark-noexport\\" + kFirewallLibraryName;
    const std::wstring missing = m_folder / kFirewallLibraryName;
    const std::wstring program = L"C:\\Setup\\start.exe";
    const struct {
        const char* what;
        std::wstring path;
        std::wstring library;
        const wchar_t* told;
        int32_t code;
        std::string log;
    } cases[] = {
        {"opened", program, standIn, nullptr, FirewallOpened, LogLine("C:\\Setup\\start.exe", "Start.exe", 0)},
        {"refused", program, standIn, L"5", FirewallFailed, LogLine("C:\\Setup\\start.exe", "Start.exe", 5)},
        {"refused, negative", program, standIn, L"-1", FirewallFailed, LogLine("C:\\Setup\\start.exe", "Start.exe", -1)},
        {"without the export", program, withoutExport, nullptr, FirewallFailed, ""},
        {"library missing", program, missing, nullptr, FirewallLibraryNotLoaded, ""},
        // An empty path is refused before any library is loaded.
        {"empty path", L"", missing, nullptr, FirewallFailed, ""},
        {"empty path, library present", L"", standIn, nullptr, FirewallFailed, ""},
    };
    for (const auto& c : cases) {
        ClearLog();
        SetEnvironmentVariableW(L"FENWARK_RESULT", c.told);
        EXPECT_EQ(OpenFirewallForApp(c.path, c.library), c.code) << c.what;
        // An empty expected log means the library's function was never called.
        EXPECT_EQ(Log(), c.log) << c.what;
    }
}

TEST_F(FirewallTest, LoadsTheLibraryBesideTheProgram)
{
    EXPECT_EQ(OpenFirewallForApp(L"C:\\Setup\\start.exe"), FirewallOpened);
    // The log is not cleared between the two calls, so it holds both lines in call order.
    SetEnvironmentVariableW(L"FENWARK_RESULT", L"1");
    EXPECT_EQ(OpenFirewallForApp(L"C:\\Setup\\start.exe"), FirewallFailed);
    EXPECT_EQ(Log(), LogLine("C:\\Setup\\start.exe", "Start.exe", 0) + LogLine("C:\\Setup\\start.exe", "Start.exe", 1));
}

TEST_F(FirewallTest, PassesPathAndNameWholeInTheAnsiCodePage)
{
    // Longer than any fixed path buffer, with a character outside ASCII (code page 1252 here).
    const std::wstring folder = L"C:\\" + std::wstring(300, L'f') + L"\\";
    EXPECT_EQ(OpenFirewallForApp(folder + L"\u00E9tiquette.exe"), FirewallOpened);
    // In code page 1252, é becomes byte 0xE9 in the path, and the name's capitalised first letter
    // becomes É, byte 0xC9.
    EXPECT_EQ(Log(), LogLine("C:\\" + std::string(300, 'f') + "\\\xE9tiquette.exe", "\xC9tiquette.exe", 0));
}

TEST(FirewallApplicationName, IsTheLastPieceWithACapitalFirstLetter)
{
    const struct {
        const wchar_t* path;
        const wchar_t* name;
    } cases[] = {
        {L"C:\\Setup\\start.exe", L"Start.exe"},
        {L"C:\\Setup\\Start.exe", L"Start.exe"},
        {L"C:\\Setup\\\\start.exe\\", L"Start.exe"},
        {L"start.exe", L"Start.exe"},
        {L"C:\\Setup\\1start.exe", L"1start.exe"},
        {L"C:/Setup/start.exe", L"C:/Setup/start.exe"},
        {L"\\\\", L""},
    };
    // Only backslashes split the path, and trailing ones are skipped. A first character that has
    // no capital, such as a digit, stays as it is.
    for (const auto& c : cases)
        EXPECT_EQ(FirewallApplicationName(c.path), c.name) << Narrow(c.path);
}
