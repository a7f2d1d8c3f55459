// The three pages of the local-port installation: choose the serial port (one the Bluetooth
// software made), confirm driver and port, and the completion page.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Controls.h"

#include <string>
#include <vector>

// The port list entry that stands for no port.
inline constexpr wchar_t kNoPort[] = L"----";

// The serial ports Windows lists under HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, in the registry's
// order, without the printer ports (data holding "LPT") and without a value whose data does not
// fit the 24 characters a port name may have.
std::vector<std::wstring> ReadSerialPorts();

// End codes: kEndBack, kEndNext (enabled once a port is chosen), kEndQuit (Cancel after Yes),
// IDCANCEL (the close box or Esc after Yes). After kEndNext the flow reads m_strPort (without
// its colon).
class CSerialSelectDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CSerialSelectDlg(DeviceRecord record, HWND parent = nullptr);
    ~CSerialSelectDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    std::wstring m_strPort = kNoPort;  // the chosen port, such as COM3

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnCbnSelchangePort();

    DeviceRecord m_record;
    CComboBox m_comboPorts;
};

// End codes: kEndNext, kEndQuit (Cancel after Yes), IDCANCEL (the close box or Esc after Yes).
// Back stays disabled.
class CSerialConfirmDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: shows its strModel and strLocalPort.
    explicit CSerialConfirmDlg(DeviceRecord record, HWND parent = nullptr);
    ~CSerialConfirmDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    DeviceRecord m_record;
};

// End codes: kEndNext, IDCANCEL (the close box or Esc after Yes). Back and Cancel stay disabled.
class CSerialInstallDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    explicit CSerialInstallDlg(HWND parent = nullptr);
    ~CSerialInstallDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
};
