// The last page when the new driver needs a restart: Finish restarts the computer unless the user
// chose to restart later.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

// End codes: IDOK (Finish, after the restart command when it was chosen), IDCANCEL (Esc after
// Yes, or a close request). Back and Cancel stay disabled; the template has no close box.
class CRestartComputerDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CRestartComputerDlg(DeviceRecord record, HWND parent = nullptr);
    ~CRestartComputerDlg() override;

    bool m_bRestart = false;  // Finish restarts the computer; set when the page comes up

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnBnClickedRestartNow();
    void OnBnClickedRestartLater();
    void OnBnClickedFinish();

    DeviceRecord m_record;
};
