// The new and edit dialog's values: a paper record shown as edit texts, edit texts turned back
// into a paper record, the checks before a paper is saved and the number of a new paper.
#include "NewAndEditDlg.h"

#include "ProfileText.h"
#include "ValueHelpers.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <cstdlib>
#include <cwctype>

namespace {
// User papers take the numbers 513 to 612, 100 in all; AssignPaperSizeId hands out the lowest one
// that is free.
constexpr int16_t kFirstUserPaperSize = 513;
constexpr int16_t kLastUserPaperSize = 612;
// The shortest length shown in the range text for media with marks; it matches the 12700
// micrometre lower bound in BoundsFor.
constexpr float kMarkedMinLengthMm = 12.7f;
constexpr float kLongestMm = 1000.0f;
// Above this many micrometres the dots of length B and of the gap are taken with one decimal less.
constexpr int32_t kLongValue = 700000;

// The longest start of a text that fits into `units`, a character above U+00FF counting 2.
std::wstring FitUnits(const std::wstring& text, int32_t units)
{
    int32_t used = 0;
    size_t count = 0;
    for (; count < text.size(); ++count) {
        // The character that passes `units` is left out: "ab" followed by U+4E00 with units 3
        // counts 1, 2, then 4, so "ab" is returned.
        used += text[count] > 0xFF ? 2 : 1;
        if (used > units)
            break;
    }
    return text.substr(0, count);
}

std::wstring Decimal(int64_t value)
{
    return std::to_wstring(value);
}

// The bounds of the checks, in thousandths of the unit.
struct Bounds {
    int32_t widthLower;
    int32_t widthUpper;
    int32_t printableWidth;
    // Also the upper bound of the gap in ValidateInputs.
    int32_t lengthUpper;
    int32_t lengthLower;
    int32_t gapLower;  // also the lower bound of length A
    int32_t leastPitch;
    int32_t sideSpare;  // the side margins leave at least this much of the width
    // A label length below firstWarning, but not below lengthLower, gets a warning; a length from
    // firstWarning up to below secondWarning gets a notice. Neither stops the save.
    int32_t firstWarning;
    int32_t secondWarning;
};

Bounds BoundsFor(const ModelRecord& model, int32_t unit, bool marked)
{
    // Unit 0 is millimetres, and the model's hundredths become micrometres, so nMinWidth_mm_100 =
    // 5000 gives 50000. Media with marks replaces the model's least length with the fixed 12700.
    if (unit == 0)
        return {model.nMinWidth_mm_100 * 10,
                model.nMaxWidth_mm_100 * 10,
                model.nMaxAreaWidth_mm_100 * 10,
                1000000,
                marked ? 12700 : model.nMinLength_mm_100 * 10,
                2000,
                8000,
                200,
                12700,
                20000};
    // Any other unit uses the model's inch values in thousandths of an inch, so 400 hundredths
    // give 4000.
    return {model.nMinWidth_inch_100 * 10,
            model.nMaxWidth_inch_100 * 10,
            model.nMaxAreaWidth_inch_100 * 10,
            39370,
            marked ? 500 : model.nMinLength_inch_100 * 10,
            80,
            320,
            20,
            500,
            790};
}
}  // namespace

int32_t CNewAndEditDlg::ParsedValue(ValueField field) const
{
    // Read with 3 decimals, which gives thousandths of the unit, the scale of Bounds and of the
    // conversions in CollectPaperFromControls.
    return ParseDecimal(m_strValue[field], 3);
}

void CNewAndEditDlg::FormatDimension(float tenthsOfMm, std::wstring& text, std::wstring& labelled,
                                     bool signedValue) const
{
    const bool millimetres = m_nUnit == 0;
    const int32_t decimals = millimetres ? 1 : 2;
    // The input is always tenths of a millimetre: 2540 shows as 254.0 in millimetres or 10.00 in
    // inches.
    const float value = millimetres ? tenthsOfMm / 10.0f : tenthsOfMm / 254.0f;
    // Only the signed path keeps negative values; ShowPaperValues uses it for length B alone.
    const float rounded = signedValue ? RoundToDecimals(value, decimals) : RoundPositiveToDecimals(value, decimals);
    const std::wstring number = FormatNumber(millimetres ? "%.1f" : "%.2f", rounded);
    text = DotToLocaleSeparator(number);
    // The labelled text puts a space before the unit label only for millimetres.
    labelled = DotToLocaleSeparator(number + (millimetres ? L" " : L"") + GetUnitLabel(m_nUnit));
}

std::wstring CNewAndEditDlg::RangeText(float lowerMm, float upperMm) const
{
    // Each end is a millimetre value printed with one decimal; for inches that text also goes
    // through FormatFloatPrecision with 2, so the ends always start from millimetres.
    auto bound = [this](float mm) {
        const std::wstring text = FormatNumber("%0.1f", mm);
        return m_nUnit == 1 ? FormatFloatPrecision(text, 2, false) : text;
    };
    return DotToLocaleSeparator(L"[ " + bound(lowerMm) + L" - " + bound(upperMm) + L" ]");
}

void CNewAndEditDlg::ShowPaperValues()
{
    const PaperRecord& p = m_paper;
    m_strWidthRange = RangeText(static_cast<float>(m_model.nMinWidth_mm_100) / 100.0f,
                                static_cast<float>(m_model.nMaxWidth_mm_100) / 100.0f);
    // The upper end is always kLongestMm; the lower end is 12.7 for media with marks and the
    // model's least length otherwise.
    m_strLengthRange = RangeText(p.nType == kMediaMarked ? kMarkedMinLengthMm
                                                         : static_cast<float>(m_model.nMinLength_mm_100) / 100.0f,
                                 kLongestMm);

    const float r = static_cast<float>(m_model.nResolution);
    // Dots at the model's resolution in tenths of a millimetre.
    auto tenths = [r](float dots) { return dots * 254.0f / r; };
    // For continuous media the bottom margin shows the top offset. Otherwise it is what the
    // printable length and top offset leave of the paper length: 800 - 760 - 16 = 24 dots.
    const float bottomDots = p.nType == kMediaContinuous
                                 ? p.nPhysicalOffsetY
                                 : static_cast<float>(p.nPaperLengthRes - p.nImageAreaLengthRes) - p.nPhysicalOffsetY;
    // Width and length are stored in tenths of a millimetre and need no conversion; the margins
    // and lengths A and B are dots. The gap is the label pitch minus the paper length, both in
    // dots.
    const struct {
        ValueField field;
        float value;
        bool signedValue;
    } values[] = {
        {kWidth, static_cast<float>(p.nPaperWidth), false},
        {kLength, static_cast<float>(p.nPaperLength), false},
        {kMarginRight, tenths(static_cast<float>(p.nPaperWidthRes - p.nImageAreaWidthRes) - p.nPhysicalOffsetX), false},
        {kMarginTop, tenths(p.nPhysicalOffsetY), false},
        {kMarginLeft, tenths(p.nPhysicalOffsetX), false},
        {kMarginBottom, tenths(bottomDots), false},
        {kLengthA, tenths(static_cast<float>(p.nReservedLengthA)), false},
        {kLengthB, tenths(static_cast<float>(p.nReservedLengthB)), true},
        {kGap, static_cast<float>(p.lblPitchDot - p.nPaperLengthRes) * 254.0f / (r * 10.0f) * 10.0f, false},
    };
    for (const auto& v : values)
        FormatDimension(v.value, m_strValue[v.field], m_strLabelled[v.field], v.signedValue);
}

// Turns the edit texts (thousandths of the unit) into m_paper: sizes in tenths of a millimetre,
// positions in dots at m_model.nResolution, and the packed reserved_12_ list. ValidateInputs then
// checks the names written here and reads m_bMarkedMedia.
void CNewAndEditDlg::CollectPaperFromControls()
{
    PaperRecord& p = m_paper;
    const bool millimetres = m_nUnit == 0;
    const int64_t r = m_model.nResolution;
    const int32_t w = ParsedValue(kWidth);
    const int32_t l = ParsedValue(kLength);
    const int32_t mr = ParsedValue(kMarginRight);
    const int32_t mt = ParsedValue(kMarginTop);
    const int32_t ml = ParsedValue(kMarginLeft);
    const int32_t mb = ParsedValue(kMarginBottom);
    const int32_t a = ParsedValue(kLengthA);
    const int32_t b = ParsedValue(kLengthB);

    // Products are taken in 64 bits, so long lengths convert without overflow; results that do
    // not fit a field are cut to it, as the checks refuse such values anyway.
    auto tenthsOfMm = [millimetres](int64_t v) {
        // Millimetres go from micrometres to tenths; inches go from thousandths times 254, so 4000
        // (4 inches) gives 1016, which is 101.6 mm.
        return millimetres ? RoundDivPow10(static_cast<int32_t>(v), 2)
                           : RoundDivPow10(static_cast<int32_t>(v * 254), 3);
    };
    // Micrometres times r times 10 / 254 is thousandths of a dot: 25400 at r = 203 gives 203000,
    // which is 203 dots.
    auto micrometresToDots = [r](int64_t v) { return RoundDivPow10(static_cast<int32_t>(v * r * 10 / 254), 3); };
    // One decimal less keeps the product within 32 bits for values above kLongValue. At r = 600,
    // 800000 micrometres times r times 10 would pass 2^31, but times r alone does not.
    auto longMicrometresToDots = [r](int64_t v) { return RoundDivPow10(static_cast<int32_t>(v * r / 254), 2); };
    auto dots = [&](int64_t v) {
        // Inches multiply thousandths by r, so 1000 at r = 203 is 203 dots.
        return millimetres ? micrometresToDots(v) : RoundDivPow10(static_cast<int32_t>(v * r), 3);
    };
    // Tenths times r times 10 / 254 is tenths of a dot: 254 tenths at r = 203 gives 2030, which is
    // 203 dots.
    auto tenthsToDots = [r](int64_t tenths) { return RoundDivPow10(static_cast<int32_t>(tenths * r * 10 / 254), 1); };

    // The old values that the new text keeps.
    int16_t previous[12] = {};
    // Only fields 9 to 11 of the old list are carried into the new one.
    ParseIntList(p.reserved_12_, previous, 12);

    SetFixedText(p.szPaperName_mm, m_strName);
    SetFixedText(p.szPaperName_inch, m_strName);
    auto inchText = [millimetres](int32_t v) {
        const float value = static_cast<float>(v) / 1000.0f;
        const std::wstring number = millimetres ? FormatFloatPrecision(FormatNumber("%.1f", value), 2, false)
                                                : FormatNumber("%.2f", value);
        return number + L"\"";
    };
    SetFixedText(p.szPaperWidthString_inch, inchText(w));
    SetFixedText(p.szPaperLengthString_inch, inchText(l));

    const int32_t type = SelectedMediaCode();
    p.nType = static_cast<int16_t>(type);
    // The media id is nPaperSize written as a decimal text.
    p.wTlqMediaID = Decimal(p.nPaperSize);

    // Only continuous media takes the feed limits from the model section, with nMaxMargin scaled
    // by r / 254 and rounded to a whole number; other media clear them.
    if (type == kMediaContinuous) {
        const ModelSection& section = m_model.Section();
        p.nMaxFeed = static_cast<int16_t>(
            RoundPositiveToDecimals(static_cast<float>(section.nMaxMargin) * static_cast<float>(r) / 254.0f, 0));
        p.nMaxLength = static_cast<int16_t>(section.nMaxPaperLength);
        p.nMinLength = static_cast<int16_t>(section.nMinPaperLength);
    } else {
        p.nMaxFeed = p.nMaxLength = p.nMinLength = 0;
    }

    p.nPaperWidth = static_cast<int16_t>(tenthsOfMm(w));
    // In millimetres the dots come from the already rounded tenths; in inches they come from the
    // typed thousandths directly.
    p.nPaperWidthRes = static_cast<int16_t>(millimetres ? tenthsToDots(p.nPaperWidth)
                                                        : RoundDivPow10(static_cast<int32_t>(w * r), 3));
    const int32_t leftDots = dots(ml);
    const int32_t rightDots = dots(mr);
    // The printable width in dots is the paper width less both side margins.
    p.nImageAreaWidthRes = static_cast<int16_t>(p.nPaperWidthRes - leftDots - rightDots);
    // A model without a resolution has no printable width in millimetres.
    p.nImageAreaWidth = static_cast<int16_t>(r > 0 ? p.nImageAreaWidthRes * 254 / r : 0);

    // Only labels and media with marks have a length; continuous media keeps all four length
    // fields at 0.
    if (type == kMediaLabel || type == kMediaMarked) {
        p.nPaperLength = static_cast<int16_t>(tenthsOfMm(l));
        // The printable length is the length less the bottom and top margins, taken in 64 bits.
        p.nImageAreaLength = static_cast<int16_t>(tenthsOfMm(static_cast<int64_t>(l) - mb - mt));
        if (millimetres) {
            p.nPaperLengthRes = static_cast<int16_t>(tenthsToDots(p.nPaperLength));
            p.nImageAreaLengthRes = static_cast<int16_t>(tenthsToDots(p.nImageAreaLength));
        } else {
            p.nPaperLengthRes = static_cast<int16_t>(RoundDivPow10(static_cast<int32_t>(l * r), 3));
            p.nImageAreaLengthRes =
                static_cast<int16_t>(RoundDivPow10(static_cast<int32_t>((static_cast<int64_t>(l) - mb - mt) * r), 3));
        }
    } else {
        p.nPaperLength = p.nImageAreaLength = p.nPaperLengthRes = p.nImageAreaLengthRes = 0;
    }

    // The physical offsets are the left and top margins in dots.
    p.nPhysicalOffsetX = static_cast<float>(leftDots);
    const int32_t topDots = dots(mt);
    p.nPhysicalOffsetY = static_cast<float>(topDots);

    const int32_t pins = m_model.nPinAll;
    // The head width in dots is compared with the width less twice the left margin.
    const int32_t printed = dots(static_cast<int64_t>(w) - 2 * static_cast<int64_t>(ml));
    // Media wider than the head starts at its first pin, in either unit (never a negative offset).
    const int32_t pinLeft = printed > pins ? 0 : (pins - printed) / 2;
    p.wPinOffsetLeft = static_cast<uint16_t>(pinLeft);
    // The right pin offset is whatever of the head the left offset and the printable width leave.
    p.wPinOffsetRight = static_cast<uint16_t>(pins - p.wPinOffsetLeft - p.nImageAreaWidthRes);

    // Continuous media sets bit 0x1; every other type clears the low four bits.
    if (type == kMediaContinuous)
        p.dwPaperAbility01 |= 0x1;
    else
        p.dwPaperAbility01 &= ~0xFu;

    const int64_t wholeMm =
        millimetres ? (static_cast<int64_t>(w) + 500) / 1000 : (static_cast<int64_t>(w) * 254 + 5000) / 10000;
    p.byRollWidMm = Decimal(wholeMm);

    if (type == kMediaLabel) {
        int64_t gap = ParsedValue(kGap);
        // Thousandths of an inch times 254 / 10 are micrometres, so 100 (0.1 inch) gives 2540.
        if (!millimetres)
            gap = gap * 254 / 10;
        const int32_t gapDots = gap > kLongValue ? longMicrometresToDots(gap) : micrometresToDots(gap);
        // The label pitch is the paper length plus the gap in dots; media with marks has no gap,
        // so its pitch is its length.
        p.lblPitchDot = static_cast<uint16_t>(p.nPaperLengthRes + gapDots);
    } else if (type == kMediaMarked) {
        p.lblPitchDot = static_cast<uint16_t>(p.nPaperLengthRes);
    } else {
        p.lblPitchDot = 0;
    }
    p.markNoChkValu = 0;
    p.byHeadDivide = L"0";
    // The size text is the name cut to kSizeTextUnits units, a character above U+00FF counting 2.
    p.szSizeMM = FitUnits(m_strName, kSizeTextUnits);
    p.szSizeIN.clear();

    const int32_t lengthADots = dots(a);
    // Length B may be negative, so the long path is chosen by its size; that path is taken only in
    // millimetres.
    const int32_t lengthBDots = millimetres && std::abs(static_cast<int64_t>(b)) > kLongValue ? longMicrometresToDots(b)
                                                                                               : dots(b);
    p.nReservedLengthA = static_cast<int16_t>(lengthADots);
    p.nReservedLengthB = static_cast<int16_t>(lengthBDots);

    // Through 64 bits, so a negative offset wraps instead of being undefined.
    const auto offsetY = static_cast<uint32_t>(static_cast<int64_t>(p.nPhysicalOffsetY));
    const bool marked = type == kMediaMarked;
    // Lengths B and A are stored only for media with marks. The 16-bit cast keeps a negative B in
    // two's complement, so -10 dots becomes 65526, stored as bytes 246 and 255.
    const uint32_t lengthB = static_cast<uint16_t>(marked ? lengthBDots : 0);
    const uint32_t lengthA = static_cast<uint16_t>(marked ? lengthADots : 0);
    const uint32_t bottom = static_cast<uint16_t>(dots(mb));
    // The kind is 1 for labels, 2 for media with marks and 0 otherwise; GetSeventhCommaField reads
    // it back from position 6.
    const int kind = type == kMediaLabel ? 1 : marked ? 2 : 0;
    const auto byte = [](uint32_t value) { return static_cast<int16_t>(value & 0xFF); };
    // Positions 0 and 1 hold the top offset, 2 and 3 length B, 4 and 5 length A, 6 the kind, 7 and
    // 8 the bottom margin, low byte first. SplitCommaFields rebuilds B and A from positions 2 to
    // 5.
    const int16_t fields[12] = {byte(offsetY),      byte(offsetY >> 8), byte(lengthB),      byte(lengthB >> 8),
                                byte(lengthA),      byte(lengthA >> 8), static_cast<int16_t>(kind),
                                byte(bottom),       byte(bottom >> 8),  previous[9],        previous[10],
                                previous[11]};
    p.reserved_12_ = FormatIntList(fields, 12);

    // Media with marks is stored as labels; the kind field tells it apart.
    m_bMarkedMedia = marked;
    // From here on nType no longer tells media with marks from labels; ValidateInputs uses
    // m_bMarkedMedia for that.
    if (marked)
        p.nType = kMediaLabel;
}

// Shows a message and returns false at the first failed check, so the order of the checks decides
// which message appears. The length warnings at the end are only shown and still return true.
bool CNewAndEditDlg::ValidateInputs()
{
    const PaperRecord& p = m_paper;
    // The name must not be empty or start with white space.
    if (p.szPaperName_mm[0] == 0 || std::iswspace(p.szPaperName_mm[0])) {
        AfxMessageBox(FormatWithTexts(LoadToolString(IDS_OUT_OF_RANGE), {LoadToolString(IDS_FIELD_NAME)}),
                      MB_OK | MB_ICONERROR);
        return false;
    }
    // The paper files keep names in the system's ANSI code page: a name it cannot hold would be
    // written with stand-in characters, so it is refused before anything is written.
    if (!FitsAnsiCodePage(p.szPaperName_mm) || !FitsAnsiCodePage(p.szPaperName_inch)) {
        AfxMessageBox(LoadToolString(IDS_NAME_NOT_IN_CODE_PAGE), MB_OK | MB_ICONERROR);
        return false;
    }
    // Compared under the user's default locale. All four pairings are tried, so neither name may
    // equal either name of any other paper.
    auto same = [](const wchar_t* first, const wchar_t* second) {
        return CompareStringW(LOCALE_USER_DEFAULT, 0, first, -1, second, -1) == CSTR_EQUAL;
    };
    for (const PaperRecord& other : m_papers) {
        // When editing, the record with the same paper number is the paper's own old entry and is
        // skipped.
        if (m_bEditing && other.nPaperSize == p.nPaperSize)
            continue;
        if (same(other.szPaperName_mm, p.szPaperName_mm) || same(other.szPaperName_mm, p.szPaperName_inch) ||
            same(other.szPaperName_inch, p.szPaperName_mm) || same(other.szPaperName_inch, p.szPaperName_inch)) {
            AfxMessageBox(LoadToolString(IDS_DUPLICATE_NAME), MB_OK | MB_ICONERROR);
            return false;
        }
    }

    UpdateData(TRUE);
    const bool marked = m_bMarkedMedia != FALSE;
    const Bounds bounds = BoundsFor(m_model, m_nUnit, marked);
    const int32_t w = ParsedValue(kWidth);
    const int32_t l = ParsedValue(kLength);
    const int32_t g = ParsedValue(kGap);
    const int32_t ml = ParsedValue(kMarginLeft);
    const int32_t mr = ParsedValue(kMarginRight);
    const int32_t mt = ParsedValue(kMarginTop);
    const int32_t mb = ParsedValue(kMarginBottom);
    const int32_t a = ParsedValue(kLengthA);
    const int32_t b = ParsedValue(kLengthB);
    const bool labels = p.nType == kMediaLabel;
    const int32_t z = bounds.printableWidth;
    const int32_t sideUpper = w - bounds.sideSpare;
    // For continuous media, top and bottom together may reach 127000 micrometres or 5000
    // thousandths of an inch; otherwise they must leave sideSpare of the length.
    const int32_t topBottomUpper =
        p.nType == kMediaContinuous ? (m_nUnit == 0 ? 127000 : 5000) : l - bounds.sideSpare;
    // Half of the width beyond the printable width, the least each side margin must take: w =
    // 110000 and z = 104000 give 3000.
    const int32_t half = (w - z) / 2;

    if (w < bounds.widthLower || w > bounds.widthUpper)
        return ShowRangeError(IDS_FIELD_WIDTH, bounds.widthUpper, bounds.widthLower);
    if (labels && (l < bounds.lengthLower || l > bounds.lengthUpper))
        return ShowRangeError(IDS_FIELD_LENGTH, bounds.lengthUpper, bounds.lengthLower);
    // The gap is checked only for labels without marks; its upper bound is the length bound.
    if (labels && !marked && (g < bounds.gapLower || g > bounds.lengthUpper))
        return ShowRangeError(IDS_FIELD_GAP, bounds.lengthUpper, bounds.gapLower);
    // The pitch, length plus gap, must reach leastPitch. The lower bound shown is the least length
    // for the typed gap: in millimetres with a gap of 2000 it is 6000.
    if (labels && !marked && static_cast<int64_t>(l) + g < bounds.leastPitch)
        return ShowRangeError(IDS_FIELD_LENGTH, bounds.lengthUpper, bounds.leastPitch - g);
    // Length A runs from the gap's lower bound up to the paper length, and length B from minus to
    // plus the length.
    if (marked && (a < bounds.gapLower || a > l))
        return ShowRangeError(IDS_FIELD_LENGTH_A, l, bounds.gapLower);
    if (marked && (b < -l || b > l))
        return ShowRangeError(IDS_FIELD_LENGTH_B, l, -l);
    // The printable part, the width less both margins, may not exceed the model's printable width;
    // the least total margin shown is w - z.
    if (static_cast<int64_t>(w) - ml - mr > z)
        return ShowRangeErrorWithName(IDS_FIELD_RIGHT_MARGIN, IDS_FIELD_LEFT_MARGIN, sideUpper, w - z);
    if (w > z && mr < half)
        return ShowRangeErrorWithName(IDS_FIELD_RIGHT_MARGIN, 0, sideUpper, half);
    if (w > z && ml < half)
        return ShowRangeErrorWithName(IDS_FIELD_LEFT_MARGIN, 0, sideUpper, half);
    // Both side margins together must leave sideSpare of the width.
    if (static_cast<int64_t>(ml) + mr > sideUpper)
        return ShowRangeErrorWithName(IDS_FIELD_RIGHT_MARGIN, IDS_FIELD_LEFT_MARGIN, sideUpper, w > z ? half : 0);
    if (mb < 0)
        return ShowRangeErrorWithName(IDS_FIELD_BOTTOM_MARGIN, 0, topBottomUpper, 0);
    if (mt < 0)
        return ShowRangeErrorWithName(IDS_FIELD_TOP_MARGIN, 0, topBottomUpper, 0);
    if (static_cast<int64_t>(mt) + mb > topBottomUpper)
        return ShowRangeErrorWithName(IDS_FIELD_BOTTOM_MARGIN, IDS_FIELD_TOP_MARGIN, topBottomUpper, 0);

    // In millimetres a length of 15000 gets the notice, and 12000 gets the warning when the
    // model's least length allows it.
    if (p.nType == kMediaLabel || p.nType == kMediaMarked) {
        auto shown = [this](int32_t bound) { return FormatValueByUnit(m_nUnit, static_cast<float>(bound) / 1000.0f); };
        if (l < bounds.firstWarning && l >= bounds.lengthLower)
            AfxMessageBox(FormatWithTexts(LoadToolString(IDS_SHORT_LENGTH_WARNING),
                                          {shown(bounds.secondWarning), shown(bounds.firstWarning)}),
                          MB_OK | MB_ICONWARNING);
        else if (l >= bounds.firstWarning && l < bounds.secondWarning)
            AfxMessageBox(FormatWithTexts(LoadToolString(IDS_SHORT_LENGTH_NOTICE), {shown(bounds.secondWarning)}),
                          MB_OK | MB_ICONWARNING);
    }
    return true;
}

void CNewAndEditDlg::AssignPaperSizeId()
{
    // One flag for each of the 100 numbers; numbers outside the range are ignored.
    bool used[kLastUserPaperSize - kFirstUserPaperSize + 1] = {};
    for (const PaperRecord& paper : m_papers)
        if (paper.nPaperSize >= kFirstUserPaperSize && paper.nPaperSize <= kLastUserPaperSize)
            used[paper.nPaperSize - kFirstUserPaperSize] = true;
    // Takes the lowest free number; when all 100 are used, m_paper keeps its old number and id.
    for (int16_t size = kFirstUserPaperSize; size <= kLastUserPaperSize; ++size) {
        if (!used[size - kFirstUserPaperSize]) {
            m_paper.nPaperSize = size;
            m_paper.wTlqMediaID = Decimal(size);
            return;
        }
    }
}
