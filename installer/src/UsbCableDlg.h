// The USB cable page, shown after the driver package is installed: connect the cable and switch
// the printer on.
#pragma once

#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include <string>

// End codes: kEndNext, kEndQuit (Cancel or the close box after Yes), IDCANCEL (Esc after Yes).
// Back stays disabled: the driver is installed already.
class CUsbCableDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CUsbCableDlg(std::wstring model, HWND parent = nullptr);
    ~CUsbCableDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    std::wstring m_strModel;
};
