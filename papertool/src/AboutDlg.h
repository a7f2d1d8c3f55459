// The about box: the tool's version and copyright year from the model record.
#pragma once

#include "ModelRecord.h"
#include "classlib/Dialog.h"

#include <string>

class CAboutDlg : public CDialog {
public:
    explicit CAboutDlg(const ModelRecord* model, HWND parent = nullptr);

    BOOL OnInitDialog() override;

    const std::wstring& VersionText() const { return m_strVersion; }
    const std::wstring& CopyrightText() const { return m_strCopyright; }

protected:
    const MessageMap* GetMessageMap() const override;
    LRESULT OnShowWindow(WPARAM show, LPARAM status);

private:
    std::wstring m_strVersion;
    std::wstring m_strCopyright;
    BOOL m_bPlaced = FALSE;
    const ModelRecord* m_pModel;
};
