/*
 * Runs the dialog that creates a paper or edits an existing one. The setters fill it before
 * DoModal, and OnInitDialog shows the paper's values and the model's media types. UpdateData moves
 * text between members and controls with m_bExchanging set, so that OnCommand drops the
 * notifications this causes. A media type change enables only the fields that type uses and
 * switches the pictures OnPaint draws, while spin steps keep each value within its limits. Add and
 * Overwrite validate, change the paper list, and rebuild and install the paper file through
 * ZkvBuilder, undoing the list change when that fails.
 */
#include "NewAndEditDlg.h"

#include "AdvanceDlg.h"
#include "DialogPictures.h"
#include "ValueHelpers.h"
#include "ZkvBuilder.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <windows.h>
#include <commctrl.h>

namespace {
// Holds the control ids of one value field: its edit box, the text showing the value with its
// unit, the unit label, and the spin button.
struct ValueControls {
    int edit;
    int labelled;
    int unitLabel;
    int spin;
};

// By ValueField.
constexpr ValueControls kValueControls[CNewAndEditDlg::kValueCount] = {
    {IDC_WIDTH, IDC_WIDTH_TEXT, IDC_WIDTH_UNIT, IDC_SPIN_WIDTH},
    {IDC_LENGTH, IDC_LENGTH_TEXT, IDC_LENGTH_UNIT, IDC_SPIN_LENGTH},
    {IDC_GAP, IDC_GAP_TEXT, IDC_GAP_UNIT, IDC_SPIN_GAP},
    {IDC_LEFT_MARGIN, IDC_LEFT_MARGIN_TEXT, IDC_LEFT_MARGIN_UNIT, IDC_SPIN_LEFT_MARGIN},
    {IDC_RIGHT_MARGIN, IDC_RIGHT_MARGIN_TEXT, IDC_RIGHT_MARGIN_UNIT, IDC_SPIN_RIGHT_MARGIN},
    {IDC_TOP_MARGIN, IDC_TOP_MARGIN_TEXT, IDC_TOP_MARGIN_UNIT, IDC_SPIN_TOP_MARGIN},
    {IDC_BOTTOM_MARGIN, IDC_BOTTOM_MARGIN_TEXT, IDC_BOTTOM_MARGIN_UNIT, IDC_SPIN_BOTTOM_MARGIN},
    {IDC_LENGTH_A, IDC_LENGTH_A_TEXT, IDC_LENGTH_A_UNIT, IDC_SPIN_LENGTH_A},
    {IDC_LENGTH_B, IDC_LENGTH_B_TEXT, IDC_LENGTH_B_UNIT, IDC_SPIN_LENGTH_B},
};

// These frames mark where the three pictures go; their order matches the frame cases in
// PictureFor.
constexpr int kPictureFrames[3] = {IDC_PICTURE_MEDIA, IDC_PICTURE_LENGTHS, IDC_PICTURE_HEAD};

// The lowest length for marked media, used instead of the model's nMinLength_mm_100. kLongestMm is
// the upper limit of length, gap, top and bottom margins, and lengths A and B.
constexpr float kMarkedMinLengthMm = 12.7f;
constexpr float kLongestMm = 1000.0f;

// The pictures of a frame for a media code: with length B negative, and otherwise.
struct PicturePair {
    UINT negative;
    UINT normal;
};

// The media frame picks its picture by code, and any code other than continuous or label draws the
// marks picture. Only the lengths frame has a separate picture for a negative length B.
PicturePair PictureFor(int frameId, int32_t mediaCode)
{
    constexpr int32_t kCodeContinuous = CNewAndEditDlg::kMediaContinuous;
    constexpr int32_t kCodeLabels = CNewAndEditDlg::kMediaLabel;
    constexpr int32_t kCodeMarks = CNewAndEditDlg::kMediaMarked;
    switch (frameId) {
    case IDC_PICTURE_MEDIA: {
        const UINT media = mediaCode == kCodeContinuous ? IDB_TAPE : mediaCode == kCodeLabels ? IDB_LABELS : IDB_MARKS;
        return {media, media};
    }
    case IDC_PICTURE_LENGTHS:
        // Marked media draws length A normally and the marks picture when B is negative; other
        // media draw the length B pictures.
        if (mediaCode == kCodeMarks)
            return {IDB_LENGTH_B_MARKS, IDB_LENGTH_A};
        return {IDB_LENGTH_B_NEGATIVE, IDB_LENGTH_B};
    case IDC_PICTURE_HEAD: return {IDB_HEAD, IDB_HEAD};
    default: return {0, 0};
    }
}

// Counts each character above 0xFF as two units. Example: three Latin letters and two CJK
// characters give 7, which OnEnChangeName compares with kNameUnits.
int32_t NameUnits(const std::wstring& text)
{
    int32_t units = 0;
    for (wchar_t c : text)
        units += c > 0xFF ? 2 : 1;
    return units;
}

std::wstring WindowText(HWND window)
{
    // The buffer needs room for the terminator; the string is then cut back to the characters
    // actually copied, or to empty on failure.
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int read = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(read > 0 ? read : 0));
    return text;
}

void SetTextIfChanged(HWND window, const std::wstring& text)
{
    // Writing only on a difference keeps an unchanged edit from getting a fresh EN_CHANGE and
    // losing its caret position.
    if (window && WindowText(window) != text)
        SetWindowTextW(window, text.c_str());
}
}  // namespace

// Only a value of exactly 1 selects the measuring template; any other nonzero BOOL uses the plain
// one.
CNewAndEditDlg::CNewAndEditDlg(PaperRecord& paper, BOOL useMeasureTemplate, HWND parent)
    : CDialog(useMeasureTemplate == 1 ? IDD_NEW_AND_EDIT_MEASURE : IDD_NEW_AND_EDIT, parent), m_paper(paper)
{
}

CNewAndEditDlg::~CNewAndEditDlg() = default;

void CNewAndEditDlg::SetEditingExisting(BOOL editing)
{
    m_bEditing = editing;
}

void CNewAndEditDlg::SetUnit(int32_t unit)
{
    m_nUnit = unit;
}

void CNewAndEditDlg::SetDecimalSeparator(wchar_t separator)
{
    m_chDecimal = separator;
}

void CNewAndEditDlg::SetPaperList(const std::vector<PaperRecord>& papers, int32_t count)
{
    m_papers = papers;
    m_nPaperCount = count;
}

void CNewAndEditDlg::SetModelOmitCode(const std::wstring& code)
{
    m_strModelOmitCode = code;
}

// The version info is kept by pointer, so it must outlive the dialog. The model is copied, so
// BuildMediaTypeList fills the dialog's own copy.
void CNewAndEditDlg::SetModelRecord(ZkvVersionInfo& versionInfo, const ModelRecord& model)
{
    m_pVersionInfo = &versionInfo;
    m_model = model;
}

void CNewAndEditDlg::SetModelSection(const std::wstring& text)
{
    m_szModelSection = text;
}

void CNewAndEditDlg::SetPaperIndex(int32_t index)
{
    m_nPaperIndex = index;
}

void CNewAndEditDlg::SetPrinterName(const std::wstring& name)
{
    m_strPrinterName = name;
}

void CNewAndEditDlg::SetFolderPath(const std::wstring& folder)
{
    m_strDriverFolder = folder;
}

void CNewAndEditDlg::SetAddEnabled(BOOL enabled)
{
    m_bAddEnabled = enabled;
}

void CNewAndEditDlg::SetPaperLimitReached(BOOL reached)
{
    m_bPaperLimit = reached;
}

// The four id lookups index kValueControls directly, so `field` must be a ValueField below
// kValueCount.
int CNewAndEditDlg::EditId(ValueField field)
{
    return kValueControls[field].edit;
}

int CNewAndEditDlg::LabelledId(ValueField field)
{
    return kValueControls[field].labelled;
}

int CNewAndEditDlg::UnitLabelId(ValueField field)
{
    return kValueControls[field].unitLabel;
}

int CNewAndEditDlg::SpinId(ValueField field)
{
    return kValueControls[field].spin;
}

void CNewAndEditDlg::SetValueText(ValueField field, const std::wstring& text)
{
    m_strValue[field] = text;
    // Recomputes the labelled text from the new value; both reach the controls only at the next
    // UpdateData(FALSE).
    SetValueWithUnit(text, m_strLabelled[field]);
}

const MessageMap* CNewAndEditDlg::GetMessageMap() const
{
    // Built once: the loop adds one EN_CHANGE entry per value edit, and each captures its field so
    // OnEnChangeValue knows which value changed.
    static const MessageMap map = [base = CDialog::GetMessageMap()] {
        MessageMap m{base,
                     {
                         MapCommand(IDOK, BN_CLICKED, &CNewAndEditDlg::OnBnClickedOk),
                         MapCommand(IDC_OVERWRITE, BN_CLICKED, &CNewAndEditDlg::OnBnClickedOverwrite),
                         MapCommand(IDC_ADVANCED, BN_CLICKED, &CNewAndEditDlg::OnBnClickedAdvanced),
                         MapCommand(IDC_MEDIA_TYPE, CBN_SELCHANGE, &CNewAndEditDlg::OnCbnSelchangeMediaType),
                         MapCommand(IDC_PAPER_NAME, EN_CHANGE, &CNewAndEditDlg::OnEnChangeName),
                         MapMessage(WM_VSCROLL, &CNewAndEditDlg::OnVScroll),
                         MapMessage(WM_PAINT, &CNewAndEditDlg::OnPaint),
                         MapMessage(WM_SHOWWINDOW, &CNewAndEditDlg::OnShowWindow),
                     }};
        for (int field = 0; field < kValueCount; ++field) {
            const auto value = static_cast<ValueField>(field);
            m.entries.push_back({MessageEntry::command, WM_COMMAND, static_cast<UINT>(EditId(value)), EN_CHANGE,
                                 [value](CWnd& w, WPARAM, LPARAM) {
                                     static_cast<CNewAndEditDlg&>(w).OnEnChangeValue(value);
                                     return LRESULT{1};
                                 }});
        }
        return m;
    }();
    return &map;
}

BOOL CNewAndEditDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A control's own notifications while the members go to the controls are not user input.
    if (m_bExchanging && lParam != 0)
        return TRUE;
    // Both the measure button and its menu's auto item start the full measurement. The command
    // still goes on to CDialog::OnCommand, so mapped commands keep working.
    if (wParam == ID_MEASURE_AUTO || wParam == IDC_MEASURE)
        OnAutoMediaConfig();
    else if (wParam == ID_MEASURE_WIDTH_ONLY)
        OnAcquireWidthOnly();
    return CDialog::OnCommand(wParam, lParam);
}

void CNewAndEditDlg::ApplyEditContext() const
{
    EditContext& context = GetEditContext();
    context.chDecimal = m_chDecimal;
    // The shared edit context gets this dialog's unit, decimal separator and a six-character limit
    // before any value is shown or filtered.
    context.nUnit = m_nUnit;
    context.nTextLimit = 6;
}

BOOL CNewAndEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindControl(IDC_PAPER_NAME, m_editName);
    BindControl(IDC_MEDIA_TYPE, m_comboMedia);
    for (int field = 0; field < kValueCount; ++field) {
        BindControl(kValueControls[field].edit, m_edit[field]);
        BindControl(kValueControls[field].spin, m_spin[field]);
    }
    BindControl(IDC_LENGTH_TEXT, m_textLength);
    BindControl(IDC_GAP_TEXT, m_textGap);
    BindControl(IDC_LENGTH_A_TEXT, m_textLengthA);
    BindControl(IDC_LENGTH_B_TEXT, m_textLengthB);
    // Only three frames exist, matching kPictureFrames.
    for (int i = 0; i < 3; ++i) {
        BindControl(kPictureFrames[i], m_framePicture[i]);
        // The frames only mark where the pictures go; shown, they would paint over them.
        m_framePicture[i].ShowWindow(SW_HIDE);
    }
    BindControl(IDC_OVERWRITE, m_btnOverwrite);
    BindControl(IDOK, m_btnAdd);

    ApplyEditContext();
    SetWindowText(LoadToolString(m_bEditing ? IDS_EDIT_PAPER_CAPTION : IDS_NEW_PAPER_CAPTION));
    m_btnOverwrite.ShowWindow(m_bEditing ? SW_SHOW : SW_HIDE);
    // A paper whose seventh comma field of reserved_12_ is 2 is shown as marked media, whatever
    // nType it came with.
    if (GetSeventhCommaField(m_paper.reserved_12_) == 2)
        m_paper.nType = kMediaMarked;

    const std::wstring unitLabel = GetUnitLabel(m_nUnit);
    for (std::wstring& label : m_strUnitLabel)
        label = unitLabel;
    ShowPaperValues();
    m_paper.bProtected = FALSE;
    // Unit 0 shows the millimetre name, and any other unit shows the inch name.
    m_strName = m_nUnit == 0 ? m_paper.szPaperName_mm : m_paper.szPaperName_inch;

    m_model.BuildMediaTypeList();
    FillMediaTypeCombo();
    // The paper's nType selects the combo entry and enables the matching fields; a type not in the
    // list leaves the combo unselected.
    EnableForMediaType(m_paper.nType);

    // Each spin gets a range of 0 to 1, and OnVScroll hands the reported thumb position to
    // StepEditValue.
    for (CSpinButtonCtrl& spin : m_spin)
        spin.SendMessage(UDM_SETRANGE, 0, 1);

    // The measure split button is set up only for models that have both calibration and a width
    // sensor.
    if (m_model.bCalibration && m_model.bWidthSensor)
        m_btnMeasure.Setup(IDC_MEASURE, m_hWnd, IDR_MEASURE_MENU, 0);

    // Add starts disabled when adding was not allowed or the paper limit is reached.
    m_btnAdd.EnableWindow(m_bAddEnabled && !m_bPaperLimit);
    UpdateData(FALSE);
    return TRUE;
}

void CNewAndEditDlg::FillMediaTypeCombo()
{
    for (const std::wstring& text : m_model.GetMediaTexts())
        m_comboMedia.AddString(text);
}

void CNewAndEditDlg::UpdateData(BOOL saveAndValidate)
{
    // Without a window there are no controls to exchange with, so the members stay as they are.
    if (!m_hWnd)
        return;
    // The previous flag is restored rather than cleared, so an UpdateData nested inside another
    // keeps notifications dropped until the outer one ends.
    const bool wasExchanging = m_bExchanging;
    m_bExchanging = true;
    DoDataExchange(saveAndValidate != FALSE);
    m_bExchanging = wasExchanging;
}

void CNewAndEditDlg::DoDataExchange(bool save)
{
    if (save) {
        m_strName = m_editName.GetWindowText();
        for (int field = 0; field < kValueCount; ++field)
            m_strValue[field] = m_edit[field].GetWindowText();
        // The selection is read only while the combo exists, so m_nMediaSelection keeps the last
        // position it knew.
        if (m_comboMedia.m_hWnd)
            m_nMediaSelection = m_comboMedia.GetCurSel();
        return;
    }
    SetTextIfChanged(m_editName, m_strName);
    for (int field = 0; field < kValueCount; ++field) {
        SetTextIfChanged(m_edit[field], m_strValue[field]);
        SetTextIfChanged(GetDlgItem(kValueControls[field].labelled), m_strLabelled[field]);
        SetTextIfChanged(GetDlgItem(kValueControls[field].unitLabel), m_strUnitLabel[field]);
    }
    SetTextIfChanged(GetDlgItem(IDC_WIDTH_RANGE), m_strWidthRange);
    SetTextIfChanged(GetDlgItem(IDC_LENGTH_RANGE), m_strLengthRange);
}

int32_t CNewAndEditDlg::SelectedMediaCode() const
{
    // Falls back to the stored selection once the combo window is gone; -1 or a position past the
    // list gives code 0.
    const int32_t position = m_comboMedia.m_hWnd ? m_comboMedia.GetCurSel() : m_nMediaSelection;
    return m_model.GetMediaCode(position);
}

void CNewAndEditDlg::SetMediaSelection(int32_t position)
{
    m_nMediaSelection = position;
    if (m_comboMedia.m_hWnd)
        m_comboMedia.SetCurSel(position);
}

void CNewAndEditDlg::EnableForMediaType(int32_t code)
{
    // With three entries an unknown code gives 3, which becomes -1 below and clears the selection.
    const int32_t position = m_model.FindMediaIndex(code);
    // A position past the end of the list selects nothing.
    SetMediaSelection(position < static_cast<int32_t>(m_model.MediaTypes().size()) ? position : -1);
    // nType keeps the given code even when the list lacks it, while m_nCurrentMedia treats every
    // code other than continuous and label as marked.
    m_paper.nType = static_cast<int16_t>(code);
    m_nCurrentMedia = code == kMediaContinuous ? kMediaContinuous : code == kMediaLabel ? kMediaLabel : kMediaMarked;

    const bool continuous = m_nCurrentMedia == kMediaContinuous;
    const bool labels = m_nCurrentMedia == kMediaLabel;
    const bool marks = m_nCurrentMedia == kMediaMarked;
    // Continuous media leaves the length and the bottom margin disabled, only labels have a gap,
    // and only marked media has lengths A and B.
    m_edit[kLength].EnableWindow(!continuous);
    m_edit[kGap].EnableWindow(labels);
    m_edit[kLengthA].EnableWindow(marks);
    m_edit[kLengthB].EnableWindow(marks);
    m_edit[kMarginBottom].EnableWindow(!continuous);
    m_textLength.ShowWindow(continuous ? SW_HIDE : SW_SHOW);
    m_textGap.ShowWindow(labels ? SW_SHOW : SW_HIDE);
    m_textLengthA.ShowWindow(marks ? SW_SHOW : SW_HIDE);
    m_textLengthB.ShowWindow(marks ? SW_SHOW : SW_HIDE);
}

void CNewAndEditDlg::OnCbnSelchangeMediaType()
{
    // Saves the edits first, so that the bottom margin re-labelled below uses the current text.
    UpdateData(TRUE);
    const int32_t code = m_model.GetMediaCode(m_comboMedia.GetCurSel());
    // Only the length range text changes with the media type; the width range stays as it was.
    const float lower =
        code == kMediaMarked ? kMarkedMinLengthMm : static_cast<float>(m_model.nMinLength_mm_100) / 100.0f;
    m_strLengthRange = RangeText(lower, kLongestMm);
    EnableForMediaType(code);
    SetValueWithUnit(m_strValue[kMarginBottom], m_strLabelled[kMarginBottom]);
    // Repaints so that the pictures follow the new media type.
    Invalidate();
    UpdateData(FALSE);
}

void CNewAndEditDlg::OnEnChangeValue(ValueField field)
{
    // Filters the edit's text into the stored value and its labelled text. Only the fifth argument
    // differs between fields: it is set for length B alone, the one field whose spin range reaches
    // below zero.
    FilterNumericEdit(m_hWnd, m_strValue[field], m_edit[field], true, field == kLengthB, true,
                      &m_strLabelled[field], GetDlgItem(kValueControls[field].labelled));
    // Tests the paper's nType, last set by EnableForMediaType or OnVScroll, not the combo's
    // selection.
    if (field == kMarginTop && m_paper.nType == kMediaContinuous) {
        // Media without a fixed length has equal top and bottom margins.
        SetValueText(kMarginBottom, m_strValue[kMarginTop]);
        UpdateData(FALSE);
    }
}

void CNewAndEditDlg::OnEnChangeName()
{
    // Every name change enables Add unless the paper limit is reached, even when adding started
    // out disabled.
    if (!m_bPaperLimit)
        m_btnAdd.EnableWindow(TRUE);
    const std::wstring previous = m_strName;
    UpdateData(TRUE);
    int start = 0;
    int end = 0;
    m_editName.GetSel(start, end);
    // A name over the limit is rejected by restoring the previous text. The selection moves back
    // one, so the caret returns to where the rejected character was typed, for example from 11 to
    // 10.
    if (NameUnits(m_strName) > kNameUnits) {
        m_strName = previous;
        UpdateData(FALSE);
        m_editName.SetSel(start - 1, end - 1);
        m_editName.ScrollCaret();
    }
}

LRESULT CNewAndEditDlg::OnVScroll(WPARAM wParam, LPARAM lParam)
{
    UpdateData(TRUE);
    // The combo's code becomes nType first, so the length lower limit and the continuous-media
    // margin link below both use it.
    m_paper.nType = static_cast<int16_t>(SelectedMediaCode());
    if (LOWORD(wParam) == SB_THUMBPOSITION) {
        const int spinId = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // The thumb position is in the high word, and the short cast keeps its sign.
        const int32_t position = static_cast<short>(HIWORD(wParam));
        const float lengthLower = m_paper.nType == kMediaMarked
                                      ? kMarkedMinLengthMm
                                      : static_cast<float>(m_model.nMinLength_mm_100) / 100.0f;
        // Gives the upper and lower limit per field in millimetres. Model limits are in
        // hundredths, so for example an nMaxWidth_mm_100 of 10400 gives 104.0 mm.
        const struct {
            ValueField field;
            float upper;
            float lower;
        } steps[] = {
            {kWidth, static_cast<float>(m_model.nMaxWidth_mm_100) / 100.0f,
             static_cast<float>(m_model.nMinWidth_mm_100) / 100.0f},
            {kLength, kLongestMm, lengthLower},
            {kGap, kLongestMm, 2.0f},
            {kMarginRight, static_cast<float>(m_model.nMaxFeedWU_mm_100) / 100.0f, 0.0f},
            {kMarginLeft, static_cast<float>(m_model.nMaxFeedWD_mm_100) / 100.0f, 0.0f},
            {kMarginTop, kLongestMm, 0.0f},
            {kMarginBottom, kLongestMm, 0.0f},
            {kLengthA, kLongestMm, 2.0f},
            {kLengthB, kLongestMm, -kLongestMm},
        };
        for (const auto& step : steps) {
            // Only the field whose spin sent the message is stepped.
            if (SpinId(step.field) != spinId)
                continue;
            // The whole-number part before the step is compared with the one after it to see
            // whether length B changed sign.
            const int32_t previousWhole = ParseDecimal(m_strValue[step.field], 0);
            SetValueText(step.field, StepEditValue(m_strValue[step.field], step.upper, step.lower, position));
            if (step.field == kMarginTop && m_paper.nType == kMediaContinuous)
                SetValueText(kMarginBottom, m_strValue[kMarginTop]);
            // Repaints only when length B's sign changes, for example from 1 to -1, since only
            // that switches between the normal and the negative pictures.
            if (step.field == kLengthB && (previousWhole < 0) != (ParseDecimal(m_strValue[kLengthB], 0) < 0))
                Invalidate();
            break;
        }
    }
    UpdateData(FALSE);
    return Default();
}

bool CNewAndEditDlg::LengthBNegative() const
{
    return ParseDecimal(m_strValue[kLengthB], 0) < 0;
}

UINT CNewAndEditDlg::PictureBitmapId(int frameId) const
{
    // Makes the same choice DrawPaperPicture makes at paint time, for one frame.
    const PicturePair pair = PictureFor(frameId, m_nCurrentMedia);
    return LengthBNegative() ? pair.negative : pair.normal;
}

void CNewAndEditDlg::DrawPictures(HDC dc)
{
    for (int frame : kPictureFrames) {
        const PicturePair pair = PictureFor(frame, m_nCurrentMedia);
        DrawPaperPicture(dc, frame, pair.negative, pair.normal);
    }
}

LRESULT CNewAndEditDlg::OnPaint(WPARAM, LPARAM)
{
    // Saves the edit texts first, so the pictures follow a length B that was typed but not yet
    // exchanged.
    UpdateData(TRUE);
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(m_hWnd, &paint);
    DrawPictures(dc);
    EndPaint(m_hWnd, &paint);
    return 0;
}

void CNewAndEditDlg::DrawPaperPicture(HDC dc, int frameId, UINT negativeBitmap, UINT bitmap)
{
    DrawPictureAtControl(m_hWnd, dc, GetDlgItem(frameId), LengthBNegative() ? negativeBitmap : bitmap);
}

LRESULT CNewAndEditDlg::OnShowWindow(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    // The dialog is moved only on its first show; later shows keep wherever it was placed.
    if (wParam && !m_bShown) {
        m_bShown = TRUE;
        MoveToParentClientOrigin();
    }
    return result;
}

bool CNewAndEditDlg::RebuildAndInstall()
{
    // When SetModelRecord gave no version info, an empty one is used.
    ZkvVersionInfo& version = m_pVersionInfo ? *m_pVersionInfo : m_emptyVersionInfo;
    ZkvBuilder builder(m_model, m_papers, version, m_szModelSection);
    // Writes the paper file from the dialog's list, which already holds the added or overwritten
    // paper, with m_nPaperCount as the count.
    if (builder.RebuildAndInstall(m_hWnd, static_cast<int16_t>(m_nPaperCount), m_strDriverFolder))
        return true;
    m_bInstallFailed = TRUE;
    AfxMessageBox(LoadToolString(IDS_INSTALL_FAILED), MB_OK | MB_ICONERROR);
    return false;
}

void CNewAndEditDlg::OnBnClickedOk()
{
    UpdateData(TRUE);
    // CollectPaperFromControls works from the members just saved, with the marked flag cleared.
    m_bMarkedMedia = FALSE;
    CollectPaperFromControls();
    const int16_t keptSize = m_paper.nPaperSize;
    const std::wstring keptMediaId = m_paper.wTlqMediaID;
    // When editing, AssignPaperSizeId may change nPaperSize and wTlqMediaID. On any failure the
    // lambda puts both back, so the edited paper keeps its identity.
    auto restoreNumber = [&] {
        if (m_bEditing) {
            m_paper.nPaperSize = keptSize;
            m_paper.wTlqMediaID = keptMediaId;
        }
    };
    if (m_bEditing)
        AssignPaperSizeId();
    if (!ValidateInputs()) {
        restoreNumber();
        return;
    }
    const BOOL keptUserDefined = m_paper.bUserDefined;
    // The added copy is marked user-defined; on failure the flag is restored, so m_paper is left
    // as it was.
    m_paper.bUserDefined = TRUE;
    m_papers.push_back(m_paper);
    ++m_nPaperCount;
    // The list and the count are grown before the rebuild, because ZkvBuilder writes the file from
    // them.
    if (!RebuildAndInstall()) {
        // Nothing was added: the dialog stays open with the values, to try again or cancel.
        m_papers.pop_back();
        --m_nPaperCount;
        m_paper.bUserDefined = keptUserDefined;
        restoreNumber();
        return;
    }
    // Exchanges once more before closing, so the members hold the final control texts.
    UpdateData(TRUE);
    CDialog::OnOK();
}

void CNewAndEditDlg::OnBnClickedOverwrite()
{
    UpdateData(TRUE);
    m_bMarkedMedia = FALSE;
    CollectPaperFromControls();
    if (!ValidateInputs())
        return;
    // Without a valid index the list is left unchanged, and the rebuild installs the current list
    // as it is.
    const bool listed = m_nPaperIndex >= 0 && static_cast<size_t>(m_nPaperIndex) < m_papers.size();
    PaperRecord kept;
    if (listed) {
        kept = m_papers[static_cast<size_t>(m_nPaperIndex)];
        m_papers[static_cast<size_t>(m_nPaperIndex)] = m_paper;
    }
    if (!RebuildAndInstall()) {
        // The installed paper is unchanged: the dialog stays open, to try again or cancel.
        if (listed)
            m_papers[static_cast<size_t>(m_nPaperIndex)] = kept;
        return;
    }
    // kOverwritten tells the caller that the paper was replaced rather than added.
    EndDialog(kOverwritten);
}

void CNewAndEditDlg::OnBnClickedAdvanced()
{
    // The advanced dialog gets the media type currently selected in the combo, not the one the
    // dialog opened with.
    m_paper.nType = static_cast<int16_t>(SelectedMediaCode());
    CAdvanceDlg dialog(nullptr);
    dialog.SetPaper(m_paper);
    dialog.SetUnit(m_nUnit);
    dialog.SetDecimalSeparator(m_chDecimal);
    dialog.m_nResolution = m_model.nResolution;
    dialog.m_nMaxEnergyRank = m_model.nMaxEnergyRank;
    dialog.m_nAbsSensitivityLimit = m_model.nAbsSensitivityLimit;
    dialog.DoModal();
}
