// The licence agreement page: Agree goes on, Cancel quits at once without the quit question.
#pragma once

#include "KDInstallerDlgEx.h"
#include "UICommon.h"

// End codes: kEndNext (Agree), kEndQuit (Cancel), IDCANCEL (Esc after Yes, or the close box).
class CEULADlog : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CEULADlog(HWND parent = nullptr);
    ~CEULADlog() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnBnClickedDecline();
};
