/*
 * Runs one network search on the dialog's own thread, then closes. OnInitDialog strips the frame,
 * and OnShowWindow arms a one-shot timer once the box is visible. OnTimer kills the timer, calls
 * RunSearch and ends the dialog with IDOK. RunSearch fills m_nResult and m_strFoundSerial for the
 * caller to read after the modal loop returns.
 */
#include "ShowWaitDlg.h"

#include "DeviceList.h"
#include "NetworkSearch.h"
#include "resource.h"

#include <utility>

namespace {
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT kSearchDelayMs = 200;
// Visible, clip siblings, clip children, system menu, minimize and maximize box: no caption,
// border or popup bits, so the box shows bare.
constexpr LONG_PTR kBareStyle = 0x160B0000;
}  // namespace

CShowWaitDlg::CShowWaitDlg(int32_t mode, DeviceRecord record, HWND parent)
    : CDialogEx(IDD_SHOW_WAIT, parent), m_nMode(mode), m_record(std::move(record))
{
}

CShowWaitDlg::~CShowWaitDlg() = default;

const MessageMap* CShowWaitDlg::GetMessageMap() const
{
    static const MessageMap map{CDialogEx::GetMessageMap(),
                                {
                                    MapMessage(WM_SHOWWINDOW, &CShowWaitDlg::OnShowWindow),
                                    MapMessage(WM_TIMER, &CShowWaitDlg::OnTimer),
                                }};
    return &map;
}

BOOL CShowWaitDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, GetStyle() & kBareStyle);
    // SWP_FRAMECHANGED makes the window recompute and redraw its frame under the reduced style; a
    // style change alone leaves the old frame until the next size change.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

LRESULT CShowWaitDlg::OnShowWindow(WPARAM shown, LPARAM)
{
    const LRESULT result = Default();
    // The search blocks this thread, so the box gets 200 ms after being shown to paint before the
    // timer fires.
    if (shown)
        SetTimer(kSearchTimer, kSearchDelayMs);
    return result;
}

LRESULT CShowWaitDlg::OnTimer(WPARAM id, LPARAM)
{
    const LRESULT result = Default();
    if (id != kSearchTimer)
        return result;
    // Killed first: a timer message queued while the search runs must not search again.
    KillTimer(kSearchTimer);
    RunSearch();
    // Ends with IDOK in every mode; a mode other than kWaitModeSearch closes after the delay with
    // m_nResult still at its start value.
    EndDialog(IDOK);
    return result;
}

void CShowWaitDlg::RunSearch()
{
    if (m_nMode != kWaitModeSearch)
        return;
    const int32_t searched = SearchNetworkPrintersRepeated(m_record.bRepeatSearch ? kRepeatedSearches : 1);
    m_record.bRepeatSearch = false;
    if (searched == kSearchLibraryMissing || searched == kSearchAgentFailed) {
        m_nResult = searched;
        return;
    }
    DeviceList rows;
    if (ReadDeviceList(rows, m_record.nModelKind) == kDeviceListMissing) {
        m_nResult = kDeviceListMissing;
        return;
    }
    m_nResult = MatchDeviceList(rows, m_record, m_strFoundSerial);
}
