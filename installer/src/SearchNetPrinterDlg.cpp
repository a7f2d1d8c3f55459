/*
 * A wizard page that lists the network devices found for the record's model. Every pass goes
 * through StartSearchThread: a worker runs SearchThreadProc, stores the result in m_outcome and
 * posts kMsgSearchDone. OnSearchDone, on the page's thread, joins the worker and then either ends
 * the page with the failure code or hands the rows to FillDeviceList. Refresh, Next in
 * unconfigured mode, and a wizard answer of SearchAgain each start a new pass. Otherwise Next
 * copies the selected item into m_rowChosen and m_bByNodeName and ends with kEndNext.
 */
#include "SearchNetPrinterDlg.h"

#include "ConfigeTcpIpAddressDlg.h"
#include "LanSearchNoDev.h"
#include "NetworkSearch.h"
#include "SetupConfig.h"
#include "WirelessWizard.h"
#include "resource.h"

#include "classlib/MessageBox.h"

#include <iterator>
#include <system_error>
#include <utility>

namespace {
// Column headings and widths in pixels (not scaled).
struct Column {
    const wchar_t* heading;
    int width;
};
// Column i of the list is kColumns[i]. The kColumn indices below must follow this order, because
// items are read and written through those indices.
constexpr Column kColumns[] = {
    {L"Node Name", 120}, {L"IP Address", 100}, {L"Model Name", 120}, {L"Location", 60}, {L"MAC Address", 120},
};
constexpr int kColumnNode = 0;
constexpr int kColumnAddress = 1;
constexpr int kColumnModel = 2;
constexpr int kColumnLocation = 3;
constexpr int kColumnMac = 4;

// The node-name marker of a device that cannot be addressed by its node name.
const wchar_t kNoNodeNameMarker[] = L"7;";

// Only these codes mean the search could not run. Any other result, 0 included, leads to the list
// being read and shown.
bool IsFailedSearch(int32_t result)
{
    return result == kSearchLibraryMissing || result == kSearchAgentFailed;
}
}  // namespace

// m_bStartedUnconfigured is declared before m_record, so it is initialized from the parameter
// before the move. Putting it after m_record would make it read a moved-from record.
CSearchNetPrinterDlg::CSearchNetPrinterDlg(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_SEARCH_NET_PRINTER, parent, IDC_DEVICE_LIST_HEADER),
      m_bStartedUnconfigured(record.bUnconfiguredFound),
      m_record(std::move(record)),
      m_strFolder(GetModuleFolder()),
      m_strIniPath(GetSetupFilePath())
{
}

CSearchNetPrinterDlg::~CSearchNetPrinterDlg()
{
    // The worker captures this, so it must end before the members it writes are destroyed.
    if (m_worker.joinable())
        m_worker.join();
}

const MessageMap* CSearchNetPrinterDlg::GetMessageMap() const
{
    static const MessageMap map{
        CKDInstallerDlgEx::GetMessageMap(),
        {
            MapMessage(kMsgSearchDone, &CSearchNetPrinterDlg::OnSearchDone),
            MapNotify(IDC_DEVICE_LIST, LVN_ITEMCHANGED, &CSearchNetPrinterDlg::OnLvnItemchangedDeviceList),
            MapCommand(IDC_REFRESH, BN_CLICKED, &CSearchNetPrinterDlg::OnBnClickedRefresh),
            MapCommand(IDC_CONFIGURE_IP, BN_CLICKED, &CSearchNetPrinterDlg::OnBnClickedConfigureIp),
            MapCommand(IDC_RECONFIGURE, BN_CLICKED, &CSearchNetPrinterDlg::OnBnClickedReconfigure),
            MapCommand(IDC_NEXT, BN_CLICKED, &CSearchNetPrinterDlg::OnBnClickedNext),
        }};
    return &map;
}

BOOL CSearchNetPrinterDlg::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

BOOL CSearchNetPrinterDlg::OnInitDialog()
{
    InitPage(true);
    SetItemTextFromString(IDS_DEVICE_LIST_TITLE, IDC_DEVICE_LIST_HEADER, 18);
    SetItemTextFromString(IDS_SET_BY_NODENAME, IDC_SET_BY_NODENAME, 0);
    SetItemTextFromString(IDS_RECONFIGURE, IDC_RECONFIGURE, 0);
    const std::wstring note = LoadStringResource(IDS_DEVICE_LIST_NOTE) + LoadStringResource(IDS_DEVICE_LIST_RETRY);
    if (!note.empty())
        SetItemTextWithFont(IDC_RECONFIGURE_NOTE, note, 0);
    SetItemTextFromString(IDS_REFRESH, IDC_REFRESH, 0);
    SetItemTextFromString(IDS_BACK, IDC_BACK, 0);
    SetItemTextFromString(IDS_NEXT, IDC_NEXT, 0);
    SetItemTextFromString(IDS_CANCEL, IDC_WIZARD_CANCEL, 0);
    SetItemTextFromString(IDS_CONFIGURE_IP, IDC_CONFIGURE_IP, 0);

    BindControl(IDC_DEVICE_LIST, m_listDevices);
    m_listDevices.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        m_listDevices.InsertColumn(column, kColumns[column].heading, kColumns[column].width);

    if (m_record.bWizardRan)
        ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);

    // Configure IP Address keeps string 6174, except on a wired page that shows no device without
    // an address: there it takes 6159.
    if (m_record.bUnconfiguredFound) {
        // Unconfigured mode hides Reconfigure and Set by Nodename and moves Configure IP.
        // OnBnClickedNext undoes all three when the page leaves this mode.
        ShowReconfigure(false);
        ::ShowWindow(GetDlgItem(IDC_SET_BY_NODENAME), SW_HIDE);
        ::SetWindowPos(GetDlgItem(IDC_CONFIGURE_IP), nullptr, 228, 218, 124, 22, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (m_record.wConnection == ConnWireless) {
        // On a wireless connection, Reconfigure stays visible only when wWlanWizard is nonzero.
        if (m_record.wWlanWizard == 0)
            ShowReconfigure(false);
    } else if (m_record.wConnection == ConnWired) {
        ShowReconfigure(false);
        SetItemTextFromString(IDS_CONFIGURE_IP_WIRED, IDC_CONFIGURE_IP, 0);
    }

    m_listDevices.EnableWindow(TRUE);
    ::CheckDlgButton(m_hWnd, IDC_SET_BY_NODENAME, BST_CHECKED);
    // The page and its buttons stay disabled until the outcome arrives and FillDeviceList enables
    // them again.
    EnableControls(false);

    // The first pass searches only for a custom install; otherwise the worker only reads the list
    // already there. Refresh sets m_bSearch, so every later pass searches.
    m_bSearch = m_record.bCustomInstall;
    StartSearchThread();
    ShowWindow(SW_HIDE);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CSearchNetPrinterDlg::ShowReconfigure(bool show)
{
    for (int id : {IDC_RECONFIGURE, IDC_RECONFIGURE_NOTE})
        ::ShowWindow(GetDlgItem(id), show ? SW_SHOW : SW_HIDE);
}

CSearchNetPrinterDlg::SearchOutcome CSearchNetPrinterDlg::SearchThreadProc(bool search, int times, int32_t modelKind)
{
    // searchResult stays 0 when no search is asked for, so the list is still read.
    SearchOutcome outcome;
    if (search)
        outcome.searchResult = SearchNetworkPrintersRepeated(times);
    // A missing list reads as an empty one: no device found.
    if (!IsFailedSearch(outcome.searchResult))
        ReadDeviceList(outcome.rows, modelKind);
    return outcome;
}

void CSearchNetPrinterDlg::StartSearchThread()
{
    const bool search = m_bSearch;
    // Example: after Reconfigure sets bRepeatSearch, the next searching pass runs
    // kRepeatedSearches times and clears the flag, so the pass after it runs once. A pass that
    // only reads the list leaves the flag set.
    const int times = search && m_record.bRepeatSearch ? kRepeatedSearches : 1;
    if (search)
        m_record.bRepeatSearch = false;
    const int32_t modelKind = m_record.nModelKind;
    // Copied into the lambda so that the worker reads no member the page's thread might change.
    const HWND page = m_hWnd;
    // The worker touches nothing of the page but m_outcome, which the page reads only after
    // joining it; everything else happens when the page's thread gets the notice.
    auto work = [this, search, times, modelKind, page] {
        m_outcome = SearchThreadProc(search, times, modelKind);
        ::PostMessageW(page, kMsgSearchDone, 0, 0);
    };
    // Assigning to a std::thread that is still joinable calls std::terminate, so an earlier worker
    // is joined first.
    if (m_worker.joinable())
        m_worker.join();
    // Set before the worker can post, so that its notice is accepted.
    m_bSearching = true;
    try {
        m_worker = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no thread to be had: search here, the notice still comes through the queue
    }
}

LRESULT CSearchNetPrinterDlg::OnSearchDone(WPARAM, LPARAM)
{
    // A notice that arrives with no pass pending is ignored.
    if (!m_bSearching)
        return 0;
    m_bSearching = false;
    // Joining makes sure the worker's write of m_outcome is complete before it is read.
    if (m_worker.joinable())
        m_worker.join();
    SearchOutcome outcome = std::move(m_outcome);
    m_outcome = SearchOutcome();
    // Without a search there is nothing to show; the flow has a message for each of these codes.
    if (IsFailedSearch(outcome.searchResult)) {
        EndDialog(outcome.searchResult);
        return 0;
    }
    FillDeviceList(std::move(outcome.rows));
    return 0;
}

void CSearchNetPrinterDlg::FillDeviceList(DeviceList rows)
{
    m_listDevices.DeleteAllItems();
    const DeviceMatcher matcher(m_record);
    int shown = 0;
    for (const DeviceListRow& row : rows) {
        // A row is shown when the matcher takes it and it is configured, or when the page is in
        // unconfigured mode. Every row is kept in m_rows, shown or not.
        if (!matcher.IsCandidate(row) || !(DeviceMatcher::IsConfigured(row) || m_record.bUnconfiguredFound))
            continue;
        // Items are numbered by the count already shown, so an item's index can differ from its
        // row's place in m_rows. Later lookups therefore match rows by address or by node name.
        const int item = m_listDevices.InsertItem(shown, row.strNodeName);
        m_listDevices.SetItemText(item, kColumnAddress, row.strIpAddress);
        m_listDevices.SetItemText(item, kColumnModel, row.strModelName);
        m_listDevices.SetItemText(item, kColumnLocation, row.strLocation);
        m_listDevices.SetItemText(item, kColumnMac, row.strMacAddress);
        ++shown;
    }
    m_rows = std::move(rows);

    if (shown > 0) {
        EnableControls(true);
        m_listDevices.SendMessage(LVM_ENSUREVISIBLE, 0, FALSE);
        ::EnableWindow(GetDlgItem(IDC_SET_BY_NODENAME), TRUE);
        return;
    }
    ::SetForegroundWindow(m_hWnd);
    // No device shown: a wireless connection gets a warning over a usable page, a wired one gets
    // the no-device dialog, and any other connection just gets a usable page.
    if (m_record.wConnection == ConnWireless) {
        EnableControls(true);
        ShowMessageBox(m_hWnd, LoadStringResource(IDS_NO_WIRELESS_DEVICE), L"Qorvane Drivers Installation",
                       MB_OK | MB_ICONWARNING);
    } else if (m_record.wConnection == ConnWired) {
        // OK searches again, Cancel ends the page with kEndSpecifyDevice, and kEndQuit is passed
        // on as the page's own result.
        CLanSearchNoDev noDevice;
        switch (noDevice.DoModal()) {
        case IDOK: OnBnClickedRefresh(); break;
        case IDCANCEL: EndDialog(kEndSpecifyDevice); break;
        case kEndQuit: EndDialog(kEndQuit); break;
        // It could not be shown: the page is the user's again.
        default: EnableControls(true); break;
        }
    } else {
        EnableControls(true);
    }
}

void CSearchNetPrinterDlg::EnableControls(bool on)
{
    // Disabling covers Next and Configure IP as well as the whole page. Enabling restores the page
    // and four buttons, but leaves Next and Configure IP to the item-change and Configure IP
    // handlers.
    if (!on) {
        for (int id : {IDC_REFRESH, IDC_RECONFIGURE, IDC_CONFIGURE_IP, IDC_NEXT, IDC_BACK, IDC_WIZARD_CANCEL})
            ::EnableWindow(GetDlgItem(id), FALSE);
        EnableWindow(FALSE);
        return;
    }
    EnableWindow(TRUE);
    for (int id : {IDC_REFRESH, IDC_RECONFIGURE, IDC_BACK, IDC_WIZARD_CANCEL})
        ::EnableWindow(GetDlgItem(id), TRUE);
    // No way back past a wizard run, nor past a page that began with a device without address.
    if ((m_bStartedUnconfigured && !m_record.bUnconfiguredFound) || m_record.bWizardRan)
        ::EnableWindow(GetDlgItem(IDC_BACK), FALSE);
}

int CSearchNetPrinterDlg::SelectedItem() const
{
    // The selection mark comes first; without one, the first selected item is used, and -1 when
    // nothing is selected.
    const int mark = static_cast<int>(m_listDevices.SendMessage(LVM_GETSELECTIONMARK));
    return mark >= 0 ? mark : m_listDevices.GetNextItem(-1, LVNI_SELECTED);
}

void CSearchNetPrinterDlg::OnLvnItemchangedDeviceList(NMHDR*, LRESULT* result)
{
    *result = 0;
    const int item = m_listDevices.GetNextItem(-1, LVNI_SELECTED);
    if (item < 0)
        return;
    const std::wstring address = m_listDevices.GetItemText(item, kColumnAddress);
    // Example: in unconfigured mode, an item whose address is not dotted IPv4 enables Configure IP
    // and disables Next. With a valid address, or outside that mode, it is the other way round.
    const bool needsAddress = !IsDottedIPv4(address) && m_record.bUnconfiguredFound;
    ::EnableWindow(GetDlgItem(IDC_CONFIGURE_IP), needsAddress);
    ::EnableWindow(GetDlgItem(IDC_NEXT), !needsAddress);
    // The first row with the same address decides the Set by Nodename box. With no such row, the
    // box is left as it was.
    for (const DeviceListRow& row : m_rows) {
        if (row.strIpAddress != address)
            continue;
        const bool byNodeName = row.strNodeNameMarker != kNoNodeNameMarker;
        ::EnableWindow(GetDlgItem(IDC_SET_BY_NODENAME), byNodeName);
        ::CheckDlgButton(m_hWnd, IDC_SET_BY_NODENAME, byNodeName ? BST_CHECKED : BST_UNCHECKED);
        break;
    }
}

void CSearchNetPrinterDlg::OnBnClickedRefresh()
{
    m_listDevices.DeleteAllItems();
    // EnableControls leaves Set by Nodename alone, so it is disabled separately below.
    // FillDeviceList enables it again when a device is shown.
    EnableControls(false);
    m_bSearch = true;
    ::EnableWindow(GetDlgItem(IDC_SET_BY_NODENAME), FALSE);
    StartSearchThread();
}

void CSearchNetPrinterDlg::OnBnClickedConfigureIp()
{
    CConfigeTcpIpAddressDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    // Only the list item's address changes, not the row in m_rows. Next later reads the new
    // address from the list.
    m_listDevices.SetItemText(SelectedItem(), kColumnAddress, dialog.m_strIpAddress);
    ::EnableWindow(GetDlgItem(IDC_CONFIGURE_IP), FALSE);
    ::EnableWindow(GetDlgItem(IDC_NEXT), TRUE);
}

void CSearchNetPrinterDlg::OnBnClickedReconfigure()
{
    const std::wstring path = WirelessWizardPath(m_strFolder, m_strIniPath);
    // Without the wizard, the page ends with kEndQuit.
    if (!CheckWirelessWizardPresent(path, m_hWnd)) {
        EndDialog(kEndQuit);
        return;
    }
    ShowWindow(SW_HIDE);
    // The page stays hidden while the wizard runs and is shown again only for SearchAgain. From
    // now on bWizardRan keeps Back disabled, and bRepeatSearch makes the next search a repeated
    // one.
    const WizardAnswer answer = RunWirelessWizard(path, m_record);
    m_record.bWizardRan = true;
    m_record.bRepeatSearch = true;
    switch (answer) {
    case WizardAnswer::SearchAgain:
        ShowWindow(SW_SHOW);
        m_bStartedUnconfigured = true;
        OnBnClickedRefresh();
        break;
    case WizardAnswer::EndInstall: EndDialog(kEndQuit); break;
    case WizardAnswer::GoBack: EndDialog(kEndBack); break;
    case WizardAnswer::Unexpected: EndDialog(kEndWizardFailed); break;
    }
}

void CSearchNetPrinterDlg::OnBnClickedNext()
{
    // In unconfigured mode, Next does not leave the page. It undoes OnInitDialog's unconfigured
    // layout, shows Reconfigure only for a wireless connection, and searches again. The following
    // Next, with the flag cleared, ends the page.
    if (m_record.bUnconfiguredFound) {
        // The address is set now: search again for the device as it is configured.
        m_record.bUnconfiguredFound = false;
        ::SetWindowPos(GetDlgItem(IDC_CONFIGURE_IP), nullptr, 357, 247, 125, 21, SWP_NOZORDER | SWP_NOACTIVATE);
        ::ShowWindow(GetDlgItem(IDC_SET_BY_NODENAME), SW_SHOW);
        ShowReconfigure(m_record.wConnection == ConnWireless);
        OnBnClickedRefresh();
        return;
    }
    if (m_listDevices.GetNextItem(-1, LVNI_SELECTED) < 0) {
        ShowMessageBox(m_hWnd, L"No line selected", L"Error Message", MB_OK | MB_ICONERROR);
        return;
    }
    const int item = SelectedItem();
    // Cleared first so that no field of an earlier choice survives. The fields come from the list
    // text, so an address set through Configure IP is the one chosen.
    m_rowChosen = DeviceListRow();
    m_rowChosen.strNodeName = m_listDevices.GetItemText(item, kColumnNode);
    m_rowChosen.strIpAddress = m_listDevices.GetItemText(item, kColumnAddress);
    m_rowChosen.strModelName = m_listDevices.GetItemText(item, kColumnModel);
    m_rowChosen.strLocation = m_listDevices.GetItemText(item, kColumnLocation);
    m_rowChosen.strMacAddress = m_listDevices.GetItemText(item, kColumnMac);
    // The serial number comes from the first row in m_rows with the same node name; with no such
    // row it stays empty.
    for (const DeviceListRow& row : m_rows)
        if (row.strNodeName == m_rowChosen.strNodeName) {
            m_rowChosen.strSerialNumber = row.strSerialNumber;
            break;
        }
    const HWND byNodeName = GetDlgItem(IDC_SET_BY_NODENAME);
    // Setting by node name is chosen only when the box is both enabled and checked.
    m_bByNodeName = ::IsWindowEnabled(byNodeName) && ::IsDlgButtonChecked(m_hWnd, IDC_SET_BY_NODENAME) == BST_CHECKED;
    EndDialog(kEndNext);
}
