/*
 * Tests the numeric helpers of ValueHelpers.h: parsing and rounding decimal texts, converting
 * between dots, millimetres and inches, formatting and stepping values, range messages, the typing
 * filter of numeric edit boxes, tool prefixes and file checks. Many helpers read the global edit
 * context (separator, unit, limit). ContextScope sets that context for one test and puts the old
 * one back, so no test leaks a separator or unit into the next. A MessageBoxRecorder catches the
 * boxes the helpers show, so the tests can check their text and icon without a box waiting for a
 * click.
 */
#include "ValueHelpers.h"

#include "MessageBoxRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Sets the edit context for one test and puts the previous one back.
class ContextScope {
public:
    // Copies the current context before it is overwritten. Every test here leaves the limit at its
    // default of 6.
    ContextScope(wchar_t separator, int32_t unit, int32_t limit = 6) : m_saved(GetEditContext())
    {
        GetEditContext() = EditContext{separator, unit, limit};
    }
    // Restores the context in the destructor, so a test that stops early on a failed ASSERT still
    // leaves the context as it found it.
    ~ContextScope() { GetEditContext() = m_saved; }

private:
    EditContext m_saved;
};

}  // namespace

// The decimals argument is the count of fraction digits kept in the integer result, so "12,5" with
// 3 gives 12500. The digit after the last kept one rounds half up ("1,2345" gives 1235, "1,2344"
// gives 1234). With 0 decimals the fraction is dropped without rounding ("7,9" gives 7). A second
// separator, a minus inside the number and letters are skipped, so "1-2" reads as 12, which is
// 12000. Text without digits gives 0.
TEST(ValueHelpers, ParseDecimal)
{
    ContextScope context(L',', 0);
    const struct {
        const wchar_t* text;
        int32_t decimals;
        int32_t expected;
    } cases[] = {
        {L"12,5", 3, 12500},   {L"-0,25", 3, -250}, {L"1,23456", 3, 1235}, {L"1,23412", 3, 1234},
        {L"abc", 3, 0},        {L"", 3, 0},         {L"7,9", 0, 7},        {L"123", 0, 123},
        {L"12", 3, 12000},     {L"1,2,3", 3, 1230}, {L"1-2", 3, 12000},    {L"1,2345", 3, 1235},
        {L"1,2344", 3, 1234},  {L"1,5", 1, 15},     {L"0,05", 1, 1},       {L"12 mm", 2, 1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text, c.decimals), c.expected) << Narrow(c.text) << " with " << c.decimals;
}

// With '.' as the separator, "12,5" loses its comma and reads as 125, which with 3 decimals is
// 125000.
TEST(ValueHelpers, ParseDecimalUsesOnlyTheContextSeparator)
{
    ContextScope context(L'.', 0);
    EXPECT_EQ(ParseDecimal(L"12.5", 3), 12500);
    // A comma is no separator here and is skipped like any other character.
    EXPECT_EQ(ParseDecimal(L"12,5", 3), 125000);
}

// Halves round away from zero (1.235 to 1.24, -1.235 to -1.24, 2.5 to 3). Only the first dropped
// digit counts, so 2.45 to 0 decimals is 2, not 3.
TEST(ValueHelpers, Rounding)
{
    const struct {
        float x;
        int32_t decimals;
        float expected;
    } cases[] = {
        {1.2349f, 2, 1.23f}, {1.235f, 2, 1.24f}, {-0.05f, 1, -0.1f}, {-1.235f, 2, -1.24f},
        {2.45f, 0, 2.0f},    {2.5f, 0, 3.0f},   {0.0f, 2, 0.0f},    {9.99f, 1, 10.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(RoundToDecimals(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
    // The positive variant gives 0 for a negative input instead of rounding it.
    EXPECT_FLOAT_EQ(RoundPositiveToDecimals(-1.25f, 1), 0.0f);
    EXPECT_FLOAT_EQ(RoundPositiveToDecimals(1.25f, 1), 1.3f);
}

// Divides by 10^decimals and rounds halves away from zero: 1250 / 100 = 12.5 gives 13 and -1250
// gives -13. The INT_MAX case (2147483.647 gives 2147484) shows that no int32 overflow occurs on
// the way.
TEST(ValueHelpers, RoundDivPow10)
{
    const struct {
        int32_t a, decimals, expected;
    } cases[] = {
        {1250, 2, 13}, {-1250, 2, -13}, {1249, 2, 12}, {-1249, 2, -12}, {77, 0, 77},
        {5, 1, 1},     {-5, 1, -1},     {4, 1, 0},     {2147483647, 3, 2147484},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundDivPow10(c.a, c.decimals), c.expected) << c.a << " / 10^" << c.decimals;
}

TEST(ValueHelpers, UnitConversions)
{
    // 300 dots per inch: 1181 dots are 99.99 mm, shown as 100.0.
    EXPECT_FLOAT_EQ(DotsToMm(1181, 300), 100.0f);
    // A negative count of dots gives the mirrored value.
    EXPECT_FLOAT_EQ(DotsToMm(-1181, 300), -100.0f);
    EXPECT_FLOAT_EQ(DotsToMm(35, 300), 3.0f);  // 2.963 mm
    EXPECT_FLOAT_EQ(DotsToMm(0, 203), 0.0f);
    // Inches keep two decimals: 1181 / 300 = 3.9367 gives 3.94.
    EXPECT_FLOAT_EQ(DotsToInch(1181, 300), 3.94f);
    EXPECT_FLOAT_EQ(DotsToInch(-150, 300), -0.5f);
    EXPECT_FLOAT_EQ(DotsToInch(203, 203), 1.0f);
    // 150 / 25.4 = 5.906 gives 5.91. The sign is kept, as the next case shows.
    EXPECT_FLOAT_EQ(MmToInch(150.0f), 5.91f);
    EXPECT_FLOAT_EQ(MmToInch(-150.0f), -5.91f);
    // 1.5 / 25.4 = 0.059 gives 0.06, so a small margin still shows as a non-zero value.
    EXPECT_FLOAT_EQ(MmToInch(1.5f), 0.06f);
    EXPECT_FLOAT_EQ(MmToInch(25.4f), 1.0f);
}

// Each separator in the text is swapped, not only the first, and the blanks and dashes of a range
// stay as they are.
TEST(ValueHelpers, SeparatorTexts)
{
    ContextScope context(L',', 0);
    EXPECT_EQ(LocaleSeparatorToDot(L"1,5,2"), L"1.5.2");
    EXPECT_EQ(DotToLocaleSeparator(L"1.5 - 2.5"), L"1,5 - 2,5");
}

// Takes a millimetre text with '.' and gives inches with the requested count of decimals. When
// signedValue is false, a negative value gives 0.00, and unreadable text also gives 0.00.
TEST(ValueHelpers, FormatFloatPrecision)
{
    const struct {
        const wchar_t* mm;
        bool signedValue;
        const wchar_t* expected;
    } cases[] = {
        {L"150.0", false, L"5.91"},  {L"-150.0", true, L"-5.91"}, {L"-150.0", false, L"0.00"},
        {L"-10.0", true, L"-0.39"},  {L"12.7", false, L"0.50"},   {L"1000.0", false, L"39.37"},
        {L"abc", false, L"0.00"},    {L"25.4", true, L"1.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloatPrecision(c.mm, 2, c.signedValue), c.expected) << Narrow(c.mm);
    // With 1 decimal, 5.906 gives 5.9.
    EXPECT_EQ(FormatFloatPrecision(L"150.0", 1, false), L"5.9");
}

// In millimetres a step is 0.1 and the result has one decimal with the context separator. The
// result is clamped to the bounds: "149,95" up and "200" up both give 150,0. Empty text counts as
// 0.
TEST(ValueHelpers, StepValueTextInMillimetres)
{
    ContextScope context(L',', 0);
    const struct {
        const wchar_t* text;
        bool up;
        const wchar_t* expected;
    } cases[] = {
        {L"149,95", true, L"150,0"}, {L"0,0", true, L"0,1"},       {L"0,0", false, L"-0,1"},
        {L"-149,95", false, L"-150,0"}, {L"200", true, L"150,0"}, {L"", true, L"0,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepValueText(c.text, 150.0f, -150.0f, c.up), c.expected) << Narrow(c.text);
    // StepEditValue steps up for a direction of 1 and down for 0.
    EXPECT_EQ(StepEditValue(L"1,0", 150.0f, -150.0f, 1), L"1,1");
    EXPECT_EQ(StepEditValue(L"1,0", 150.0f, -150.0f, 0), L"0,9");
}

// In inches the step is 0.01 and the millimetre bounds are turned into inches (150 mm is 5.91"),
// so stepping up from 5.91 stays at 5.91.
TEST(ValueHelpers, StepValueTextInInchesConvertsTheBounds)
{
    ContextScope context(L'.', 1);
    EXPECT_EQ(StepValueText(L"5.90", 150.0f, -150.0f, true), L"5.91");
    EXPECT_EQ(StepValueText(L"5.91", 150.0f, -150.0f, true), L"5.91");
    EXPECT_EQ(StepValueText(L"-5.91", 150.0f, -150.0f, false), L"-5.91");
    EXPECT_EQ(StepValueText(L"1.00", 150.0f, -150.0f, false), L"0.99");
}

// The limits are in thousandths of the shown unit: 150000 shows as "150,0 mm", and 5910 shows as
// 5.91" in inches. Both bounds count as inside, so "150,0" passes and "150,1" fails.
TEST(ValueHelpers, RangeCheckMessages)
{
    MessageBoxRecorder recorder;
    {
        ContextScope context(L',', 0);
        EXPECT_FALSE(ShowRangeError(1201, 150000, 0));
        EXPECT_TRUE(CheckValueInRange(1201, 150000, 0, L"150,0"));
        EXPECT_FALSE(CheckValueInRange(1201, 150000, 0, L"150,1"));
        // This call takes the maximum before the minimum: 1234 shows as "1,2" and 5000 as "5,0",
        // with one decimal in millimetres.
        EXPECT_FALSE(ShowRangeErrorWithName(1212, 1213, 5000, 1234));
    }
    {
        ContextScope context(L'.', 1);
        // In inches the message uses '.' and a '"' sign, as the fourth box shows.
        EXPECT_FALSE(CheckValueInRange(1201, 5910, -5910, L"-6"));
    }
    // The test program carries no string table: names and the format text come out empty.
    ASSERT_EQ(recorder.Boxes().size(), 4u);
    EXPECT_EQ(recorder.Boxes()[0].text, L"\n( 0,0 mm - 150,0 mm )");
    EXPECT_EQ(recorder.Boxes()[1].text, L"\n( 0,0 mm - 150,0 mm )");
    EXPECT_EQ(recorder.Boxes()[2].text, L"\n( 1,2 mm - 5,0 mm )");
    EXPECT_EQ(recorder.Boxes()[3].text, L"\n( -5.91\" - 5.91\" )");
    // Every range box carries the error icon.
    for (const RecordedMessageBox& box : recorder.Boxes())
        EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

// Each %s takes the next text of the list, and a %s beyond the list becomes empty. "%%" becomes
// "%", and other conversions such as %d stay as they are.
TEST(ValueHelpers, FormatWithTextsFillsOnlyTextArguments)
{
    EXPECT_EQ(FormatWithTexts(L"%s is out of range (100%%)", {L"Width"}), L"Width is out of range (100%)");
    EXPECT_EQ(FormatWithTexts(L"%s %d %s", {L"a"}), L"a %d ");
}

// A millimetre value gets one decimal and a trailing blank (12.26 gives "12,3 "). An inch value
// gets two decimals and no blank. Unit 2 gives empty text.
TEST(ValueHelpers, UnitTextsWithoutStringTable)
{
    ContextScope context(L',', 0);
    EXPECT_EQ(FormatValueByUnit(0, 12.26f), L"12,3 ");
    EXPECT_EQ(FormatValueByUnit(1, 0.5f), L"0,50");
    EXPECT_EQ(FormatValueByUnit(2, 0.5f), L"");
    std::wstring target;
    SetValueWithUnit(L"3,5", target);
    EXPECT_EQ(target, L"3,5 ");
}

// Each case types one character at the end of the previous text. A refused keystroke brings the
// previous text back. selShift is the expected caret move from the end of the typed text, as
// listed for each case.
TEST(ValueHelpers, FilterNumericText)
{
    const struct {
        wchar_t separator;
        int32_t unit;
        bool wide, signedValue;
        const wchar_t* previous;
        const wchar_t* typed;
        const wchar_t* kept;
        int32_t selShift;  // 0 kept, -1 moved left
    } cases[] = {
        {L'.', 0, true, false, L"12.", L"12.3", L"12.3", 0},
        {L'.', 0, true, false, L"12.3", L"12.34", L"12.3", -1},
        {L'.', 1, true, false, L"12.3", L"12.34", L"12.34", 0},
        {L'.', 1, true, false, L"12.34", L"12.345", L"12.34", -1},
        {L'.', 0, true, false, L"123456", L"1234567", L"123456", -1},
        {L'.', 0, true, false, L"5", L"-5", L"5", -1},
        {L'.', 0, false, false, L"5", L"-5", L"-5", 0},
        {L'.', 0, true, true, L"5", L"-5", L"-5", 0},
        {L'.', 0, false, false, L"100", L"1000", L"100", 0},
        {L'.', 0, false, false, L"-100", L"-1000", L"-100", 0},
        {L'.', 0, true, false, L"1000", L"10000", L"1000", 0},
        {L'.', 0, true, true, L"-1000", L"-10000", L"-1000", 0},
        {L'.', 0, true, false, L"1.2", L"1.2.", L"1.2", -1},
        {L'.', 0, true, false, L"12", L"12a", L"12", -1},
        {L'.', 0, true, false, L"1", L"1-", L"1", -1},
        {L',', 0, true, false, L"12,", L"12,3", L"12,3", 0},
        {L',', 0, true, false, L"12", L"12.", L"12", -1},
    };
    for (const auto& c : cases) {
        ContextScope context(c.separator, c.unit);
        NumericEditChange change;
        change.text = c.previous;
        // The caret sits after the last typed character, as it would after typing at the end.
        const int32_t caret = static_cast<int32_t>(wcslen(c.typed));
        change.selStart = change.selEnd = caret;
        // On entry change.text holds the last accepted text; on return it holds the text to keep
        // and selStart holds the caret.
        FilterNumericText(change, c.typed, c.wide, c.signedValue);
        EXPECT_EQ(change.text, c.kept) << Narrow(c.typed);
        EXPECT_EQ(change.selStart, caret + c.selShift) << Narrow(c.typed);
    }
}

// signChanged is set when a minus first appears, not when digits are added to a value that is
// already negative.
TEST(ValueHelpers, FilterNumericTextReportsSignChanges)
{
    ContextScope context(L'.', 0);
    NumericEditChange change;
    change.text = L"5";
    FilterNumericText(change, L"-5", true, true);
    EXPECT_TRUE(change.signChanged);
    change.text = L"-5";
    FilterNumericText(change, L"-55", true, true);
    EXPECT_FALSE(change.signChanged);
}

TEST(ValueHelpers, FilterNumericEditOnAnEditBox)
{
    ContextScope context(L'.', 0);
    // A parentless popup is enough, because the filter works only on the window's text and
    // selection.
    HWND edit = CreateWindowExW(0, L"EDIT", L"12.3", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    HWND echo = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
    std::wstring text = L"12.3";
    SetWindowTextW(edit, L"12.34");
    SendMessageW(edit, EM_SETSEL, 5, 5);
    std::wstring echoText;
    // The edit shows "12.34" and the last accepted text is "12.3". The second decimal is refused
    // in millimetres, so the edit gets "12.3" back, the caret moves from 5 to 4, and the echo
    // window shows the kept value with its unit blank.
    FilterNumericEdit(nullptr, text, edit, true, false, true, &echoText, echo);
    wchar_t buffer[32] = {};
    GetWindowTextW(edit, buffer, 32);
    EXPECT_EQ(text, L"12.3");
    EXPECT_STREQ(buffer, L"12.3");
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 4u);
    GetWindowTextW(echo, buffer, 32);
    EXPECT_STREQ(buffer, L"12.3 ");
    DestroyWindow(echo);
    DestroyWindow(edit);
}

// Takes the file name after the last '\\' or '/', in lower case, and removes ".exe" and a trailing
// "ct". That is why "contact.exe" gives "conta" and "ct.exe" gives empty text.
TEST(ValueHelpers, ToolPrefix)
{
    const struct {
        const wchar_t* file;
        const wchar_t* prefix;
    } cases[] = {
        {L"C:\\Tools\\HFNZW1CT.EXE", L"hfnzw1"},
        {L"C:\\Tools\\contact.exe", L"conta"},
        {L"C:\\x/y\\krw77hct.exe", L"krw77h"},
        {L"D:/a/b/KRW77HCT.EXE", L"krw77h"},
        {L"ct.exe", L""},
        {L"tool", L"tool"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolPrefixFromFileName(c.file), c.prefix) << Narrow(c.file);
    // GetToolPrefix uses the running program's own file name.
    EXPECT_EQ(GetToolPrefix(), L"papertool_tests");
}

// FileMissing is true only for a file that is not there.
TEST(ValueHelpers, FileChecks)
{
    TempFolder folder;
    WriteText(folder / L"krw77hcv.exe", "x");
    EXPECT_FALSE(FileMissing(folder / L"krw77hcv.exe"));
    EXPECT_TRUE(FileMissing(folder / L"krw77hpc.exe"));
    MessageBoxRecorder recorder;
    // CheckFileExists returns true, after showing an error box, only when the file is missing. A
    // present file gives false and no box.
    EXPECT_FALSE(CheckFileExists(nullptr, folder / L"krw77hcv.exe"));
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_TRUE(CheckFileExists(nullptr, folder / L"krw77hpc.exe"));
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}
