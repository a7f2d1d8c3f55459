/*
 * Shows a heading and a tab-separated calibration report in a modal dialog with the application
 * title as caption. Apply ends the dialog through OnOK and Cancel through OnCancel.
 */
#include "CalibrationResultDlg.h"

#include "ValueHelpers.h"
#include "resource.h"

CCalibrationResultDlg::CCalibrationResultDlg(const std::wstring& heading, const std::wstring& report, HWND parent)
    : CDialog(IDD_CALIBRATION_RESULT, parent), m_strHeading(heading), m_strReport(report)
{
}

const MessageMap* CCalibrationResultDlg::GetMessageMap() const
{
    // The map is a function-local static, built once and shared by every instance, and it names
    // CDialog's map as its base.
    static const MessageMap map{CDialog::GetMessageMap(),
                                {MapCommand(IDC_RESULT_APPLY, BN_CLICKED, &CCalibrationResultDlg::OnBnClickedApply),
                                 MapCommand(IDCANCEL, BN_CLICKED, &CCalibrationResultDlg::OnBnClickedCancel)}};
    return &map;
}

BOOL CCalibrationResultDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(LoadToolString(IDS_APP_TITLE));
    SetDlgItemText(IDC_RESULT_HEADING, m_strHeading);
    SetDlgItemText(IDC_RESULT_REPORT, m_strReport);
    // The report edit is bound here only to set its tab stop, which lines each value up after its
    // label; its text is already set above.
    CEdit report;
    BindControl(IDC_RESULT_REPORT, report);
    report.SetTabStops(kReportTabStop);
    return TRUE;
}

void CCalibrationResultDlg::OnBnClickedApply()
{
    OnOK();
}

void CCalibrationResultDlg::OnBnClickedCancel()
{
    OnCancel();
}
