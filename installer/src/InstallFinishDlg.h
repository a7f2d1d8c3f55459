// The last page when no restart is needed. After a USB installation of a model with Wireless
// Direct it shows a note with a link to the maker's support page for the model and language.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include <string>

// End codes: IDOK (Finish), IDCANCEL (Esc after Yes, or a close request). Back and Cancel stay
// disabled; the template has no close box.
class CInstallFinishDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: read for the connection, the connection flags, Wireless Direct, the model number
    // and the language of the support link.
    explicit CInstallFinishDlg(DeviceRecord record, HWND parent = nullptr);
    ~CInstallFinishDlg() override;

    // The support page of the record's model and language.
    static std::wstring SupportAddress(const DeviceRecord& record);

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnNMClickSupportLink(NMHDR* header, LRESULT* result);

    DeviceRecord m_record;
};
