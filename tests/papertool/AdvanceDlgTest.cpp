/*
 * Drives the advanced paper-settings dialog through scripted sessions and checks what it shows and
 * what it writes back to a paper record. Each fixture test builds a paper with TestPaper, applies
 * unit, separator, resolution and limits through Prepare, and runs a DialogDriver script while the
 * dialog is modal. After the dialog closes, the test compares the paper's written fields with the
 * expected ones. It covers the energy and adjustment combos, unit formatting, after-feed parsing,
 * range refusal, cancel, typing filters, spin steps, placement and painting. A final plain test
 * calls the formatting and bound helpers directly.
 */
#include "AdvanceDlg.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "WindowPicture.h"
#include "ValueHelpers.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
using namespace papertool_test;

// Dialog inputs bundled per case; brace lists such as {0, L','} set only unit and separator, so
// resolution stays 300 and both limits stay 0. Unit 0 displays millimetres and unit 1 inches,
// judging by the expected texts below.
struct Settings {
    int32_t unit = 0;
    wchar_t separator = L'.';
    int32_t resolution = 300;
    int32_t energyLimit = 0;
    int32_t adjustLimit = 0;
};

// Fields 9 and 10 hold +1 and -1; the others are recognisable.
constexpr wchar_t kReserved[] = L"1,0,3,4,5,6,1,7,8,1,-1,11";

// The base fixture is built with a window title and supplies m_library, from which the painting
// test loads the dialog's bitmap.
class AdvanceDlgTest : public ToolResourcesTest {
protected:
    AdvanceDlgTest() : ToolResourcesTest(L"Advance test") {}
    // With 300 dots per inch, offsets of 12 and -24 dots show as 1.0 and -2.0 mm (12 x 25.4 / 300
    // = 1.016), and the after-feed "-30" shows as -2.5 mm.
    static PaperRecord TestPaper(int16_t type)
    {
        PaperRecord paper = Paper(L"Advanced", user, 513, type);
        paper.nVirtualOffsetX = 12;
        paper.nVirtualOffsetY = -24;
        paper.nAfterFeedPlus = L"-30";
        paper.byEnergyRank = 3;
        paper.reserved_12_ = kReserved;
        return paper;
    }
    // Limits are written straight into public members after SetPaper, so every case starts from
    // the same paper and only the Settings differ.
    static void Prepare(CAdvanceDlg& dialog, PaperRecord& paper, const Settings& s)
    {
        dialog.SetPaper(paper);
        dialog.SetUnit(s.unit);
        dialog.SetDecimalSeparator(s.separator);
        dialog.m_nResolution = s.resolution;
        dialog.m_nMaxEnergyRank = s.energyLimit;
        dialog.m_nAbsSensitivityLimit = s.adjustLimit;
    }
    // Runs the dialog on the paper with one script and answers its result.
    static INT_PTR Run(PaperRecord& paper, const Settings& s, DialogDriver::Script script, HWND parent = nullptr)
    {
        // The script is handed to the driver before DoModal, and DoModal's return (IDOK or
        // IDCANCEL) becomes Run's result; the paper is passed by reference so the test can inspect
        // what OK wrote.
        DialogDriver driver;
        CAdvanceDlg dialog(parent);
        Prepare(dialog, paper, s);
        driver.Then(std::move(script));
        return dialog.DoModal();
    }
};

// Builds the expected combo texts from first to last inclusive.
std::vector<std::wstring> Numbers(int first, int last, bool signedValues)
{
    std::vector<std::wstring> texts;
    for (int v = first; v <= last; ++v)
        texts.push_back((signedValues && v > 0 ? L"+" : L"") + std::to_wstring(v));
    return texts;
}

// The fields of a paper that the dialog may write.
struct Written {
    int16_t offsetX, offsetY;
    std::wstring revPlus, fwdPlus, afterFeed, reserved;
    uint8_t energy;
    // The defaulted comparison covers all seven fields, which lets a single EXPECT_EQ prove that
    // nothing was written.
    bool operator==(const Written&) const = default;
};
// Collects only the fields the dialog writes, so unrelated members of PaperRecord cannot make an
// unchanged check fail.
Written WrittenOf(const PaperRecord& p)
{
    return {p.nVirtualOffsetX, p.nVirtualOffsetY, p.nDieStartRevPlus, p.wDieStartFwdPlus,
            p.nAfterFeedPlus,  p.reserved_12_,    p.byEnergyRank};
}
}  // namespace

// The combo always starts at 0; a limit of zero or below behaves as 10, and a rank above the limit
// selects the last entry, e.g. limit 4 with rank 7 selects index 4. OK then stores that clamped
// rank back into the paper.
TEST_F(AdvanceDlgTest, EnergyComboOffersZeroToTheLimitAndClampsTheRank)
{
    const struct {
        int32_t limit;
        uint8_t rank;
        int last;
        int selected;
    } cases[] = {
        {0, 3, 10, 3},   // no limit: 0 to 10
        {-2, 3, 10, 3},  // a negative limit counts as none
        {4, 7, 4, 4},    // above the limit: the last entry
        {4, 2, 4, 2},
        {12, 12, 12, 12},
    };
    for (const auto& c : cases) {
        // Folds limit and rank into one traced number: limit 4 with rank 7 traces as 407.
        SCOPED_TRACE(c.limit * 100 + c.rank);
        PaperRecord paper = TestPaper(0x4b);
        paper.byEnergyRank = c.rank;
        Settings s;
        s.energyLimit = c.limit;
        // The script inspects the combo before pressing OK, so a failed expectation still lets the
        // dialog close.
        const INT_PTR result = Run(paper, s, [&](DialogDriver& d) {
            EXPECT_EQ(d.ComboItems(IDC_ENERGY_RANK), Numbers(0, c.last, false));
            EXPECT_EQ(d.ComboSelection(IDC_ENERGY_RANK), c.selected);
            d.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(paper.byEnergyRank, c.selected);
    }
}

// Only the media code decides which adjustment pair is enabled, and only the enabled pair is
// written into fields 9 and 10 of the reserved list.
TEST_F(AdvanceDlgTest, AdjustmentPairFollowsTheMediaCode)
{
    // Limit 3: the first combo of each pair offers -3 to +3, the second always -2 to +2.
    // The paper holds field 9 = +1 (index 4) and field 10 = -1 (index 1).
    const struct {
        int16_t type;
        bool labelsPair;  // 1400 and 1401 enabled
        bool otherPair;   // 1402 and 1403 enabled
        int pick1, pick2; // choices in the enabled pair (-1: none enabled)
        const wchar_t* reserved;
    } cases[] = {
        {0x4a, false, true, 5, 0, L"1,0,3,4,5,6,1,7,8,2,-2,11"},
        {0x4c, false, true, 5, 4, L"1,0,3,4,5,6,1,7,8,2,2,11"},
        {0x4b, true, false, 0, 2, L"1,0,3,4,5,6,1,7,8,-3,0,11"},
        {0x50, false, false, -1, -1, kReserved},  // unknown code: fields 9 and 10 stay
    };
    // For 0x4a, pick 5 in "-3".."+3" is +2 and pick 0 in "-2".."+2" is -2, which gives the
    // ",2,-2," in the expected list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PaperRecord paper = TestPaper(c.type);
        Settings s;
        s.adjustLimit = 3;
        const INT_PTR result = Run(paper, s, [&](DialogDriver& d) {
            for (int id : {IDC_ADJUST_LABELS_1, IDC_ADJUST_OTHER_1})
                EXPECT_EQ(d.ComboItems(id), Numbers(-3, 3, true));
            for (int id : {IDC_ADJUST_LABELS_2, IDC_ADJUST_OTHER_2})
                EXPECT_EQ(d.ComboItems(id), Numbers(-2, 2, true));
            EXPECT_EQ(d.Enabled(IDC_ADJUST_LABELS_1), c.labelsPair);
            EXPECT_EQ(d.Enabled(IDC_ADJUST_LABELS_2), c.labelsPair);
            EXPECT_EQ(d.Enabled(IDC_ADJUST_OTHER_1), c.otherPair);
            EXPECT_EQ(d.Enabled(IDC_ADJUST_OTHER_2), c.otherPair);
            // The enabled pair shows the paper's values, a disabled pair shows 0.
            EXPECT_EQ(d.ComboSelection(IDC_ADJUST_LABELS_1), c.labelsPair ? 4 : 3);
            EXPECT_EQ(d.ComboSelection(IDC_ADJUST_LABELS_2), c.labelsPair ? 1 : 2);
            EXPECT_EQ(d.ComboSelection(IDC_ADJUST_OTHER_1), c.otherPair ? 4 : 3);
            EXPECT_EQ(d.ComboSelection(IDC_ADJUST_OTHER_2), c.otherPair ? 1 : 2);
            if (c.pick1 >= 0) {
                // The same pick indices go to whichever pair is enabled; for 0x50 neither pair is
                // enabled, so the reserved text must come back unchanged.
                d.SelectCombo(c.labelsPair ? IDC_ADJUST_LABELS_1 : IDC_ADJUST_OTHER_1, c.pick1);
                d.SelectCombo(c.labelsPair ? IDC_ADJUST_LABELS_2 : IDC_ADJUST_OTHER_2, c.pick2);
            }
            // A choice in the disabled pair is not taken.
            d.SelectCombo(c.labelsPair ? IDC_ADJUST_OTHER_1 : IDC_ADJUST_LABELS_1, 6);
            d.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // The string compare also checks that the other ten fields are rewritten exactly as they
        // were.
        EXPECT_EQ(paper.reserved_12_, c.reserved);
    }
}

// With the default limit of 0 the first combo offers only -2..+2, so stored values of 9 and -9
// select the ends of the list.
TEST_F(AdvanceDlgTest, AdjustmentValuesOutsideTheOfferClampAndDefaultBoundIsTwo)
{
    PaperRecord paper = TestPaper(0x4b);
    paper.reserved_12_ = L"0,0,0,0,0,0,1,0,0,9,-9";  // eleven fields: the twelfth is written as 0
    const INT_PTR result = Run(paper, Settings{}, [&](DialogDriver& d) {
        EXPECT_EQ(d.ComboItems(IDC_ADJUST_LABELS_1), Numbers(-2, 2, true));
        // Index 4 is "+2", the clamp of 9; index 0 of the second combo is "-2", the clamp of -9.
        EXPECT_EQ(d.ComboSelection(IDC_ADJUST_LABELS_1), 4);
        EXPECT_EQ(d.ComboSelection(IDC_ADJUST_LABELS_2), 0);
        d.Click(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    // The clamped values are written back on OK, and the missing twelfth field is added.
    EXPECT_EQ(paper.reserved_12_, L"0,0,0,0,0,0,1,0,0,2,-2,0");
}

// Each case opens and cancels the dialog, checking shown values, echo labels, unit labels and
// range texts against one paper of 12, -24 and -30 dots.
TEST_F(AdvanceDlgTest, OpensWithTheValuesRangesAndLabelsOfTheUnit)
{
    const struct {
        Settings s;
        const wchar_t *offsetX, *offsetY, *afterFeed, *echoX, *echoY, *unit, *offsetRange, *feedRange;
    } cases[] = {
        {{0, L'.'}, L"1.0", L"-2.0", L"-2.5", L"1.0 mm", L"-2.0 mm", L"mm", L"[ -150.0 - 150.0 ]", L"[ -10.0 - 10.0 ]"},
        {{0, L','}, L"1,0", L"-2,0", L"-2,5", L"1,0 mm", L"-2,0 mm", L"mm", L"[ -150,0 - 150,0 ]", L"[ -10,0 - 10,0 ]"},
        {{1, L'.'}, L"0.04", L"-0.08", L"-0.10", L"0.04in", L"-0.08in", L"in", L"[ -5.91 - 5.91 ]",
         L"[ -0.39 - 0.39 ]"},
        {{1, L','}, L"0,04", L"-0,08", L"-0,10", L"0,04in", L"-0,08in", L"in", L"[ -5,91 - 5,91 ]",
         L"[ -0,39 - 0,39 ]"},
        // 600 dots per inch halve the lengths.
        {{0, L'.', 600}, L"0.5", L"-1.0", L"-1.3", L"0.5 mm", L"-1.0 mm", L"mm", L"[ -150.0 - 150.0 ]",
         L"[ -10.0 - 10.0 ]"},
    };
    // At 600 dots per inch the same dots halve: 12 x 25.4 / 600 = 0.508 gives "0.5", and -30 gives
    // -1.27, shown as "-1.3".
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.unit << char(c.s.separator) << c.s.resolution);
        PaperRecord paper = TestPaper(0x4b);
        // A copy taken before the run is compared with the paper after Cancel.
        const PaperRecord before = paper;
        const INT_PTR result = Run(paper, c.s, [&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_OFFSET_X), c.offsetX);
            EXPECT_EQ(d.Text(IDC_OFFSET_Y), c.offsetY);
            EXPECT_EQ(d.Text(IDC_AFTER_FEED), c.afterFeed);
            EXPECT_EQ(d.Text(IDC_OFFSET_X_ECHO), c.echoX);
            EXPECT_EQ(d.Text(IDC_OFFSET_Y_ECHO), c.echoY);
            for (int id : {IDC_OFFSET_X_UNIT, IDC_OFFSET_Y_UNIT, IDC_AFTER_FEED_UNIT})
                EXPECT_EQ(d.Text(id), c.unit);
            EXPECT_EQ(d.Text(IDC_OFFSET_RANGE), c.offsetRange);
            EXPECT_EQ(d.Text(IDC_AFTER_FEED_RANGE), c.feedRange);
            // Reads what the dialog handed to the edit-control context: the unit, the separator,
            // and a text limit of 6 characters.
            EXPECT_EQ(GetEditContext().nUnit, c.s.unit);
            EXPECT_EQ(GetEditContext().chDecimal, c.s.separator);
            EXPECT_EQ(GetEditContext().nTextLimit, 6);
            // Only one case saves a picture, so the saved image does not depend on how the cases
            // are ordered.
            if (c.s.unit == 0 && c.s.separator == L'.' && c.s.resolution == 300)
                SavePictureIfAsked(d.Dialog(), L"papertool-advanced.png");
            d.End(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        // Opening and cancelling must write nothing, even though the shown texts were rounded.
        EXPECT_EQ(WrittenOf(paper), WrittenOf(before));
    }
}

// The after-feed amount comes from the paper file as a text of dots: only a decimal number is
// taken, with "." or the user's separator, as far as it goes; other notations count as no number.
TEST_F(AdvanceDlgTest, AfterFeedFromTheFileIsReadAsADecimalNumberOnly)
{
    // Shown values follow from the parsed dots at 300 dpi: "12.5" is 12.5 x 25.4 / 300 = 1.058 and
    // shows "1.1", while "1e2" stops at 1 dot, 0.085 mm, and shows "0.1".
    const struct {
        const wchar_t* stored;
        wchar_t separator;
        const wchar_t* shown;  // at 300 dots per inch, in millimetres
    } cases[] = {
        {L"36", L'.', L"3.0"},
        {L"-36", L'.', L"-3.0"},
        {L"+36", L'.', L"3.0"},
        {L"  24", L'.', L"2.0"},
        {L"12.5", L'.', L"1.1"},
        {L"12,5", L',', L"1,1"},
        {L"12,5", L'.', L"1.0"},   // a comma is no point where the user writes "."
        {L"12.5", L',', L"1,1"},   // the file's "." is read wherever the tool runs
        {L"12.5.7", L'.', L"1.1"}, // a second point ends the number
        {L"0x10", L'.', L"0.0"},
        {L"1e2", L'.', L"0.1"},
        {L"inf", L'.', L"0.0"},
        {L"-infinity", L'.', L"0.0"},
        {L"nan", L'.', L"0.0"},
        {L"", L'.', L"0.0"},
        {L".", L'.', L"0.0"},
        {L"99999999999999999999", L'.', L"0.0"},  // beyond any length in dots
    };
    // Narrow and char are used only to make the traced label readable.
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.stored) + " " + char(c.separator));
        PaperRecord paper = TestPaper(0x4b);
        paper.nAfterFeedPlus = c.stored;
        // The brace list sets only unit 0 and the case's separator.
        const INT_PTR result = Run(paper, {0, c.separator}, [&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_AFTER_FEED), c.shown);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        // Cancel keeps the stored text, so unusual notations are preserved as they were.
        EXPECT_EQ(paper.nAfterFeedPlus, c.stored);
    }
}

// The texts are converted to dots on OK, then rounded; the reversed pair (revPlus, fwdPlus)
// mirrors offsets X and Y, and the after-feed is stored as text.
TEST_F(AdvanceDlgTest, OkConvertsTheTextsIntoDotsAndStoresThem)
{
    // In inches the conversion is value x resolution: 0.10 in x 300 is 30 dots and -5.91 in is
    // -1773; at 600 dpi 1.0 mm is 23.6, which becomes 24.
    const struct {
        Settings s;
        const wchar_t *offsetX, *offsetY, *afterFeed;
        int energyChoice;
        Written expected;
    } cases[] = {
        // 1000 x 300 x 10 / 254 = 11811, rounded at three decimals: 12 dots.
        {{0, L'.'}, L"1.0", L"-150.0", L"10.0", 5, {12, -1772, L"12", L"-1772", L"118", kReserved, 5}},
        {{0, L','}, L"0,1", L"150,0", L"-10,0", 0, {1, 1772, L"1", L"1772", L"-118", kReserved, 0}},
        {{1, L'.'}, L"0.10", L"-5.91", L"0.39", 10, {30, -1773, L"30", L"-1773", L"117", kReserved, 10}},
        {{1, L','}, L"0,01", L"0", L"-0,39", 1, {3, 0, L"3", L"0", L"-117", kReserved, 1}},
        {{0, L'.', 600}, L"1.0", L"0.0", L"-0.1", 2, {24, 0, L"24", L"0", L"-2", kReserved, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s.unit << char(c.s.separator) << c.s.resolution << " " << c.offsetX);
        PaperRecord paper = TestPaper(0x4b);
        const INT_PTR result = Run(paper, c.s, [&](DialogDriver& d) {
            d.SetText(IDC_OFFSET_X, c.offsetX);
            d.SetText(IDC_OFFSET_Y, c.offsetY);
            d.SetText(IDC_AFTER_FEED, c.afterFeed);
            d.SelectCombo(IDC_ENERGY_RANK, c.energyChoice);
            d.Click(IDOK);
        });
        EXPECT_EQ(result, IDOK);
        // Comparing field by field points a failure at the exact field, where one Written
        // comparison would not.
        const Written got = WrittenOf(paper);
        EXPECT_EQ(got.offsetX, c.expected.offsetX);
        EXPECT_EQ(got.offsetY, c.expected.offsetY);
        EXPECT_EQ(got.revPlus, c.expected.revPlus);
        EXPECT_EQ(got.fwdPlus, c.expected.fwdPlus);
        EXPECT_EQ(got.afterFeed, c.expected.afterFeed);
        EXPECT_EQ(got.reserved, c.expected.reserved);
        EXPECT_EQ(got.energy, c.expected.energy);
    }
}

// Values just past the bounds are refused with one error box, and the dialog stays open, while
// values on the bounds close it with OK.
TEST_F(AdvanceDlgTest, ValuesOutOfRangeAreRefusedAndTheDialogStaysOpen)
{
    const struct {
        Settings s;
        int id;
        const wchar_t* text;
        UINT name;
        const wchar_t* range;  // empty: accepted
    } cases[] = {
        {{0, L'.'}, IDC_OFFSET_X, L"150.1", IDS_FIELD_OFFSET_X, L"\n( -150.0 mm - 150.0 mm )"},
        {{0, L'.'}, IDC_OFFSET_Y, L"-150.1", IDS_FIELD_OFFSET_Y, L"\n( -150.0 mm - 150.0 mm )"},
        {{0, L','}, IDC_AFTER_FEED, L"10,1", IDS_FIELD_AFTER_FEED, L"\n( -10,0 mm - 10,0 mm )"},
        {{1, L'.'}, IDC_OFFSET_X, L"5.92", IDS_FIELD_OFFSET_X, L"\n( -5.91\" - 5.91\" )"},
        {{1, L'.'}, IDC_AFTER_FEED, L"-0.40", IDS_FIELD_AFTER_FEED, L"\n( -0.39\" - 0.39\" )"},
        {{1, L'.'}, IDC_OFFSET_Y, L"-5.91", IDS_FIELD_OFFSET_Y, L""},
        {{0, L'.'}, IDC_OFFSET_X, L"150.0", IDS_FIELD_OFFSET_X, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PaperRecord paper = TestPaper(0x4b);
        const PaperRecord before = paper;
        // An empty range text marks a case that must be accepted.
        const bool refused = *c.range != 0;
        // The recorder is created before Run so that it captures any message box shown during the
        // modal loop.
        MessageBoxRecorder recorder;
        const INT_PTR result = Run(paper, c.s, [&](DialogDriver& d) {
            d.SetText(c.id, c.text);
            d.Click(IDOK);
            if (refused) {
                EXPECT_TRUE(IsWindowVisible(d.Dialog()));
                EXPECT_EQ(WrittenOf(paper), WrittenOf(before));
                d.End(IDCANCEL);
            }
        });
        EXPECT_EQ(result, refused ? IDCANCEL : IDOK);
        if (refused) {
            ASSERT_EQ(recorder.Boxes().size(), 1u);
            // The message is the out-of-range text with the field name, followed by a range line
            // in the unit: " mm" for millimetres, a double quote for inches.
            EXPECT_EQ(recorder.Boxes()[0].text, FormatWithTexts(Str(IDS_OUT_OF_RANGE), {Str(c.name)}) + c.range);
            EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            EXPECT_EQ(WrittenOf(paper), WrittenOf(before));
        } else {
            EXPECT_TRUE(recorder.Boxes().empty());
        }
    }
}

// Both offset Y and after-feed are out of range, yet only one box appears, and it names offset Y,
// so checking ends at the first refusal.
TEST_F(AdvanceDlgTest, TheFirstRefusedValueStopsTheChecks)
{
    PaperRecord paper = TestPaper(0x4b);
    MessageBoxRecorder recorder;
    // The script must end the dialog itself, because a refused OK leaves it open.
    Run(paper, Settings{}, [&](DialogDriver& d) {
        d.SetText(IDC_OFFSET_Y, L"200.0");
        d.SetText(IDC_AFTER_FEED, L"20.0");
        d.Click(IDOK);
        d.End(IDCANCEL);
    });
    ASSERT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_NE(recorder.Boxes()[0].text.find(Str(IDS_FIELD_OFFSET_Y)), std::wstring::npos);
}

// Each way of cancelling, the Cancel button and then Escape in an edit, must discard typed texts
// and combo choices.
TEST_F(AdvanceDlgTest, CancelLeavesThePaperUntouched)
{
    PaperRecord paper = TestPaper(0x4c);
    const PaperRecord before = paper;
    // An id of 0 stands for the Escape key rather than a button.
    for (int id : {IDCANCEL, 0}) {
        const INT_PTR result = Run(paper, Settings{}, [&](DialogDriver& d) {
            d.SetText(IDC_OFFSET_X, L"5.0");
            d.SetText(IDC_AFTER_FEED, L"2.0");
            d.SelectCombo(IDC_ENERGY_RANK, 9);
            d.SelectCombo(IDC_ADJUST_OTHER_1, 0);
            if (id)
                d.Click(id);
            else
                d.Key(IDC_OFFSET_X, VK_ESCAPE);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(WrittenOf(paper), WrittenOf(before));
    }
}

// Typing that breaks the format restores the previous text, e.g. "12.34" has two decimals in
// millimetres and falls back to the opening "1.0".
TEST_F(AdvanceDlgTest, TypingIsFilteredAndEchoedWithTheUnit)
{
    // The echo is null for the after-feed, which has no echo label.
    const struct {
        Settings s;
        int id;
        const wchar_t* typed;
        const wchar_t* kept;
        const wchar_t* echo;  // for the offsets
    } cases[] = {
        {{0, L'.'}, IDC_OFFSET_X, L"12.3", L"12.3", L"12.3 mm"},
        {{0, L'.'}, IDC_OFFSET_X, L"12.34", L"1.0", L"1.0 mm"},  // one decimal in millimetres
        {{1, L'.'}, IDC_OFFSET_Y, L"1.23", L"1.23", L"1.23in"},
        {{0, L'.'}, IDC_OFFSET_Y, L"-1000", L"-2.0", L"-2.0 mm"},  // below -999.9
        {{0, L'.'}, IDC_AFTER_FEED, L"-7.5", L"-7.5", nullptr},
        {{0, L'.'}, IDC_AFTER_FEED, L"7a", L"-2.5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PaperRecord paper = TestPaper(0x4b);
        Run(paper, c.s, [&](DialogDriver& d) {
            d.SetText(c.id, c.typed);
            // Text is read back right after SetText, so the filter acts while the text is being
            // set, not on OK.
            EXPECT_EQ(d.Text(c.id), c.kept);
            if (c.echo) {
                EXPECT_EQ(d.Text(c.id == IDC_OFFSET_X ? IDC_OFFSET_X_ECHO : IDC_OFFSET_Y_ECHO), c.echo);
            }
            d.End(IDCANCEL);
        });
    }
}

// A thumb position of 1 steps up and 0 steps down by the smallest shown unit, 0.1 mm or 0.01 in,
// and values already at a bound stay there.
TEST_F(AdvanceDlgTest, SpinButtonsStepWithinTheirBounds)
{
    const struct {
        Settings s;
        int spin, edit, echo;
        const wchar_t* start;
        int position;
        const wchar_t* stepped;
        const wchar_t* echoed;
    } cases[] = {
        {{0, L'.'}, IDC_SPIN_OFFSET_X, IDC_OFFSET_X, IDC_OFFSET_X_ECHO, L"1.0", 1, L"1.1", L"1.1 mm"},
        {{0, L'.'}, IDC_SPIN_OFFSET_X, IDC_OFFSET_X, IDC_OFFSET_X_ECHO, L"149.9", 1, L"150.0", L"150.0 mm"},
        {{0, L'.'}, IDC_SPIN_OFFSET_X, IDC_OFFSET_X, IDC_OFFSET_X_ECHO, L"150.0", 1, L"150.0", L"150.0 mm"},
        {{0, L','}, IDC_SPIN_OFFSET_Y, IDC_OFFSET_Y, IDC_OFFSET_Y_ECHO, L"0,0", 0, L"-0,1", L"-0,1 mm"},
        {{0, L'.'}, IDC_SPIN_OFFSET_Y, IDC_OFFSET_Y, IDC_OFFSET_Y_ECHO, L"-150.0", 0, L"-150.0", L"-150.0 mm"},
        {{1, L'.'}, IDC_SPIN_OFFSET_Y, IDC_OFFSET_Y, IDC_OFFSET_Y_ECHO, L"5.90", 1, L"5.91", L"5.91in"},
        {{1, L'.'}, IDC_SPIN_OFFSET_Y, IDC_OFFSET_Y, IDC_OFFSET_Y_ECHO, L"5.91", 1, L"5.91", L"5.91in"},
        {{0, L'.'}, IDC_SPIN_AFTER_FEED, IDC_AFTER_FEED, 0, L"10.0", 1, L"10.0", nullptr},
        {{0, L'.'}, IDC_SPIN_AFTER_FEED, IDC_AFTER_FEED, 0, L"-9.9", 0, L"-10.0", nullptr},
        {{1, L'.'}, IDC_SPIN_AFTER_FEED, IDC_AFTER_FEED, 0, L"0.38", 1, L"0.39", nullptr},
        {{1, L'.'}, IDC_SPIN_AFTER_FEED, IDC_AFTER_FEED, 0, L"0.39", 1, L"0.39", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spin << " " << c.position);
        PaperRecord paper = TestPaper(0x4b);
        Run(paper, c.s, [&](DialogDriver& d) {
            d.SetText(c.edit, c.start);
            // The scroll message is sent to the dialog with the spin control's handle, so the
            // dialog has to match the sender to its edit.
            SendMessageW(d.Dialog(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.position),
                         reinterpret_cast<LPARAM>(d.Item(c.spin)));
            // Pumping lets any posted follow-up messages run before the text is read.
            d.Pump();
            EXPECT_EQ(d.Text(c.edit), c.stepped);
            if (c.echoed) {
                EXPECT_EQ(d.Text(c.echo), c.echoed);
            }
            // Other scroll codes do not step.
            SendMessageW(d.Dialog(), WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, c.position),
                         reinterpret_cast<LPARAM>(d.Item(c.spin)));
            // SB_ENDSCROLL with the same position must leave the stepped text as it is.
            EXPECT_EQ(d.Text(c.edit), c.stepped);
            d.End(IDCANCEL);
        });
    }
}

// The first showing moves the dialog's top-left to the parent's client origin; a later hide and
// show must not move it back.
TEST_F(AdvanceDlgTest, MovesOntoTheParentsClientCornerWhenFirstShown)
{
    // A visible top-level static window stands in as the parent, so that it has a real client area
    // on screen.
    HWND parent = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 140, 90, 500, 400,
                                  nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // The client origin is converted to screen coordinates because GetWindowRect reports screen
    // coordinates.
    POINT corner{0, 0};
    ClientToScreen(parent, &corner);
    PaperRecord paper = TestPaper(0x4b);
    Run(
        paper, Settings{},
        [&](DialogDriver& d) {
            RECT rect{};
            GetWindowRect(d.Dialog(), &rect);
            EXPECT_EQ(rect.left, corner.x);
            EXPECT_EQ(rect.top, corner.y);
            // A later showing keeps the place the dialog has.
            SetWindowPos(d.Dialog(), nullptr, corner.x + 30, corner.y + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            ShowWindow(d.Dialog(), SW_HIDE);
            ShowWindow(d.Dialog(), SW_SHOW);
            d.Pump();
            GetWindowRect(d.Dialog(), &rect);
            EXPECT_EQ(rect.left, corner.x + 30);
            EXPECT_EQ(rect.top, corner.y + 20);
            d.End(IDCANCEL);
        },
        parent);
    DestroyWindow(parent);
}

TEST_F(AdvanceDlgTest, PaintsThePictureAtTheFrameLeavingItsBackgroundOut)
{
    // The test loads the same bitmap the dialog draws, to learn its colours before the dialog
    // runs.
    HBITMAP picture = static_cast<HBITMAP>(
        LoadImageW(m_library, MAKEINTRESOURCEW(IDB_ADVANCED), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    ASSERT_NE(picture, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture);
    // The corner pixel is taken as the background colour; the assertion below makes sure the
    // sample inside differs from it, or the paint check would prove nothing.
    const COLORREF background = GetPixel(memory, 0, 0);
    const COLORREF inside = GetPixel(memory, 40, 40);  // a part of the picture, not its background
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(picture);
    ASSERT_NE(inside, background);

    PaperRecord paper = TestPaper(0x4b);
    Run(paper, Settings{}, [&](DialogDriver& d) {
        RECT frame{};
        GetWindowRect(d.Item(IDC_PICTURE_ADVANCED), &frame);
        MapWindowPoints(nullptr, d.Dialog(), reinterpret_cast<POINT*>(&frame), 2);
        // A forced synchronous redraw of the dialog and its children makes the screen pixels
        // current before they are read.
        RedrawWindow(d.Dialog(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        HDC dc = GetDC(d.Dialog());
        const COLORREF dialogColour = GetSysColor(COLOR_BTNFACE);
        EXPECT_EQ(GetPixel(dc, frame.left + 40, frame.top + 40), inside);
        // The picture's background colour is not drawn: the dialog shows through.
        EXPECT_EQ(GetPixel(dc, frame.left + 2, frame.top + 2), dialogColour);
        ReleaseDC(d.Dialog(), dc);
        d.End(IDCANCEL);
    });
}

// Calls the conversions without showing a dialog: dots to text in the unit, and millimetre bounds
// to thousandths of the unit.
TEST(AdvanceDlgHelpers, FormatsDotValuesAndBoundsInTheUnit)
{
    const struct {
        int32_t unit;
        wchar_t separator;
        int32_t resolution;
        float dots;
        const wchar_t* text;
    } values[] = {
        {0, L'.', 300, 12.0f, L"1.0"},   {0, L',', 300, -1772.0f, L"-150,0"}, {0, L'.', 300, 0.0f, L"0.0"},
        {1, L'.', 300, 30.0f, L"0.10"},  {1, L',', 300, -1773.0f, L"-5,91"},  {0, L'.', 203, 8.0f, L"1.0"},
        {1, L'.', 600, 5.0f, L"0.01"},
    };
    for (const auto& v : values) {
        CAdvanceDlg dialog;
        dialog.SetUnit(v.unit);
        dialog.SetDecimalSeparator(v.separator);
        dialog.m_nResolution = v.resolution;
        // At 203 dpi, 8 dots x 25.4 / 203 = 1.001 mm gives "1.0"; at 600 dpi, 5 dots is 0.0083 in,
        // which rounds up to "0.01".
        EXPECT_EQ(dialog.FormatValue(v.dots), v.text) << v.dots;
    }
    const struct {
        int32_t unit;
        float mm;
        int32_t thousandths;
    } bounds[] = {
        {0, 150.0f, 150000}, {0, -150.0f, -150000}, {0, 10.0f, 10000},
        {1, 150.0f, 5910},   {1, -150.0f, -5910},   {1, 10.0f, 390}, {1, -10.0f, -390},
    };
    for (const auto& b : bounds) {
        CAdvanceDlg dialog;
        dialog.SetUnit(b.unit);
        // Inch bounds are rounded to two decimals before scaling: 150 mm is 5.906 in, which
        // becomes 5.91 and then 5910; 10 mm becomes 0.39 and then 390.
        EXPECT_EQ(dialog.BoundToThousandths(b.mm), b.thousandths) << b.unit << " " << b.mm;
    }
}
