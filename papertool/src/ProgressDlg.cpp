#include "ProgressDlg.h"

#include "resource.h"

CProgressDlg::CProgressDlg(ProgressWorker worker, void* argument, const std::wstring& message, HWND parent,
                           BOOL marquee)
    : CDialog(IDD_PROGRESS, parent),
      m_hParentWnd(parent),
      m_bMarquee(marquee),
      m_pWorker(worker),
      m_pArgument(argument),
      m_strMessage(message)
{
}

CProgressDlg::~CProgressDlg()
{
    // The dialog may have been ended from outside while the worker still runs; the worker
    // writes into this object, so it has to finish first.
    WaitForWorkerThread();
}

const MessageMap* CProgressDlg::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(),
                                {MapMessage(WM_TIMER, &CProgressDlg::OnTimer),
                                 MapMessage(kWorkerDone, &CProgressDlg::OnWorkerDone)}};
    return &map;
}

BOOL CProgressDlg::PreTranslateMessage(MSG* msg)
{
    // Enter goes straight to its window: the dialog manager would turn it into IDOK.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        DispatchMessageW(msg);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(msg);
}

BOOL CProgressDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    BindControl(IDC_PROGRESS_BAR, m_progress);
    SetDlgItemText(IDC_PROGRESS_TEXT, m_strMessage);

    if (m_hParentWnd && ::IsWindow(m_hParentWnd)) {
        RECT client{};
        ::GetClientRect(m_hParentWnd, &client);
        ::MapWindowPoints(m_hParentWnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
        SetWindowPos(nullptr, (client.left + client.right) / 2, (client.top + client.bottom) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    m_nPos = 0;
    m_nTimer = SetTimer(kTimerId, kTimerPeriodMs);
    if (m_bMarquee)
        m_progress.SetMarquee(true, kMarqueeIntervalMs);

    WaitForWorkerThread();
    m_hDialog = m_hWnd;
    m_hThread = CreateThread(nullptr, 0, &CProgressDlg::ProgressWorkerEntry, this, 0, nullptr);
    if (!m_hThread) {
        // Without a thread nothing would ever end the dialog: end it as a failed run.
        m_nResult = -1;
        PostMessage(kWorkerDone, 0);
    }
    return TRUE;
}

void CProgressDlg::OnCancel()
{
    // Neither Esc nor closing the window may interrupt the printer exchange.
}

DWORD WINAPI CProgressDlg::ProgressWorkerEntry(LPVOID self)
{
    auto* dialog = static_cast<CProgressDlg*>(self);
    dialog->m_nResult = dialog->m_pWorker(dialog->m_pArgument);
    ::PostMessageW(dialog->m_hDialog, kWorkerDone, 0, 0);
    return 0;
}

LRESULT CProgressDlg::OnTimer(WPARAM id, LPARAM)
{
    if (id != kTimerId)
        return Default();
    m_nPos += 10;
    m_progress.SetPos(m_nPos);
    if (m_nPos > 99 && m_nTimer) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    return 0;
}

LRESULT CProgressDlg::OnWorkerDone(WPARAM code, LPARAM)
{
    if (code == 1 || code == 2)
        return 0;
    // The worker has posted its last act; once its thread is gone, everything it wrote is
    // visible here.
    WaitForWorkerThread();
    EndDialog(m_nResult.load());
    return 0;
}

void CProgressDlg::WaitForWorkerThread()
{
    if (!m_hThread)
        return;
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
}
