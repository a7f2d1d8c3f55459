#include "RegistryWriter.h"
#include "SystemPaths.h"

#include "RegistryValues.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

const std::wstring kTestRoot = L"SOFTWARE\\LabelSuite Tests";

// A setup key of this test alone, absent from both views before and after.
class SetupValueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Remove();
        ASSERT_FALSE(KeyExists(m_key, KEY_WOW64_32KEY));
        ASSERT_FALSE(KeyExists(m_key, KEY_WOW64_64KEY));
    }
    void TearDown() override { Remove(); }

    void Remove()
    {
        for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_key.c_str(), view, 0);
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kTestRoot.c_str(), view, 0);
        }
    }

    // The views in which a value is expected: both on 64-bit Windows.
    static std::vector<REGSAM> Views()
    {
        if (RunsOn64BitWindows())
            return {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
        return {0};
    }

    bool WriteText(const std::wstring& name, const std::wstring& text, uint32_t byteCount)
    {
        return WriteSetupValue(m_key, name, text.c_str(), byteCount, REG_SZ);
    }

    const std::wstring m_key = kTestRoot + L"\\Setup " + std::to_wstring(GetCurrentProcessId());
};

}  // namespace

TEST_F(SetupValueTest, WritesStringsWithTheirTerminatingZeroInBothViewsOfANewKey)
{
    const std::wstring printer = L"Qorvane ZU-866A";
    const struct {
        const wchar_t* name;
        std::wstring text;
        uint32_t byteCount;
    } cases[] = {
        // Counted without the terminating zero: stored with one.
        {L"LastInstalledPrinter", printer, static_cast<uint32_t>(2 * printer.size())},
        {L"LastInstalledPrinterSerialNumber", L"", 0},
        // Counted with it: stored once.
        {L"Counted", L"A12", 8},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteText(c.name, c.text, c.byteCount)) << Narrow(c.name);
        for (REGSAM view : Views()) {
            const StoredValue stored = ReadValue(m_key, c.name, view);
            ASSERT_TRUE(stored.found) << Narrow(c.name) << " view " << view;
            EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
            EXPECT_EQ(stored.data, StoredTextBytes(c.text)) << Narrow(c.name) << " view " << view;
        }
    }
}

TEST_F(SetupValueTest, TheThirtyTwoBitViewIsTheRedirectedKeyOn64BitWindows)
{
    if (!RunsOn64BitWindows())
        GTEST_SKIP() << "one registry view only";
    const DWORD exitCode = 1;
    ASSERT_TRUE(WriteSetupValue(m_key, L"dwExitCode", &exitCode, sizeof exitCode, REG_DWORD));
    // The 32-bit view is the Wow6432Node key that the 64-bit view also shows.
    const std::wstring redirected = L"SOFTWARE\\Wow6432Node" + m_key.substr(std::wstring(L"SOFTWARE").size());
    for (const std::wstring& key : {m_key, redirected}) {
        const StoredValue stored = ReadValue(key, L"dwExitCode", KEY_WOW64_64KEY);
        ASSERT_TRUE(stored.found) << Narrow(key);
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(stored.data, LeBytes(1, 4));
    }
    // A second write changes the value in both views.
    const DWORD cleared = 0;
    ASSERT_TRUE(WriteSetupValue(m_key, L"dwExitCode", &cleared, sizeof cleared, REG_DWORD));
    EXPECT_EQ(ReadValue(m_key, L"dwExitCode", KEY_WOW64_32KEY).data, LeBytes(0, 4));
    EXPECT_EQ(ReadValue(m_key, L"dwExitCode", KEY_WOW64_64KEY).data, LeBytes(0, 4));
}

TEST_F(SetupValueTest, AKeyThatCannotBeCreatedGivesFalse)
{
    // A key name longer than the registry allows.
    const std::wstring tooLong = m_key + L"\\" + std::wstring(300, L'k');
    const DWORD value = 1;
    EXPECT_FALSE(WriteSetupValue(tooLong, L"dwExitCode", &value, sizeof value, REG_DWORD));
    EXPECT_FALSE(KeyExists(tooLong, KEY_WOW64_32KEY));
    EXPECT_FALSE(KeyExists(tooLong, KEY_WOW64_64KEY));
}
