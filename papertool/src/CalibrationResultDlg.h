// Shows the result of a media measurement, a heading and a report of TAB-separated lines, and asks
// whether to apply it.
#pragma once

#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <string>

class CCalibrationResultDlg : public CDialog {
public:
    // Tab distance of the report in dialog template units, so that the values line up after
    // their labels.
    static constexpr int kReportTabStop = 120;

    CCalibrationResultDlg(const std::wstring& heading, const std::wstring& report, HWND parent = nullptr);

    BOOL OnInitDialog() override;

    const std::wstring& GetHeading() const { return m_strHeading; }
    const std::wstring& GetReport() const { return m_strReport; }

protected:
    const MessageMap* GetMessageMap() const override;
    void OnBnClickedApply();
    void OnBnClickedCancel();

private:
    std::wstring m_strHeading;
    std::wstring m_strReport;
};
