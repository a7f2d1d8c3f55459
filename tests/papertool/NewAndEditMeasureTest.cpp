/*
 * Tests the new-and-edit paper dialog's measuring: the text of its calibration and width reports,
 * the width-limit heading, the copying of measured values into its edits, and the full measuring
 * commands run against a simulated printer. NewAndEditMeasureTest builds each dialog from one
 * model record and one paper record, and DialogDriver scripts run the dialogs in the order they
 * open. MeasureCommandTest adds spooler printers, a script file the simulated printer reads, and
 * an import hook on PostMessageW. The hook holds back the worker's done message until the progress
 * dialog's script has read its text. The last test hooks DialogBoxParamW so the progress dialog
 * fails to open, which must count as a failed measurement.
 */
#include "NewAndEditDlg.h"

#include "DialogDriver.h"
#include "ImportHook.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "PrinterScripts.h"
#include "ProgressDlg.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "WindowPicture.h"
#include "ValueHelpers.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace papertool_test;
using Field = CNewAndEditDlg::ValueField;
using Lines = CNewAndEditDlg::ReportLines;

// Field 6 is 1 (not media 0x4c); fields 9 and 10 hold +1 and -1.
constexpr wchar_t kReserved[] = L"1,0,3,4,5,6,1,7,8,1,-1,11";

// Builds calibration strings with only the given slots set; the map gives the slots in ascending
// order, though the order does not matter because each slot is assigned by index.
CalibrationStrings SlotsOf(const std::map<int, std::wstring>& filled)
{
    CalibrationStrings slots;
    for (const auto& [slot, text] : filled)
        slots.slots[slot] = text;
    return slots;
}

// Every slot a calibration fills, each with a different value so that a mix-up shows.
CalibrationStrings FullSlots(const wchar_t* code)
{
    // Slot 0 is the media code; the tests below expect slot 1 as width, 2 as length, 3 right
    // margin, 4 left margin, 5 top margin, 6 bottom margin, 7 gap, 8 mark length, and 14 and 15 as
    // the two sensor adjustments written to reserved fields 9 and 10.
    return SlotsOf({{0, code},
                    {1, L"53.8"},
                    {2, L"12.7"},
                    {3, L"1.3"},
                    {4, L"1.4"},
                    {5, L"1.7"},
                    {6, L"2.5"},
                    {7, L"72.0"},
                    {8, L"33.9"},
                    {14, L"-3"},
                    {15, L"5"}});
}

// The gate that holds a measurement worker's end until the progress dialog's script runs, so the
// dialog cannot end before its script has started.
HANDLE g_workerGate = nullptr;
// The thread that runs the dialogs; only posts from other threads are held at the gate, so the
// dialog's own kWorkerDone posts never block.
DWORD g_uiThread = 0;

// Stands in for PostMessageW in the hooked module: a kWorkerDone posted from a worker thread waits
// for the gate first, and every message is then passed on unchanged.
BOOL WINAPI GatedPostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Looked up once through GetProcAddress so the call reaches user32's export and not the hooked
    // import, which would lead back here.
    static const auto real = reinterpret_cast<decltype(&PostMessageW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "PostMessageW")));
    // The 10-second timeout lets a worker go on if a failing script never opens the gate, so a
    // broken test fails rather than hangs.
    if (message == CProgressDlg::kWorkerDone && GetCurrentThreadId() != g_uiThread && g_workerGate)
        WaitForSingleObject(g_workerGate, 10000);
    return real(hwnd, message, wParam, lParam);
}

class NewAndEditMeasureTest : public ToolResourcesTest {
protected:
    NewAndEditMeasureTest() : ToolResourcesTest(L"Measure test") {}
    // A calibrating model with a width sensor at 300 dots; each measuring test changes only what
    // it needs from here.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        m_model = TestModel(L"Measure test driver");
        m_model.bCalibration = 1;
        m_model.bWidthSensor = 1;
        m_model.nResolution = 300;
        m_model.nMaxWidth_mm_100 = 11000;
        m_model.nMinWidth_mm_100 = 1000;
        m_model.nMinLength_mm_100 = 500;
        m_paper = Paper(L"Measured", user, 513, 0x4b);
        // kReserved has 1 in field 6 and +1 and -1 in fields 9 and 10, so every change the
        // calibration makes to these fields shows in the string.
        m_paper.reserved_12_ = kReserved;
    }
    // Unit 0 gives millimetres and 1 inches, as the expected texts show; the dialog is built from
    // m_paper and m_model as they stand, so a test must set them before calling this.
    std::unique_ptr<CNewAndEditDlg> Dialog(int32_t unit, wchar_t separator)
    {
        auto dialog = std::make_unique<CNewAndEditDlg>(m_paper, m_model.bCalibration);
        dialog->SetUnit(unit);
        dialog->SetDecimalSeparator(separator);
        dialog->SetModelRecord(m_version, m_model);
        dialog->SetPaperList({m_paper}, 1);
        dialog->SetEditingExisting(TRUE);
        dialog->SetPrinterName(m_printer);
        return dialog;
    }
    // One report line as the result dialog shows it.
    std::wstring Line(UINT id, const std::wstring& value, const std::wstring& unit = L"") const
    {
        // Id text, tab, value and unit, ended by CRLF; the millimetre unit passed in has a leading
        // space and the inch unit has none.
        return Str(id) + L"\t" + value + unit + L"\r\n";
    }

    ModelRecord m_model;
    ZkvVersionInfo m_version{L"1.00", L"1.00", L"test.zkv"};
    PaperRecord m_paper;
    std::wstring m_printer = L"No printer";
};

// The edit texts of every value field, by field.
std::vector<std::wstring> EditTexts(DialogDriver& d)
{
    // Indexed by field value, so a test can copy this vector and overwrite only the fields it
    // expects to change.
    std::vector<std::wstring> texts;
    for (int f = 0; f < CNewAndEditDlg::kValueCount; ++f)
        texts.push_back(d.Text(CNewAndEditDlg::EditId(static_cast<Field>(f))));
    return texts;
}
}  // namespace

// Which lines a calibration reports depends on the code in slot 0 and on the model's width sensor:
// width and side margins only with the sensor, length for codes 75 and 76, gap only for 75, mark
// length only for 76, and any other code gives no lines.
TEST_F(NewAndEditMeasureTest, ReportLinesFollowTheMediaCodeAndTheWidthSensor)
{
    const struct {
        const wchar_t* code;
        bool widthSensor;
        Lines expected;
    } cases[] = {
        {L"74", true,
         {{IDS_REPORT_MEDIA, Str(IDS_MEDIA_CONTINUOUS)},
          {IDS_REPORT_WIDTH, L"53.8"},
          {IDS_REPORT_LEFT_MARGIN, L"1.4"},
          {IDS_REPORT_RIGHT_MARGIN, L"1.3"},
          {IDS_REPORT_BOTTOM_MARGIN, L"2.5"},
          {IDS_REPORT_TOP_MARGIN, L"1.7"}}},
        {L"74", false,
         {{IDS_REPORT_MEDIA, Str(IDS_MEDIA_CONTINUOUS)},
          {IDS_REPORT_BOTTOM_MARGIN, L"2.5"},
          {IDS_REPORT_TOP_MARGIN, L"1.7"}}},
        {L"75", true,
         {{IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)},
          {IDS_REPORT_WIDTH, L"53.8"},
          {IDS_REPORT_LENGTH, L"12.7"},
          {IDS_REPORT_GAP, L"72.0"},
          {IDS_REPORT_LEFT_MARGIN, L"1.4"},
          {IDS_REPORT_RIGHT_MARGIN, L"1.3"},
          {IDS_REPORT_BOTTOM_MARGIN, L"2.5"},
          {IDS_REPORT_TOP_MARGIN, L"1.7"},
          {IDS_REPORT_ADJUST_LABELS, L""},
          {IDS_REPORT_SENSOR_LABELS, L"-3"}}},
        {L"75", false,
         {{IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)},
          {IDS_REPORT_LENGTH, L"12.7"},
          {IDS_REPORT_GAP, L"72.0"},
          {IDS_REPORT_BOTTOM_MARGIN, L"2.5"},
          {IDS_REPORT_TOP_MARGIN, L"1.7"},
          {IDS_REPORT_ADJUST_LABELS, L""},
          {IDS_REPORT_SENSOR_LABELS, L"-3"}}},
        {L"76", true,
         {{IDS_REPORT_MEDIA, Str(IDS_MEDIA_MARKS)},
          {IDS_REPORT_WIDTH, L"53.8"},
          {IDS_REPORT_LENGTH, L"12.7"},
          {IDS_REPORT_MARK_LENGTH, L"33.9"},
          {IDS_REPORT_LEFT_MARGIN, L"1.4"},
          {IDS_REPORT_RIGHT_MARGIN, L"1.3"},
          {IDS_REPORT_BOTTOM_MARGIN, L"2.5"},
          {IDS_REPORT_TOP_MARGIN, L"1.7"},
          {IDS_REPORT_ADJUST_MARKS, L""},
          {IDS_REPORT_SENSOR_MARKS, L"-3"}}},
        {L"", true, {}},
        {L"77", true, {}},
        {L"0", true, {}},
    };
    // The sensor flag is set before Dialog() because the dialog reads it from the model record
    // when it is built.
    for (const auto& c : cases) {
        // Names the case in any failure message, since one loop checks all eight.
        SCOPED_TRACE(testing::Message() << c.code << (c.widthSensor ? " with" : " without") << " width sensor");
        m_model.bWidthSensor = c.widthSensor;
        const auto dialog = Dialog(0, L'.');
        // The left margin line takes slot 4 (1.4) and the right one slot 3 (1.3); the distinct
        // values in FullSlots show any swap.
        EXPECT_EQ(dialog->BuildCalibrationLines(FullSlots(c.code)), c.expected);
    }
}

TEST_F(NewAndEditMeasureTest, CalibrationReportCarriesTheUnitAndTheSeparator)
{
    // Media 0x4b: the empty gap shows as a line with the unit only.
    CalibrationStrings slots = FullSlots(L"75");
    // Clearing slot 7 gives an empty gap; it still gets its line, with the unit after the tab and
    // no value.
    slots.slots[7].clear();
    // The millimetre unit carries its own leading space; the inch text follows the number
    // directly.
    const std::wstring mm = L" " + Str(IDS_UNIT_MM);
    const std::wstring in = Str(IDS_UNIT_INCH);
    const struct {
        int32_t unit;
        wchar_t separator;
        std::wstring expected;
    } cases[] = {
        {0, L'.',
         Line(IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)) + Line(IDS_REPORT_WIDTH, L"53.8", mm) +
             Line(IDS_REPORT_LENGTH, L"12.7", mm) + Line(IDS_REPORT_GAP, L"", mm) +
             Line(IDS_REPORT_LEFT_MARGIN, L"1.4", mm) + Line(IDS_REPORT_RIGHT_MARGIN, L"1.3", mm) +
             Line(IDS_REPORT_BOTTOM_MARGIN, L"2.5", mm) + Line(IDS_REPORT_TOP_MARGIN, L"1.7", mm) +
             Str(IDS_REPORT_ADJUST_LABELS) + L"\r\n" + Line(IDS_REPORT_SENSOR_LABELS, L"-3")},
        {1, L',',
         Line(IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)) + Line(IDS_REPORT_WIDTH, L"53,8", in) +
             Line(IDS_REPORT_LENGTH, L"12,7", in) + Line(IDS_REPORT_GAP, L"", in) +
             Line(IDS_REPORT_LEFT_MARGIN, L"1,4", in) + Line(IDS_REPORT_RIGHT_MARGIN, L"1,3", in) +
             Line(IDS_REPORT_BOTTOM_MARGIN, L"2,5", in) + Line(IDS_REPORT_TOP_MARGIN, L"1,7", in) +
             Str(IDS_REPORT_ADJUST_LABELS) + L"\r\n" + Line(IDS_REPORT_SENSOR_LABELS, L"-3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const auto dialog = Dialog(c.unit, c.separator);
        EXPECT_EQ(dialog->ComposeCalibrationReport(slots), c.expected);
    }

    // Media with black marks: its own heading line and sensor line, no unit for the sensor value.
    const auto dialog = Dialog(0, L'.');
    const std::wstring marks = dialog->ComposeCalibrationReport(FullSlots(L"76"));
    EXPECT_NE(marks.find(Line(IDS_REPORT_MARK_LENGTH, L"33.9", mm)), std::wstring::npos);
    EXPECT_NE(marks.find(L"\r\n" + Str(IDS_REPORT_ADJUST_MARKS) + L"\r\n" + Line(IDS_REPORT_SENSOR_MARKS, L"-3")),
              std::wstring::npos);
    // An empty media code gives an empty report, not a heading alone.
    EXPECT_EQ(dialog->ComposeCalibrationReport(FullSlots(L"")), L"");
}

// The width and margin are passed as ready texts and appear verbatim; the one margin fills both
// the left and right lines.
TEST_F(NewAndEditMeasureTest, WidthReportHasTheWidthAndBothSideMargins)
{
    const struct {
        int32_t unit;
        const wchar_t *width, *margin;
        std::wstring unitText;
    } cases[] = {
        {0, L"102.0", L"1.5", L" " + Str(IDS_UNIT_MM)},
        {1, L"4,02", L"0,06", Str(IDS_UNIT_INCH)},
    };
    for (const auto& c : cases) {
        const auto dialog = Dialog(c.unit, L',');
        EXPECT_EQ(dialog->ComposeWidthReport(c.width, c.margin),
                  Line(IDS_REPORT_WIDTH, c.width, c.unitText) + Line(IDS_REPORT_LEFT_MARGIN, c.margin, c.unitText) +
                      Line(IDS_REPORT_RIGHT_MARGIN, c.margin, c.unitText));
    }
}

// A warning is added when the width is over the head limit, given as 101.6 mm or 4.00 inches:
// 101.7 warns, 101.6 does not, and an empty width never warns.
TEST_F(NewAndEditMeasureTest, HeadingWarnsOfMediaWiderThanTheHead)
{
    const std::wstring mmLimit = L"101.6 " + Str(IDS_UNIT_MM);
    const std::wstring mmLimitComma = L"101,6 " + Str(IDS_UNIT_MM);
    const std::wstring inLimit = L"4.00" + Str(IDS_UNIT_INCH);
    const std::wstring inLimitComma = L"4,00" + Str(IDS_UNIT_INCH);
    const struct {
        int32_t unit;
        wchar_t separator;
        const wchar_t* width;
        const std::wstring* limit;  // null: no warning
    } cases[] = {
        {0, L'.', L"102.0", &mmLimit},
        {0, L'.', L"101.6", nullptr},
        {0, L'.', L"101.7", &mmLimit},
        {0, L'.', L"", nullptr},
        {0, L'.', L"53.8", nullptr},
        {1, L'.', L"4.02", &inLimit},
        {1, L'.', L"4.00", nullptr},
        // The width measurement gives the width with the user's separator, a calibration with ".".
        {0, L',', L"101,7", &mmLimitComma},
        {0, L',', L"101,6", nullptr},
        {0, L',', L"102.0", &mmLimitComma},
        {1, L',', L"4,01", &inLimitComma},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << char(c.separator) << " " << c.width);
        const auto dialog = Dialog(c.unit, c.separator);
        // Without a warning the heading is IDS_MEASURED alone, with no trailing CRLF.
        const std::wstring expected =
            Str(IDS_MEASURED) + (c.limit ? L"\r\n" + FormatWithTexts(Str(IDS_WIDTH_OVER_LIMIT), {*c.limit}) : L"");
        EXPECT_EQ(dialog->FormatMeasuredWidth(c.width), expected);
    }
}

// Applying a calibration writes only the values its report would show, sets the media type from
// the code and writes slots 14 and 15 into reserved fields 9 and 10.
TEST_F(NewAndEditMeasureTest, ApplyingACalibrationFillsTheReportedValuesOnly)
{
    const std::wstring mm = L" " + Str(IDS_UNIT_MM);
    const std::wstring in = Str(IDS_UNIT_INCH);
    const struct {
        const char* name;
        int32_t unit;
        wchar_t separator;
        CalibrationStrings slots;
        // Each changed edit also sets its labelled text to the value plus unitText.
        std::map<Field, std::wstring> edits;  // the changed edits; the others keep their texts
        const wchar_t* unitText;
        // The media type expected in the dialog and in the paper record after applying.
        int16_t type;
        const wchar_t* reserved;
        bool widthSensor = true;
    } cases[] = {
        {"labels",
         0,
         L'.',
         SlotsOf({{0, L"75"}, {1, L"53.8"}, {2, L"12.7"}, {3, L"1.3"}, {4, L"1.4"}, {5, L"1.7"}, {6, L"2.5"},
                  {7, L"72.0"}, {14, L"-3"}, {15, L"2"}}),
         {{CNewAndEditDlg::kWidth, L"53.8"},
          {CNewAndEditDlg::kLength, L"12.7"},
          {CNewAndEditDlg::kMarginRight, L"1.3"},
          {CNewAndEditDlg::kMarginLeft, L"1.4"},
          {CNewAndEditDlg::kMarginTop, L"1.7"},
          {CNewAndEditDlg::kMarginBottom, L"2.5"},
          {CNewAndEditDlg::kGap, L"72.0"}},
         mm.c_str(),
         0x4b,
         L"1,0,3,4,5,6,1,7,8,-3,2,11"},
        {"marks in inches",
         1,
         L',',
         SlotsOf({{0, L"76"}, {1, L"2.12"}, {2, L"0.50"}, {8, L"1.33"}, {14, L"4"}}),
         {{CNewAndEditDlg::kWidth, L"2,12"}, {CNewAndEditDlg::kLength, L"0,50"}, {CNewAndEditDlg::kLengthA, L"1,33"}},
         in.c_str(),
         0x4c,
         L"1,0,3,4,5,6,1,7,8,4,-1,11"},
        {"only the second adjustment", 0, L'.', SlotsOf({{0, L"74"}, {15, L"-2"}}), {}, mm.c_str(), 0x4a,
         L"1,0,3,4,5,6,1,7,8,1,-2,11"},
        {"nothing reported", 0, L'.', CalibrationStrings{}, {}, mm.c_str(), 0x4b, kReserved},
        // The report of continuous media has no length, gap or length A line: none is applied.
        {"continuous media", 0, L'.', FullSlots(L"74"),
         {{CNewAndEditDlg::kWidth, L"53.8"},
          {CNewAndEditDlg::kMarginRight, L"1.3"},
          {CNewAndEditDlg::kMarginLeft, L"1.4"},
          {CNewAndEditDlg::kMarginTop, L"1.7"},
          {CNewAndEditDlg::kMarginBottom, L"2.5"}},
         mm.c_str(), 0x4a, L"1,0,3,4,5,6,1,7,8,-3,5,11"},
        // Without a width sensor the report leaves out the width and the side margins, and so
        // does the applying, whatever the printer marked valid.
        {"labels without width sensor", 0, L'.', FullSlots(L"75"),
         {{CNewAndEditDlg::kLength, L"12.7"},
          {CNewAndEditDlg::kMarginTop, L"1.7"},
          {CNewAndEditDlg::kMarginBottom, L"2.5"},
          {CNewAndEditDlg::kGap, L"72.0"}},
         mm.c_str(), 0x4b, L"1,0,3,4,5,6,1,7,8,-3,5,11", false},
        {"marks without width sensor", 1, L',', FullSlots(L"76"),
         {{CNewAndEditDlg::kLength, L"12,7"},
          {CNewAndEditDlg::kMarginTop, L"1,7"},
          {CNewAndEditDlg::kMarginBottom, L"2,5"},
          {CNewAndEditDlg::kLengthA, L"33,9"}},
         in.c_str(), 0x4c, L"1,0,3,4,5,6,1,7,8,-3,5,11", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_model.bWidthSensor = c.widthSensor;
        // The paper record is rebuilt each case because the dialog writes the applied type and
        // reserved fields back to it.
        m_paper = Paper(L"Measured", user, 513, 0x4b);
        m_paper.reserved_12_ = kReserved;
        DialogDriver driver;
        const auto dialog = Dialog(c.unit, c.separator);
        driver.Then([&](DialogDriver& d) {
            std::vector<std::wstring> expected = EditTexts(d);
            for (const auto& [field, text] : c.edits)
                expected[field] = text;
            // Called while the dialog is open so its edits exist; the expected texts are read
            // first, from the untouched dialog.
            dialog->ApplyCalibrationValues(c.slots);
            EXPECT_EQ(EditTexts(d), expected);
            for (const auto& [field, text] : c.edits)
                EXPECT_EQ(d.Text(CNewAndEditDlg::LabelledId(field)), text + c.unitText);
            // The gap edit is enabled only for type 0x4b and the length A edit only for type 0x4c,
            // as these two checks require.
            EXPECT_EQ(d.Enabled(IDC_GAP), c.type == 0x4b);
            EXPECT_EQ(d.Enabled(IDC_LENGTH_A), c.type == 0x4c);
            EXPECT_EQ(dialog->SelectedMediaCode(), c.type);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        // The applied type and reserved fields stay in the paper record even though the dialog
        // ends with IDCANCEL.
        EXPECT_EQ(m_paper.nType, c.type);
        EXPECT_EQ(m_paper.reserved_12_, c.reserved);
    }
}

// Applying a measured width sets the width and both side margins from the two texts and leaves the
// media type and reserved fields alone.
TEST_F(NewAndEditMeasureTest, ApplyingAWidthSetsTheWidthAndBothSideMargins)
{
    DialogDriver driver;
    const auto dialog = Dialog(1, L',');
    driver.Then([&](DialogDriver& d) {
        std::vector<std::wstring> expected = EditTexts(d);
        expected[CNewAndEditDlg::kWidth] = L"4,02";
        expected[CNewAndEditDlg::kMarginLeft] = L"0,06";
        expected[CNewAndEditDlg::kMarginRight] = L"0,06";
        dialog->ApplyMeasuredWidth(L"4,02", L"0,06");
        EXPECT_EQ(EditTexts(d), expected);
        EXPECT_EQ(d.Text(IDC_WIDTH_TEXT), L"4,02" + Str(IDS_UNIT_INCH));
        EXPECT_EQ(d.Text(IDC_LEFT_MARGIN_TEXT), L"0,06" + Str(IDS_UNIT_INCH));
        EXPECT_EQ(d.Text(IDC_RIGHT_MARGIN_TEXT), L"0,06" + Str(IDS_UNIT_INCH));
        d.End(IDCANCEL);
    });
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
    EXPECT_EQ(m_paper.nType, 0x4b);
    EXPECT_EQ(m_paper.reserved_12_, kReserved);
}

namespace {
// Labels 600 dots wide (50.8 mm), lengths 100 + 20 + 30 dots of 1000, sensor values -3 and 5.
std::vector<std::string> LabelCalibrationScript()
{
    // Builds the printer's answer to a calibration; the report expects 53.8 mm width, 12.7 length,
    // 72.0 gap, 1.5 side margins and sensor values -3 and 5.
    MediaRecord record;
    record.Set(8, 600).Set(10, 100).Set(115, 20).Set(122, 30).Set(111, 1000);
    record.values[121] = 1;
    // The negative sensor value is stored as its two's-complement byte; validity flags mark values
    // 124 and 125 as reported.
    record.values[124] = static_cast<uint8_t>(-3);
    record.validity[124] = 1;
    record.values[125] = 5;
    record.validity[125] = 1;
    return CalibrationScript(record);
}

// The new and edit dialog measuring through printers of the simulated printer.
class MeasureCommandTest : public NewAndEditMeasureTest {
protected:
    void SetUp() override
    {
        // The name suffix is the process id, so spooler printers of test processes running at the
        // same time do not clash.
        NewAndEditMeasureTest::SetUp();
        const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
        m_spooler = std::make_unique<SpoolerPrinters>(L"Measure command driver " + suffix);
        ASSERT_TRUE(m_spooler->Ok());
        m_usb = L"Measure USB " + suffix;
        m_parallel = L"Measure LPT " + suffix;
        // One printer on a USB port and one on a parallel port; the failure tests use the parallel
        // one to get IDS_PORT_NOT_SUPPORTED.
        ASSERT_TRUE(m_spooler->Add(m_usb, L"USB001"));
        ASSERT_TRUE(m_spooler->Add(m_parallel, L"LPT1:"));
        // Points the simulated printer at the script file in this test's temp folder, which
        // Script() writes.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_SCRIPT", (m_folder / L"script.txt").c_str());
        // Set before the hook is installed so GatedPostMessageW never compares against a stale
        // thread id.
        g_uiThread = GetCurrentThreadId();
        // Manual-reset and closed: once set it stays open, so WaitForMeasurement must reset it
        // before each measurement.
        g_workerGate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_gate = std::make_unique<ImportHook>(GetModuleHandleW(nullptr), "user32.dll", "PostMessageW",
                                              reinterpret_cast<void*>(&GatedPostMessageW));
        ASSERT_TRUE(m_gate->Installed());
    }
    void TearDown() override
    {
        // The hook goes first so no post can reach the gate while its handle is being closed.
        m_gate.reset();
        CloseHandle(g_workerGate);
        g_workerGate = nullptr;
        // Both variables are cleared so a later test never reads this test's script or failing
        // command.
        for (const wchar_t* name : {L"LABELSUITE_PRINTER_SCRIPT", L"LABELSUITE_PRINTER_FAIL"})
            SetEnvironmentVariableW(name, nullptr);
        m_spooler.reset();
        NewAndEditMeasureTest::TearDown();
    }
    // Writes the lines with CRLF endings and sets or, with null, clears the failing command for
    // the simulated printer.
    void Script(const std::vector<std::string>& lines, const wchar_t* fail = nullptr)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        WriteText(m_folder / L"script.txt", text);
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", fail);
    }
    // The progress dialog's script: shows the measuring text, lets the worker finish and waits
    // for the dialog to end.
    DialogDriver::Script WaitForMeasurement()
    {
        // Closed again at once, when the script is made, so the worker of this measurement waits
        // until the script below has run.
        ResetEvent(g_workerGate);
        return [this](DialogDriver& d) {
            // Read while the worker is held, so the dialog is certain to be showing its measuring
            // text.
            EXPECT_EQ(d.Text(IDC_PROGRESS_TEXT), Str(IDS_MEASURING));
            HWND progress = d.Dialog();
            SetEvent(g_workerGate);
            // Opening the gate lets the done message through; the script then pumps messages until
            // the progress dialog hides, or gives up after 10 seconds.
            EXPECT_TRUE(d.PumpUntil([progress] { return !IsWindowVisible(progress); }, 10000));
        };
    }
    // The edit texts before and after one measuring command, and how many dialogs ran: this one,
    // the progress dialog and, given its script, the result dialog.
    struct Measurement {
        std::vector<std::wstring> before;
        std::vector<std::wstring> after;
        int dialogsRun = 0;
    };
    // The driver runs scripts in the order dialogs open: this one's, then the progress dialog's,
    // then the result dialog's if given.
    Measurement Measure(UINT command, int32_t unit, wchar_t separator, DialogDriver::Script result = nullptr)
    {
        Measurement m;
        DialogDriver driver;
        const auto dialog = Dialog(unit, separator);
        driver.Then([&](DialogDriver& d) {
            m.before = EditTexts(d);
            d.Then(WaitForMeasurement());
            if (result)
                d.Then(std::move(result));
            // The progress and result dialogs run inside this command, so when it returns the
            // measurement has ended and its values, if applied, are in the edits.
            d.Command(command);
            m.after = EditTexts(d);
            if (m_picture)
                SavePictureIfAsked(d.Dialog(), m_picture);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        m.dialogsRun = driver.DialogsRun();
        return m;
    }

    // The file name of a picture of the new and edit dialog after the measurement, or null.
    const wchar_t* m_picture = nullptr;
    TempFolder m_folder;
    std::unique_ptr<SpoolerPrinters> m_spooler;
    std::unique_ptr<ImportHook> m_gate;
    std::wstring m_usb;
    std::wstring m_parallel;
};
}  // namespace

// Both the menu command and the button start the calibration; the result dialog shows the report,
// and only its apply button changes the edits and the paper record.
TEST_F(MeasureCommandTest, CalibrationShowsItsResultAndAppliesItWhenConfirmed)
{
    const std::wstring mm = L" " + Str(IDS_UNIT_MM);
    const std::wstring report = Line(IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)) + Line(IDS_REPORT_WIDTH, L"53.8", mm) +
                                Line(IDS_REPORT_LENGTH, L"12.7", mm) + Line(IDS_REPORT_GAP, L"72.0", mm) +
                                Line(IDS_REPORT_LEFT_MARGIN, L"1.5", mm) + Line(IDS_REPORT_RIGHT_MARGIN, L"1.5", mm) +
                                Line(IDS_REPORT_BOTTOM_MARGIN, L"2.5", mm) + Line(IDS_REPORT_TOP_MARGIN, L"1.7", mm) +
                                Str(IDS_REPORT_ADJUST_LABELS) + L"\r\n" + Line(IDS_REPORT_SENSOR_LABELS, L"-3");
    const struct {
        const char* name;
        UINT command;
        int answer;  // the result dialog's button
    } cases[] = {
        {"menu command, applied", ID_MEASURE_AUTO, IDC_RESULT_APPLY},
        {"button, applied", IDC_MEASURE, IDC_RESULT_APPLY},
        {"menu command, cancelled", ID_MEASURE_AUTO, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_paper = Paper(L"Measured", user, 513, 0x4c);
        // Field 6 here is 2 and the type 0x4c, so applying shows that field 6 is kept while the
        // type becomes 0x4b.
        m_paper.reserved_12_ = L"1,0,3,4,5,6,2,7,8,1,-1,11";
        m_printer = m_usb;
        Script(LabelCalibrationScript());
        MessageBoxRecorder recorder;
        // Pictures are saved for one case only, so the file names are written once.
        const bool pictures = c.command == ID_MEASURE_AUTO && c.answer == IDC_RESULT_APPLY;
        m_picture = pictures ? L"papertool-new-and-edit.png" : nullptr;
        const Measurement m = Measure(c.command, 0, L'.', [&](DialogDriver& r) {
            EXPECT_EQ(r.Text(IDC_RESULT_HEADING), Str(IDS_MEASURED));
            EXPECT_EQ(r.Text(IDC_RESULT_REPORT), report);
            if (pictures) {
                // The report gets the focus, which selects it all; the picture shows it plain.
                SendMessageW(r.Item(IDC_RESULT_REPORT), EM_SETSEL, static_cast<WPARAM>(-1), 0);
                SavePictureIfAsked(r.Dialog(), L"papertool-calibration-result.png");
            }
            r.Click(c.answer);
        });
        // This dialog, the progress dialog and the result dialog.
        EXPECT_EQ(m.dialogsRun, 3);
        // A measurement that works shows no message box.
        EXPECT_TRUE(recorder.Boxes().empty());
        if (c.answer == IDCANCEL) {
            EXPECT_EQ(m.after, m.before);
            EXPECT_EQ(m_paper.nType, 0x4c);
            EXPECT_EQ(m_paper.reserved_12_, L"1,0,3,4,5,6,2,7,8,1,-1,11");
        } else {
            std::vector<std::wstring> expected = m.before;
            expected[CNewAndEditDlg::kWidth] = L"53.8";
            expected[CNewAndEditDlg::kLength] = L"12.7";
            expected[CNewAndEditDlg::kGap] = L"72.0";
            expected[CNewAndEditDlg::kMarginLeft] = L"1.5";
            expected[CNewAndEditDlg::kMarginRight] = L"1.5";
            expected[CNewAndEditDlg::kMarginTop] = L"1.7";
            expected[CNewAndEditDlg::kMarginBottom] = L"2.5";
            EXPECT_EQ(m.after, expected);
            EXPECT_EQ(m_paper.nType, 0x4b);
            // Fields 9 and 10 take -3 and 5 from the printer; the rest of the string is kept.
            EXPECT_EQ(m_paper.reserved_12_, L"1,0,3,4,5,6,2,7,8,-3,5,11");
        }
    }
}

// A model that calibrates but has no width sensor: its measurement button starts the calibration,
// whose report and whose applying both leave out the width and the side margins.
TEST_F(MeasureCommandTest, WithoutAWidthSensorTheCalibrationAppliesWhatItShows)
{
    // Set before Measure builds the dialog, which reads the flag from the model record.
    m_model.bWidthSensor = 0;
    const std::wstring mm = L" " + Str(IDS_UNIT_MM);
    const std::wstring report = Line(IDS_REPORT_MEDIA, Str(IDS_MEDIA_LABELS)) + Line(IDS_REPORT_LENGTH, L"12.7", mm) +
                                Line(IDS_REPORT_GAP, L"72.0", mm) + Line(IDS_REPORT_BOTTOM_MARGIN, L"2.5", mm) +
                                Line(IDS_REPORT_TOP_MARGIN, L"1.7", mm) + Str(IDS_REPORT_ADJUST_LABELS) + L"\r\n" +
                                Line(IDS_REPORT_SENSOR_LABELS, L"-3");
    m_paper = Paper(L"Measured", user, 513, 0x4c);
    m_paper.reserved_12_ = L"1,0,3,4,5,6,2,7,8,1,-1,11";
    m_printer = m_usb;
    Script(LabelCalibrationScript());  // the width and the margins are marked valid
    MessageBoxRecorder recorder;
    const Measurement m = Measure(IDC_MEASURE, 0, L'.', [&](DialogDriver& r) {
        EXPECT_EQ(r.Text(IDC_RESULT_REPORT), report);
        r.Click(IDC_RESULT_APPLY);
    });
    EXPECT_EQ(m.dialogsRun, 3);
    EXPECT_TRUE(recorder.Boxes().empty());
    std::vector<std::wstring> expected = m.before;
    expected[CNewAndEditDlg::kLength] = L"12.7";
    expected[CNewAndEditDlg::kGap] = L"72.0";
    expected[CNewAndEditDlg::kMarginTop] = L"1.7";
    expected[CNewAndEditDlg::kMarginBottom] = L"2.5";
    EXPECT_EQ(m.after, expected);
    // Makes sure the unchanged width checked above differs from the measured one, so a wrongly
    // applied width would show.
    EXPECT_NE(m.before[CNewAndEditDlg::kWidth], L"53.8");
    EXPECT_EQ(m_paper.nType, 0x4b);
    EXPECT_EQ(m_paper.reserved_12_, L"1,0,3,4,5,6,2,7,8,-3,5,11");
}

// Each reply is the simulated printer's answer to the width query; the result dialog shows the
// width and both margins in the chosen unit and separator, and only apply copies them.
TEST_F(MeasureCommandTest, WidthMeasurementShowsTheWidthAndAppliesIt)
{
    const struct {
        const char* name;
        int32_t unit;
        wchar_t separator;
        const char* reply;
        int answer;
        const wchar_t *width, *margin;
        std::wstring heading;
    } cases[] = {
        {"102.0 mm", 0, L'.', "00 FC 03", IDC_RESULT_APPLY, L"102.0", L"1.5",
         Str(IDS_MEASURED) + L"\r\n" + FormatWithTexts(Str(IDS_WIDTH_OVER_LIMIT), {L"101.6 " + Str(IDS_UNIT_MM)})},
        {"101.6 mm", 0, L',', "00 F8 03", IDC_RESULT_APPLY, L"101,6", L"1,5", Str(IDS_MEASURED)},
        {"inches", 1, L'.', "00 FC 03", IDC_RESULT_APPLY, L"4.02", L"0.06",
         Str(IDS_MEASURED) + L"\r\n" + FormatWithTexts(Str(IDS_WIDTH_OVER_LIMIT), {L"4.00" + Str(IDS_UNIT_INCH)})},
        {"cancelled", 0, L'.', "00 35 02", IDCANCEL, L"56.5", L"1.5", Str(IDS_MEASURED)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain paper record is used: a width measurement never changes the media type or
        // reserved fields.
        m_printer = m_usb;
        // The script line maps the width query to the case's reply.
        Script({std::string(kWidthQuery) + " = " + c.reply});
        const std::wstring unit = c.unit == 0 ? L" " + Str(IDS_UNIT_MM) : Str(IDS_UNIT_INCH);
        MessageBoxRecorder recorder;
        const Measurement m = Measure(ID_MEASURE_WIDTH_ONLY, c.unit, c.separator, [&](DialogDriver& r) {
            EXPECT_EQ(r.Text(IDC_RESULT_HEADING), c.heading);
            EXPECT_EQ(r.Text(IDC_RESULT_REPORT), Line(IDS_REPORT_WIDTH, c.width, unit) +
                                                     Line(IDS_REPORT_LEFT_MARGIN, c.margin, unit) +
                                                     Line(IDS_REPORT_RIGHT_MARGIN, c.margin, unit));
            r.Click(c.answer);
        });
        EXPECT_EQ(m.dialogsRun, 3);
        EXPECT_TRUE(recorder.Boxes().empty());
        std::vector<std::wstring> expected = m.before;
        if (c.answer != IDCANCEL) {
            expected[CNewAndEditDlg::kWidth] = c.width;
            expected[CNewAndEditDlg::kMarginLeft] = c.margin;
            expected[CNewAndEditDlg::kMarginRight] = c.margin;
        }
        EXPECT_EQ(m.after, expected);
        EXPECT_EQ(m_paper.reserved_12_, kReserved);
    }
}

// A failed measurement shows one error message box with the given text and changes neither the
// edits nor the paper record.
TEST_F(MeasureCommandTest, FailedMeasurementsShowTheirMessageAndChangeNothing)
{
    const struct {
        const char* name;
        UINT command;
        bool parallelPort;
        const wchar_t* fail;
        UINT message;
    } cases[] = {
        {"calibration on an unsupported port", ID_MEASURE_AUTO, true, nullptr, IDS_PORT_NOT_SUPPORTED},
        {"width on an unsupported port", ID_MEASURE_WIDTH_ONLY, true, nullptr, IDS_PORT_NOT_SUPPORTED},
        {"calibration without command mode", ID_MEASURE_AUTO, false, L"1B 69 61 01", IDS_MEASURE_FAILED},
        {"calibration refused", ID_MEASURE_AUTO, false, L"1B 69 55 6D 10 00", IDS_MEASURE_FAILED},
        {"width request lost", ID_MEASURE_WIDTH_ONLY, false, L"1B 69 55 6D 11", IDS_MEASURE_FAILED},
        {"width measured but command mode not left", ID_MEASURE_WIDTH_ONLY, false, L"1B 69 61 FF", IDS_MEASURE_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parallel-port printer gives IDS_PORT_NOT_SUPPORTED; the USB printer runs the script
        // and fails on the case's command.
        m_printer = c.parallelPort ? m_parallel : m_usb;
        std::vector<std::string> script = LabelCalibrationScript();
        // The script holds a full calibration and a width answer, so only the failing command or
        // the port makes the case fail.
        script.push_back(std::string(kWidthQuery) + " = 00 FC 03");
        Script(script, c.fail);
        MessageBoxRecorder recorder;
        const Measurement m = Measure(c.command, 0, L'.');
        // The progress dialog still runs, but no result dialog follows.
        EXPECT_EQ(m.dialogsRun, 2);
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text, Str(c.message));
        // Only the icon bits are compared, so the buttons and other flags of the box may vary.
        EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_EQ(m.after, m.before);
        EXPECT_EQ(m_paper.nType, 0x4b);
        EXPECT_EQ(m_paper.reserved_12_, kReserved);
    }
}

namespace {
// Returns -1, as DialogBoxParamW does when it fails, for the progress dialog only; every other
// dialog opens as usual through the real function.
INT_PTR WINAPI DialogBoxWithoutProgress(HINSTANCE module, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    static const auto real = reinterpret_cast<decltype(&DialogBoxParamW)>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "DialogBoxParamW")));
    // The template is named by resource id, so comparing the pointer with MAKEINTRESOURCEW finds
    // it.
    if (name == MAKEINTRESOURCEW(IDD_PROGRESS))
        return -1;
    return real(module, name, owner, proc, param);
}
}  // namespace

TEST_F(NewAndEditMeasureTest, AProgressDialogThatCannotOpenIsAFailedMeasurement)
{
    // No worker runs, so there is nothing to show or apply.
    const ImportHook hook(GetModuleHandleW(nullptr), "user32.dll", "DialogBoxParamW",
                          reinterpret_cast<void*>(&DialogBoxWithoutProgress));
    ASSERT_TRUE(hook.Installed());
    for (UINT command : {ID_MEASURE_AUTO, ID_MEASURE_WIDTH_ONLY}) {
        SCOPED_TRACE(command);
        MessageBoxRecorder recorder;
        DialogDriver driver;
        const auto dialog = Dialog(0, L'.');
        std::vector<std::wstring> before;
        std::vector<std::wstring> after;
        driver.Then([&](DialogDriver& d) {
            before = EditTexts(d);
            d.Command(command);
            after = EditTexts(d);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog->DoModal(), IDCANCEL);
        // Only the new-and-edit dialog runs: the progress dialog never opens and no result dialog
        // follows.
        EXPECT_EQ(driver.DialogsRun(), 1);
        // Each command gives exactly one message, IDS_MEASURE_FAILED, and nothing else.
        EXPECT_EQ(recorder.Texts(), std::vector<std::wstring>{Str(IDS_MEASURE_FAILED)});
        EXPECT_EQ(after, before);
    }
}
