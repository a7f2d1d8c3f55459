// The connection page: USB, wired network, wireless network or Bluetooth, only those the model
// supports, spaced evenly by the screen's resolution, with a custom installation box under each
// network kind, and the keyboard to choose among them.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include <array>
#include <cstdint>
#include <initializer_list>

// End codes: kEndBack, kEndNext (once a connection is chosen), kEndQuit (Cancel or the close box
// after Yes), IDCANCEL (Esc after Yes). After kEndNext the flow reads m_nConnection and
// m_bCustomInstall.
class CSuportAllConnectDriverDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: read for the model's connection flags, whether the model came from the command line
    // and Wireless Direct; modelCount: the number of models the model page offers.
    CSuportAllConnectDriverDlg(DeviceRecord record, int32_t modelCount, HWND parent = nullptr);
    ~CSuportAllConnectDriverDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    int16_t m_nConnection = 0;      // ConnUsb, ConnBluetooth, ConnWireless or ConnWired; 0 until a choice
    bool m_bCustomInstall = false;  // the custom installation box of the chosen network kind

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnBnClickedUsb();
    void OnBnClickedWired();
    void OnBnClickedWireless();
    void OnBnClickedBluetooth();
    void OnBnClickedCustomInstall();   // the wireless box
    void OnBnClickedCustomInstall2();  // the wired box

    // Places the radios of the supported kinds, their pictures and the controls under them.
    void LayoutRadios();
    // Checks `radio`, unchecks the other radios and then the boxes of `uncheck`, moves the focus to
    // the radio and enables Next.
    void CheckRadio(int radio, std::initializer_list<int> uncheck);
    // Runs the handler of a radio, as its click would.
    void ChooseRadio(int radio);

    DeviceRecord m_record;
    int32_t m_nModelCount;
    std::array<int32_t, 4> m_pRadioIds{};
    int32_t m_nRadioCount = 0;
    int32_t m_nRadioIndex = 0;  // the radio last chosen with the keyboard
};
