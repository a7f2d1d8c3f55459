/*
 * Sets the USB cable page's texts from resource strings in OnInitDialog. All keyboard messages go
 * to the base class's PreTranslateArrowKeys.
 */
#include "UsbCableDlg.h"

#include "PageText.h"
#include "resource.h"

#include <utility>

CUsbCableDlg::CUsbCableDlg(std::wstring model, HWND parent)
    : CKDInstallerDlgEx(IDD_USB_CABLE, parent, IDC_USB_HEADER), m_strModel(std::move(model))
{
}

CUsbCableDlg::~CUsbCableDlg() = default;

const MessageMap* CUsbCableDlg::GetMessageMap() const
{
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_BACK, BN_CLICKED, &CUsbCableDlg::OnCommandIgnored),
                                }};
    return &map;
}

BOOL CUsbCableDlg::OnInitDialog()
{
    InitPage(true);
    // Both header lines get height 18; the steps and the three button texts get 0.
    static const PageText texts[] = {
        {IDS_USB_CONNECT_MACHINE, IDC_USB_HEADER, 18},
        {IDS_USB_PLUG_IN, IDC_USB_PLUG_IN, 18},
        {IDS_USB_STEPS, IDC_USB_STEPS, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const auto& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    return TRUE;
}

BOOL CUsbCableDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}
