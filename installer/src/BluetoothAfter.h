// After a Bluetooth installation: what to do when Windows did not find the printer. Opens the
// pairing guide in the web browser, or asks for the local-port installation.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include <string>

// End codes: kEndNext, kEndLocalPortInstaller ("Starting the serial port installer"), kEndQuit
// (Cancel or the close box after Yes), IDCANCEL (Esc after Yes). Back stays disabled.
class CBluetoothAfter : public CKDInstallerDlgEx, public CUICommon {
public:
    // record: its strNation names the language folder of the old-style help; folder: the
    // installer's folder with a trailing "\"; iniPath: the setup file.
    CBluetoothAfter(DeviceRecord record, std::wstring folder, std::wstring iniPath, HWND parent = nullptr);
    ~CBluetoothAfter() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // The pairing guide of the installer folder (the help folder per language when the setup file
    // asks for the old style).
    std::wstring GuidePath() const;

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;

private:
    void OnBnClickedShowGuide();
    void OnBnClickedSerialInstaller();

    DeviceRecord m_record;
    std::wstring m_strFolder;
    std::wstring m_strIniPath;
};

// Shows the address in a tab of a browser window the shell has open, else in a new browser; any
// failure goes unreported.
void ShowInBrowser(const std::wstring& address);
