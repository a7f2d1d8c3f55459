// The send paper dialog: shows the printer and the paper whose table is about to be sent and, once
// the user confirms, sends the paper table file to the printer and tells how that went.
#pragma once

#include "CommandSession.h"
#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <string>
#include <utility>

class CRegPaperDlg : public CDialog {
public:
    explicit CRegPaperDlg(HWND parent = nullptr);
    ~CRegPaperDlg() override;

    void SetTablePath(std::wstring path) { m_strTablePath = std::move(path); }
    void SetPrinterName(std::wstring name) { m_strPrinterName = std::move(name); }
    void SetPaperName(std::wstring name) { m_strPaperName = std::move(name); }

    BOOL OnInitDialog() override;
    // Sends the table; the dialog ends with IDOK whatever happened.
    void OnOK() override;

protected:
    const MessageMap* GetMessageMap() const override;
    // Moves the texts between the members and the controls: into the controls when `save` is
    // false, back into the members when it is true.
    void DoDataExchange(bool save);
    LRESULT OnShowWindow(WPARAM show, LPARAM status);

private:
    std::wstring m_strTablePath;
    std::wstring m_strPrinterName;
    std::wstring m_strPaperName;
    std::wstring m_strPrinterText;
    std::wstring m_strPaperText;
    CButton m_btnSend;
    CommandSession m_printerLink;
};
