// The device list page: searches the network on a worker thread (or only reads the list the wait
// dialog's search left), lists the devices of the chosen model and hands the chosen one to the
// flow. The worker only searches and reads; filling the list, re-enabling the page, the messages
// and the no-device dialog, and every ending of the page happen on the page's own thread.
#pragma once

#include "DeviceList.h"
#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Controls.h"

#include <cstdint>
#include <string>
#include <thread>

class CSearchNetPrinterDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CSearchNetPrinterDlg(DeviceRecord record, HWND parent = nullptr);
    // Waits for a worker still searching.
    ~CSearchNetPrinterDlg() override;

    CListCtrl m_listDevices;      // 1108: node name, address, model text, location, MAC address
    DeviceList m_rows;            // every row of the last list read, shown or not
    DeviceListRow m_rowChosen;    // read by the flow after Next (26)
    bool m_bByNodeName = false;   // "Set by Nodename" was enabled and checked on Next
    bool m_bStartedUnconfigured;  // the record's bUnconfiguredFound at construction, or the wizard ran
    bool m_bSearch = false;       // the worker searches before it reads the list
    DeviceRecord m_record;        // the page's copy

    // Where the wireless setup wizard is looked up: the installer folder and its setup file.
    std::wstring m_strFolder;
    std::wstring m_strIniPath;

    // What a worker found, handed to the page's thread.
    struct SearchOutcome {
        int32_t searchResult = 0;  // 0, or the search library's failure (512, 513)
        DeviceList rows;
    };

protected:
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;
    BOOL PreTranslateMessage(MSG* msg) override;

private:
    // The worker's work: the search (`times` of them) when asked for, then the list read unless
    // the search could not run. Touches nothing of the page.
    static SearchOutcome SearchThreadProc(bool search, int times, int32_t modelKind);
    // Starts a worker with SearchThreadProc: a search when m_bSearch is set (five of them when
    // m_record.bRepeatSearch is, which is then cleared).
    void StartSearchThread();
    LRESULT OnSearchDone(WPARAM, LPARAM);
    void FillDeviceList(DeviceList rows);
    void EnableControls(bool on);

    void OnLvnItemchangedDeviceList(NMHDR* header, LRESULT* result);
    void OnBnClickedRefresh();
    void OnBnClickedConfigureIp();
    void OnBnClickedReconfigure();
    void OnBnClickedNext();

    void ShowReconfigure(bool show);
    int SelectedItem() const;

    SearchOutcome m_outcome;  // written by the worker, read on the page's thread after joining it
    bool m_bSearching = false;
    std::thread m_worker;
};

// The posted notice by which a worker tells the page that its outcome is ready.
inline constexpr UINT kMsgSearchDone = WM_APP + 0x109;
