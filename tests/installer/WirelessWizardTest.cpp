// The wireless setup wizard's language, command line and answers, run for real through the
// wizard stand-in.
#include "WirelessWizard.h"
#include "NetworkFixtures.h"

#include "MessageBoxRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// The wizard program in ProgramFolder(), run for real by the tests below.
std::wstring Wizard()
{
    return ProgramFolder() + L"\\WlanSetupWizard.exe";
}

// Sets the wizard stand-in's answer for the programs this test starts; cleared afterwards.
class WizardAnswerScope {
public:
    // Sets all three variables, even empty ones, so a value from an earlier case can't carry into
    // this one. The destructor empties them again.
    WizardAnswerScope(const std::wstring& answer, const std::wstring& exitCode, const std::wstring& log = L"")
    {
        SetEnv(L"WLANWIZARD_ANSWER", answer);
        SetEnv(L"WLANWIZARD_EXIT", exitCode);
        SetEnv(L"WLANWIZARD_LOG", log);
    }
    ~WizardAnswerScope()
    {
        for (const wchar_t* name : {L"WLANWIZARD_ANSWER", L"WLANWIZARD_EXIT", L"WLANWIZARD_LOG"})
            SetEnv(name, L"");
    }
};

}  // namespace

// Codes in the table map to the wizard's codes. Anything else, lowercase "us" and the empty string
// included, passes through unchanged, so the mapping is case-sensitive. The command line quotes
// the path, prefixes the model with a fixed maker name and ends in a space after /inst.
TEST(WirelessWizardTest, LanguageCodesAndCommandLine)
{
    const struct {
        const wchar_t* code;
        const wchar_t* wizard;
    } codes[] = {{L"ARE", L"ENG"}, {L"US", L"ENG"}, {L"UK", L"ENG"}, {L"CHS", L"CHN"}, {L"FRA", L"FRE"},
                 {L"TUR", L"TRK"}, {L"GER", L"GER"}, {L"CHT", L"CHT"}, {L"us", L"us"},   {L"", L""}};
    for (const auto& c : codes)
        EXPECT_EQ(WizardLanguage(c.code), c.wizard) << Narrow(c.code);
    EXPECT_EQ(WirelessWizardCommandLine(L"C:\\setup\\Wizard\\wiz.exe", L"QL-820", L"ENG"),
              L"\"C:\\setup\\Wizard\\wiz.exe\" /model=\"Qorvane QL-820\" /Lang=ENG /inst ");

    TempFolder folder;
    WriteText(folder / L"Setup.ini", "[QVWPRWIZFILE]\r\nFilePath=Wizard\\wiz.exe\r\n");
    // The folder, given with its trailing backslash, is joined with FilePath from the
    // [QVWPRWIZFILE] section.
    EXPECT_EQ(WirelessWizardPath(folder.Path() + L"\\", folder / L"Setup.ini"), folder / L"Wizard\\wiz.exe");
}

// Output "1", "2" or "3" picks the answer. With empty output the exit code decides, and any other
// value, exit code 0 included, gives Unexpected.
TEST(WirelessWizardTest, AnswersByOutputOrExitCodeAndAMissingWizard)
{
    const struct {
        const wchar_t* answer;
        const wchar_t* exitCode;
        WizardAnswer expected;
    } cases[] = {
        {L"1", L"", WizardAnswer::SearchAgain}, {L"2", L"", WizardAnswer::EndInstall},
        {L"3", L"", WizardAnswer::GoBack},      {L"", L"1", WizardAnswer::SearchAgain},
        {L"", L"2", WizardAnswer::EndInstall},  {L"", L"3", WizardAnswer::GoBack},
        {L"1\r\n", L"", WizardAnswer::Unexpected},  // the whole output counts
        {L"4", L"", WizardAnswer::Unexpected},  {L"", L"", WizardAnswer::Unexpected},  // exit code 0
        {L"2", L"3", WizardAnswer::EndInstall},  // the output wins over the exit code
    };
    TempFolder folder;
    DeviceRecord record = WiredRecord();
    record.strLanguageCode = L"FRA";
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.answer));
        SCOPED_TRACE(Narrow(c.exitCode));
        // Every case logs to the same file, one line per run.
        WizardAnswerScope scope(c.answer, c.exitCode, folder / L"wizard.log");
        EXPECT_EQ(RunWirelessWizard(Wizard(), record), c.expected);
    }
    // Each run got the command line as built.
    const Bytes bytes = ReadBytes(folder / L"wizard.log");
    const std::string log(bytes.begin(), bytes.end());
    std::string expected = "\"";
    expected += Narrow(Wizard());
    expected += "\" /model=\"Qorvane QL-820\" /Lang=FRE /inst \r";
    EXPECT_EQ(log.substr(0, log.find('\n')), expected);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), static_cast<ptrdiff_t>(std::size(cases)));

    MessageBoxRecorder boxes;
    // An existing file passes silently. A path that doesn't exist and a folder each fail with one
    // error box, whose text is the path followed by " was not found."
    EXPECT_TRUE(CheckWirelessWizardPresent(Wizard(), nullptr));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(CheckWirelessWizardPresent(folder / L"absent.exe", nullptr));
    EXPECT_FALSE(CheckWirelessWizardPresent(folder.Path(), nullptr));
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, folder / L"absent.exe was not found.");
    EXPECT_EQ(boxes.Boxes()[0].caption, L"Drivonel - InstallShield Wizard");
    EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR));
}
