/*
 * Tests the start-up helpers of CZendralApp: splitting the command line, choosing the unit, the
 * failing paths of InitInstance, finding the driver and the program folder, reading ini flags and
 * registry DWORDs, and claiming one instance per model. A MessageBoxRecorder catches the boxes.
 * Registry keys, models and window titles get names unique to the process and tick count, so
 * repeated or parallel runs do not meet each other's leftovers.
 */
#include "ZendralApp.h"

#include "MessageBoxRecorder.h"
#include "ProcessHelpers.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
using Args = std::vector<std::wstring>;

std::wstring UniqueName(const wchar_t* stem)
{
    // The process id tells runs side by side apart, and the tick count tells apart runs that reuse
    // a process id.
    return stem + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount());
}
}  // namespace

// Blanks and tabs separate arguments and quotes group them. Blanks inside quotes are trimmed, and
// a quote that is never closed runs to the end of the line.
TEST(ZendralAppTest, SplitsTheCommandLine)
{
    const struct {
        const wchar_t* line;
        Args arguments;
    } cases[] = {
        {L"Printer", {L"Printer"}},
        {L"  \"My Printer\"  /i  ", {L"My Printer", L"/i"}},
        // Unquoted, a name with blanks falls apart: its second word takes the unit's place.
        {L"My Printer", {L"My", L"Printer"}},
        {L"a b c d", {L"a", L"b", L"c", L"d"}},
        {L"\"  padded  \" m", {L"padded", L"m"}},
        {L"\"Unclosed name", {L"Unclosed name"}},
        {L"\"\"", {}},
        {L"", {}},
        {L" \t ", {}},
        // The first empty argument ends the splitting.
        {L"\"\" /i", {}},
        // A quote counts only where an argument starts right at it, not after a blank.
        {L"P \"\" /i", {L"P", L"\"\"", L"/i"}},
        {L"\"A\"\"B C\"", {L"A", L"B C"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitArguments(c.line), c.arguments) << Narrow(c.line);
}

// An "i" or "/i" gives 1 and an "m" or "/m" gives 0. With a measure text of "0" and no match, the
// result is 0; "1" or an empty text gives 1.
TEST(ZendralAppTest, ChoosesTheUnit)
{
    const struct {
        Args arguments;
        const wchar_t* measure;
        int32_t unit;
    } cases[] = {
        {{L"P", L"/i"}, L"0", 1},  {{L"P", L"i"}, L"0", 1},   {{L"P", L"/m"}, L"1", 0},
        {{L"P", L"m"}, L"1", 0},   {{L"P", L"/i", L"/m"}, L"0", 1},
        // Upper case and other texts match nothing: the locale decides.
        {{L"P", L"/I"}, L"0", 0},  {{L"P", L"/M"}, L"1", 1},  {{L"My", L"Printer"}, L"0", 0},
        {{L"P"}, L"0", 0},         {{L"P"}, L"1", 1},         {{L"P"}, L"", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseUnit(c.arguments, c.measure), c.unit) << Narrow(c.arguments.back()) << " " << Narrow(c.measure);
}

TEST(ZendralAppTest, StartUpThatEndsWithAMessage)
{
    const struct {
        const wchar_t* line;
        const wchar_t* text;
        const wchar_t* caption;
    } cases[] = {
        {L"", L"Bad Arguments.", L"Error"},
        {L"\"\"", L"Bad Arguments.", L"Error"},
        {L"   ", L"Bad Arguments.", L"Error"},
        // No such printer: no driver, no model, no prefix, and no "ct.dll" beside the program.
        {L"\"No such printer here\" /i", L"Resource file not found.", L"Quiremont"},
        {L"NoSuchPrinter", L"Resource file not found.", L"Quiremont"},
    };
    // A ct.dll beside the program would change the path the unknown-printer cases take.
    ASSERT_FALSE(FileExists(ProgramFolder() + L"\\ct.dll"));
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.line));
        MessageBoxRecorder recorder;
        CZendralApp app;
        app.m_lpCmdLine = c.line;
        EXPECT_FALSE(app.InitInstance());
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text, c.text);
        EXPECT_EQ(recorder.Boxes()[0].caption, c.caption);
        EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        // After a failed start no resource library is loaded, and resources come from the program
        // itself.
        EXPECT_EQ(app.m_hResourceLibrary, nullptr);
        EXPECT_EQ(app.GetResourceHandle(), app.GetInstanceHandle());
    }
}

// When no printer matches, the call returns 0 and leaves the output string untouched.
TEST(ZendralAppTest, UnknownPrinterHasNoDriver)
{
    std::wstring driver = L"unchanged";
    EXPECT_EQ(FindPrinterDriver(L"No such printer here", driver), 0);
    EXPECT_EQ(driver, L"unchanged");
}

TEST(ZendralAppTest, ModuleDirectoryIsTheProgramsFolder)
{
    std::wstring folder = L"old";
    // The folder comes back without a trailing backslash, which the next check relies on when it
    // appends "\\papertool_tests.exe".
    ASSERT_EQ(GetModuleDirectory(folder), 1);
    EXPECT_EQ(folder, ProgramFolder());
    EXPECT_TRUE(FileExists(folder + L"\\papertool_tests.exe"));
}

// The value is read as a number, so "01" counts as 1. Only 1 gives true. A missing key falls back
// to the default, so only a default of 1 gives true.
TEST(ZendralAppTest, IniFlagIsTrueOnlyForOne)
{
    TempFolder folder;
    const std::wstring file = folder / L"flags.ini";
    WriteText(file, "[S]\nOne=1\nTwo=2\nZero=0\nLeadingZero=01\nMinus=-1\n");
    const struct {
        const wchar_t* key;
        int defaultValue;
        bool flag;
    } cases[] = {
        {L"One", 0, true},   {L"Two", 1, false},   {L"Zero", 1, false}, {L"LeadingZero", 0, true},
        {L"Minus", 1, false}, {L"Missing", 1, true}, {L"Missing", 0, false}, {L"Missing", 2, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniFlag(L"S", c.key, c.defaultValue, file.c_str()), c.flag)
            << Narrow(c.key) << " " << c.defaultValue;
}

// Only a REG_DWORD value is read; then the call returns 1 and fills in the value. A missing value,
// a REG_QWORD or a missing key gives 0 and leaves the value at 99.
TEST(ZendralAppTest, RegistryDword)
{
    const std::wstring subkey = L"Software\\LabelsuiteTests\\" + UniqueName(L"Dword");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD seven = 7;
    const uint64_t wide = 0x1122334455667788ull;
    RegSetValueExW(key, L"Seven", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&seven), sizeof seven);
    RegSetValueExW(key, L"Wide", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&wide), sizeof wide);
    RegCloseKey(key);

    const struct {
        std::wstring subkey;
        const wchar_t* value;
        int result;
        DWORD read;
    } cases[] = {
        {subkey, L"Seven", 1, 7},
        {subkey, L"Missing", 0, 99},
        {subkey, L"Wide", 0, 99},  // longer than 32 bits: not read
        {subkey + L"\\Nowhere", L"Seven", 0, 99},
    };
    for (const auto& c : cases) {
        DWORD value = 99;
        EXPECT_EQ(ReadRegistryDword(HKEY_CURRENT_USER, c.subkey, c.value, value), c.result) << Narrow(c.value);
        EXPECT_EQ(value, c.read) << Narrow(c.value);
    }
    // RegDeleteKeyW removes only the leaf key; the LabelsuiteTests parent stays.
    RegDeleteKeyW(HKEY_CURRENT_USER, subkey.c_str());
}

TEST(ZendralAppTest, OneInstancePerModel)
{
    const std::wstring model = UniqueName(L"MODEL");
    const std::wstring title = UniqueName(L"Zendral first window ");
    HWND window = CreateWindowExW(0, L"STATIC", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    // Another window is brought to the front first, so the next check shows that the failed second
    // claim brought the first instance's window forward.
    SetForegroundWindow(other);
    {
        CZendralApp first;
        EXPECT_TRUE(first.ClaimSingleInstance(model, title));
        CZendralApp second;
        EXPECT_FALSE(second.ClaimSingleInstance(model, title));
        EXPECT_EQ(GetForegroundWindow(), window);
        // Another model runs beside it.
        CZendralApp otherModel;
        // The claim is kept per model, so a second model runs beside the first.
        EXPECT_TRUE(otherModel.ClaimSingleInstance(model + L"X", title));
    }
    // With the first instance gone, the model is free again.
    CZendralApp later;
    // Once the earlier instances are destroyed, a new claim on the same model succeeds.
    EXPECT_TRUE(later.ClaimSingleInstance(model, title));
    DestroyWindow(other);
    DestroyWindow(window);
}
