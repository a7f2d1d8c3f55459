// Asks for an IPv4 address, subnet mask and gateway for a device without a usable address, and
// checks that the address answers a ping.
#pragma once

#include "UICommon.h"

#include "classlib/DialogEx.h"

#include <string>

class CConfigeTcpIpAddressDlg : public CDialogEx, public CUICommon {
public:
    explicit CConfigeTcpIpAddressDlg(HWND parent = nullptr);
    ~CConfigeTcpIpAddressDlg() override;

    // Filled on OK from 1078, 1139 and 1141.
    std::wstring m_strIpAddress;
    std::wstring m_strSubnetMask;
    std::wstring m_strGateway;

protected:
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;

private:
    void OnBnClickedOk();
};

// One ping of the address ("ping <address> -n 1", hidden): true when the answer holds an echo
// reply ("TTL=", which no failure line of ping has in any language) and came in less than a second.
bool PingAnswersQuickly(const std::wstring& address);
