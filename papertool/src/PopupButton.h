// Split push button: the main part posts the default command to the parent, a narrow area at
// the right edge drops down the other commands of a menu from the current resource module.
#pragma once

#include "classlib/Controls.h"

class CPopupButton : public CButton {
public:
    CPopupButton() = default;

    // Makes dialog item `controlId` of `parent` this button; a default command of 0 takes the
    // first command of submenu 0 of `menuId`.
    void Setup(UINT controlId, HWND parent, UINT menuId, UINT defaultCmd);

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;
    virtual void HandleClick(UINT flags, POINT point);

    UINT GetMenuId() const { return m_nMenuId; }
    UINT GetDefaultCommand() const { return m_nDefaultCmd; }
    bool IsHover() const { return m_bHover != FALSE; }

    // Width in pixels of the drop-down area at the right edge.
    static constexpr int kDropDownWidth = 16;

protected:
    const MessageMap* GetMessageMap() const override;
    LRESULT OnLButtonDown(WPARAM flags, LPARAM point);
    LRESULT OnMouseMove(WPARAM flags, LPARAM point);
    LRESULT OnMouseLeave(WPARAM, LPARAM);

private:
    void DropDown();
    void PostToParent(UINT command);

    UINT m_nMenuId = 0;
    UINT m_nDefaultCmd = 0;
    BOOL m_bHover = FALSE;
};
