// Before a wired network installation: plug in the LAN cable and, for a model that also has
// wireless, switch the printer's wireless off.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Gdi.h"

// End codes: kEndNext (OK), kEndQuit (the close box after Yes), IDCANCEL (Esc after Yes).
class CWlanConfirmDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: its connection flags and nLcd choose the texts and the picture.
    explicit CWlanConfirmDlg(DeviceRecord record, HWND parent = nullptr);
    ~CWlanConfirmDlg() override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    DeviceRecord m_record;
    CBitmap m_bmpPrinter;  // the picture of a front panel with a menu, while the page shows it
};
