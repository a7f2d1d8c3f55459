// The advanced print parameters of the paper being edited: the two virtual offsets, the after-feed
// amount, the energy rank and the two signed adjustments kept in `reserved_12_`. The paper is
// written only when the user confirms with OK.
#pragma once

#include "PaperRecord.h"
#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <cstdint>
#include <string>

class CAdvanceDlg : public CDialog {
public:
    explicit CAdvanceDlg(HWND parent = nullptr);
    ~CAdvanceDlg() override;

    void SetPaper(PaperRecord& paper) { m_pPaper = &paper; }
    void SetUnit(int32_t unit) { m_nUnit = unit; }
    void SetDecimalSeparator(wchar_t separator) { m_chDecimal = separator; }

    BOOL OnInitDialog() override;

    // Display text of a dot value in the current unit with the user's separator, no unit label.
    std::wstring FormatValue(float dots) const;
    // A bound given in millimetres, in thousandths of the current unit.
    int32_t BoundToThousandths(float mm) const;
    // One entry per integer from first to last ("%+d" for signed non-zero values), then selects
    // the current value, clamped to the offered range.
    static void FillSignedCombo(CComboBox& combo, int32_t current, int32_t first, int32_t last,
                                bool signedValues);

    // Written by the caller from the model before the dialog runs.
    int32_t m_nResolution = 0;
    int32_t m_nMaxEnergyRank = 0;
    int32_t m_nAbsSensitivityLimit = 0;

protected:
    const MessageMap* GetMessageMap() const override;
    // Moves the texts between the members and the controls: into the controls when `save` is
    // false, back into the members when it is true.
    void DoDataExchange(bool save);

    void OnEnChangeOffsetX();
    void OnEnChangeOffsetY();
    void OnEnChangeAfterFeed();
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    void OnBnClickedOk();
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnShowWindow(WPARAM wParam, LPARAM lParam);

private:
    // Dots from a value text in the current unit.
    int32_t TextToDots(const std::wstring& text) const;

    PaperRecord* m_pPaper = nullptr;
    wchar_t m_chDecimal = L'.';
    int32_t m_nUnit = 0;
    bool m_bMoved = false;
    int16_t m_nReserved[12] = {};
    int32_t m_nAdjustBound = 2;

    std::wstring m_strOffsetX;
    std::wstring m_strOffsetY;
    std::wstring m_strAfterFeed;
    std::wstring m_strOffsetXEcho;
    std::wstring m_strOffsetYEcho;
    std::wstring m_strUnitX;
    std::wstring m_strUnitY;
    std::wstring m_strUnitAfterFeed;
    std::wstring m_strOffsetRange;
    std::wstring m_strAfterFeedRange;

    CComboBox m_comboEnergy;
    CComboBox m_comboAdjust1;      // 1400: first adjustment for media code 0x4b
    CComboBox m_comboAdjust2;      // 1401: second adjustment for media code 0x4b
    CComboBox m_comboAdjust1Alt;   // 1402: first adjustment for media codes 0x4a and 0x4c
    CComboBox m_comboAdjust2Alt;   // 1403: second adjustment for media codes 0x4a and 0x4c
    CEdit m_editOffsetX;
    CEdit m_editOffsetY;
    CEdit m_editAfterFeed;
    CSpinButtonCtrl m_spinOffsetX;
    CSpinButtonCtrl m_spinOffsetY;
    CSpinButtonCtrl m_spinAfterFeed;
    CStatic m_framePicture;
};
