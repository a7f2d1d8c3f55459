// The unit option dialog: millimetres or inches for paper names and sizes.
#pragma once

#include "classlib/Dialog.h"

#include <cstdint>

class COptionDlg : public CDialog {
public:
    explicit COptionDlg(HWND parent = nullptr);

    void SetUnitPtr(int32_t* unit) { m_pUnit = unit; }

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int32_t* m_pUnit = nullptr;
};
