// The checklist before a Bluetooth installation; Next only once the user confirms it.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

// End codes: kEndBack, kEndNext (enabled while "Yes, confirmed." is checked), kEndQuit (Cancel or
// the close box after Yes), IDCANCEL (Esc after Yes).
class CBluetoothStepDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: its nLcd chooses how the printer's Bluetooth is switched on.
    explicit CBluetoothStepDlg(DeviceRecord record, HWND parent = nullptr);
    ~CBluetoothStepDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    DeviceRecord m_record;
};
