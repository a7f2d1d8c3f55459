/*
 * Tests CNewAndEditDlg, the modal dialog for creating or editing a paper, by driving it live. Each
 * test sets up inputs through Prepare the way the main dialog would, queues actions with
 * DialogDriver::Then that run while DoModal is up, and ends the dialog itself. Checks cover
 * control texts, enabled and visible states, message boxes caught by MessageBoxRecorder, the
 * record written back into m_paper, and the paper-list files installed into the temporary folder.
 * An environment variable is used to make the install fail, and the global edit context shared
 * with the dialog is reset after each test.
 */
#include "NewAndEditDlg.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "ValueHelpers.h"
#include "ZkvSource.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
using namespace papertool_test;
using Dlg = CNewAndEditDlg;

constexpr int kContinuous = 0;  // positions in the media list of a model with all three types
constexpr int kLabels = 1;
constexpr int kMarks = 2;

// Built on ToolResourcesTest, which supplies the tool's resources: Str() texts and the m_library
// module that bitmaps are loaded from.
class NewAndEditDlgTest : public ToolResourcesTest {
protected:
    NewAndEditDlgTest() : ToolResourcesTest(L"New and edit test") {}
    // Builds a list of three papers numbered 513, 259 and 514, so the next free user number is
    // 515.
    void SetUp() override
    {
        // Stops SetUp at once if the base fixture fails, so no test runs without resources.
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        m_model = EditingModel();
        m_list = {Paper(L"Shelf", user, 513), Paper(L"Box", standard, 259), Paper(L"Tag", user, 514)};
        for (PaperRecord& paper : m_list)
            paper.lblPitchDot = static_cast<uint16_t>(paper.nPaperLengthRes + 35);  // a gap of 3.0 mm
        // m_paper is the record the dialog edits; the tests read it back after DoModal to see what
        // was written.
        m_paper = m_list[0];
    }
    // Clears the install-failure switch and the shared edit context, so state from one test cannot
    // reach the next.
    void TearDown() override
    {
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", nullptr);
        GetEditContext() = EditContext{};
        ToolResourcesTest::TearDown();
    }
    // Inputs as the main dialog gives them for New (editing false) or Edit.
    void Prepare(Dlg& dialog, bool editing, int32_t unit = 0, bool limit = false)
    {
        // Add starts enabled only for a new paper. When editing, the tests show it is enabled only
        // after the name no longer matches the paper's own name.
        dialog.SetEditingExisting(editing);
        dialog.SetUnit(unit);
        dialog.SetDecimalSeparator(L'.');
        dialog.SetPaperList(m_list, static_cast<int32_t>(m_list.size()));
        dialog.SetModelOmitCode(kOmit);
        dialog.SetModelRecord(m_version, m_model);
        dialog.SetModelSection(ModelSectionText());
        dialog.SetPaperIndex(0);
        dialog.SetPrinterName(L"");
        dialog.SetFolderPath(m_folder.Path());
        dialog.SetAddEnabled(!editing);
        dialog.SetPaperLimitReached(limit);
    }
    // A new paper as the main dialog starts it: a copy of the first one with a new name and number.
    void StartNewPaper()
    {
        m_paper = m_list[0];
        SetFixedText(m_paper.szPaperName_mm, L"New paper");
        SetFixedText(m_paper.szPaperName_inch, L"New paper");
        m_paper.nPaperSize = 515;
    }
    // The paper-list text file the install writes, named after the omit code.
    std::wstring Source() const { return m_folder / (std::wstring(kOmit) + L"ad.txt"); }
    // Mirrors the dialog's error text: the out-of-range message filled with the field names, then
    // the range in parentheses on a new line.
    std::wstring OutOfRange(const std::wstring& names, const std::wstring& range) const
    {
        return FormatWithTexts(Str(IDS_OUT_OF_RANGE), {names}) + L"\n( " + range + L" )";
    }
    // The spin range is 0..1, so the thumb position only says the direction: 1 steps up and 0
    // steps down. Pump lets the dialog process the change before the caller checks the texts.
    static void Scroll(DialogDriver& d, int spinId, bool up)
    {
        SendMessageW(d.Dialog(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, up ? 1 : 0),
                     reinterpret_cast<LPARAM>(d.Item(spinId)));
        d.Pump();
    }
    // True when part of the window is waiting to be repainted. Callers validate the whole window
    // first, so this shows only what the dialog invalidated since then.
    static bool Invalidated(HWND window)
    {
        RECT rect{};
        return GetUpdateRect(window, &rect, FALSE) != FALSE;
    }

    TempFolder m_folder;
    ModelRecord m_model;
    // Version info handed to SetModelRecord; its file name is the .zkv the install is expected to
    // create.
    ZkvVersionInfo m_version{L"1.00", L"1.00", std::wstring(kOmit) + L"ad.zkv"};
    std::vector<PaperRecord> m_list;
    PaperRecord m_paper;
};
}  // namespace

// Overwrite is shown only when editing. A reached paper limit keeps Add disabled even after a
// rename.
TEST_F(NewAndEditDlgTest, CaptionAndButtonsForNewAndEdit)
{
    const struct {
        bool editing;
        bool limit;
        UINT caption;
        bool addBefore, addAfterRename;
    } cases[] = {
        {false, false, IDS_NEW_PAPER_CAPTION, true, true},
        {true, false, IDS_EDIT_PAPER_CAPTION, false, true},
        {false, true, IDS_NEW_PAPER_CAPTION, false, false},
        {true, true, IDS_EDIT_PAPER_CAPTION, false, false},
    };
    for (const auto& c : cases) {
        // Encodes both flags in one number, for example 11 for editing with the limit reached.
        SCOPED_TRACE(c.editing * 10 + c.limit);
        MessageBoxRecorder recorder;
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, c.editing, 0, c.limit);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), Str(c.caption));
            EXPECT_EQ(d.Visible(IDC_OVERWRITE), c.editing);
            EXPECT_EQ(d.Enabled(IDOK), c.addBefore);
            d.SetText(IDC_PAPER_NAME, L"Shelf 2");
            EXPECT_EQ(d.Enabled(IDOK), c.addAfterRename);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // Cancelling must not raise any message box.
        EXPECT_TRUE(recorder.Boxes().empty());
    }
}

// A protected paper, shown in millimetres and in inches. 100.0 mm / 25.4 gives 3.94 in, and the
// 5.0-104.0 mm range becomes 0.20-4.09 in. The labelled text has a space before "mm" but none
// before "in".
TEST_F(NewAndEditDlgTest, ShowsThePaperInTheChosenUnit)
{
    m_paper.bProtected = TRUE;
    const struct {
        int32_t unit;
        const wchar_t *name, *unitLabel, *width, *widthLabelled, *widthRange;
    } cases[] = {
        {0, L"Shelf", L"mm", L"100.0", L"100.0 mm", L"[ 5.0 - 104.0 ]"},
        {1, L"Shelf (in)", L"in", L"3.94", L"3.94in", L"[ 0.20 - 4.09 ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, true, c.unit);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_PAPER_NAME), c.name);
            for (int field = 0; field < Dlg::kValueCount; ++field)
                EXPECT_EQ(d.Text(Dlg::UnitLabelId(static_cast<Dlg::ValueField>(field))), c.unitLabel) << field;
            EXPECT_EQ(d.Text(IDC_WIDTH), c.width);
            EXPECT_EQ(d.Text(IDC_WIDTH_TEXT), c.widthLabelled);
            EXPECT_EQ(d.Text(IDC_WIDTH_RANGE), c.widthRange);
            EXPECT_EQ(d.ComboItems(IDC_MEDIA_TYPE),
                      (Names{Str(IDS_MEDIA_CONTINUOUS), Str(IDS_MEDIA_LABELS), Str(IDS_MEDIA_MARKS)}));
            // The first paper is a label paper, so the dialog opens on the labels entry.
            EXPECT_EQ(d.ComboSelection(IDC_MEDIA_TYPE), kLabels);
            // Each spin button only tells up from down.
            int lower = -1, upper = -1;
            SendMessageW(d.Item(IDC_SPIN_LENGTH_B), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                         reinterpret_cast<LPARAM>(&upper));
            EXPECT_EQ(lower, 0);
            EXPECT_EQ(upper, 1);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        // Even a cancelled dialog clears the protected flag on the caller's record.
        EXPECT_FALSE(m_paper.bProtected);
        // The edit context follows the dialog.
        EXPECT_EQ(GetEditContext().nUnit, c.unit);
        EXPECT_EQ(GetEditContext().nTextLimit, 6);
    }
}

// Continuous media disables every length field, labels use length and gap, and marks use lengths A
// and B. The minimum length is 12.7 mm for marks and 5.0 mm otherwise.
TEST_F(NewAndEditDlgTest, MediaTypeEnablesItsControls)
{
    const struct {
        int position;
        int16_t type;
        bool length, gap, lengthAB, bottom;     // edits enabled
        bool lengthText, gapText, lengthABText;  // labelled texts shown
        const wchar_t* lengthRange;
    } cases[] = {
        {kContinuous, 0x4a, false, false, false, false, false, false, false, L"[ 5.0 - 1000.0 ]"},
        {kLabels, 0x4b, true, true, false, true, true, true, false, L"[ 5.0 - 1000.0 ]"},
        {kMarks, 0x4c, true, false, true, true, true, false, true, L"[ 12.7 - 1000.0 ]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, true);
        driver.Then([&](DialogDriver& d) {
            d.SelectCombo(IDC_MEDIA_TYPE, c.position);
            EXPECT_EQ(d.Enabled(IDC_LENGTH), c.length);
            EXPECT_EQ(d.Enabled(IDC_GAP), c.gap);
            EXPECT_EQ(d.Enabled(IDC_LENGTH_A), c.lengthAB);
            EXPECT_EQ(d.Enabled(IDC_LENGTH_B), c.lengthAB);
            EXPECT_EQ(d.Enabled(IDC_BOTTOM_MARGIN), c.bottom);
            EXPECT_EQ(d.Visible(IDC_LENGTH_TEXT), c.lengthText);
            EXPECT_EQ(d.Visible(IDC_GAP_TEXT), c.gapText);
            EXPECT_EQ(d.Visible(IDC_LENGTH_A_TEXT), c.lengthABText);
            EXPECT_EQ(d.Visible(IDC_LENGTH_B_TEXT), c.lengthABText);
            EXPECT_EQ(d.Text(IDC_LENGTH_RANGE), c.lengthRange);
            EXPECT_EQ(dialog.CurrentMediaCode(), c.type);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        // The chosen media code is written to the caller's paper even when the dialog is
        // cancelled.
        EXPECT_EQ(m_paper.nType, c.type);
    }
}

// In the first case the seventh field of reserved_12_ chooses marks although nType says labels,
// while a 0 there keeps nType. On a model without labels, a labels paper gets no selection but
// keeps its code and the gap field.
TEST_F(NewAndEditDlgTest, OpensWithTheMediaTypeOfThePaper)
{
    const struct {
        const wchar_t* driver;
        int16_t type;
        const wchar_t* reserved;
        int selection;
        int32_t media;
    } cases[] = {
        {L"Editing test driver", 0x4b, L"1,0,3,4,5,6,2,0,0,0,0,0", kMarks, 0x4c},  // kind 2 in the text
        {L"Editing test driver", 0x4a, L"1,0,3,4,5,6,0,0,0,0,0,0", kContinuous, 0x4a},
        // A model without labels: nothing selected, the controls of labels.
        {L"Qorvane ZW-7616", 0x4b, L"1,0,3,4,5,6,1,0,0,0,0,0", -1, 0x4b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        m_model = EditingModel(c.driver);
        m_paper.nType = c.type;
        m_paper.reserved_12_ = c.reserved;
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, true);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.ComboSelection(IDC_MEDIA_TYPE), c.selection);
            EXPECT_EQ(dialog.CurrentMediaCode(), c.media);
            EXPECT_EQ(d.Enabled(IDC_GAP), c.media == 0x4b);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(m_paper.nType, c.media);
    }
}

// The ZW-7686 model has no labels entry, so the paper has no selected type; overwriting stores
// type 0 and zeroes every length field.
TEST_F(NewAndEditDlgTest, PaperWithoutAChosenMediaTypeIsStoredWithoutLengths)
{
    m_model = EditingModel(L"Qorvane ZW-7686");
    m_paper.nType = 0x4b;
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, true);
    driver.Then([&](DialogDriver& d) { d.Click(IDC_OVERWRITE); });
    EXPECT_EQ(dialog.DoModal(), Dlg::kOverwritten);
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(m_paper.nType, 0);
    EXPECT_EQ(m_paper.nPaperLength, 0);
    EXPECT_EQ(m_paper.nImageAreaLength, 0);
    EXPECT_EQ(m_paper.nPaperLengthRes, 0);
    EXPECT_EQ(m_paper.nImageAreaLengthRes, 0);
}

// 15 copies of U+30E9 count as 30 units, so one ASCII letter still fits but another U+30E9 is
// refused. Each case continues from the text the previous case left.
TEST_F(NewAndEditDlgTest, NameIsLimitedToThirtyOneUnits)
{
    const std::wstring wide(15, L'\u30e9');  // 30 units
    const struct {
        std::wstring start;
        wchar_t typed;
        std::wstring kept;
    } cases[] = {
        {std::wstring(30, L'a'), L'b', std::wstring(30, L'a') + L"b"},
        {std::wstring(31, L'a'), L'b', std::wstring(31, L'a')},
        {wide, L'b', wide + L"b"},
        {wide, L'\u30e9', wide},
        {wide, L'\u00ff', wide + L"\u00ff"},  // counts 1
    };
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.start.size());
            d.SetText(IDC_PAPER_NAME, c.start);
            // Puts the caret at the end so the typed character is appended.
            const auto end = static_cast<LPARAM>(c.start.size());
            SendMessageW(d.Item(IDC_PAPER_NAME), EM_SETSEL, static_cast<WPARAM>(end), end);
            d.Type(IDC_PAPER_NAME, std::wstring(1, c.typed));
            EXPECT_EQ(d.Text(IDC_PAPER_NAME), c.kept);
            DWORD start = 0, stop = 0;
            SendMessageW(d.Item(IDC_PAPER_NAME), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&stop));
            // A refused character leaves the caret where it was before typing.
            EXPECT_EQ(start, c.kept.size());
            EXPECT_EQ(dialog.NameText(), c.kept);
        }
        // A paste whose result would exceed the limit is refused whole, so the previous text
        // stays.
        d.SetText(IDC_PAPER_NAME, std::wstring(40, L'x'));  // a paste too long as a whole
        EXPECT_EQ(d.Text(IDC_PAPER_NAME), wide + L"\u00ff");
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// Steps are 0.1 in millimetres and 0.01 in inches, and a step that would cross a bound leaves the
// value at that bound. For example, 12.8 steps down to the 12.7 marks minimum and then stays
// there, and length B goes down to -1000.0.
TEST_F(NewAndEditDlgTest, SpinButtonsStepWithinTheirBounds)
{
    m_model.nMaxFeedWU_mm_100 = 800;  // right margin up to 8 mm, left margin up to 10 mm
    const struct {
        int32_t unit;
        int position;
        int edit;
        const wchar_t* start;
        bool up;
        const wchar_t* result;
    } cases[] = {
        {0, kLabels, IDC_WIDTH, L"50.0", true, L"50.1"},
        {0, kLabels, IDC_WIDTH, L"50.0", false, L"49.9"},
        {0, kLabels, IDC_WIDTH, L"104.0", true, L"104.0"},
        {0, kLabels, IDC_WIDTH, L"5.0", false, L"5.0"},
        {0, kLabels, IDC_LENGTH, L"5.0", false, L"5.0"},
        {0, kMarks, IDC_LENGTH, L"12.8", false, L"12.7"},
        {0, kMarks, IDC_LENGTH, L"12.7", false, L"12.7"},
        {0, kLabels, IDC_LENGTH, L"1000.0", true, L"1000.0"},
        {0, kLabels, IDC_GAP, L"2.0", false, L"2.0"},
        {0, kLabels, IDC_RIGHT_MARGIN, L"8.0", true, L"8.0"},
        {0, kLabels, IDC_LEFT_MARGIN, L"8.0", true, L"8.1"},
        {0, kLabels, IDC_LEFT_MARGIN, L"10.0", true, L"10.0"},
        {0, kLabels, IDC_LEFT_MARGIN, L"0.0", false, L"0.0"},
        {0, kLabels, IDC_TOP_MARGIN, L"0.0", false, L"0.0"},
        {0, kLabels, IDC_BOTTOM_MARGIN, L"999.9", true, L"1000.0"},
        {0, kMarks, IDC_LENGTH_A, L"2.0", false, L"2.0"},
        {0, kMarks, IDC_LENGTH_B, L"-999.9", false, L"-1000.0"},
        {0, kMarks, IDC_LENGTH_B, L"0.0", false, L"-0.1"},
        {1, kLabels, IDC_WIDTH, L"2.00", true, L"2.01"},
        {1, kLabels, IDC_WIDTH, L"4.09", true, L"4.09"},
        {1, kMarks, IDC_LENGTH, L"0.50", false, L"0.50"},
    };
    // One dialog per unit; cases for the other unit are skipped.
    for (int32_t unit : {0, 1}) {
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, false, unit);
        driver.Then([&](DialogDriver& d) {
            for (const auto& c : cases) {
                if (c.unit != unit)
                    continue;
                SCOPED_TRACE(std::to_string(c.edit) + " " + Narrow(c.start) + (c.up ? " up" : " down"));
                d.SelectCombo(IDC_MEDIA_TYPE, c.position);
                d.SetText(c.edit, c.start);
                // Finds the value field whose edit matches the case, to get its spin and
                // labelled-text ids.
                Dlg::ValueField field = Dlg::kWidth;
                for (int f = 0; f < Dlg::kValueCount; ++f)
                    if (Dlg::EditId(static_cast<Dlg::ValueField>(f)) == c.edit)
                        field = static_cast<Dlg::ValueField>(f);
                Scroll(d, Dlg::SpinId(field), c.up);
                EXPECT_EQ(d.Text(c.edit), c.result);
                // The labelled text echoes the stepped value with the unit.
                EXPECT_EQ(d.Text(Dlg::LabelledId(field)), c.result + std::wstring(unit == 0 ? L" mm" : L"in"));
            }
            d.End(IDCANCEL);
        });
        dialog.DoModal();
    }
}

// Clicks the upper quarter of the spin twice and the lower quarter once, so the net change is one
// step up: 50.0 becomes 50.1.
TEST_F(NewAndEditDlgTest, SpinButtonClickedWithTheMouse)
{
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        d.SetText(IDC_WIDTH, L"50.0");
        RECT spin{};
        GetClientRect(d.Item(IDC_SPIN_WIDTH), &spin);
        const POINT upper{spin.right / 2, spin.bottom / 4};
        const POINT lower{spin.right / 2, spin.bottom * 3 / 4};
        for (POINT at : {upper, upper, lower}) {
            d.MouseDown(IDC_SPIN_WIDTH, at);
            d.MouseUp(IDC_SPIN_WIDTH, at);
        }
        EXPECT_EQ(d.Text(IDC_WIDTH), L"50.1");
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// For continuous media the bottom margin copies the top margin on typing and on stepping; for
// labels it keeps its own value.
TEST_F(NewAndEditDlgTest, TopMarginSetsTheBottomMarginOfContinuousMedia)
{
    for (int position : {kContinuous, kLabels}) {
        SCOPED_TRACE(position);
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, false);
        driver.Then([&](DialogDriver& d) {
            d.SelectCombo(IDC_MEDIA_TYPE, position);
            d.SetText(IDC_BOTTOM_MARGIN, L"1.0");
            d.SetText(IDC_TOP_MARGIN, L"2.5");
            const bool follows = position == kContinuous;
            EXPECT_EQ(d.Text(IDC_BOTTOM_MARGIN), follows ? L"2.5" : L"1.0");
            EXPECT_EQ(d.Text(IDC_BOTTOM_MARGIN_TEXT), follows ? L"2.5 mm" : L"1.0 mm");
            Scroll(d, IDC_SPIN_TOP_MARGIN, true);
            EXPECT_EQ(d.Text(IDC_TOP_MARGIN), L"2.6");
            EXPECT_EQ(d.Text(IDC_BOTTOM_MARGIN), follows ? L"2.6" : L"1.0");
            EXPECT_EQ(d.Text(IDC_BOTTOM_MARGIN_TEXT), follows ? L"2.6 mm" : L"1.0 mm");
            d.End(IDCANCEL);
        });
        dialog.DoModal();
    }
}

// Input past one decimal in millimetres is refused and the text stays as it was. Margins refuse a
// minus sign, while length B accepts one.
TEST_F(NewAndEditDlgTest, TypingIsFilteredAndEchoed)
{
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        d.SetText(IDC_WIDTH, L"12.3");
        EXPECT_EQ(d.Text(IDC_WIDTH_TEXT), L"12.3 mm");
        d.SetText(IDC_WIDTH, L"12.34");  // one decimal in millimetres
        EXPECT_EQ(d.Text(IDC_WIDTH), L"12.3");
        d.SetText(IDC_LEFT_MARGIN, L"-1.0");  // margins have no sign
        EXPECT_NE(d.Text(IDC_LEFT_MARGIN), L"-1.0");
        d.SelectCombo(IDC_MEDIA_TYPE, kMarks);
        d.SetText(IDC_LENGTH_B, L"-1.0");
        EXPECT_EQ(d.Text(IDC_LENGTH_B), L"-1.0");
        EXPECT_EQ(d.Text(IDC_LENGTH_B_TEXT), L"-1.0 mm");
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// The media picture follows the media type. The lengths picture follows the sign of length B, and
// marks use their own pair of bitmaps.
TEST_F(NewAndEditDlgTest, LengthBSignChoosesThePicture)
{
    const struct {
        int position;
        UINT media, positive, negative;
    } cases[] = {
        {kContinuous, IDB_TAPE, IDB_LENGTH_B, IDB_LENGTH_B_NEGATIVE},
        {kLabels, IDB_LABELS, IDB_LENGTH_B, IDB_LENGTH_B_NEGATIVE},
        {kMarks, IDB_MARKS, IDB_LENGTH_A, IDB_LENGTH_B_MARKS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, false);
        driver.Then([&](DialogDriver& d) {
            d.SelectCombo(IDC_MEDIA_TYPE, c.position);
            d.SetText(IDC_LENGTH_B, L"0.0");
            EXPECT_EQ(dialog.PictureBitmapId(IDC_PICTURE_MEDIA), c.media);
            EXPECT_EQ(dialog.PictureBitmapId(IDC_PICTURE_LENGTHS), c.positive);
            EXPECT_EQ(dialog.PictureBitmapId(IDC_PICTURE_HEAD), static_cast<UINT>(IDB_HEAD));
            d.SetText(IDC_LENGTH_B, L"-1.0");
            EXPECT_EQ(dialog.PictureBitmapId(IDC_PICTURE_MEDIA), c.media);
            EXPECT_EQ(dialog.PictureBitmapId(IDC_PICTURE_LENGTHS), c.negative);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
    }
}

// The picture is redrawn only when the sign taken from the integer part of length B changes. Going
// from 0.0 to -0.1 keeps the integer part 0, so there is no redraw, while going to -1.0 and back
// to -0.9 both redraw.
TEST_F(NewAndEditDlgTest, PictureIsDrawnAgainOnlyWhenLengthBChangesSign)
{
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        HWND window = d.Dialog();
        d.SelectCombo(IDC_MEDIA_TYPE, kMarks);
        d.SetText(IDC_LENGTH_B, L"0.0");
        // Stepping from 0.0 to -0.1 keeps the integer part 0.
        ValidateRect(window, nullptr);
        SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0),
                     reinterpret_cast<LPARAM>(d.Item(IDC_SPIN_LENGTH_B)));
        EXPECT_EQ(d.Text(IDC_LENGTH_B), L"-0.1");
        EXPECT_FALSE(Invalidated(window));
        // Typed: from 0.0 to -1.0.
        d.SetText(IDC_LENGTH_B, L"0.0");
        ValidateRect(window, nullptr);
        // Sets the text with a raw message so that only the dialog's own change handling runs
        // before the check.
        SendMessageW(d.Item(IDC_LENGTH_B), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-1.0"));
        EXPECT_TRUE(Invalidated(window));
        // Stepped: from -1.0 to -0.9, whose integer part is 0.
        d.Pump();
        ValidateRect(window, nullptr);
        SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1),
                     reinterpret_cast<LPARAM>(d.Item(IDC_SPIN_LENGTH_B)));
        EXPECT_EQ(d.Text(IDC_LENGTH_B), L"-0.9");
        EXPECT_TRUE(Invalidated(window));
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// Draws the pictures onto a memory bitmap filled with an unusual colour. For each bitmap, the
// colour of its top-left pixel is treated as transparent: those pixels must show the background
// and every other pixel must match exactly.
TEST_F(NewAndEditDlgTest, PicturesAreDrawnTransparentlyAtTheirFrames)
{
    constexpr COLORREF kBackground = RGB(1, 2, 3);
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        d.SelectCombo(IDC_MEDIA_TYPE, kMarks);
        d.SetText(IDC_LENGTH_B, L"-2.0");
        HWND window = d.Dialog();
        RECT client{};
        GetClientRect(window, &client);
        HDC screen = GetDC(window);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, client.right, client.bottom);
        ReleaseDC(window, screen);
        HGDIOBJ old = SelectObject(dc, canvas);
        HBRUSH brush = CreateSolidBrush(kBackground);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        dialog.DrawPictures(dc);

        for (int frame : {IDC_PICTURE_MEDIA, IDC_PICTURE_LENGTHS, IDC_PICTURE_HEAD}) {
            SCOPED_TRACE(frame);
            RECT place{};
            GetWindowRect(d.Item(frame), &place);
            POINT corner{place.left, place.top};
            ScreenToClient(window, &corner);
            HBITMAP picture = LoadBitmapW(m_library, MAKEINTRESOURCEW(dialog.PictureBitmapId(frame)));
            ASSERT_NE(picture, nullptr);
            BITMAP info{};
            GetObjectW(picture, sizeof info, &info);
            HDC source = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(source, picture);
            // The key colour is taken from pixel (0, 0) of each bitmap.
            const COLORREF transparent = GetPixel(source, 0, 0);
            int mismatches = 0, opaque = 0;
            for (int y = 0; y < info.bmHeight; ++y) {
                for (int x = 0; x < info.bmWidth; ++x) {
                    const COLORREF pixel = GetPixel(source, x, y);
                    opaque += pixel != transparent;
                    const COLORREF expected = pixel == transparent ? kBackground : pixel;
                    mismatches += GetPixel(dc, corner.x + x, corner.y + y) != expected;
                }
            }
            EXPECT_GT(opaque, 0);
            EXPECT_EQ(mismatches, 0);
            // On screen too, where the frame controls must not cover the picture.
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            HDC windowDc = GetDC(window);
            int shown = 0;
            for (int y = 0; y < info.bmHeight; ++y)
                for (int x = 0; x < info.bmWidth; ++x)
                    if (const COLORREF pixel = GetPixel(source, x, y); pixel != transparent)
                        shown += GetPixel(windowDc, corner.x + x, corner.y + y) == pixel;
            ReleaseDC(window, windowDc);
            EXPECT_EQ(shown, opaque);
            SelectObject(source, previous);
            DeleteDC(source);
            DeleteObject(picture);
        }
        SelectObject(dc, old);
        DeleteObject(canvas);
        DeleteDC(dc);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// On the first showing the dialog moves to the top-left corner of its parent's client area; after
// that, showing it again leaves it where it was moved.
TEST_F(NewAndEditDlgTest, FirstShowingMovesToTheParentsCorner)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_CAPTION | WS_VISIBLE, 130, 90, 500, 400, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    POINT corner{0, 0};
    ClientToScreen(parent, &corner);
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE, parent);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        RECT box{};
        GetWindowRect(d.Dialog(), &box);
        EXPECT_EQ(box.left, corner.x);
        EXPECT_EQ(box.top, corner.y);
        // Later showings leave the dialog where it is.
        SetWindowPos(d.Dialog(), nullptr, 10, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(d.Dialog(), SW_HIDE);
        ShowWindow(d.Dialog(), SW_SHOW);
        GetWindowRect(d.Dialog(), &box);
        EXPECT_EQ(box.left, 10);
        EXPECT_EQ(box.top, 20);
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    DestroyWindow(parent);
}

// Adds a new label paper. The caller's record becomes the new paper, and both the list text file
// and the .zkv and .bin files are written.
TEST_F(NewAndEditDlgTest, AddInstallsTheNewPaper)
{
    StartNewPaper();
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        d.SetText(IDC_PAPER_NAME, L"Label 50x30");
        d.SelectCombo(IDC_MEDIA_TYPE, kLabels);
        EnterValidLabel(d);
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(recorder.Boxes().empty());
    // The caller's record is the new paper.
    EXPECT_EQ(std::wstring(m_paper.szPaperName_mm), L"Label 50x30");
    EXPECT_EQ(m_paper.nPaperSize, 515);
    EXPECT_EQ(m_paper.nPaperWidthRes, 591);
    EXPECT_TRUE(m_paper.bUserDefined);
    EXPECT_EQ(dialog.PaperCount(), 4);
    // The installed files hold the list with the new paper at its end.
    const ZkvPaperList installed = ReadPaperList(Source(), true);
    EXPECT_EQ(NamesOf(installed.papers), (Names{L"Shelf", L"Box", L"Tag", L"Label 50x30"}));
    ASSERT_EQ(installed.papers.size(), 4u);
    const PaperRecord& added = installed.papers[3];
    EXPECT_EQ(added.nPaperSize, 515);
    EXPECT_EQ(added.nPaperWidth, 500);
    EXPECT_EQ(added.nPaperLengthRes, 354);
    // The pitch is the length in dots plus the gap: 354 + 35 = 389.
    EXPECT_EQ(added.lblPitchDot, 389);
    // The expected reserved text of a new label paper.
    EXPECT_EQ(added.reserved_12_, L"18,0,0,0,0,0,1,18,0,0,0,0");
    EXPECT_TRUE(added.bUserDefined);
    EXPECT_TRUE(FileExists(m_folder / (std::wstring(kOmit) + L"ad.zkv")));
    EXPECT_TRUE(FileExists(m_folder / L"zvt5787a.bin"));
}

// Editing under a new name adds a copy with the next free number, 515; its media ID text is that
// number. The original Shelf keeps its 1000 width (100.0 mm), and the copy has 600.
TEST_F(NewAndEditDlgTest, EditedPaperAddedUnderANewName)
{
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, true);
    driver.Then([&](DialogDriver& d) {
        d.SetText(IDC_PAPER_NAME, L"Shelf wide");
        d.SetText(IDC_WIDTH, L"60.0");
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(recorder.Boxes().empty());
    // A new number: 513 and 514 are taken.
    EXPECT_EQ(m_paper.nPaperSize, 515);
    EXPECT_EQ(m_paper.wTlqMediaID, L"515");
    const ZkvPaperList installed = ReadPaperList(Source(), true);
    EXPECT_EQ(NamesOf(installed.papers), (Names{L"Shelf", L"Box", L"Tag", L"Shelf wide"}));
    ASSERT_EQ(installed.papers.size(), 4u);
    EXPECT_EQ(installed.papers[0].nPaperWidth, 1000);
    EXPECT_EQ(installed.papers[3].nPaperWidth, 600);
}

// Renaming back to the paper's own name enables OK, but Add then refuses a second "Shelf" with the
// duplicate-name box and writes nothing. Overwrite replaces the paper in place, keeping its number
// 513 and the count of 3.
TEST_F(NewAndEditDlgTest, EditedPaperUnderItsOwnNameIsOverwrittenNotAdded)
{
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, true);
    driver.Then([&](DialogDriver& d) {
        d.SetText(IDC_PAPER_NAME, L"Shelf 2");
        d.SetText(IDC_PAPER_NAME, L"Shelf");
        d.SetText(IDC_WIDTH, L"60.0");
        ASSERT_TRUE(d.Enabled(IDOK));
        d.Click(IDOK);
        // Added, it would be a second "Shelf": refused, and the paper keeps its number.
        EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_DUPLICATE_NAME)}));
        EXPECT_EQ(m_paper.nPaperSize, 513);
        EXPECT_EQ(m_paper.wTlqMediaID, L"513");
        EXPECT_FALSE(FileExists(Source()));
        d.Click(IDC_OVERWRITE);
    });
    EXPECT_EQ(dialog.DoModal(), Dlg::kOverwritten);
    EXPECT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_EQ(m_paper.nPaperWidth, 600);
    EXPECT_EQ(dialog.PaperCount(), 3);
    const ZkvPaperList installed = ReadPaperList(Source(), true);
    EXPECT_EQ(NamesOf(installed.papers), (Names{L"Shelf", L"Box", L"Tag"}));
    ASSERT_EQ(installed.papers.size(), 3u);
    EXPECT_EQ(installed.papers[0].nPaperWidth, 600);
    EXPECT_EQ(installed.papers[0].nPaperSize, 513);
}

// Setting KRW77HPC_FAIL makes the install fail: an error box appears, the dialog stays open, no
// source file is written and the count is unchanged. A second click with the switch cleared
// succeeds, and InstallFailed still reports the earlier failure afterwards.
TEST_F(NewAndEditDlgTest, FailedInstallIsReportedAndTheDialogStaysOpenToTryAgain)
{
    const struct {
        bool editing;
        int button;
        INT_PTR result;
        Names installed;
    } cases[] = {
        {false, IDOK, IDOK, {L"Shelf", L"Box", L"Tag", L"New paper"}},
        {true, IDC_OVERWRITE, Dlg::kOverwritten, {L"New paper", L"Box", L"Tag"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        StartNewPaper();
        DeleteFileW(Source().c_str());
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", L"1");
        MessageBoxRecorder recorder;
        DialogDriver driver;
        Dlg dialog(m_paper, FALSE);
        Prepare(dialog, c.editing);
        driver.Then([&](DialogDriver& d) {
            d.Click(c.button);
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_INSTALL_FAILED)}));
            EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            EXPECT_FALSE(FileExists(Source()));
            EXPECT_EQ(dialog.PaperCount(), 3);
            SetEnvironmentVariableW(L"KRW77HPC_FAIL", nullptr);
            d.Click(c.button);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_TRUE(dialog.InstallFailed());
        EXPECT_EQ(recorder.Boxes().size(), 1u);
        // The failed try left nothing in the list that the second one installed.
        EXPECT_EQ(dialog.PaperCount(), static_cast<int32_t>(c.installed.size()));
        EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), c.installed);
    }
}

// With 48 mm printable, each rule is broken in turn on a valid label, and each must give exactly
// one error box with its own message. Nothing is installed and the count stays 3.
TEST_F(NewAndEditDlgTest, EachBrokenRuleKeepsTheDialogOpenWithItsMessage)
{
    m_model.nMaxAreaWidth_mm_100 = 4800;  // 48 mm of the width may be printed
    StartNewPaper();
    const struct {
        const wchar_t* name;
        int position;
        std::vector<std::pair<int, const wchar_t*>> texts;  // changes to a valid label
        std::wstring names;
        const wchar_t* range;  // empty: no range
    } cases[] = {
        {L"", kLabels, {}, L"Paper name", L""},
        {L"Tag", kLabels, {}, L"", L""},
        {L"X", kLabels, {{IDC_WIDTH, L"110.0"}}, L"Width", L"5.0 mm - 104.0 mm"},
        {L"X", kLabels, {{IDC_LENGTH, L"4.0"}}, L"Length", L"5.0 mm - 1000.0 mm"},
        {L"X", kLabels, {{IDC_GAP, L"1.0"}}, L"Gap", L"2.0 mm - 1000.0 mm"},
        {L"X", kLabels, {{IDC_LENGTH, L"5.0"}, {IDC_GAP, L"2.0"}}, L"Length", L"6.0 mm - 1000.0 mm"},
        {L"X", kMarks, {{IDC_LENGTH_A, L"31.0"}}, L"Length A", L"2.0 mm - 30.0 mm"},
        {L"X", kMarks, {{IDC_LENGTH_B, L"-31.0"}}, L"Length B", L"-30.0 mm - 30.0 mm"},
        {L"X", kLabels, {{IDC_LEFT_MARGIN, L"0.5"}, {IDC_RIGHT_MARGIN, L"1.0"}}, L"Right margin + Left margin",
         L"2.0 mm - 49.8 mm"},
        {L"X", kLabels, {{IDC_RIGHT_MARGIN, L"0.8"}}, L"Right margin", L"1.0 mm - 49.8 mm"},
        {L"X", kLabels, {{IDC_LEFT_MARGIN, L"0.8"}}, L"Left margin", L"1.0 mm - 49.8 mm"},
        {L"X", kLabels, {{IDC_WIDTH, L"40.0"}, {IDC_LEFT_MARGIN, L"20.0"}, {IDC_RIGHT_MARGIN, L"20.0"}},
         L"Right margin + Left margin", L"0.0 mm - 39.8 mm"},
        {L"X", kLabels, {{IDC_TOP_MARGIN, L"15.0"}, {IDC_BOTTOM_MARGIN, L"15.0"}}, L"Bottom margin + Top margin",
         L"0.0 mm - 29.8 mm"},
        {L"X", kContinuous, {{IDC_TOP_MARGIN, L"64.0"}}, L"Bottom margin + Top margin", L"0.0 mm - 127.0 mm"},
    };
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, false);
    driver.Then([&](DialogDriver& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(Narrow(c.names) + " " + Narrow(c.range));
            d.SetText(IDC_PAPER_NAME, c.name);
            d.SelectCombo(IDC_MEDIA_TYPE, c.position);
            EnterValidLabel(d);
            for (const auto& [id, text] : c.texts)
                d.SetText(id, text);
            recorder.Clear();
            d.Click(IDOK);
            // No field names means the duplicate-name message. Otherwise the out-of-range message,
            // with the range line only when a range is given.
            std::wstring expected = Str(IDS_DUPLICATE_NAME);
            if (!c.names.empty())
                expected = *c.range ? OutOfRange(c.names, c.range)
                                    : FormatWithTexts(Str(IDS_OUT_OF_RANGE), {c.names});
            EXPECT_EQ(recorder.Texts(), Names{expected});
            for (const RecordedMessageBox& box : recorder.Boxes())
                EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        }
        d.End(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.PaperCount(), 3);
    EXPECT_FALSE(FileExists(Source()));
}

// Advanced opens a second modal dialog. The paper already holds the marks code when that dialog
// runs, so the selection is written to the paper before the dialog opens.
TEST_F(NewAndEditDlgTest, AdvancedButtonOpensTheAdvancedDialogOnThePaper)
{
    MessageBoxRecorder recorder;
    DialogDriver driver;
    Dlg dialog(m_paper, FALSE);
    Prepare(dialog, true);
    int16_t typeSeen = 0;
    driver.Then([&](DialogDriver& d) {
        d.SelectCombo(IDC_MEDIA_TYPE, kMarks);
        d.Click(IDC_ADVANCED);
        d.End(IDCANCEL);
    });
    driver.Then([&](DialogDriver& d) {
        typeSeen = m_paper.nType;
        EXPECT_NE(d.Item(IDC_ADJUST_OTHER_1), nullptr);  // the advanced template
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(driver.DialogsRun(), 2);
    EXPECT_EQ(typeSeen, 0x4c);
}

// The measuring template is used only when the calibration flag passed to the constructor equals
// 1. Its measure button is owner-drawn only when the width-sensor flag is also 1.
TEST_F(NewAndEditDlgTest, MeasurementButtonNeedsBothModelFlags)
{
    const struct {
        int32_t calibration, widthSensor;
        UINT templateId;
        bool button, split;
    } cases[] = {
        {1, 1, IDD_NEW_AND_EDIT_MEASURE, true, true},
        {1, 0, IDD_NEW_AND_EDIT_MEASURE, true, false},
        {0, 0, IDD_NEW_AND_EDIT, false, false},
        {2, 0, IDD_NEW_AND_EDIT, false, false},  // only a flag of 1 chooses the measuring template
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.calibration * 10 + c.widthSensor);
        m_model.bCalibration = c.calibration;
        m_model.bWidthSensor = c.widthSensor;
        DialogDriver driver;
        Dlg dialog(m_paper, m_model.bCalibration);
        Prepare(dialog, true);
        EXPECT_EQ(dialog.GetTemplateId(), c.templateId);
        driver.Then([&](DialogDriver& d) {
            HWND button = d.Item(IDC_MEASURE);
            EXPECT_EQ(button != nullptr, c.button);
            if (button) {
                const bool ownerDrawn = (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW;
                EXPECT_EQ(ownerDrawn, c.split);
            }
            d.End(IDCANCEL);
        });
        dialog.DoModal();
    }
}
