// Keeps the user waiting while a worker function runs on a second thread; the dialog ends only
// when the worker has finished, with the worker's result.
#pragma once

#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <atomic>
#include <string>

using ProgressWorker = int (*)(void* argument);

class CProgressDlg : public CDialog {
public:
    // Posted by the worker thread when the worker has returned; wParam 0.
    static constexpr UINT kWorkerDone = WM_USER + 100;
    static constexpr UINT_PTR kTimerId = 1000;
    static constexpr UINT kTimerPeriodMs = 50;
    static constexpr UINT kMarqueeIntervalMs = 50;

    CProgressDlg(ProgressWorker worker, void* argument, const std::wstring& message, HWND parent = nullptr,
                 BOOL marquee = FALSE);
    ~CProgressDlg() override;

    // The worker's result once the dialog has ended.
    int GetResult() const { return m_nResult.load(); }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

protected:
    const MessageMap* GetMessageMap() const override;
    LRESULT OnTimer(WPARAM id, LPARAM);
    LRESULT OnWorkerDone(WPARAM code, LPARAM);

private:
    static DWORD WINAPI ProgressWorkerEntry(LPVOID self);
    void WaitForWorkerThread();

    UINT_PTR m_nTimer = 0;
    int m_nPos = 0;
    HWND m_hParentWnd;
    BOOL m_bMarquee;
    std::atomic<int> m_nResult{0};
    CProgressCtrl m_progress;
    ProgressWorker m_pWorker;
    void* m_pArgument;
    std::wstring m_strMessage;
    HANDLE m_hThread = nullptr;
    HWND m_hDialog = nullptr;  // for the worker thread: m_hWnd is released when the dialog ends
};
