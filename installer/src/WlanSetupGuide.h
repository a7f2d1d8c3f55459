// Before a wireless network installation when the setup file asks for the guide instead of the
// wireless setup wizard: set the printer up in infrastructure mode with the PDF guide, then confirm.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include <string>

// End codes: kEndBack, kEndNext (enabled while "Set up completed." is checked), kEndQuit (Cancel
// or the close box after Yes), IDCANCEL (Esc after Yes).
class CWlanSetupGuide : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: its strLanguageCode names the guide; folder: the installer's folder with a trailing "\".
    CWlanSetupGuide(DeviceRecord record, std::wstring folder, HWND parent = nullptr);
    ~CWlanSetupGuide() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnBnClickedOpenGuide();

    DeviceRecord m_record;
    std::wstring m_strFolder;
};
