// Modal dialogs made from templates of the current resource module (or a given module).
#pragma once

#include "classlib/Wnd.h"

class CDialog : public CWnd {
public:
    // parent: the owner; without one the application's main window, else the active window.
    explicit CDialog(UINT templateId, HWND parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and returns the value given to EndDialog; -1 when the template
    // cannot be loaded or the window not created.
    virtual INT_PTR DoModal();
    void EndDialog(INT_PTR result);

    virtual BOOL OnInitDialog();
    // IDOK and IDCANCEL that no map entry handles end the dialog with that code.
    virtual void OnOK();
    virtual void OnCancel();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT GetTemplateId() const { return m_templateId; }
    // Takes the template from this module instead of the current resource module.
    void SetResourceModule(HINSTANCE module) { m_resourceModule = module; }
    // Binds a control of this dialog to a wrapper object (no subclassing).
    void BindControl(int id, CWnd& control) { control.Attach(GetDlgItem(id)); }

protected:
    UINT m_templateId;
    HWND m_parent;
    HINSTANCE m_resourceModule = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The application's main window, set by the program while its main dialog runs.
HWND AfxGetMainWnd();
void AfxSetMainWnd(HWND hwnd);
