/*
 * Builds the connection-type page. OnInitDialog fills the texts, unchecks every choice, disables
 * Next and calls LayoutRadios. LayoutRadios records in m_pRadioIds the radios of the kinds named
 * by the record's flags, in USB, wired, wireless, Bluetooth order, and positions them. A click or
 * ChooseRadio runs one handler, which checks its radio through CheckRadio, sets the two custom
 * boxes and sets m_nConnection. PreTranslateMessage lets Tab and the arrow keys pick radios by
 * index into m_pRadioIds, so LayoutRadios must have run first.
 */
#include "SuportAllConnectDriverDlg.h"

#include "PageText.h"
#include "resource.h"

#include <utility>

namespace {
// Radio ids in slot order; LayoutRadios copies the supported ones into m_pRadioIds in this order,
// and CheckRadio unchecks every one of them, shown or not.
constexpr int kRadios[] = {IDC_RADIO_USB, IDC_RADIO_WIRED, IDC_RADIO_WIRELESS, IDC_RADIO_BLUETOOTH};

bool IsArrowKey(WPARAM key)
{
    return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN;
}

// A key the page has acted on reaches its window, but not the dialog's own navigation.
BOOL PassOnWithoutNavigation(MSG* msg)
{
    ::TranslateMessage(msg);
    ::DispatchMessageW(msg);
    // PreTranslateMessage returns this TRUE instead of calling the base class, so the key skips
    // the base class's own handling.
    return TRUE;
}
}  // namespace

CSuportAllConnectDriverDlg::CSuportAllConnectDriverDlg(DeviceRecord record, int32_t modelCount, HWND parent)
    : CKDInstallerDlgEx(IDD_CONNECTION_TYPE, parent, IDC_CONNECTION_HEADER),
      m_record(std::move(record)),
      m_nModelCount(modelCount)
{
}

CSuportAllConnectDriverDlg::~CSuportAllConnectDriverDlg() = default;

const MessageMap* CSuportAllConnectDriverDlg::GetMessageMap() const
{
    using Page = CSuportAllConnectDriverDlg;
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapCommand(IDC_RADIO_USB, BN_CLICKED, &Page::OnBnClickedUsb),
                                    MapCommand(IDC_RADIO_WIRED, BN_CLICKED, &Page::OnBnClickedWired),
                                    MapCommand(IDC_RADIO_WIRELESS, BN_CLICKED, &Page::OnBnClickedWireless),
                                    MapCommand(IDC_RADIO_BLUETOOTH, BN_CLICKED, &Page::OnBnClickedBluetooth),
                                    MapCommand(IDC_CUSTOM_WIRELESS, BN_CLICKED, &Page::OnBnClickedCustomInstall),
                                    MapCommand(IDC_CUSTOM_WIRED, BN_CLICKED, &Page::OnBnClickedCustomInstall2),
                                }};
    return &map;
}

BOOL CSuportAllConnectDriverDlg::OnInitDialog()
{
    InitPage(true);

    // A model with both network kinds gets an extra sentence appended; with an empty instruction
    // string the control keeps its dialog-template text.
    const bool bothNetworks = (m_record.wConnectionFlags & FlagWlan) && (m_record.wConnectionFlags & FlagLan);
    if (std::wstring instruction = LoadStringResource(IDS_CONNECTION_INSTRUCTION); !instruction.empty()) {
        if (bothNetworks)
            instruction += LoadStringResource(IDS_CONNECTION_NOT_BOTH);
        SetItemTextWithFont(IDC_CONNECTION_INSTRUCTION, instruction, 0);
    }

    // Each entry is string id, control id and the height given to SetItemTextFromString; only the
    // header uses 18.
    static const PageText texts[] = {
        {IDS_WIRELESS_DIRECT_OPTION, IDC_WIRELESS_DIRECT_NOTE, 0},
        {IDS_CONNECTION_TYPE, IDC_CONNECTION_HEADER, 18},
        {IDS_CONNECTION_USB, IDC_RADIO_USB, 0},
        {IDS_CONNECTION_WIRED, IDC_RADIO_WIRED, 0},
        {IDS_CUSTOM_INSTALL, IDC_CUSTOM_WIRED, 0},
        {IDS_CONNECTION_WIRELESS, IDC_RADIO_WIRELESS, 0},
        {IDS_CUSTOM_INSTALL, IDC_CUSTOM_WIRELESS, 0},
        {IDS_CONNECTION_BLUETOOTH, IDC_RADIO_BLUETOOTH, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const auto& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);

    // Every radio and both custom boxes start unchecked and Next disabled, so Next is enabled only
    // after a handler runs CheckRadio.
    for (int id : {IDC_RADIO_USB, IDC_RADIO_WIRED, IDC_CUSTOM_WIRED, IDC_RADIO_WIRELESS, IDC_CUSTOM_WIRELESS,
                   IDC_RADIO_BLUETOOTH})
        ::CheckDlgButton(m_hWnd, id, BST_UNCHECKED);

    ::EnableWindow(GetDlgItem(IDC_NEXT), FALSE);
    // Back leads to the model choice, which has nothing to offer with one model or a model given
    // on the command line.
    if (m_record.bModelFromCommandLine || m_nModelCount < 2)
        ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);
    // The note is hidden before LayoutRadios moves it; those SetWindowPos calls never pass
    // SWP_SHOWWINDOW, so a hidden note stays hidden.
    if (!m_record.bWirelessDirect)
        ::ShowWindow(GetDlgItem(IDC_WIRELESS_DIRECT_NOTE), SW_HIDE);

    LayoutRadios();
    return TRUE;
}

void CSuportAllConnectDriverDlg::LayoutRadios()
{
    // Positions are 96-dpi pixel values scaled by the screen dpi; for example, scaled(48) is 72 at
    // 144 dpi.
    const int32_t dpi = s_nScreenDpi;
    const auto scaled = [dpi](int32_t pixels) { return dpi * pixels / 96; };
    const auto place = [this](int id, int x, int y, HWND after) {
        ::SetWindowPos(GetDlgItem(id), after, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    };
    const auto raise = [&place](int id, int x, int y) { place(id, x, y, HWND_TOP); };
    const auto hide = [this](std::initializer_list<int> ids) {
        for (int id : ids)
            ::ShowWindow(GetDlgItem(id), SW_HIDE);
    };

    const int16_t flags = m_record.wConnectionFlags;
    const bool usb = flags & FlagUsb;
    const bool wired = flags & FlagLan;
    const bool wireless = flags & FlagWlan;
    const bool bluetooth = flags & FlagBluetooth;

    m_nRadioCount = 0;
    const bool supported[] = {usb, wired, wireless, bluetooth};
    // For a model with USB and wireless only, m_pRadioIds holds IDC_RADIO_USB and
    // IDC_RADIO_WIRELESS and m_nRadioCount is 2.
    for (size_t i = 0; i < std::size(kRadios); ++i)
        if (supported[i])
            m_pRadioIds[static_cast<size_t>(m_nRadioCount++)] = kRadios[i];
    // With no supported kind nothing is moved or hidden, and PreTranslateMessage passes every key
    // to the base class.
    if (m_nRadioCount == 0)
        return;

    const int32_t height = scaled(48);
    // The radios share 230 scaled pixels with equal gaps above, between and below them. At 96 dpi
    // with three radios, gap = (230 - 144) / 4 = 21 and step = 69; the first radio sits at y = 116
    // and the first picture at p = 106.
    const int32_t gap = (scaled(230) - m_nRadioCount * height) / (m_nRadioCount + 1);
    const int32_t step = gap + height;
    int32_t y = gap + scaled(95);
    int32_t p = gap + scaled(85);
    // Radios sit at x equal to one slot height and pictures at scaled(330); notes and custom boxes
    // are indented 17 past the radio and dropped 15 below it.
    const int32_t x = height;
    const int32_t pictureLeft = scaled(330);
    const int32_t underLeft = height + scaled(17);
    const int32_t under = scaled(15);

    // The first slot belongs to USB whether or not it is shown.
    if (usb) {
        raise(IDC_RADIO_USB, x, y);
        // The USB picture goes just under the instruction text in z-order, while every other
        // control placed here goes to the top.
        place(IDC_PICTURE_USB, pictureLeft, p, GetDlgItem(IDC_CONNECTION_INSTRUCTION));
        raise(IDC_WIRELESS_DIRECT_NOTE, underLeft, y + under);
    } else {
        hide({IDC_RADIO_USB, IDC_PICTURE_USB, IDC_WIRELESS_DIRECT_NOTE});
    }

    if (wired) {
        y += step;
        p += step;
        raise(IDC_RADIO_WIRED, x, y);
        raise(IDC_PICTURE_WIRED, pictureLeft, p);
        raise(IDC_CUSTOM_WIRED, underLeft, y + under);
    } else {
        hide({IDC_RADIO_WIRED, IDC_PICTURE_WIRED, IDC_CUSTOM_WIRED});
    }

    if (wireless) {
        p += step;
        // The wireless radio sits 10 scaled pixels above its slot to make room for two rows
        // beneath it: the note at one offset down and the custom box at three.
        const int32_t w = y + step - scaled(10);
        raise(IDC_RADIO_WIRELESS, x, w);
        raise(IDC_PICTURE_WIRELESS, pictureLeft, p);
        raise(IDC_WIRELESS_NOTE, underLeft, w + under);
        raise(IDC_CUSTOM_WIRELESS, underLeft, w + 3 * under);
        y += step;
    } else {
        // Wireless Direct is a wireless connection: its note under USB goes too.
        hide({IDC_WIRELESS_DIRECT_NOTE, IDC_RADIO_WIRELESS, IDC_PICTURE_WIRELESS, IDC_CUSTOM_WIRELESS,
              IDC_WIRELESS_NOTE});
    }

    if (bluetooth) {
        // Bluetooth takes the slot after the last one used, without advancing y or p.
        raise(IDC_RADIO_BLUETOOTH, x, y + step);
        raise(IDC_PICTURE_BLUETOOTH, pictureLeft, p + step);
    } else {
        hide({IDC_RADIO_BLUETOOTH, IDC_PICTURE_BLUETOOTH});
    }
}

void CSuportAllConnectDriverDlg::CheckRadio(int radio, std::initializer_list<int> uncheck)
{
    for (int id : kRadios)
        ::CheckDlgButton(m_hWnd, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    for (int id : uncheck)
        ::CheckDlgButton(m_hWnd, id, BST_UNCHECKED);
    ::SetFocus(GetDlgItem(radio));
    ::EnableWindow(GetDlgItem(IDC_NEXT), TRUE);
}

// USB and Bluetooth uncheck and disable both custom boxes, and they leave m_bCustomInstall as it
// was.
void CSuportAllConnectDriverDlg::OnBnClickedUsb()
{
    CheckRadio(IDC_RADIO_USB, {IDC_CUSTOM_WIRED, IDC_CUSTOM_WIRELESS});
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRED), FALSE);
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRELESS), FALSE);
    m_nConnection = ConnUsb;
}

// Wired enables only its own box and unchecks the wireless one; m_bCustomInstall is false until
// that box is clicked.
void CSuportAllConnectDriverDlg::OnBnClickedWired()
{
    CheckRadio(IDC_RADIO_WIRED, {IDC_CUSTOM_WIRELESS});
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRED), TRUE);
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRELESS), FALSE);
    m_bCustomInstall = false;
    m_nConnection = ConnWired;
}

void CSuportAllConnectDriverDlg::OnBnClickedWireless()
{
    CheckRadio(IDC_RADIO_WIRELESS, {IDC_CUSTOM_WIRED});
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRELESS), TRUE);
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRED), FALSE);
    m_bCustomInstall = false;
    m_nConnection = ConnWireless;
}

void CSuportAllConnectDriverDlg::OnBnClickedBluetooth()
{
    CheckRadio(IDC_RADIO_BLUETOOTH, {IDC_CUSTOM_WIRED, IDC_CUSTOM_WIRELESS});
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRED), FALSE);
    ::EnableWindow(GetDlgItem(IDC_CUSTOM_WIRELESS), FALSE);
    m_nConnection = ConnBluetooth;
}

// Each box handler reads its own box's check state, so the flag follows the box clicked last.
void CSuportAllConnectDriverDlg::OnBnClickedCustomInstall()
{
    m_bCustomInstall = ::IsDlgButtonChecked(m_hWnd, IDC_CUSTOM_WIRELESS) == BST_CHECKED;
}

void CSuportAllConnectDriverDlg::OnBnClickedCustomInstall2()
{
    m_bCustomInstall = ::IsDlgButtonChecked(m_hWnd, IDC_CUSTOM_WIRED) == BST_CHECKED;
}

void CSuportAllConnectDriverDlg::ChooseRadio(int radio)
{
    switch (radio) {
    case IDC_RADIO_USB: OnBnClickedUsb(); break;
    case IDC_RADIO_WIRED: OnBnClickedWired(); break;
    case IDC_RADIO_WIRELESS: OnBnClickedWireless(); break;
    case IDC_RADIO_BLUETOOTH: OnBnClickedBluetooth(); break;
    default: break;
    }
}

BOOL CSuportAllConnectDriverDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message != WM_KEYDOWN || m_nRadioCount == 0)
        return CKDInstallerDlgEx::PreTranslateMessage(msg);
    HWND focus = ::GetFocus();
    // With no focus the id is 0, which matches none of the wizard buttons, so the arrow keys walk
    // the radios.
    const int focusedId = focus ? ::GetDlgCtrlID(focus) : 0;
    const WPARAM key = msg->wParam;

    // Tab from Back before any choice goes to the first radio shown, and chooses it.
    if (key == VK_TAB && focusedId == IDC_BACK && !::IsWindowEnabled(GetDlgItem(IDC_NEXT))) {
        // A disabled Next means nothing is chosen yet; the walk restarts at index 0, so the next
        // arrow key moves on from the first radio.
        m_nRadioIndex = 0;
        ChooseRadio(m_pRadioIds[0]);
        return PassOnWithoutNavigation(msg);
    }
    if (!IsArrowKey(key))
        return CKDInstallerDlgEx::PreTranslateMessage(msg);

    // On the three wizard buttons the arrow keys move between buttons through MoveDefaultButton;
    // when it returns false, the base class gets the key.
    if (focusedId == IDC_BACK || focusedId == IDC_NEXT || focusedId == IDC_WIZARD_CANCEL) {
        if (MoveDefaultButton(focusedId, static_cast<UINT>(key)))
            return PassOnWithoutNavigation(msg);
        return CKDInstallerDlgEx::PreTranslateMessage(msg);
    }
    // Anywhere else the arrow keys walk the radios shown, round in a circle.
    if (key == VK_LEFT || key == VK_UP)
        m_nRadioIndex = m_nRadioIndex == 0 ? m_nRadioCount - 1 : m_nRadioIndex - 1;
    else
        m_nRadioIndex = m_nRadioIndex == m_nRadioCount - 1 ? 0 : m_nRadioIndex + 1;
    // With three radios shown and the index at 2, Down gives 0 and Up gives 1; the chosen radio's
    // handler then runs as for a click.
    ChooseRadio(m_pRadioIds[static_cast<size_t>(m_nRadioIndex)]);
    return PassOnWithoutNavigation(msg);
}
