/*
 * Sets up the Bluetooth checklist page. OnInitDialog loads each control's text from the string
 * resources, choosing the printer step by the record's nLcd, and joins three strings into the
 * note. The confirmation box is mapped to OnBnClickedConfirmed.
 */
#include "BluetoothStepDlg.h"

#include "PageText.h"
#include "resource.h"

#include <utility>

CBluetoothStepDlg::CBluetoothStepDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_BLUETOOTH_STEP, parent, IDC_BT_STEP_HEADER), m_record(std::move(record))
{
}

CBluetoothStepDlg::~CBluetoothStepDlg() = default;

const MessageMap* CBluetoothStepDlg::GetMessageMap() const
{
    using Page = CBluetoothStepDlg;
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_CONFIRMED, BN_CLICKED, &Page::OnBnClickedConfirmed),
                                }};
    return &map;
}

BOOL CBluetoothStepDlg::OnInitDialog()
{
    InitPage(true);
    // Models with a menu on their front panel switch Bluetooth on from the menu.
    const bool menuPanel = m_record.nLcd == 1 || m_record.nLcd == 2;
    // This table is not static because the printer-step string depends on the record; only the
    // header gets the height 18. An nLcd of 1 or 2 picks the menu text, and any other value picks
    // the button text.
    const PageText texts[] = {
        {IDS_BT_CONNECTION, IDC_BT_STEP_HEADER, 18},
        {IDS_BT_CHECK, IDC_BT_STEP_CHECK, 0},
        {IDS_BT_STEP_PC, IDC_BT_STEP_PC, 0},
        {menuPanel ? static_cast<UINT>(IDS_BT_STEP_MENU) : static_cast<UINT>(IDS_BT_STEP_BUTTON), IDC_BT_STEP_PRINTER,
         0},
        {IDS_BT_STEP_NEXT, IDC_BT_STEP_NEXT, 0},
        {IDS_BT_CONFIRMED, IDC_CONFIRMED, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);

    const std::wstring note = LoadStringResource(IDS_BT_NOTE);
    const std::wstring search = LoadStringResource(IDS_BT_NOTE_SEARCH);
    const std::wstring cancel = LoadStringResource(IDS_BT_NOTE_CANCEL);
    // The note is set only when all three strings load; otherwise the control keeps the text it
    // had. search and cancel are joined with no separator.
    if (!note.empty() && !search.empty() && !cancel.empty())
        SetItemTextWithFont(IDC_BT_STEP_NOTE, note + L"\n" + search + cancel, 0);
    return TRUE;
}

BOOL CBluetoothStepDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}
