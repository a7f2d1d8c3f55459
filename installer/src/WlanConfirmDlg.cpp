/*
 * Wired-network confirmation page. OnInitDialog picks the header, the cable step and the wireless
 * step texts, plus an optional picture, from the record's connection flags and nLcd. OK is handled
 * by OnBnClickedNext through a message map chained to the base page's map.
 */
#include "WlanConfirmDlg.h"

#include "classlib/Controls.h"
#include "resource.h"

#include <utility>

CWlanConfirmDlg::CWlanConfirmDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_WLAN_CONFIRM, parent, IDC_LAN_HEADER), m_record(std::move(record))
{
}

CWlanConfirmDlg::~CWlanConfirmDlg() = default;

const MessageMap* CWlanConfirmDlg::GetMessageMap() const
{
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDOK, BN_CLICKED, &CWlanConfirmDlg::OnBnClickedNext),
                                }};
    return &map;
}

BOOL CWlanConfirmDlg::OnInitDialog()
{
    // The page setup runs before any text is set, so the texts land on controls that are already
    // prepared.
    InitPage(true);
    SetItemTextFromString(IDS_LAN_CABLE, IDC_LAN_HEADER, 18);
    SetItemTextFromString(IDS_LAN_CHECK, IDC_LAN_CHECK, 0);

    // A model without the wireless flag gets the cable-only text, and its wireless step and
    // picture are hidden. It returns before any nLcd check.
    if (!(m_record.wConnectionFlags & FlagWlan)) {
        SetItemTextFromString(IDS_LAN_CABLE_ONLY, IDC_LAN_CABLE_STEP, 0);
        ::ShowWindow(GetDlgItem(IDC_LAN_WIFI_STEP), SW_HIDE);
        ::ShowWindow(GetDlgItem(IDC_LAN_PICTURE_WIFI), SW_HIDE);
        return TRUE;
    }
    SetItemTextFromString(IDS_LAN_CABLE_STEP, IDC_LAN_CABLE_STEP, 0);
    // A front panel with a display turns wireless off from its menu; a plain one with its button.
    if (m_record.nLcd == 1 || m_record.nLcd == 2) {
        SetItemTextFromString(IDS_LAN_WIFI_MENU_STEP, IDC_LAN_WIFI_STEP, 0);
    } else {
        SetItemTextFromString(IDS_LAN_WIFI_BUTTON_STEP, IDC_LAN_WIFI_STEP, 0);
    }
    // Only nLcd 2 gets a picture, and only when the bitmap loads; nLcd 1 gets the menu text with
    // no picture. The bitmap is a member, so it stays alive after this function returns while the
    // control shows it.
    if (m_record.nLcd == 2 && m_bmpPrinter.LoadBitmap(IDB_WIFI_OFF_MENU)) {
        CStatic picture;
        BindControl(IDC_LAN_PICTURE_WIFI, picture);
        picture.SetBitmap(m_bmpPrinter);
    }
    return TRUE;
}
