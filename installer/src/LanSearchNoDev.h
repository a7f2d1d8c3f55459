// Shown by the device list page when a wired search found nothing: OK searches again, Cancel
// lets the user name the device instead. Esc asks the quit question; Yes ends the dialog with the
// pages' quit code (27), so that quitting is never taken for Cancel.
#pragma once

#include "KDInstallerDlgEx.h"
#include "UICommon.h"

class CLanSearchNoDev : public CKDInstallerDlgEx, public CUICommon {
public:
    CLanSearchNoDev();
    ~CLanSearchNoDev() override;

protected:
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;
};
