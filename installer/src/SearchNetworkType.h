// The search type page of a custom network installation: search the network, or name the printer
// by its IPv4 address or its node name.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Controls.h"

#include <cstdint>
#include <string>

class CSearchNetworkType : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CSearchNetworkType(DeviceRecord record, HWND parent = nullptr);
    ~CSearchNetworkType() override;

    // Read by the flow after Next (26).
    int16_t m_nSearchType;        // SearchList, SearchByIp or SearchByNode
    std::wstring m_strIpAddress;  // stored on Next
    std::wstring m_strNodeName;   // stored on Next

    CEdit m_editNodeName;            // 1080, at most 32 characters
    CIPAddressCtrl m_ctrlIpAddress;  // 1078
    DeviceRecord m_record;           // only wSearchType is read
    // The characters a node name may hold, each followed by a comma.
    std::string m_strAllowedChars;

protected:
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    void OnBnClickedSearch();
    void OnBnClickedByIpAddress();
    void OnBnClickedByNodeName();
    void OnEnChangeNodeName();
    void OnBnClickedNext();
    // Checks `radio`, unchecks the other two and enables Next.
    void ChooseRadio(int radio);
};
