/*
 * Runs the dialog that collects an address, a mask and a gateway. OnInitDialog clears the three
 * address controls to 0.0.0.0. OK stores the three values only when all are complete, then accepts
 * them only once PingAnswersQuickly succeeds for the address.
 */
#include "ConfigeTcpIpAddressDlg.h"

#include "IpAddressField.h"
#include "ProcessRunner.h"
#include "resource.h"

#include "classlib/MessageBox.h"

#include <windows.h>
#include <commctrl.h>

namespace {
constexpr int kPingTries = 3;
// A 2 ms wait for the process; the runner then reads its output to the end, so the call lasts as
// long as ping runs.
constexpr uint32_t kPingWaitMs = 2;
// Under a second counts as quick: 999 ms passes and 1000 does not.
constexpr ULONGLONG kQuickAnswerMs = 1000;
}  // namespace

bool PingAnswersQuickly(const std::wstring& address)
{
    std::wstring output;
    // Measured in milliseconds: on a whole-second clock a quick answer that straddles the turn of
    // a second would count as slow.
    const ULONGLONG start = GetTickCount64();
    // The elapsed time covers starting ping as well as its reply, so a slow start can make a
    // reachable address count as slow.
    RunCommandAndWait(L"ping " + address + L" -n 1", output, kPingWaitMs, false);
    const ULONGLONG elapsed = GetTickCount64() - start;
    return elapsed < kQuickAnswerMs && output.find(L"TTL=") != std::wstring::npos;
}

CConfigeTcpIpAddressDlg::CConfigeTcpIpAddressDlg(HWND parent) : CDialogEx(IDD_CONFIG_TCPIP, parent) {}

CConfigeTcpIpAddressDlg::~CConfigeTcpIpAddressDlg() = default;

const MessageMap* CConfigeTcpIpAddressDlg::GetMessageMap() const
{
    static const MessageMap map{CDialogEx::GetMessageMap(),
                                {
                                    MapCommand(IDOK, BN_CLICKED, &CConfigeTcpIpAddressDlg::OnBnClickedOk),
                                }};
    return &map;
}

BOOL CConfigeTcpIpAddressDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    for (int id : {IDC_TCPIP_ADDRESS, IDC_TCPIP_MASK, IDC_TCPIP_GATEWAY})
        ::SendMessageW(GetDlgItem(id), IPM_SETADDRESS, 0, MAKEIPADDRESS(0, 0, 0, 0));
    return TRUE;
}

void CConfigeTcpIpAddressDlg::OnBnClickedOk()
{
    const struct {
        int id;
        const wchar_t* incomplete;
        std::wstring* value;
    } fields[] = {
        {IDC_TCPIP_ADDRESS, L"IP address entered is not complete", &m_strIpAddress},
        {IDC_TCPIP_MASK, L"Sub mask entered is not complete", &m_strSubnetMask},
        {IDC_TCPIP_GATEWAY, L"Gateway entered is not complete", &m_strGateway},
    };
    // All three fields are checked before any is stored, so an incomplete entry leaves the members
    // as they were.
    for (const auto& field : fields)
        if (FilledIpAddress(GetDlgItem(field.id)).empty()) {
            ShowMessageBox(m_hWnd, field.incomplete, L"", MB_OK | MB_ICONERROR);
            return;
        }
    for (const auto& field : fields)
        *field.value = FilledIpAddress(GetDlgItem(field.id));
    // Up to three pings are tried, stopping at the first quick answer. When all of them fail, the
    // dialog stays open and the members keep the values already stored.
    for (int attempt = 0; attempt < kPingTries; ++attempt)
        if (PingAnswersQuickly(m_strIpAddress)) {
            EndDialog(IDOK);
            return;
        }
    ShowMessageBox(m_hWnd, L"Error:\n\tcheck ip address fail.", L"Check fail", MB_OK | MB_ICONERROR);
}
