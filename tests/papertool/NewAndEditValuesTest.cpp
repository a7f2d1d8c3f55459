/*
 * Tests the value handling of the new-and-edit paper dialog without creating its window: each test
 * sets the texts its controls would hold, then calls the dialog's collecting, showing, checking or
 * numbering step and compares the result. The fixture builds every dialog over the shared m_paper
 * record, so what CollectPaperFromControls writes is read back from m_paper. It also gives the
 * dialog a copy of m_model with its media list built, so a test may change m_model before calling
 * Dialog. Checks run collection before validation, and MessageBoxRecorder captures the boxes they
 * raise. Expected numbers follow 300 dots per inch and record lengths in tenths of a millimetre.
 */
#include "NewAndEditDlg.h"

#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "ValueHelpers.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace papertool_test;
using Dlg = CNewAndEditDlg;

// Edit texts in the dialog's field order: width, length, gap, left, right, top, bottom margin,
// length A, length B.
using Texts = std::array<const wchar_t*, Dlg::kValueCount>;

constexpr int kContinuous = 0;  // positions in the media list of a model with all three types
constexpr int kLabels = 1;
constexpr int kMarks = 2;

// A 50 x 30 mm label with a 3 mm gap, 1.5 mm margins, length A 5 mm and length B -2 mm. At 300
// dots per inch, 50 mm is 590.6 dots and is expected as 591. 30 mm is 354 dots and the gap 35
// dots, so the label pitch is 389.
const Texts kMmExample = {L"50.0", L"30.0", L"3.0", L"1.5", L"1.5", L"1.5", L"1.5", L"5.0", L"-2.0"};

// The dialog's values without its window: the tests set the texts the controls would hold.
class NewAndEditValuesTest : public ToolResourcesTest {
protected:
    NewAndEditValuesTest() : ToolResourcesTest(L"Values test") {}
    // Every test starts from this old record: size number 515, a twelve-value reserved text and
    // ability 0x40E. The expectations below are what the dialog makes of it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        m_model = EditingModel();
        m_paper = Paper(L"Old", user, 515);
        m_paper.reserved_12_ = L"1,0,3,4,5,6,1,0,0,7,8,9";
        m_paper.dwPaperAbility01 = 0x40E;
    }
    // The edit context is reached through GetEditContext and read by ApplyEditContext in Dialog.
    // Resetting it here stops one test's context from reaching the next.
    void TearDown() override
    {
        GetEditContext() = EditContext{};
        ToolResourcesTest::TearDown();
    }
    std::unique_ptr<Dlg> Dialog(int32_t unit, wchar_t separator = L'.')
    {
        // The dialog is given m_paper and the tests then read m_paper, so a dialog made later in
        // the same test starts from whatever an earlier one wrote. That is why loops reset fields
        // such as dwPaperAbility01 or the whole record.
        auto dialog = std::make_unique<Dlg>(m_paper, FALSE);
        dialog->SetUnit(unit);
        dialog->SetDecimalSeparator(separator);
        // The dialog builds its media list when it opens; these dialogs never open.
        ModelRecord model = m_model;
        // Building the list on a copy leaves m_model as the test set it. The kContinuous, kLabels
        // and kMarks positions assume the list holds all three types.
        model.BuildMediaTypeList();
        dialog->SetModelRecord(m_version, model);
        dialog->SetPaperList(m_list, static_cast<int32_t>(m_list.size()));
        dialog->ApplyEditContext();
        return dialog;
    }
    // Sets the name, the media position (-1 chooses none) and all nine value texts in field order.
    static void Enter(Dlg& dialog, int mediaPosition, const Texts& texts, const std::wstring& name = L"Label 50x30")
    {
        dialog.SetNameText(name);
        dialog.SetMediaSelection(mediaPosition);
        for (int field = 0; field < Dlg::kValueCount; ++field)
            dialog.SetValueText(static_cast<Dlg::ValueField>(field), texts[static_cast<size_t>(field)]);
    }
    // What the dialog does on Add for a new paper: the record, then the check.
    bool Check(Dlg& dialog)
    {
        // Validation works on the record, so collecting must come first; validating alone would
        // check the previous record.
        dialog.CollectPaperFromControls();
        return dialog.ValidateInputs();
    }
    std::wstring OutOfRange(UINT nameId, const std::wstring& range) const
    {
        // Expected out-of-range text: the field name formatted into IDS_OUT_OF_RANGE, then the
        // allowed range in parentheses on a new line.
        return FormatWithTexts(Str(IDS_OUT_OF_RANGE), {Str(nameId)}) + L"\n( " + range + L" )";
    }

    ModelRecord m_model;
    ZkvVersionInfo m_version;
    PaperRecord m_paper;
    std::vector<PaperRecord> m_list;
};
}  // namespace

TEST_F(NewAndEditValuesTest, MillimetreTextsMakeTheRecord)
{
    auto dialog = Dialog(0);
    Enter(*dialog, kLabels, kMmExample);
    dialog->CollectPaperFromControls();
    // m_paper is the record the dialog wrote into, not a separate result.
    const PaperRecord& p = m_paper;
    EXPECT_EQ(std::wstring(p.szPaperName_mm), L"Label 50x30");
    EXPECT_EQ(std::wstring(p.szPaperName_inch), L"Label 50x30");
    // 50 mm is 1.9685 in, shown with two decimals and an inch mark. 30 mm likewise becomes 1.18".
    EXPECT_EQ(std::wstring(p.szPaperWidthString_inch), L"1.97\"");
    EXPECT_EQ(std::wstring(p.szPaperLengthString_inch), L"1.18\"");
    EXPECT_EQ(p.nType, 0x4b);
    EXPECT_EQ(p.wTlqMediaID, L"515");
    EXPECT_EQ(p.nPaperWidth, 500);
    EXPECT_EQ(p.nPaperWidthRes, 591);
    // Printable width in dots is 591 less 18 dots for each 1.5 mm side margin. Converted back, 555
    // dots is 46.99 mm, which is recorded as 469 tenths.
    EXPECT_EQ(p.nImageAreaWidthRes, 555);
    EXPECT_EQ(p.nImageAreaWidth, 469);
    EXPECT_EQ(p.nPaperLength, 300);
    EXPECT_EQ(p.nImageAreaLength, 270);
    EXPECT_EQ(p.nPaperLengthRes, 354);
    // 354 dots less 18 for the top margin and 17 for the bottom leave 319, which is 27.0 mm,
    // recorded as 270.
    EXPECT_EQ(p.nImageAreaLengthRes, 319);
    EXPECT_EQ(p.lblPitchDot, 389);
    EXPECT_EQ(p.nPhysicalOffsetX, 18.0f);
    EXPECT_EQ(p.nPhysicalOffsetY, 18.0f);
    // Pin offsets 42 and 43 plus the 555 printable dots add up to the head's 640 dots.
    EXPECT_EQ(p.wPinOffsetLeft, 42);
    EXPECT_EQ(p.wPinOffsetRight, 43);
    // The roll width is the paper width in whole millimetres as text.
    EXPECT_EQ(p.byRollWidMm, L"50");
    EXPECT_EQ(p.byHeadDivide, L"0");
    EXPECT_EQ(p.markNoChkValu, 0);
    EXPECT_EQ(p.szSizeMM, L"Label 50x30");
    // Only the millimetre size text is filled from the name; the inch one stays empty.
    EXPECT_EQ(p.szSizeIN, L"");
    // Values 9 to 11 come from the old text.
    EXPECT_EQ(p.reserved_12_, L"18,0,0,0,0,0,1,18,0,7,8,9");
    EXPECT_FALSE(dialog->MarkedMediaFlag());
}

TEST_F(NewAndEditValuesTest, InchTextsMakeTheRecord)
{
    auto dialog = Dialog(1);
    Enter(*dialog, kLabels, {L"2.00", L"1.25", L"0.12", L"0.06", L"0.06", L"0.06", L"0.06", L"0.00", L"0.00"});
    dialog->CollectPaperFromControls();
    const PaperRecord& p = m_paper;
    EXPECT_EQ(std::wstring(p.szPaperWidthString_inch), L"2.00\"");
    EXPECT_EQ(std::wstring(p.szPaperLengthString_inch), L"1.25\"");
    // 2.00 in is 50.8 mm, recorded as 508 tenths and 600 dots. 1.25 in is 31.75 mm, which becomes
    // 318 tenths and 375 dots.
    EXPECT_EQ(p.nPaperWidth, 508);
    EXPECT_EQ(p.nPaperWidthRes, 600);
    // 0.06 in is 18 dots per margin: 600 - 36 = 564 across and 375 - 36 = 339 along.
    EXPECT_EQ(p.nImageAreaWidthRes, 564);
    // 50.8 mm rounds to 51 whole millimetres.
    EXPECT_EQ(p.byRollWidMm, L"51");
    EXPECT_EQ(p.nPaperLength, 318);
    EXPECT_EQ(p.nPaperLengthRes, 375);
    EXPECT_EQ(p.nImageAreaLengthRes, 339);
    EXPECT_EQ(p.nPhysicalOffsetX, 18.0f);
    EXPECT_EQ(p.nPhysicalOffsetY, 18.0f);
    // The gap is taken in micrometres: 0.12 in is 3048 um, 36 dots.
    EXPECT_EQ(p.lblPitchDot, 375 + 36);
    EXPECT_EQ(p.wPinOffsetLeft, 38);
    EXPECT_EQ(p.wPinOffsetRight, 38);
}

TEST_F(NewAndEditValuesTest, PinOffsetsOfMediaWiderThanTheHead)
{
    // Each case gives the unit, the texts and the pin offsets expected on either side of the
    // printable width.
    const struct {
        int32_t unit;
        Texts texts;
        uint16_t left, right;
    } cases[] = {
        {0, {L"40.0", L"30.0", L"3.0", L"2.0", L"2.0", L"1.5", L"1.5", L"0.0", L"0.0"}, 107, 109},
        // 100 mm is 1181 dots, more than the head's 640.
        {0, {L"100.0", L"30.0", L"3.0", L"0.0", L"50.0", L"1.5", L"1.5", L"0.0", L"0.0"}, 0, 50},
        {1, {L"4.00", L"1.25", L"0.12", L"0.00", L"2.00", L"0.06", L"0.06", L"0.00", L"0.00"}, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        auto dialog = Dialog(c.unit);
        Enter(*dialog, kLabels, c.texts);
        dialog->CollectPaperFromControls();
        EXPECT_EQ(m_paper.wPinOffsetLeft, c.left);
        EXPECT_EQ(m_paper.wPinOffsetRight, c.right);
    }
}

TEST_F(NewAndEditValuesTest, MediaTypesDecideLengthsPitchAndKind)
{
    // For each media position: the type code, paper length, length in dots, pitch, ability bits,
    // feed and length limits, reserved text, and whether the media counts as marked.
    const struct {
        int position;
        int16_t type;
        int16_t paperLength, lengthRes;
        uint16_t pitch;
        uint32_t ability;
        int16_t maxFeed, maxLength, minLength;
        const wchar_t* reserved;
        bool marked;
    } cases[] = {
        {kContinuous, 0x4a, 0, 0, 0, 0x40F, 59, 30000, 100, L"18,0,0,0,0,0,0,18,0,7,8,9", false},
        {kLabels, 0x4b, 300, 354, 389, 0x400, 0, 0, 0, L"18,0,0,0,0,0,1,18,0,7,8,9", false},
        // Length B of -2.0 mm is -24 dots (0xFFE8), length A of 5.0 mm 59 dots.
        {kMarks, 0x4b, 300, 354, 354, 0x400, 0, 0, 0, L"18,0,232,255,59,0,2,18,0,7,8,9", true},
        // No media type chosen: code 0.
        {-1, 0, 0, 0, 0, 0x400, 0, 0, 0, L"18,0,0,0,0,0,0,18,0,7,8,9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        // The previous case's collection changed the ability bits in m_paper, so each case
        // restores the old 0x40E first.
        m_paper.dwPaperAbility01 = 0x40E;
        auto dialog = Dialog(0);
        Enter(*dialog, c.position, kMmExample);
        dialog->CollectPaperFromControls();
        EXPECT_EQ(m_paper.nType, c.type);
        EXPECT_EQ(m_paper.nPaperLength, c.paperLength);
        EXPECT_EQ(m_paper.nPaperLengthRes, c.lengthRes);
        // The printable length appears only when the media has a paper length.
        EXPECT_EQ(m_paper.nImageAreaLength, c.paperLength ? 270 : 0);
        EXPECT_EQ(m_paper.nImageAreaLengthRes, c.lengthRes ? 319 : 0);
        EXPECT_EQ(m_paper.lblPitchDot, c.pitch);
        EXPECT_EQ(m_paper.dwPaperAbility01, c.ability);
        EXPECT_EQ(m_paper.nMaxFeed, c.maxFeed);
        EXPECT_EQ(m_paper.nMaxLength, c.maxLength);
        EXPECT_EQ(m_paper.nMinLength, c.minLength);
        EXPECT_EQ(m_paper.reserved_12_, c.reserved);
        // Lengths A and B are recorded whatever the media type, as dots: 5.0 mm gives 59 and -2.0
        // mm gives -24.
        EXPECT_EQ(m_paper.nReservedLengthA, 59);
        EXPECT_EQ(m_paper.nReservedLengthB, -24);
        EXPECT_EQ(dialog->MarkedMediaFlag(), c.marked);
    }
}

TEST_F(NewAndEditValuesTest, RecordIsShownAgainInEitherUnit)
{
    {
        auto dialog = Dialog(0);
        Enter(*dialog, kLabels, kMmExample);
        dialog->CollectPaperFromControls();
    }
    const PaperRecord made = m_paper;
    const struct {
        int32_t unit;
        wchar_t separator;
        Texts texts;
        const wchar_t* widthLabelled;
        const wchar_t* widthRange;
        const wchar_t* lengthRange;
    } cases[] = {
        // The bottom margin's 17 dots come to 1.44 mm.
        {0, L'.', {L"50.0", L"30.0", L"3.0", L"1.5", L"1.5", L"1.5", L"1.4", L"5.0", L"-2.0"}, L"50.0 mm",
         L"[ 5.0 - 104.0 ]", L"[ 5.0 - 1000.0 ]"},
        {0, L',', {L"50,0", L"30,0", L"3,0", L"1,5", L"1,5", L"1,5", L"1,4", L"5,0", L"-2,0"}, L"50,0 mm",
         L"[ 5,0 - 104,0 ]", L"[ 5,0 - 1000,0 ]"},
        {1, L'.', {L"1.97", L"1.18", L"0.12", L"0.06", L"0.06", L"0.06", L"0.06", L"0.20", L"-0.08"}, L"1.97in",
         L"[ 0.20 - 4.09 ]", L"[ 0.20 - 39.37 ]"},
    };
    for (const auto& c : cases) {
        // Unit times 100 plus the separator character tells the three cases apart in failure
        // output.
        SCOPED_TRACE(c.unit * 100 + c.separator);
        // Each case shows the same made record, since a dialog may write into m_paper.
        m_paper = made;
        auto dialog = Dialog(c.unit, c.separator);
        dialog->ShowPaperValues();
        for (int field = 0; field < Dlg::kValueCount; ++field) {
            const auto f = static_cast<Dlg::ValueField>(field);
            EXPECT_EQ(dialog->ValueText(f), c.texts[static_cast<size_t>(field)]) << field;
            // Millimetre texts take " mm" with a space and inch texts take "in" without one.
            EXPECT_EQ(dialog->LabelledText(f), c.texts[static_cast<size_t>(field)] +
                                                   std::wstring(c.unit == 0 ? L" mm" : L"in"))
                << field;
        }
        EXPECT_EQ(dialog->LabelledText(Dlg::kWidth), c.widthLabelled);
        EXPECT_EQ(dialog->WidthRangeText(), c.widthRange);
        EXPECT_EQ(dialog->LengthRangeText(), c.lengthRange);
    }
}

TEST_F(NewAndEditValuesTest, ShowingClipsUnsignedValuesAndNamesTheMarkedLengthRange)
{
    // With type code 0x4c the expected length range starts at 12.7 mm (0.50 in) instead of 5.0 mm.
    m_paper.nType = 0x4c;
    m_paper.nReservedLengthA = -24;  // only length B keeps its sign
    m_paper.nReservedLengthB = -24;
    for (int32_t unit : {0, 1}) {
        auto dialog = Dialog(unit);
        dialog->ShowPaperValues();
        // Negative length A is shown as zero.
        EXPECT_EQ(dialog->ValueText(Dlg::kLengthA), unit == 0 ? L"0.0" : L"0.00");
        EXPECT_EQ(dialog->ValueText(Dlg::kLengthB), unit == 0 ? L"-2.0" : L"-0.08");
        EXPECT_EQ(dialog->LengthRangeText(), unit == 0 ? L"[ 12.7 - 1000.0 ]" : L"[ 0.50 - 39.37 ]");
    }
}

TEST_F(NewAndEditValuesTest, LongLengthsConvertWithoutOverflow)
{
    auto dialog = Dialog(0);
    // Lengths of 800 mm and more, far past the label sizes above, on marked media.
    Enter(*dialog, kMarks, {L"50.0", L"900.0", L"3.0", L"800.0", L"1.5", L"750.0", L"1.5", L"800.0", L"-800.0"});
    dialog->CollectPaperFromControls();
    // 800 mm at 300 dots per inch: 9448.8 dots.
    EXPECT_EQ(m_paper.nPhysicalOffsetX, 9449.0f);
    EXPECT_EQ(m_paper.nPhysicalOffsetY, 8858.0f);
    EXPECT_EQ(m_paper.nReservedLengthA, 9449);
    // Length B keeps its sign at the same magnitude as length A.
    EXPECT_EQ(m_paper.nReservedLengthB, -9449);
    EXPECT_EQ(m_paper.nPaperLengthRes, 10630);
}

TEST_F(NewAndEditValuesTest, ModelWithoutResolutionGivesNoPrintableWidth)
{
    // With no resolution, the printable width comes out as 0.
    m_model.nResolution = 0;
    auto dialog = Dialog(0);
    Enter(*dialog, kLabels, kMmExample);
    dialog->CollectPaperFromControls();
    EXPECT_EQ(m_paper.nImageAreaWidth, 0);
    // The width in tenths of a millimetre comes straight from the text and does not depend on
    // resolution.
    EXPECT_EQ(m_paper.nPaperWidth, 500);
}

TEST_F(NewAndEditValuesTest, SizeTextKeepsFifteenUnits)
{
    const struct {
        std::wstring name;
        std::wstring sizeText;
    } cases[] = {
        {L"Shipping label 100x150", L"Shipping label "},
        {L"\u30e9\u30d9\u30eb\u30e9\u30d9\u30eb\u30e9\u30d9\u30eb", L"\u30e9\u30d9\u30eb\u30e9\u30d9\u30eb\u30e9"},
        {L"ab\u00ff\u0100cdefghijklmn", L"ab\u00ff\u0100cdefghijkl"},  // U+00FF counts 1, U+0100 2
    };
    for (const auto& c : cases) {
        auto dialog = Dialog(0);
        Enter(*dialog, kLabels, kMmExample, c.name);
        dialog->CollectPaperFromControls();
        EXPECT_EQ(m_paper.szSizeMM, c.sizeText);
    }
}

TEST_F(NewAndEditValuesTest, MarkedMediaUsesItsOwnLengthBoundsAndSkipsTheGap)
{
    const struct {
        int32_t unit;
        Texts texts;
        // A nonzero id names the field expected in the out-of-range message; the range text
        // follows it.
        UINT nameId;  // 0: accepted
        const wchar_t* range;
    } cases[] = {
        // 10 mm is below 12.7 mm although the model allows 5 mm.
        {0, {L"50.0", L"10.0", L"0.0", L"1.5", L"1.5", L"1.5", L"1.5", L"5.0", L"0.0"}, IDS_FIELD_LENGTH,
         L"12.7 mm - 1000.0 mm"},
        {1, {L"2.00", L"0.40", L"0.00", L"0.06", L"0.06", L"0.06", L"0.06", L"0.20", L"0.00"}, IDS_FIELD_LENGTH,
         L"0.50\" - 39.37\""},
        // The gap of 0.0 is not checked for marks.
        {0, {L"50.0", L"30.0", L"0.0", L"1.5", L"1.5", L"1.5", L"1.5", L"5.0", L"0.0"}, 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        MessageBoxRecorder recorder;
        auto dialog = Dialog(c.unit);
        Enter(*dialog, kMarks, c.texts);
        EXPECT_EQ(Check(*dialog), c.nameId == 0);
        EXPECT_EQ(recorder.Texts(), c.nameId ? Names{OutOfRange(c.nameId, c.range)} : Names{});
    }
}

TEST_F(NewAndEditValuesTest, LabelPitchAndSideMarginBounds)
{
    // 50 mm less the 48 mm printable width means the two side margins must total at least 2.0 mm.
    m_model.nMaxAreaWidth_mm_100 = 4800;  // Z: 48 mm of a 50 mm paper may be printed
    const struct {
        Texts texts;
        UINT firstName;
        UINT secondName;
        const wchar_t* range;
    } cases[] = {
        // Length and gap must add up to 8 mm.
        {{L"50.0", L"5.0", L"2.0", L"1.5", L"1.5", L"1.5", L"1.5", L"0.0", L"0.0"}, IDS_FIELD_LENGTH, 0,
         L"6.0 mm - 1000.0 mm"},
        // Both side margins must be at least 1.0 mm; together they leave at most 48 mm.
        {{L"50.0", L"30.0", L"3.0", L"0.5", L"1.0", L"1.5", L"1.5", L"0.0", L"0.0"}, IDS_FIELD_RIGHT_MARGIN,
         IDS_FIELD_LEFT_MARGIN, L"2.0 mm - 49.8 mm"},
        {{L"50.0", L"30.0", L"3.0", L"1.5", L"0.8", L"1.5", L"1.5", L"0.0", L"0.0"}, IDS_FIELD_RIGHT_MARGIN, 0,
         L"1.0 mm - 49.8 mm"},
        {{L"50.0", L"30.0", L"3.0", L"0.8", L"1.5", L"1.5", L"1.5", L"0.0", L"0.0"}, IDS_FIELD_LEFT_MARGIN, 0,
         L"1.0 mm - 49.8 mm"},
        {{L"50.0", L"30.0", L"3.0", L"1.0", L"1.0", L"1.5", L"1.5", L"0.0", L"0.0"}, 0, 0, L""},
    };
    for (const auto& c : cases) {
        // Combines both name ids into one trace value that tells the cases apart.
        SCOPED_TRACE(c.firstName * 10000 + c.secondName);
        MessageBoxRecorder recorder;
        auto dialog = Dialog(0);
        Enter(*dialog, kLabels, c.texts);
        EXPECT_EQ(Check(*dialog), c.firstName == 0);
        // When two fields are named, the message joins them with " + ".
        std::wstring names = Str(c.firstName);
        if (c.secondName)
            names += L" + " + Str(c.secondName);
        EXPECT_EQ(recorder.Texts(), c.firstName ? Names{FormatWithTexts(Str(IDS_OUT_OF_RANGE), {names}) + L"\n( " +
                                                        c.range + L" )"}
                                                : Names{});
    }
}

// The rules beyond the length itself in inches: their bounds are thousandths of an inch of their
// own, not millimetre bounds converted.
TEST_F(NewAndEditValuesTest, InchBoundsAndMessagesOfTheRules)
{
    // 2.04 - 1.94 = 0.10 in for both side margins together, so half of it, 0.05 in, for each.
    m_model.nMaxAreaWidth_inch_100 = 194;  // Z: 1.94 in of a 2.04 in paper; each side margin 0.05 in or more
    const Texts base = {L"2.04", L"1.00", L"0.12", L"0.06", L"0.06", L"0.06", L"0.06", L"0.20", L"0.00"};
    using F = Dlg::ValueField;
    const struct {
        const char* what;
        int position;
        std::vector<std::pair<F, const wchar_t*>> changed;
        UINT firstName;  // 0: accepted
        UINT secondName;
        const wchar_t* range;
    } cases[] = {
        {"gap below 0.08 in", kLabels, {{Dlg::kGap, L"0.07"}}, IDS_FIELD_GAP, 0, L"0.08\" - 39.37\""},
        {"length and gap below 0.32 in", kLabels, {{Dlg::kLength, L"0.20"}, {Dlg::kGap, L"0.10"}}, IDS_FIELD_LENGTH,
         0, L"0.22\" - 39.37\""},
        {"printable width above Z", kLabels, {{Dlg::kMarginLeft, L"0.04"}, {Dlg::kMarginRight, L"0.04"}},
         IDS_FIELD_RIGHT_MARGIN, IDS_FIELD_LEFT_MARGIN, L"0.10\" - 2.02\""},
        {"right margin below half the rest", kLabels, {{Dlg::kMarginLeft, L"0.07"}, {Dlg::kMarginRight, L"0.04"}},
         IDS_FIELD_RIGHT_MARGIN, 0, L"0.05\" - 2.02\""},
        {"left margin below half the rest", kLabels, {{Dlg::kMarginLeft, L"0.04"}, {Dlg::kMarginRight, L"0.07"}},
         IDS_FIELD_LEFT_MARGIN, 0, L"0.05\" - 2.02\""},
        {"side margins above the width less 0.02 in", kLabels,
         {{Dlg::kMarginLeft, L"1.50"}, {Dlg::kMarginRight, L"0.60"}}, IDS_FIELD_RIGHT_MARGIN, IDS_FIELD_LEFT_MARGIN,
         L"0.05\" - 2.02\""},
        {"top and bottom above the length less 0.02 in", kLabels,
         {{Dlg::kMarginTop, L"0.50"}, {Dlg::kMarginBottom, L"0.49"}}, IDS_FIELD_BOTTOM_MARGIN, IDS_FIELD_TOP_MARGIN,
         L"0.00\" - 0.98\""},
        {"top and bottom of continuous media above 5 in", kContinuous,
         {{Dlg::kMarginTop, L"3.00"}, {Dlg::kMarginBottom, L"2.50"}}, IDS_FIELD_BOTTOM_MARGIN, IDS_FIELD_TOP_MARGIN,
         L"0.00\" - 5.00\""},
        {"length A below 0.08 in", kMarks, {{Dlg::kLengthA, L"0.07"}}, IDS_FIELD_LENGTH_A, 0, L"0.08\" - 1.00\""},
        {"length B beyond the length", kMarks, {{Dlg::kLengthB, L"-1.10"}}, IDS_FIELD_LENGTH_B, 0,
         L"-1.00\" - 1.00\""},
        {"within every bound", kLabels, {}, 0, 0, L""},
        {"marks within every bound", kMarks, {{Dlg::kLengthB, L"-1.00"}}, 0, 0, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Texts texts = base;
        for (const auto& [field, text] : c.changed)
            texts[static_cast<size_t>(field)] = text;
        MessageBoxRecorder recorder;
        auto dialog = Dialog(1);
        Enter(*dialog, c.position, texts);
        EXPECT_EQ(Check(*dialog), c.firstName == 0);
        // Names are built only when a message is expected.
        std::wstring names = c.firstName ? Str(c.firstName) : L"";
        if (c.secondName)
            names += L" + " + Str(c.secondName);
        EXPECT_EQ(recorder.Texts(), c.firstName ? Names{FormatWithTexts(Str(IDS_OUT_OF_RANGE), {names}) + L"\n( " +
                                                        c.range + L" )"}
                                                : Names{});
    }
}

// The same refusal shows up in millimetres: labels allow 0.0 to 29.8 mm, the 30 mm length less
// 0.2. Continuous media allows up to 127.0 mm, which is 5 in.
TEST_F(NewAndEditValuesTest, NegativeTopOrBottomMarginsAreRefused)
{
    // Typing gives these edits no sign; a measurement can.
    const struct {
        int position;
        Dlg::ValueField field;
        UINT nameId;
        const wchar_t* range;
    } cases[] = {
        {kLabels, Dlg::kMarginBottom, IDS_FIELD_BOTTOM_MARGIN, L"0.0 mm - 29.8 mm"},
        {kLabels, Dlg::kMarginTop, IDS_FIELD_TOP_MARGIN, L"0.0 mm - 29.8 mm"},
        {kContinuous, Dlg::kMarginBottom, IDS_FIELD_BOTTOM_MARGIN, L"0.0 mm - 127.0 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameId);
        MessageBoxRecorder recorder;
        auto dialog = Dialog(0);
        Enter(*dialog, c.position, kMmExample);
        // Overrides the chosen margin after Enter so that only that field is negative.
        dialog->SetValueText(c.field, L"-1.0");
        EXPECT_FALSE(Check(*dialog));
        EXPECT_EQ(recorder.Texts(), Names{OutOfRange(c.nameId, c.range)});
    }
}

TEST_F(NewAndEditValuesTest, ShortLengthsAreAcceptedWithAWarning)
{
    // With this model minimum, the length named in the messages is 20.0 mm.
    m_model.nMinLength_mm_100 = 1000;
    const struct {
        int32_t unit;
        int position;
        const wchar_t* length;
        UINT warning;  // 0: none
        Names texts;
    } cases[] = {
        {0, kLabels, L"15.0", IDS_SHORT_LENGTH_NOTICE, {L"20.0 mm"}},
        {0, kLabels, L"11.0", IDS_SHORT_LENGTH_WARNING, {L"20.0 mm", L"12.7 mm"}},
        {0, kLabels, L"25.0", 0, {}},
        {0, kLabels, L"20.0", 0, {}},
        {0, kMarks, L"12.7", IDS_SHORT_LENGTH_NOTICE, {L"20.0 mm"}},
        {1, kLabels, L"0.60", IDS_SHORT_LENGTH_NOTICE, {L"0.79in"}},
        {1, kLabels, L"0.40", IDS_SHORT_LENGTH_WARNING, {L"0.79in", L"0.50in"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + Narrow(c.length));
        MessageBoxRecorder recorder;
        auto dialog = Dialog(c.unit);
        // The length text is left empty here and filled per case.
        Texts texts = c.unit == 0 ? Texts{L"50.0", L"", L"3.0", L"1.5", L"1.5", L"1.5", L"1.5", L"5.0", L"0.0"}
                                  : Texts{L"2.00", L"", L"0.12", L"0.06", L"0.06", L"0.06", L"0.06", L"0.20", L"0.00"};
        texts[Dlg::kLength] = c.length;
        Enter(*dialog, c.position, texts);
        EXPECT_TRUE(Check(*dialog));
        if (c.warning == 0) {
            EXPECT_TRUE(recorder.Boxes().empty());
            continue;
        }
        // At most one box is raised, and its text takes one or two lengths depending on the kind
        // of message.
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        const std::wstring expected = c.texts.size() == 1
                                          ? FormatWithTexts(Str(c.warning), {c.texts[0]})
                                          : FormatWithTexts(Str(c.warning), {c.texts[0], c.texts[1]});
        EXPECT_EQ(recorder.Boxes()[0].text, expected);
        EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    }
}

TEST_F(NewAndEditValuesTest, NamesMustBeGivenAndUnique)
{
    // The existing papers use numbers 513 and 514. The edited record keeps its own number unless a
    // case changes it.
    m_list = {Paper(L"Shelf", user, 513), Paper(L"Other", user, 514)};
    const struct {
        std::wstring name;
        BOOL editing;
        int16_t size;
        UINT message;  // 0: accepted
    } cases[] = {
        {L"", FALSE, 515, IDS_FIELD_NAME},
        {L" Shelf 2", FALSE, 515, IDS_FIELD_NAME},
        {L"\tTabbed", FALSE, 515, IDS_FIELD_NAME},
        {L"Shelf", FALSE, 515, IDS_DUPLICATE_NAME},
        {L"Shelf (in)", FALSE, 515, IDS_DUPLICATE_NAME},  // the other paper's inch name
        {L"SHELF", FALSE, 515, 0},                        // letter case counts
        {L"Shelf", TRUE, 513, 0},                         // the edited paper itself
        {L"Shelf", TRUE, 515, IDS_DUPLICATE_NAME},        // edited, but renumbered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name) + std::to_string(c.editing));
        m_paper.nPaperSize = c.size;
        MessageBoxRecorder recorder;
        auto dialog = Dialog(0);
        dialog->SetEditingExisting(c.editing);
        Enter(*dialog, kLabels, kMmExample, c.name);
        EXPECT_EQ(Check(*dialog), c.message == 0);
        // The name message is formatted into the out-of-range text; the duplicate message is used
        // as it is.
        const std::wstring expected = c.message == IDS_FIELD_NAME
                                          ? FormatWithTexts(Str(IDS_OUT_OF_RANGE), {Str(IDS_FIELD_NAME)})
                                          : Str(c.message);
        EXPECT_EQ(recorder.Texts(), c.message ? Names{expected} : Names{});
        // Every name refusal uses the error icon, unlike the warning icon of the short-length
        // boxes.
        for (const RecordedMessageBox& box : recorder.Boxes())
            EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST_F(NewAndEditValuesTest, NewPaperTakesTheFirstFreeNumber)
{
    std::vector<PaperRecord> all;
    // Papers numbered 513 to 612, a hundred numbers, fill every number the test expects to be
    // free.
    for (int16_t size = 513; size <= 612; ++size)
        all.push_back(Paper(L"P", user, size));
    const struct {
        std::vector<int16_t> sizes;
        bool full;
        int16_t expected;
    } cases[] = {
        {{513, 514, 600}, false, 515},
        {{259, 1000, -1}, false, 513},
        {{}, false, 513},
        {{}, true, 700},  // every number taken: the paper keeps its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        m_list.clear();
        for (int16_t size : c.sizes)
            m_list.push_back(Paper(L"P", user, size));
        if (c.full)
            m_list = all;
        // 700 lies outside the numbers handed out, so it shows whether a number was assigned or
        // the old one kept.
        m_paper.nPaperSize = 700;
        m_paper.wTlqMediaID = L"700";
        auto dialog = Dialog(0);
        dialog->AssignPaperSizeId();
        EXPECT_EQ(m_paper.nPaperSize, c.expected);
        // The media id text follows the size number.
        EXPECT_EQ(m_paper.wTlqMediaID, std::to_wstring(c.expected));
    }
}
