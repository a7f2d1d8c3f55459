/*
 * A wizard page where the user picks how the device is found: from a list search, by IP address or
 * by node name. Each radio handler records its choice in m_nSearchType, enables only its own field
 * and clears the others. OnInitDialog replays the record's wSearchType through the same handlers.
 * Next checks the field of the chosen type, stores it in m_strIpAddress or m_strNodeName, and ends
 * with kEndNext.
 */
#include "SearchNetworkType.h"

#include "AnsiText.h"
#include "DeviceList.h"
#include "IpAddressField.h"
#include "resource.h"

#include "classlib/MessageBox.h"

#include <regex>
#include <utility>

namespace {
// Passed to SetLimitText, so the node name edit takes at most 32 characters.
constexpr UINT kNodeNameLimit = 32;
const wchar_t kCheckCaption[] = L"Qorvane Orsavi Suite";

// Searched, with each dot standing for any character.
bool IsRefusedAddress(const std::string& address)
{
    static const std::regex zeros("^0.0.0.0", std::regex::ECMAScript);
    static const std::regex broadcast("^255.255.255.255", std::regex::ECMAScript);
    return std::regex_search(address, zeros) || std::regex_search(address, broadcast);
}
}  // namespace

// m_nSearchType starts at the record's value. For the three known types, OnInitDialog sets it
// again through the matching handler.
CSearchNetworkType::CSearchNetworkType(DeviceRecord record, HWND parent)
    : CKDInstallerDlgEx(IDD_SEARCH_NETWORK_TYPE, parent, IDC_SEARCH_TYPE_HEADER),
      m_nSearchType(record.wSearchType),
      m_record(std::move(record)),
      m_strAllowedChars(kNodeNameCharacterList)
{
}

CSearchNetworkType::~CSearchNetworkType() = default;

const MessageMap* CSearchNetworkType::GetMessageMap() const
{
    static const MessageMap map{
        CKDInstallerDlgEx::GetMessageMap(),
        {
            MapCommand(IDC_SEARCH_LIST, BN_CLICKED, &CSearchNetworkType::OnBnClickedSearch),
            MapCommand(IDC_SEARCH_BY_ADDRESS, BN_CLICKED, &CSearchNetworkType::OnBnClickedByIpAddress),
            MapCommand(IDC_SEARCH_BY_NAME, BN_CLICKED, &CSearchNetworkType::OnBnClickedByNodeName),
            MapCommand(IDC_SEARCH_NODE_NAME, EN_CHANGE, &CSearchNetworkType::OnEnChangeNodeName),
            MapCommand(IDC_NEXT, BN_CLICKED, &CSearchNetworkType::OnBnClickedNext),
        }};
    return &map;
}

BOOL CSearchNetworkType::PreTranslateMessage(MSG* msg)
{
    return PreTranslateArrowKeys(msg);
}

BOOL CSearchNetworkType::OnInitDialog()
{
    InitPage(true);
    BindControl(IDC_SEARCH_NODE_NAME, m_editNodeName);
    BindControl(IDC_SEARCH_IP_ADDRESS, m_ctrlIpAddress);
    SetItemTextFromString(IDS_SEARCH_TYPE, IDC_SEARCH_TYPE_HEADER, 18);
    SetItemTextFromString(IDS_SEARCH_TYPE_QUESTION, IDC_SEARCH_TYPE_TEXT, 0);
    SetItemTextFromString(IDS_SEARCH_TYPE_LIST, IDC_SEARCH_LIST, 0);
    SetItemTextFromString(IDS_SEARCH_TYPE_ADDRESS, IDC_SEARCH_BY_ADDRESS, 0);
    SetItemTextFromString(IDS_SEARCH_TYPE_IP_LABEL, IDC_SEARCH_IP_LABEL, 0);
    SetItemTextFromString(IDS_SEARCH_TYPE_NAME, IDC_SEARCH_BY_NAME, 0);
    SetItemTextFromString(IDS_SEARCH_TYPE_NODE_LABEL, IDC_SEARCH_NODE_LABEL, 0);
    SetItemTextFromString(IDS_BACK, IDC_BACK, 0);
    SetItemTextFromString(IDS_NEXT, IDC_NEXT, 0);
    SetItemTextFromString(IDS_CANCEL, IDC_WIZARD_CANCEL, 0);
    // The IP field starts disabled; only the by-address handler enables it.
    m_ctrlIpAddress.EnableWindow(FALSE);
    m_editNodeName.SetLimitText(kNodeNameLimit);
    switch (m_record.wSearchType) {
    case SearchList: OnBnClickedSearch(); break;
    case SearchByIp: OnBnClickedByIpAddress(); break;
    case SearchByNode: OnBnClickedByNodeName(); break;
    default: break;  // Next stays disabled until a radio is clicked
    }
    return TRUE;
}

void CSearchNetworkType::ChooseRadio(int radio)
{
    // The radios are checked and cleared by hand, and any choice enables Next.
    for (int id : {IDC_SEARCH_LIST, IDC_SEARCH_BY_ADDRESS, IDC_SEARCH_BY_NAME})
        ::CheckDlgButton(m_hWnd, id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    ::EnableWindow(GetDlgItem(IDC_NEXT), TRUE);
}

// Switching type clears the fields of the types left behind, so only the chosen type's field can
// hold text.
void CSearchNetworkType::OnBnClickedSearch()
{
    ChooseRadio(IDC_SEARCH_LIST);
    m_ctrlIpAddress.EnableWindow(FALSE);
    m_editNodeName.EnableWindow(FALSE);
    m_ctrlIpAddress.ClearAddress();
    m_editNodeName.SetWindowText(L"");
    m_nSearchType = SearchList;
}

void CSearchNetworkType::OnBnClickedByIpAddress()
{
    ChooseRadio(IDC_SEARCH_BY_ADDRESS);
    m_ctrlIpAddress.EnableWindow(TRUE);
    m_editNodeName.EnableWindow(FALSE);
    m_editNodeName.SetWindowText(L"");
    m_nSearchType = SearchByIp;
}

void CSearchNetworkType::OnBnClickedByNodeName()
{
    ChooseRadio(IDC_SEARCH_BY_NAME);
    m_ctrlIpAddress.EnableWindow(FALSE);
    m_editNodeName.EnableWindow(TRUE);
    m_ctrlIpAddress.ClearAddress();
    m_nSearchType = SearchByNode;
}

void CSearchNetworkType::OnEnChangeNodeName()
{
    // Example: text with one disallowed character comes back one character shorter, with the caret
    // at the end. Setting the text fires EN_CHANGE again, but then every character passes and the
    // size check returns, which ends the loop.
    const std::wstring text = m_editNodeName.GetWindowText();
    std::wstring kept;
    for (wchar_t c : text)
        if (IsNodeNameCharacter(c))
            kept += c;
    if (kept.size() == text.size())
        return;
    m_editNodeName.SetWindowText(kept);
    const int end = static_cast<int>(kept.size());
    m_editNodeName.SetSel(end, end);
}

void CSearchNetworkType::OnBnClickedNext()
{
    if (m_nSearchType == SearchByIp) {
        const std::wstring text = FilledIpAddress(m_ctrlIpAddress);
        // The text is converted with ToAnsiString so the narrow std::regex can search it. An empty
        // text or a refused address shows the address message and keeps the page open.
        if (text.empty() || IsRefusedAddress(ToAnsiString(text))) {
            ShowMessageBox(m_hWnd, L"Wrong IP Address.\nPlease enter correct IP Address.\n\n(IS046)", kCheckCaption,
                           MB_OK | MB_ICONERROR);
            return;
        }
        m_strIpAddress = text;
    } else if (m_nSearchType == SearchByNode) {
        const std::wstring name = m_editNodeName.GetWindowText();
        // An empty name, or one that fails HasOnlyNodeNameCharacters, shows the node name message
        // and keeps the page open.
        if (name.empty() || !HasOnlyNodeNameCharacters(name)) {
            ShowMessageBox(m_hWnd,
                           L"Missing Node Name.\nPlease enter the correct Node Name of the machine.\n\n(IS045)",
                           kCheckCaption, MB_OK | MB_ICONERROR);
            return;
        }
        m_strNodeName = name;
    }
    // A list search reaches this point with no check and stores nothing.
    EndDialog(kEndNext);
}
