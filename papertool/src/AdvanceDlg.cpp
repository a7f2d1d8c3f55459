/*
 * Edits the advanced values of one PaperRecord. Before the dialog runs, the caller sets the paper,
 * the unit, the separator and the model fields. OnInitDialog turns dot values into text in
 * millimetres or inches, fills the combos, and pushes every text with DoDataExchange. The edit and
 * spin handlers keep the text members current. OK reads the texts back, checks them against bounds
 * in thousandths, converts them to dots, and writes the paper together with its reserved list. Any
 * other exit leaves the paper untouched.
 */
#include "AdvanceDlg.h"

#include "DialogPictures.h"
#include "ValueHelpers.h"
#include "resource.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {
constexpr int16_t kTypeContinuous = 0x4a;
constexpr int16_t kTypeLabels = 0x4b;
constexpr int16_t kTypeMarks = 0x4c;

// Bounds of the edit boxes, in millimetres.
constexpr float kOffsetLimit = 150.0f;
constexpr float kAfterFeedLimit = 10.0f;

// Used when the model gives no maximum energy rank.
constexpr int32_t kDefaultEnergyRanks = 10;
constexpr int32_t kDefaultAdjustBound = 2;
// The second adjustment of each pair always offers -2 to +2.
constexpr int32_t kSecondAdjustBound = 2;
// Indexes into the 12-entry reserved list parsed from reserved_12_.
constexpr int kFirstAdjustField = 9;
constexpr int kSecondAdjustField = 10;

std::wstring FormatInt(int32_t value)
{
    return std::to_wstring(value);
}

// "[ lower - upper ]" of a pair of millimetre bounds, in the current unit with the user's separator.
std::wstring RangeHint(float limit, int32_t unit)
{
    std::wstring lower = FormatNumber("%0.1f", -limit);
    std::wstring upper = FormatNumber("%0.1f", limit);
    if (unit == 1) {
        lower = FormatFloatPrecision(lower, 2, true);
        upper = FormatFloatPrecision(upper, 2, true);
    }
    return L"[ " + DotToLocaleSeparator(lower) + L" - " + DotToLocaleSeparator(upper) + L" ]";
}

void SelectValue(CComboBox& combo, int32_t value, int32_t first)
{
    // The index is value - first: with first -2, value 1 selects index 3, the "+1" entry.
    combo.SetCurSel(value - first);
}
}  // namespace

CAdvanceDlg::CAdvanceDlg(HWND parent) : CDialog(IDD_ADVANCED, parent) {}

CAdvanceDlg::~CAdvanceDlg() = default;

const MessageMap* CAdvanceDlg::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    MapCommand(IDC_OFFSET_X, EN_CHANGE, &CAdvanceDlg::OnEnChangeOffsetX),
                                    MapCommand(IDC_OFFSET_Y, EN_CHANGE, &CAdvanceDlg::OnEnChangeOffsetY),
                                    MapCommand(IDC_AFTER_FEED, EN_CHANGE, &CAdvanceDlg::OnEnChangeAfterFeed),
                                    MapMessage(WM_VSCROLL, &CAdvanceDlg::OnVScroll),
                                    MapCommand(IDOK, BN_CLICKED, &CAdvanceDlg::OnBnClickedOk),
                                    MapMessage(WM_PAINT, &CAdvanceDlg::OnPaint),
                                    MapMessage(WM_SHOWWINDOW, &CAdvanceDlg::OnShowWindow),
                                }};
    return &map;
}

void CAdvanceDlg::DoDataExchange(bool save)
{
    const struct {
        int id;
        std::wstring* text;
    } texts[] = {
        {IDC_OFFSET_X, &m_strOffsetX},           {IDC_OFFSET_Y, &m_strOffsetY},
        {IDC_AFTER_FEED, &m_strAfterFeed},       {IDC_OFFSET_X_ECHO, &m_strOffsetXEcho},
        {IDC_OFFSET_Y_ECHO, &m_strOffsetYEcho},  {IDC_OFFSET_X_UNIT, &m_strUnitX},
        {IDC_OFFSET_Y_UNIT, &m_strUnitY},        {IDC_AFTER_FEED_UNIT, &m_strUnitAfterFeed},
        {IDC_OFFSET_RANGE, &m_strOffsetRange},   {IDC_AFTER_FEED_RANGE, &m_strAfterFeedRange},
    };
    for (const auto& t : texts) {
        if (save) {
            *t.text = GetDlgItemText(t.id);
        } else if (GetDlgItemText(t.id) != *t.text) {
            // Setting an edit box's text notifies EN_CHANGE; an unchanged text is left alone.
            SetDlgItemText(t.id, *t.text);
        }
    }
}

std::wstring CAdvanceDlg::FormatValue(float dots) const
{
    std::wstring text;
    if (m_nUnit == 1) {
        // Inches are dots / resolution, so 150 dots at 300 gives "0.50". Millimetres are dots *
        // 25.4 / resolution, so 300 dots at 300 gives "25.4", which a "," separator turns into
        // "25,4".
        const float inches = dots / static_cast<float>(m_nResolution);
        text = FormatNumber("%.2f", RoundToDecimals(inches, 2));
    } else {
        const float mm = dots * 254.0f / static_cast<float>(m_nResolution * 10);
        text = FormatNumber("%.1f", RoundToDecimals(mm, 1));
    }
    std::replace(text.begin(), text.end(), L'.', m_chDecimal);
    return text;
}

int32_t CAdvanceDlg::BoundToThousandths(float mm) const
{
    if (m_nUnit == 1)
        return RoundDivPow10(static_cast<int32_t>(mm * 10000.0f) / 254, 1) * 10;
    return static_cast<int32_t>(mm * 1000.0f);
}

void CAdvanceDlg::FillSignedCombo(CComboBox& combo, int32_t current, int32_t first, int32_t last,
                                  bool signedValues)
{
    for (int32_t value = first; value <= last; ++value) {
        wchar_t text[16];
        // Zero prints as "0", never "+0". Sixteen characters hold any int32 with its sign.
        std::swprintf(text, std::size(text), signedValues && value != 0 ? L"%+d" : L"%d", value);
        combo.AddString(text);
    }
    // max(first, last) keeps clamp valid even when last < first. A current value of 5 in -2..+2
    // selects "+2".
    SelectValue(combo, std::clamp(current, first, std::max(first, last)), first);
}

int32_t CAdvanceDlg::TextToDots(const std::wstring& text) const
{
    // In millimetres, "25.4" at 300 gives 25400 * 300 * 10 / 254 = 300000, which RoundDivPow10
    // with 3 brings to 300 dots.
    const int64_t value = ParseDecimal(text, 3);
    if (m_nUnit == 1)
        return RoundDivPow10(static_cast<int32_t>(value * m_nResolution), 3);
    // The division by 254 truncates; only then is the value rounded to whole dots.
    return RoundDivPow10(static_cast<int32_t>(value * m_nResolution * 10 / 254), 3);
}

BOOL CAdvanceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Everything below dereferences the paper, so without one the dialog ends at once.
    if (!m_pPaper) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    PaperRecord& paper = *m_pPaper;

    // The context and the control bindings come before DoDataExchange(false), because setting the
    // texts fires EN_CHANGE handlers that use them.
    EditContext& context = GetEditContext();
    context.chDecimal = m_chDecimal;
    context.nUnit = m_nUnit;
    context.nTextLimit = 6;

    BindControl(IDC_ENERGY_RANK, m_comboEnergy);
    BindControl(IDC_ADJUST_LABELS_1, m_comboAdjust1);
    BindControl(IDC_ADJUST_LABELS_2, m_comboAdjust2);
    BindControl(IDC_ADJUST_OTHER_1, m_comboAdjust1Alt);
    BindControl(IDC_ADJUST_OTHER_2, m_comboAdjust2Alt);
    BindControl(IDC_OFFSET_X, m_editOffsetX);
    BindControl(IDC_OFFSET_Y, m_editOffsetY);
    BindControl(IDC_AFTER_FEED, m_editAfterFeed);
    BindControl(IDC_SPIN_OFFSET_X, m_spinOffsetX);
    BindControl(IDC_SPIN_OFFSET_Y, m_spinOffsetY);
    BindControl(IDC_SPIN_AFTER_FEED, m_spinAfterFeed);
    BindControl(IDC_PICTURE_ADVANCED, m_framePicture);
    // The frame only marks where the picture goes; shown, it would paint over it.
    m_framePicture.ShowWindow(SW_HIDE);

    m_strUnitX = m_strUnitY = m_strUnitAfterFeed = GetUnitLabel(m_nUnit);
    m_strOffsetRange = RangeHint(kOffsetLimit, m_nUnit);
    m_strAfterFeedRange = RangeHint(kAfterFeedLimit, m_nUnit);

    // The combo offers 0 through ranks, so the default gives 11 entries. Its index equals the
    // rank, which OK relies on when it stores GetCurSel.
    const int32_t ranks = m_nMaxEnergyRank > 0 ? m_nMaxEnergyRank : kDefaultEnergyRanks;
    FillSignedCombo(m_comboEnergy, paper.byEnergyRank, 0, ranks, false);

    // Zeroed first, so fields that are missing from the reserved_12_ text stay 0.
    std::fill(std::begin(m_nReserved), std::end(m_nReserved), int16_t{0});
    ParseIntList(paper.reserved_12_, m_nReserved, static_cast<int32_t>(std::size(m_nReserved)));
    // A model limit of 3 offers -3 to +3 (7 entries). On OK, index minus the bound gives back the
    // value.
    m_nAdjustBound = m_nAbsSensitivityLimit != 0 ? m_nAbsSensitivityLimit : kDefaultAdjustBound;
    const int32_t b = m_nAdjustBound;
    FillSignedCombo(m_comboAdjust1, m_nReserved[kFirstAdjustField], -b, b, true);
    FillSignedCombo(m_comboAdjust1Alt, m_nReserved[kFirstAdjustField], -b, b, true);
    FillSignedCombo(m_comboAdjust2, m_nReserved[kSecondAdjustField], -kSecondAdjustBound, kSecondAdjustBound, true);
    FillSignedCombo(m_comboAdjust2Alt, m_nReserved[kSecondAdjustField], -kSecondAdjustBound, kSecondAdjustBound,
                    true);

    // Only the pair that belongs to the media type is editable; the other one shows 0.
    const bool labels = paper.nType == kTypeLabels;
    const bool other = paper.nType == kTypeContinuous || paper.nType == kTypeMarks;
    m_comboAdjust1.EnableWindow(labels);
    m_comboAdjust2.EnableWindow(labels);
    m_comboAdjust1Alt.EnableWindow(other);
    m_comboAdjust2Alt.EnableWindow(other);
    // Index b is the "0" entry, for example 2 in -2..+2.
    if (!labels) {
        SelectValue(m_comboAdjust1, 0, -b);
        SelectValue(m_comboAdjust2, 0, -kSecondAdjustBound);
    }
    if (!other) {
        SelectValue(m_comboAdjust1Alt, 0, -b);
        SelectValue(m_comboAdjust2Alt, 0, -kSecondAdjustBound);
    }

    m_strOffsetX = FormatValue(paper.nVirtualOffsetX);
    SetValueWithUnit(m_strOffsetX, m_strOffsetXEcho);
    m_strOffsetY = FormatValue(paper.nVirtualOffsetY);
    SetValueWithUnit(m_strOffsetY, m_strOffsetYEcho);
    // The after-feed text comes from the paper file: decimals only, with "." or the user's separator.
    m_strAfterFeed = FormatValue(static_cast<float>(ParseDecimalNumber(paper.nAfterFeedPlus, m_chDecimal)));

    // With a range of 0..1, SB_THUMBPOSITION reports position 0 or 1, and OnVScroll passes that on
    // as the direction.
    m_spinOffsetX.SetRange(0, 1);
    m_spinOffsetY.SetRange(0, 1);
    m_spinAfterFeed.SetRange(0, 1);
    // Only texts that differ from their control are written, and each write fires the matching
    // EN_CHANGE.
    DoDataExchange(false);
    return TRUE;
}

void CAdvanceDlg::OnEnChangeOffsetX()
{
    FilterNumericEdit(m_hWnd, m_strOffsetX, m_editOffsetX, false, false, true, &m_strOffsetXEcho,
                      GetDlgItem(IDC_OFFSET_X_ECHO));
}

void CAdvanceDlg::OnEnChangeOffsetY()
{
    FilterNumericEdit(m_hWnd, m_strOffsetY, m_editOffsetY, false, false, true, &m_strOffsetYEcho,
                      GetDlgItem(IDC_OFFSET_Y_ECHO));
}

void CAdvanceDlg::OnEnChangeAfterFeed()
{
    // The after-feed box has no echo label, unlike the two offsets.
    FilterNumericEdit(m_hWnd, m_strAfterFeed, m_editAfterFeed, false, false, false, nullptr);
}

LRESULT CAdvanceDlg::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == SB_THUMBPOSITION) {
        const int32_t direction = static_cast<int16_t>(HIWORD(wParam));
        switch (GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) {
        case IDC_SPIN_OFFSET_X:
            m_strOffsetX = StepEditValue(m_strOffsetX, kOffsetLimit, -kOffsetLimit, direction);
            SetValueWithUnit(m_strOffsetX, m_strOffsetXEcho);
            break;
        case IDC_SPIN_OFFSET_Y:
            m_strOffsetY = StepEditValue(m_strOffsetY, kOffsetLimit, -kOffsetLimit, direction);
            SetValueWithUnit(m_strOffsetY, m_strOffsetYEcho);
            break;
        case IDC_SPIN_AFTER_FEED:
            m_strAfterFeed = StepEditValue(m_strAfterFeed, kAfterFeedLimit, -kAfterFeedLimit, direction);
            break;
        default: break;
        }
    }
    // This runs for every scroll notification, not only SB_THUMBPOSITION; unchanged texts are
    // skipped.
    DoDataExchange(false);
    return Default();
}

void CAdvanceDlg::OnBnClickedOk()
{
    DoDataExchange(true);
    const int32_t offsetLower = BoundToThousandths(-kOffsetLimit);
    const int32_t offsetUpper = BoundToThousandths(kOffsetLimit);
    // The bounds are in thousandths: in millimetres the offsets are ±150000 and the after-feed
    // ±10000. The first failed check returns, so the dialog stays open and the paper is left
    // untouched.
    if (!CheckValueInRange(IDS_FIELD_OFFSET_X, offsetUpper, offsetLower, m_strOffsetX) ||
        !CheckValueInRange(IDS_FIELD_OFFSET_Y, offsetUpper, offsetLower, m_strOffsetY) ||
        !CheckValueInRange(IDS_FIELD_AFTER_FEED, BoundToThousandths(kAfterFeedLimit),
                           BoundToThousandths(-kAfterFeedLimit), m_strAfterFeed))
        return;

    PaperRecord& paper = *m_pPaper;
    // Each offset's dot value, cast to int16, is also written as text into the two die-start
    // fields.
    paper.nVirtualOffsetX = static_cast<int16_t>(TextToDots(m_strOffsetX));
    paper.nVirtualOffsetY = static_cast<int16_t>(TextToDots(m_strOffsetY));
    paper.nDieStartRevPlus = FormatInt(paper.nVirtualOffsetX);
    paper.wDieStartFwdPlus = FormatInt(paper.nVirtualOffsetY);
    paper.nAfterFeedPlus = FormatInt(TextToDots(m_strAfterFeed));
    // The combo starts at 0, so the index is the rank.
    paper.byEnergyRank = static_cast<uint8_t>(m_comboEnergy.GetCurSel());

    // Only the pair that matches the media type is read back. For any other type, the parsed
    // values are written back unchanged.
    if (paper.nType == kTypeContinuous || paper.nType == kTypeMarks) {
        m_nReserved[kFirstAdjustField] = static_cast<int16_t>(m_comboAdjust1Alt.GetCurSel() - m_nAdjustBound);
        m_nReserved[kSecondAdjustField] = static_cast<int16_t>(m_comboAdjust2Alt.GetCurSel() - kSecondAdjustBound);
    } else if (paper.nType == kTypeLabels) {
        m_nReserved[kFirstAdjustField] = static_cast<int16_t>(m_comboAdjust1.GetCurSel() - m_nAdjustBound);
        m_nReserved[kSecondAdjustField] = static_cast<int16_t>(m_comboAdjust2.GetCurSel() - kSecondAdjustBound);
    }
    paper.reserved_12_ = FormatIntList(m_nReserved, static_cast<int32_t>(std::size(m_nReserved)));
    EndDialog(IDOK);
}

LRESULT CAdvanceDlg::OnPaint(WPARAM, LPARAM)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    // The picture is drawn each time at the hidden frame's place.
    DrawPictureAtControl(m_hWnd, dc, m_framePicture.GetSafeHwnd(), IDB_ADVANCED);
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CAdvanceDlg::OnShowWindow(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    // The move happens once, on the first show only.
    if (wParam && !m_bMoved) {
        m_bMoved = true;
        MoveToParentClientOrigin();
    }
    return result;
}
