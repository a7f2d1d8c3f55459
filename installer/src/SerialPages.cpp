/*
 * Reads the serial port names Windows registers and drives three wizard pages for a local-port
 * installation: choosing a port, confirming driver and port, and completion. ReadSerialPorts walks
 * the values of the SERIALCOMM registry key. The port choice page fills its combo box with the
 * kNoPort placeholder followed by those names, and keeps the selected name in m_strPort for the
 * flow to read. The confirmation page only displays the model and port from the DeviceRecord it
 * was given. Every page sends WM_CLOSE to OnCloseSerial and passes messages through
 * PreTranslateArrowKeys.
 */
#include "SerialPages.h"

#include "AnsiText.h"
#include "PageText.h"
#include "resource.h"

#include <string>
#include <utility>

namespace {
// A port name's data in the registry: at most 24 characters and the terminating zero.
constexpr DWORD kPortDataBytes = 25;
// Value names are only read past, so the buffer takes the longest a value name may have.
constexpr DWORD kValueNameChars = 32768;
}  // namespace

// Enumerates values by rising index until RegEnumValueA returns anything other than success or
// ERROR_MORE_DATA. If the key cannot be opened, the list is empty.
std::vector<std::wstring> ReadSerialPorts()
{
    std::vector<std::wstring> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    // One name buffer is reused for every value, because only the value data is used.
    std::string name(kValueNameChars, '\0');
    for (DWORD index = 0;; ++index) {
        // Both sizes are reset on each pass because RegEnumValueA writes the actual lengths back
        // into them. Without the reset, a short earlier name or data would shrink the buffer seen
        // by the next value.
        DWORD nameSize = kValueNameChars;
        char data[kPortDataBytes] = {};
        DWORD dataSize = kPortDataBytes;
        // No type is requested, so the data is treated as ANSI text whatever its registry type.
        const LSTATUS result = RegEnumValueA(key, index, name.data(), &nameSize, nullptr, nullptr,
                                             reinterpret_cast<BYTE*>(data), &dataSize);
        // A value too long for the buffer would arrive cut: it names no port.
        if (result == ERROR_MORE_DATA)
            continue;
        if (result != ERROR_SUCCESS)
            break;
        // The data need not end in a zero, so the text is cut at its first zero if it has one. For
        // example, "COM3\0" with dataSize 5 gives "COM3".
        std::string text(data, dataSize <= kPortDataBytes ? dataSize : kPortDataBytes);
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        std::wstring port = FromAnsiString(text);
        // A name holding "LPT" anywhere, such as "LPT1", is dropped.
        if (port.find(L"LPT") == std::wstring::npos)
            ports.push_back(std::move(port));
    }
    // The key is closed only here, because the early return above happens before any key was
    // opened.
    RegCloseKey(key);
    return ports;
}

// --- port choice -------------------------------------------------------------------------------

CSerialSelectDlg::CSerialSelectDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_SERIAL_SELECT, parent), m_record(std::move(record))
{
}

CSerialSelectDlg::~CSerialSelectDlg() = default;

const MessageMap* CSerialSelectDlg::GetMessageMap() const
{
    using Page = CSerialSelectDlg;
    // Built once on first use and chained to the page base's map by its first argument, so the
    // base handlers still apply alongside these two entries.
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &Page::OnCloseSerial),
                                    MapCommand(IDC_SERIAL_PORT_LIST, CBN_SELCHANGE, &Page::OnCbnSelchangePort),
                                }};
    return &map;
}

BOOL CSerialSelectDlg::OnInitDialog()
{
    InitPage(false);
    // Each row names a string resource, the control that shows it and a height of 0.
    static const PageText texts[] = {
        {IDS_SERIAL_SELECT_PORT, IDC_SERIAL_SELECT_TEXT, 0},
        {IDS_SERIAL_PORT_LABEL, IDC_SERIAL_PORT_LABEL, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);

    ::EnableWindow(GetDlgItem(IDC_NEXT), FALSE);
    BindControl(IDC_SERIAL_PORT_LIST, m_comboPorts);
    // The placeholder goes in first and is selected, so the page opens with no port chosen.
    // AddString returns the index it actually used, and that index is what gets selected.
    m_comboPorts.SetCurSel(m_comboPorts.AddString(kNoPort));
    // The registry is read afresh each time the page opens.
    for (const std::wstring& port : ReadSerialPorts())
        m_comboPorts.AddString(port);
    return TRUE;
}

BOOL CSerialSelectDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

// Choosing "COM3" stores it and enables Next. Choosing the placeholder disables Next.
void CSerialSelectDlg::OnCbnSelchangePort()
{
    const int selected = m_comboPorts.GetCurSel();
    // With no selection, CB_ERR gives an empty text, which counts as no choice.
    const std::wstring port = selected == CB_ERR ? std::wstring() : m_comboPorts.GetLBText(selected);
    const bool chosen = !port.empty() && port != kNoPort;
    // Choosing "----" again keeps the port chosen before, but Next waits for a new choice.
    if (chosen)
        m_strPort = port;
    ::EnableWindow(GetDlgItem(IDC_NEXT), chosen);
}

// --- confirmation ------------------------------------------------------------------------------

CSerialConfirmDlg::CSerialConfirmDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_SERIAL_CONFIRM, parent, IDC_SERIAL_CONFIRM_HEADER), m_record(std::move(record))
{
}

CSerialConfirmDlg::~CSerialConfirmDlg() = default;

const MessageMap* CSerialConfirmDlg::GetMessageMap() const
{
    using Page = CSerialConfirmDlg;
    // Back clicks go to a handler that ignores them, on top of the button being disabled in
    // OnInitDialog.
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &Page::OnCloseSerial),
                                    MapCommand(IDC_BACK, BN_CLICKED, &Page::OnCommandIgnored),
                                }};
    return &map;
}

BOOL CSerialConfirmDlg::OnInitDialog()
{
    InitPage(false);
    static const PageText texts[] = {
        {IDS_SERIAL_SETTINGS, IDC_SERIAL_CONFIRM_HEADER, 0},
        {IDS_SERIAL_DRIVER, IDC_SERIAL_DRIVER_LABEL, 0},
        {IDS_SERIAL_PORT, IDC_SERIAL_PORT_NAME_LABEL, 0},
        {IDS_SERIAL_CONFIRM, IDC_SERIAL_CONFIRM_TEXT, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    // The driver line is the record's model name after a fixed prefix. The port line shows
    // strLocalPort as stored.
    SetDlgItemText(IDC_SERIAL_DRIVER, L"Qorvane " + m_record.strModel);
    SetDlgItemText(IDC_SERIAL_PORT_NAME, m_record.strLocalPort);
    ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);
    return TRUE;
}

BOOL CSerialConfirmDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

// --- completion --------------------------------------------------------------------------------

CSerialInstallDlg::CSerialInstallDlg(HWND parent)
    : CKDInstallerDlgEx(IDD_SERIAL_INSTALL, parent, IDC_SERIAL_INSTALL_HEADER)
{
}

CSerialInstallDlg::~CSerialInstallDlg() = default;

const MessageMap* CSerialInstallDlg::GetMessageMap() const
{
    using Page = CSerialInstallDlg;
    static const MessageMap map{CKDInstallerDlgEx::GetMessageMap(),
                                {
                                    MapMessage(WM_CLOSE, &Page::OnCloseSerial),
                                }};
    return &map;
}

BOOL CSerialInstallDlg::OnInitDialog()
{
    InitPage(false);
    static const PageText texts[] = {
        {IDS_SERIAL_PROGRESS, IDC_SERIAL_INSTALL_HEADER, 0},
        {IDS_SERIAL_CHECKING, IDC_SERIAL_CHECKING, 0},
        {IDS_SERIAL_COMPLETED, IDC_SERIAL_COMPLETED, 0},
        {IDS_BACK, IDC_BACK, 0},
        {IDS_NEXT, IDC_NEXT, 0},
        {IDS_CANCEL, IDC_WIZARD_CANCEL, 0},
    };
    for (const PageText& text : texts)
        SetItemTextFromString(text.stringId, text.controlId, text.height);
    ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);
    ::EnableWindow(GetDlgItem(IDC_WIZARD_CANCEL), FALSE);
    // The bar is bound, given a 0 to 100 range and set to 100, so it shows as already full; no
    // steps follow on this page.
    CProgressCtrl progress;
    BindControl(IDC_SERIAL_PROGRESS, progress);
    progress.SetRange(0, 100);
    progress.SetPos(100);
    return TRUE;
}

BOOL CSerialInstallDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}
