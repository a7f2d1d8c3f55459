// The media measurement commands of the new and edit dialog: the printer measures the loaded
// media behind the progress dialog, the result dialog shows what it found, and a confirmed result
// goes into the edit boxes (and the media code and sensor adjustments into the paper).
#include "NewAndEditDlg.h"

#include "CalibrationResultDlg.h"
#include "MediaQuery.h"
#include "ProgressDlg.h"
#include "ValueHelpers.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <span>
#include <vector>

namespace {
constexpr wchar_t kLineEnd[] = L"\r\n";
// The printer leaves this margin on each side of the media.
constexpr float kSideMarginMm = 1.5f;
// Widest media the print head covers.
constexpr double kWidestMm = 101.6;
constexpr double kWidestInch = 4.0;

constexpr int kFirstAdjustField = 9;
constexpr int kSecondAdjustField = 10;
constexpr int kFirstAdjustSlot = 14;
constexpr int kSecondAdjustSlot = 15;

struct SlotLine {
    UINT id;
    int slot;  // -1: the line has no value
};

constexpr SlotLine kContinuousLines[] = {
    {IDS_REPORT_WIDTH, 1},      {IDS_REPORT_LEFT_MARGIN, 4},   {IDS_REPORT_RIGHT_MARGIN, 3},
    {IDS_REPORT_BOTTOM_MARGIN, 6}, {IDS_REPORT_TOP_MARGIN, 5},
};
constexpr SlotLine kLabelLines[] = {
    {IDS_REPORT_WIDTH, 1},         {IDS_REPORT_LENGTH, 2},         {IDS_REPORT_GAP, 7},
    {IDS_REPORT_LEFT_MARGIN, 4},   {IDS_REPORT_RIGHT_MARGIN, 3},   {IDS_REPORT_BOTTOM_MARGIN, 6},
    {IDS_REPORT_TOP_MARGIN, 5}, {IDS_REPORT_ADJUST_LABELS, -1}, {IDS_REPORT_SENSOR_LABELS, 14},
};
constexpr SlotLine kMarkLines[] = {
    {IDS_REPORT_WIDTH, 1},         {IDS_REPORT_LENGTH, 2},        {IDS_REPORT_MARK_LENGTH, 8},
    {IDS_REPORT_LEFT_MARGIN, 4},   {IDS_REPORT_RIGHT_MARGIN, 3},  {IDS_REPORT_BOTTOM_MARGIN, 6},
    {IDS_REPORT_TOP_MARGIN, 5}, {IDS_REPORT_ADJUST_MARKS, -1}, {IDS_REPORT_SENSOR_MARKS, 14},
};

// Which edit box each measured slot fills.
struct SlotField {
    int slot;
    CNewAndEditDlg::ValueField field;
};
constexpr SlotField kAppliedSlots[] = {
    {1, CNewAndEditDlg::kWidth},      {2, CNewAndEditDlg::kLength},    {3, CNewAndEditDlg::kMarginRight},
    {4, CNewAndEditDlg::kMarginLeft}, {5, CNewAndEditDlg::kMarginTop}, {6, CNewAndEditDlg::kMarginBottom},
    {7, CNewAndEditDlg::kGap},        {8, CNewAndEditDlg::kLengthA},
};

bool IsWidthLine(UINT id)
{
    return id == IDS_REPORT_WIDTH || id == IDS_REPORT_LEFT_MARGIN || id == IDS_REPORT_RIGHT_MARGIN;
}

// Lines that show a heading alone, without value.
bool IsHeadingLine(UINT id)
{
    return id == IDS_REPORT_ADJUST_LABELS || id == IDS_REPORT_ADJUST_MARKS;
}

// Values that are not lengths.
bool HasNoUnit(UINT id)
{
    return id == IDS_REPORT_MEDIA || id == IDS_REPORT_SENSOR_LABELS || id == IDS_REPORT_SENSOR_MARKS;
}

int32_t DecimalValue(const std::wstring& text)
{
    return static_cast<int32_t>(std::wcstol(text.c_str(), nullptr, 10));
}

std::wstring WithSeparator(std::wstring text, wchar_t separator)
{
    std::replace(text.begin(), text.end(), L'.', separator);
    return text;
}

// The unit after a value: a blank and the label for millimetres, the label alone for inches.
std::wstring UnitSuffix(int32_t unit)
{
    return (unit == 0 ? L" " : L"") + GetUnitLabel(unit);
}

// The report's lines for the media code of slot 0 (the media type line aside), without the width
// and the side margins when the model has no width sensor: the printer cannot know them then.
// Empty for a code that is no media code; `mediaText` gets the string of the media type.
std::vector<SlotLine> ReportedSlotLines(const std::wstring& code, bool widthSensor, UINT& mediaText)
{
    std::span<const SlotLine> table;
    if (code == L"74") {
        table = kContinuousLines;
        mediaText = IDS_MEDIA_CONTINUOUS;
    } else if (code == L"75") {
        table = kLabelLines;
        mediaText = IDS_MEDIA_LABELS;
    } else if (code == L"76") {
        table = kMarkLines;
        mediaText = IDS_MEDIA_MARKS;
    } else {
        return {};
    }
    std::vector<SlotLine> lines;
    for (const SlotLine& line : table) {
        if (!widthSensor && IsWidthLine(line.id))
            continue;
        lines.push_back(line);
    }
    return lines;
}

// Runs a worker behind the progress dialog and answers its result.
int RunMeasurement(ProgressWorker worker, CalibrationData& data)
{
    CProgressDlg progress(worker, &data, LoadToolString(IDS_MEASURING), nullptr, TRUE);
    // Without its window the worker never ran: that is no measurement.
    if (progress.DoModal() == -1)
        return mediaNoAnswer;
    return progress.GetResult();
}

void ShowMeasureFailure(int result)
{
    AfxMessageBox(LoadToolString(result == mediaPortUnsupported ? IDS_PORT_NOT_SUPPORTED : IDS_MEASURE_FAILED),
                  MB_OK | MB_ICONERROR);
}
}  // namespace

void CNewAndEditDlg::OnAutoMediaConfig()
{
    CalibrationData data;
    data.strPrinterName = m_strPrinterName;
    const int result = RunMeasurement(&CalibrateMediaWorker, data);
    if (result != mediaSuccess) {
        ShowMeasureFailure(result);
        return;
    }
    m_unitConverter.SetUnit(m_nUnit);
    m_unitConverter.SetResolution(static_cast<uint32_t>(m_model.nResolution));
    const CalibrationStrings slots = m_unitConverter.DecodeCalibration(data.validityBlock, data.valueBlock);
    CCalibrationResultDlg resultDlg(FormatMeasuredWidth(slots.slots[1]), ComposeCalibrationReport(slots));
    if (resultDlg.DoModal() == IDOK)
        ApplyCalibrationValues(slots);
}

void CNewAndEditDlg::OnAcquireWidthOnly()
{
    CalibrationData data;
    data.strPrinterName = m_strPrinterName;
    const int result = RunMeasurement(&MeasureWidthWorker, data);
    if (result != mediaSuccess) {
        ShowMeasureFailure(result);
        return;
    }
    const bool inches = m_nUnit == 1;
    const std::wstring widthText =
        WithSeparator(inches ? FormatNumber("%.2f", MmToInch(data.fWidth)) : FormatNumber("%.1f", data.fWidth),
                      m_chDecimal);
    const std::wstring marginText =
        WithSeparator(inches ? FormatNumber("%.2f", MmToInch(kSideMarginMm)) : FormatNumber("%.1f", kSideMarginMm),
                      m_chDecimal);
    CCalibrationResultDlg resultDlg(FormatMeasuredWidth(widthText), ComposeWidthReport(widthText, marginText));
    if (resultDlg.DoModal() == IDOK)
        ApplyMeasuredWidth(widthText, marginText);
}

CNewAndEditDlg::ReportLines CNewAndEditDlg::BuildCalibrationLines(const CalibrationStrings& slots) const
{
    UINT mediaText = 0;
    const std::vector<SlotLine> shown = ReportedSlotLines(slots.slots[0], m_model.bWidthSensor != FALSE, mediaText);
    if (shown.empty())
        return {};
    ReportLines lines;
    lines.emplace_back(IDS_REPORT_MEDIA, LoadToolString(mediaText));
    for (const SlotLine& line : shown)
        lines.emplace_back(line.id, line.slot >= 0 ? slots.slots[line.slot] : std::wstring());
    return lines;
}

std::wstring CNewAndEditDlg::ComposeCalibrationReport(const CalibrationStrings& slots) const
{
    const std::wstring unit = UnitSuffix(m_nUnit);
    std::wstring report;
    for (const auto& [id, text] : BuildCalibrationLines(slots)) {
        report += LoadToolString(id);
        if (!IsHeadingLine(id))
            report += L'\t' + WithSeparator(text, m_chDecimal) + (HasNoUnit(id) ? L"" : unit);
        report += kLineEnd;
    }
    return report;
}

std::wstring CNewAndEditDlg::ComposeWidthReport(const std::wstring& widthText, const std::wstring& marginText) const
{
    const std::wstring unit = UnitSuffix(m_nUnit);
    const std::pair<UINT, const std::wstring*> lines[] = {
        {IDS_REPORT_WIDTH, &widthText},
        {IDS_REPORT_LEFT_MARGIN, &marginText},
        {IDS_REPORT_RIGHT_MARGIN, &marginText},
    };
    std::wstring report;
    for (const auto& [id, text] : lines)
        report += LoadToolString(id) + L'\t' + *text + unit + kLineEnd;
    return report;
}

std::wstring CNewAndEditDlg::FormatMeasuredWidth(const std::wstring& widthText) const
{
    std::wstring heading = LoadToolString(IDS_MEASURED);
    if (widthText.empty())
        return heading;
    // The width comes with "." from a calibration and with the user's separator from the width
    // measurement; both are read the same way.
    std::wstring dotted = widthText;
    std::replace(dotted.begin(), dotted.end(), m_chDecimal, L'.');
    const bool inches = m_nUnit == 1;
    const double widest = inches ? kWidestInch : kWidestMm;
    if (ParseDotNumber(dotted) > widest) {
        const std::wstring limit =
            WithSeparator(FormatNumber(inches ? "%.2lf" : "%.1lf", widest), m_chDecimal) + UnitSuffix(m_nUnit);
        heading += kLineEnd + FormatWithTexts(LoadToolString(IDS_WIDTH_OVER_LIMIT), {limit});
    }
    return heading;
}

void CNewAndEditDlg::ApplyCalibrationValues(const CalibrationStrings& slots)
{
    // Only what the report showed the user goes into the edit boxes.
    UINT mediaText = 0;
    const std::vector<SlotLine> shown = ReportedSlotLines(slots.slots[0], m_model.bWidthSensor != FALSE, mediaText);
    for (const SlotField& applied : kAppliedSlots) {
        const bool reported = std::any_of(shown.begin(), shown.end(),
                                          [&](const SlotLine& line) { return line.slot == applied.slot; });
        const std::wstring& text = slots.slots[applied.slot];
        if (reported && !text.empty())
            SetValueText(applied.field, WithSeparator(text, m_chDecimal));
    }
    if (!slots.slots[0].empty()) {
        const int32_t code = DecimalValue(slots.slots[0]);
        m_paper.nType = static_cast<int16_t>(code);
        EnableForMediaType(code);
        SetValueText(kMarginBottom, m_strValue[kMarginBottom]);
    }
    const std::wstring& firstAdjust = slots.slots[kFirstAdjustSlot];
    const std::wstring& secondAdjust = slots.slots[kSecondAdjustSlot];
    if (!firstAdjust.empty() || !secondAdjust.empty()) {
        int16_t values[12] = {};
        ParseIntList(m_paper.reserved_12_, values, static_cast<int32_t>(std::size(values)));
        if (!firstAdjust.empty())
            values[kFirstAdjustField] = static_cast<int16_t>(DecimalValue(firstAdjust));
        if (!secondAdjust.empty())
            values[kSecondAdjustField] = static_cast<int16_t>(DecimalValue(secondAdjust));
        m_paper.reserved_12_ = FormatIntList(values, static_cast<int32_t>(std::size(values)));
    }
    if (m_hWnd)
        Invalidate();
    UpdateData(FALSE);
}

void CNewAndEditDlg::ApplyMeasuredWidth(const std::wstring& widthText, const std::wstring& marginText)
{
    SetValueText(kWidth, widthText);
    SetValueText(kMarginRight, marginText);
    SetValueText(kMarginLeft, marginText);
    UpdateData(FALSE);
}
