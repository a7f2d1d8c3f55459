/*
 * Shows the unit choice as two radio buttons and, on OK, writes 0 for millimetres or 1 for inches
 * through the pointer given to SetUnitPtr; when no pointer is set, the dialog selects inches and
 * writes nothing.
 */
#include "OptionDlg.h"

#include "resource.h"

COptionDlg::COptionDlg(HWND parent) : CDialog(IDD_UNIT_OPTION, parent) {}

BOOL COptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    const bool millimetres = m_pUnit && *m_pUnit == 0;
    CheckRadioButton(m_hWnd, IDC_UNIT_MM, IDC_UNIT_INCH, millimetres ? IDC_UNIT_MM : IDC_UNIT_INCH);
    return TRUE;
}

void COptionDlg::OnOK()
{
    if (m_pUnit)
        *m_pUnit = IsDlgButtonChecked(m_hWnd, IDC_UNIT_MM) != BST_UNCHECKED ? 0 : 1;
    EndDialog(IDOK);
}
