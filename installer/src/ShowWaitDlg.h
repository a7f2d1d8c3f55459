// The small "Please wait ..." box in which the installer flow runs one network search: it searches
// from a timer once it is shown, then ends itself; the flow reads the result code and the serial
// number of the device the user named.
#pragma once

#include "DeviceRecord.h"
#include "UICommon.h"

#include "classlib/DialogEx.h"

#include <cstdint>
#include <string>

// The wait dialog's mode that searches; every other mode does nothing.
inline constexpr int32_t kWaitModeSearch = 112;

class CShowWaitDlg : public CDialogEx, public CUICommon {
public:
    CShowWaitDlg(int32_t mode, DeviceRecord record, HWND parent = nullptr);
    ~CShowWaitDlg() override;

    // The search: the device list is searched (five times when m_record.bRepeatSearch is set, which
    // the search then clears), read and matched. Runs from the timer; callable on its own.
    void RunSearch();

    // kSearchFound, kSearchNothing, kSearchUnconfigured, kSearchNotRun (the start value),
    // kSearchLibraryMissing, kSearchAgentFailed or kDeviceListMissing.
    int32_t m_nResult = 411;
    // The serial number of the device whose address or node name the record's typed one names.
    std::wstring m_strFoundSerial;
    int32_t m_nMode;
    // The dialog's own copy of the flow's record; the flow may set bRepeatSearch before a second run.
    DeviceRecord m_record;

protected:
    BOOL OnInitDialog() override;
    const MessageMap* GetMessageMap() const override;

private:
    LRESULT OnShowWindow(WPARAM shown, LPARAM);
    LRESULT OnTimer(WPARAM id, LPARAM);
};
