// The model page: a small list of the models of the chosen language. Holding Ctrl and Alt while
// confirming asks for the local-port installation instead of the connection page.
#pragma once

#include "DeviceRecord.h"
#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Controls.h"

#include <map>
#include <string>

// End codes: IDOK (OK or Enter once a model is chosen), IDCANCEL (Cancel, Esc after Yes, the close
// box). After IDOK the flow reads m_strModel and m_bLocalPort.
class MainDeviceDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // The page lists the map's names; the records stay the caller's and must outlive the page.
    explicit MainDeviceDlg(const ModelMap& models, HWND parent = nullptr);
    ~MainDeviceDlg() override;

    // Enter confirms a chosen model (and is swallowed without one); the arrow keys move the
    // default button between OK and Cancel; Esc asks the quit question.
    BOOL PreTranslateMessage(MSG* msg) override;

    std::wstring m_strModel;     // the chosen model; empty until a choice
    bool m_bLocalPort = false;   // Ctrl and Alt were both down when the choice was confirmed

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void DoDataExchange();

private:
    void OnLbnSelchangeModelList();
    void OnBnClickedOk();
    void CheckLocalPortKeys();

    std::map<std::wstring, const DeviceRecord*> m_mapModels;
    CListBox m_listModels;
};
