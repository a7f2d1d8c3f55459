#include "UsbCableDlg.h"

#include "PageText.h"
#include "resource.h"

#include <utility>

CUsbCableDlg::CUsbCableDlg(std::wstring model, HWND parent)
    : CKDInstallerDlgEx(IDD_USB_CABLE, parent), m_strModel(std::move(model))
{
}

CUsbCableDlg::~CUsbCableDlg() = default;

const MessageMap* CUsbCableDlg::GetMessageMap() const
{
    static const MessageMap map{CDialogEx::GetMessageMap(),
                                {
                                    MapMessage(WM_PAINT, &CUsbCableDlg::OnPaint),
                                    MapCtlColor(&CUsbCableDlg::OnHeaderCtlColor),
                                    MapMessage(WM_CLOSE, &CUsbCableDlg::OnClose),
                                    MapCommand(IDC_NEXT, BN_CLICKED, &CUsbCableDlg::OnBnClickedNext),
                                    MapCommand(IDC_WIZARD_CANCEL, BN_CLICKED, &CUsbCableDlg::OnBnClickedCancel),
                                }};
    return &map;
}

BOOL CUsbCableDlg::OnInitDialog()
{
    InitPage(true);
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

HBRUSH CUsbCableDlg::OnHeaderCtlColor(HDC dc, HWND control, UINT ctlColor)
{
    return CtlColorTransparentOnly(dc, control, ctlColor, IDC_USB_HEADER);
}
