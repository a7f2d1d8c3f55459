// The language page: a small list of the languages the setup file's [Nation] section names, by
// their display names.
#pragma once

#include "KDInstallerDlgEx.h"
#include "UICommon.h"

#include "classlib/Controls.h"

#include <cstdint>
#include <string>
#include <vector>

// End codes: IDOK (OK, enabled by a first choice), IDCANCEL (Cancel, Esc after Yes, the close
// box). After IDOK the flow reads the chosen language from the four result members.
class CSelectInstallationLanguageDlg : public CKDInstallerDlgEx, public CUICommon {
public:
    // nationLines: the [Nation] lines ("code=value") in file order.
    explicit CSelectInstallationLanguageDlg(std::vector<std::wstring> nationLines, HWND parent = nullptr);
    ~CSelectInstallationLanguageDlg() override;

    BOOL PreTranslateMessage(MSG* msg) override;

    // The chosen entry's language table row; empty and 0 until a choice.
    std::wstring m_strCode;
    int32_t m_nLangId = 0;
    std::wstring m_strCountry;
    std::wstring m_strLanguage;  // ISO 639-1

protected:
    const MessageMap* GetMessageMap() const override;
    BOOL OnInitDialog() override;
    void DoDataExchange();

private:
    void OnLbnSelchangeLanguageList();

    std::vector<std::wstring> m_listNation;
    CListBox m_listLanguages;
};
