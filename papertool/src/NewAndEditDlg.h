// The dialog in which the user defines a custom paper: name, media type, sizes, margins, the
// advanced settings and, on models that measure media, the measurement commands. It edits the
// caller's paper record in place; adding or overwriting checks the values, rebuilds and installs
// the model's paper files and ends with a result that tells the caller what to do with its list.
//
// Members used across the dialog's source files (all member functions see them):
//   m_paper            the caller's paper record, edited in place
//   m_nUnit            0 millimetres, 1 inches;  m_chDecimal  the user's decimal separator
//   m_model            own copy of the model record (limits, resolution, media type list)
//   m_strPrinterName   printer of the measurement commands
//   m_unitConverter    decodes a calibration into display texts
//   m_strValue[f]      text of the edit box of value field f (ValueField below)
//   m_strLabelled[f]   the same value followed by the unit label, shown by a static text
//   SetValueText(f, t) sets both texts of field f (the labelled one with SetValueWithUnit)
//   EnableForMediaType(code)   selects the media type and enables the controls for it
//   UpdateData(TRUE) reads the controls into the members, UpdateData(FALSE) shows the members
#pragma once

#include "ModelRecord.h"
#include "PaperRecord.h"
#include "PopupButton.h"
#include "UnitConverter.h"
#include "ZkvSource.h"
#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class CNewAndEditDlg : public CDialog {
public:
    static constexpr INT_PTR kOverwritten = 10;

    // The values the dialog edits, in the order of its tables.
    enum ValueField : int {
        kWidth,
        kLength,
        kGap,
        kMarginLeft,
        kMarginRight,
        kMarginTop,
        kMarginBottom,
        kLengthA,
        kLengthB,
        kValueCount
    };

    // Media codes of a paper.
    static constexpr int32_t kMediaContinuous = 0x4a;
    static constexpr int32_t kMediaLabel = 0x4b;
    static constexpr int32_t kMediaMarked = 0x4c;

    // Template 150 when useMeasureTemplate is 1 (the model's bCalibration), 129 otherwise.
    CNewAndEditDlg(PaperRecord& paper, BOOL useMeasureTemplate, HWND parent = nullptr);
    ~CNewAndEditDlg() override;

    void SetEditingExisting(BOOL editing);
    void SetUnit(int32_t unit);
    void SetDecimalSeparator(wchar_t separator);
    void SetPaperList(const std::vector<PaperRecord>& papers, int32_t count);
    void SetModelOmitCode(const std::wstring& code);
    void SetModelRecord(ZkvVersionInfo& versionInfo, const ModelRecord& model);
    void SetModelSection(const std::wstring& text);   // the caller's saved [Model] section text
    void SetPaperIndex(int32_t index);
    void SetPrinterName(const std::wstring& name);
    void SetFolderPath(const std::wstring& folder);
    void SetAddEnabled(BOOL enabled);
    void SetPaperLimitReached(BOOL reached);
    // DoModal (from CDialog): IDOK added as a new paper, kOverwritten, IDCANCEL. A failed
    // installation keeps the dialog open; InstallFailed tells the caller that one happened, so
    // that it reads the installed papers again.
    bool InstallFailed() const { return m_bInstallFailed != FALSE; }

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Media measurement commands (implemented in NewAndEditMeasure.cpp):
    using ReportLines = std::vector<std::pair<UINT, std::wstring>>;
    void OnAutoMediaConfig();
    void OnAcquireWidthOnly();
    ReportLines BuildCalibrationLines(const CalibrationStrings& slots) const;
    std::wstring ComposeCalibrationReport(const CalibrationStrings& slots) const;
    std::wstring ComposeWidthReport(const std::wstring& widthText, const std::wstring& marginText) const;
    std::wstring FormatMeasuredWidth(const std::wstring& widthText) const;
    void ApplyCalibrationValues(const CalibrationStrings& slots);
    void ApplyMeasuredWidth(const std::wstring& widthText, const std::wstring& marginText);

    // Values (NewAndEditValues.cpp).
    // A length in tenths of a millimetre as edit text and labelled text in the dialog's unit.
    void FormatDimension(float tenthsOfMm, std::wstring& text, std::wstring& labelled, bool signedValue) const;
    // The range texts and every value text from the paper.
    void ShowPaperValues();
    // Fills the paper from the value texts, the name text and the media choice.
    void CollectPaperFromControls();
    // The first broken rule shows its message and answers false.
    bool ValidateInputs();
    // The first paper number from 513 to 612 that no paper of the list uses.
    void AssignPaperSizeId();

    // Selects the media type of `code` and enables the controls that type uses.
    void EnableForMediaType(int32_t code);
    // The media code of the media list's selection (0 when nothing is selected).
    int32_t SelectedMediaCode() const;
    // Selects a position of the media list without changing the controls' states.
    void SetMediaSelection(int32_t position);

    // Sets a value text and its labelled text.
    void SetValueText(ValueField field, const std::wstring& text);
    const std::wstring& ValueText(ValueField field) const { return m_strValue[field]; }
    const std::wstring& LabelledText(ValueField field) const { return m_strLabelled[field]; }
    void SetNameText(const std::wstring& name) { m_strName = name; }
    const std::wstring& NameText() const { return m_strName; }
    const std::wstring& WidthRangeText() const { return m_strWidthRange; }
    const std::wstring& LengthRangeText() const { return m_strLengthRange; }

    // Control ids of a value field: edit, labelled text, unit label, spin button.
    static int EditId(ValueField field);
    static int LabelledId(ValueField field);
    static int UnitLabelId(ValueField field);
    static int SpinId(ValueField field);

    // Reads the controls into the members (TRUE) or shows the members in the controls (FALSE).
    // Does nothing before the window exists. Control notifications that the exchange itself
    // causes are not handled.
    void UpdateData(BOOL saveAndValidate = TRUE);
    // Gives the value helpers this dialog's decimal separator and unit, and the text limit 6.
    void ApplyEditContext() const;

    // The picture that a frame (1009, 1033 or 1010) shows for the current media code and the
    // sign of length B.
    UINT PictureBitmapId(int frameId) const;
    // Draws the three pictures at their frames.
    void DrawPictures(HDC dc);

    int32_t PaperCount() const { return m_nPaperCount; }
    int32_t CurrentMediaCode() const { return m_nCurrentMedia; }
    bool MarkedMediaFlag() const { return m_bMarkedMedia != FALSE; }

    // Longest name in units (a character above U+00FF counts 2) and the part kept as the size text.
    static constexpr int32_t kNameUnits = 31;
    static constexpr int32_t kSizeTextUnits = 15;

protected:
    const MessageMap* GetMessageMap() const override;
    void DoDataExchange(bool save);

    void OnBnClickedOk();
    void OnBnClickedOverwrite();
    void OnBnClickedAdvanced();
    void OnCbnSelchangeMediaType();
    void OnEnChangeName();
    void OnEnChangeValue(ValueField field);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowWindow(WPARAM wParam, LPARAM lParam);

    void FillMediaTypeCombo();
    void DrawPaperPicture(HDC dc, int frameId, UINT negativeBitmap, UINT bitmap);
    bool LengthBNegative() const;
    // "[ %s - %s ]" of two bounds in millimetres, in the dialog's unit and separator.
    std::wstring RangeText(float lowerMm, float upperMm) const;
    // Builds and installs the paper files from the dialog's list; false (told to the user) when
    // the installed files stayed as they were.
    bool RebuildAndInstall();
    // Parsed value of a field in thousandths of the unit.
    int32_t ParsedValue(ValueField field) const;

private:
    PaperRecord& m_paper;
    BOOL m_bEditing = FALSE;
    BOOL m_bAddEnabled = FALSE;
    BOOL m_bPaperLimit = FALSE;
    int32_t m_nUnit = 0;
    wchar_t m_chDecimal = L'.';
    std::vector<PaperRecord> m_papers;
    int32_t m_nPaperCount = 0;
    int32_t m_nPaperIndex = 0;
    std::wstring m_strModelOmitCode;
    ZkvVersionInfo* m_pVersionInfo = nullptr;
    ZkvVersionInfo m_emptyVersionInfo;
    ModelRecord m_model;
    std::wstring m_szModelSection;
    std::wstring m_strPrinterName;
    std::wstring m_strDriverFolder;
    int32_t m_nCurrentMedia = kMediaLabel;
    BOOL m_bMarkedMedia = FALSE;
    BOOL m_bShown = FALSE;
    int32_t m_nMediaSelection = -1;
    bool m_bExchanging = false;
    BOOL m_bInstallFailed = FALSE;

    std::wstring m_strName;
    std::wstring m_strValue[kValueCount];
    std::wstring m_strLabelled[kValueCount];
    std::wstring m_strUnitLabel[kValueCount];
    std::wstring m_strWidthRange;
    std::wstring m_strLengthRange;
    UnitConverter m_unitConverter;

    CEdit m_editName;
    CComboBox m_comboMedia;
    CEdit m_edit[kValueCount];
    CSpinButtonCtrl m_spin[kValueCount];
    CStatic m_textLength;
    CStatic m_textGap;
    CStatic m_textLengthA;
    CStatic m_textLengthB;
    CStatic m_framePicture[3];
    CButton m_btnOverwrite;
    CButton m_btnAdd;
    CPopupButton m_btnMeasure;
};
