// The base of every installer wizard page: one window set-up, the header band, a title font, texts
// from the string table, the quit question on Esc and Cancel, arrow-key movement of the default
// button among the wizard buttons, and the small command handlers that end a page with the codes
// the installer flow branches on.
//
// A page derives from CKDInstallerDlgEx and CUICommon. This class's message map answers what most
// pages answer alike: the header's paint and colours, the close box, Back, Next and Cancel. A page's
// map chains to it and adds its own entries; a page entry for one of those wins over the base's.
// The model, language and no-device dialogs are no wizard pages: their maps chain to CDialogEx's.
// A page's PreTranslateMessage is this class's (Esc only) or PreTranslateArrowKeys.
#pragma once

#include "classlib/DialogEx.h"
#include "classlib/Gdi.h"

#include <cstdint>
#include <string>

// End codes of the wizard pages, besides the dialog class's IDOK (1) and IDCANCEL (2).
inline constexpr INT_PTR kEndBack = 16;
inline constexpr INT_PTR kEndNext = 26;
inline constexpr INT_PTR kEndQuit = 27;
inline constexpr INT_PTR kEndSpecifyDevice = 30;
inline constexpr INT_PTR kEndLocalPortInstaller = 32;
inline constexpr INT_PTR kEndWizardFailed = 526;

class CKDInstallerDlgEx : public CDialogEx {
public:
    // Reads the screen's pixels per inch into s_nScreenDpi when no page has done so yet. headerId:
    // the static drawn on the header band, the only one made transparent; 0: every static.
    explicit CKDInstallerDlgEx(UINT templateId, HWND parent = nullptr, int headerId = 0);
    ~CKDInstallerDlgEx() override;

    // Horizontal pixels per logical inch of the screen, read once per process by the first page
    // (96 when the screen reports 0); the sizes the pages compute are scaled by it.
    static int32_t s_nScreenDpi;

    // Esc asks the quit question: No swallows the key, Yes lets the dialog manager turn it into
    // the dialog's cancel (end code 2).
    BOOL PreTranslateMessage(MSG* msg) override;

    // Moves the focus and the default-button style from the focused wizard button to the next
    // enabled one of the arrow key's direction; false when the key is not handled here.
    bool MoveDefaultButton(int focusedId, UINT key);
    // Succeeds only for an existing, enabled target.
    bool SwitchDefaultButton(int fromId, int toId);

protected:
    const MessageMap* GetMessageMap() const override;

    // The first call of every page's OnInitDialog: application-window style, icon, size scaled by
    // the screen (when resize is true), centred on the desktop, the installer's title.
    virtual BOOL InitPage(bool resize);

    // The control's text from the string table; nothing when the string is missing.
    void SetItemTextFromString(UINT stringId, int controlId, int32_t height);
    // Sets the text; a non-zero height gives the control the page's title font, made once per page
    // from the dialog's font with that height.
    void SetItemTextWithFont(int controlId, const std::wstring& text, int32_t height);

    // The header band: picture 224 at the top right corner, picture 223 stretched to its left.
    LRESULT OnPaint(WPARAM, LPARAM);
    // The dialog class's colours, then every static transparent.
    HBRUSH OnCtlColor(HDC dc, HWND control, UINT ctlColor);
    // The per-page variant: only the control `transparentId` is transparent.
    HBRUSH CtlColorTransparentOnly(HDC dc, HWND control, UINT ctlColor, int transparentId);
    // The page's header static alone transparent, or every static when it names none.
    HBRUSH OnHeaderCtlColor(HDC dc, HWND control, UINT ctlColor);

    // The arrow keys move the default button; everything else goes to PreTranslateMessage.
    BOOL PreTranslateArrowKeys(MSG* msg);

    // Shared command handlers.
    void OnBnClickedNext();             // 26
    void OnBnClickedBack();             // 16
    void OnBnClickedCancel();           // quit question; Yes: 27
    LRESULT OnClose(WPARAM, LPARAM);    // close box: as OnBnClickedCancel
    LRESULT OnCloseSerial(WPARAM, LPARAM);  // close box: quit question; Yes: the ordinary close (2)
    LRESULT OnClosePlain(WPARAM, LPARAM);   // close box: the ordinary close (2), no question
    void OnBnClickedConfirmed();        // Next enabled exactly while 1039 is checked
    void OnBnClickedOk();               // 1
    void OnBnClickedCancelPlain();      // 2
    void OnCommandIgnored();            // nothing

    CFont m_fontTitle;

private:
    int m_nHeaderId;
};
