#include "ZendralDlg.h"

#include "AboutDlg.h"
#include "OptionDlg.h"
#include "ValueHelpers.h"
#include "ZendralApp.h"
#include "ZkvBuilder.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <winspool.h>

#include <algorithm>

namespace {
constexpr wchar_t kDriverKey[] = L"SOFTWARE\\Qorvane Industries, Ltd.\\Lumetta\\Driver\\3.0\\";
constexpr wchar_t kDeleteStandardValue[] = L"EnableDeleteStandardPaper";
constexpr int16_t kFirstUserPaperSize = 513;
constexpr int16_t kLastUserPaperSize = 612;
constexpr int16_t kTypeLabels = 0x4b;
constexpr int16_t kTypeMarks = 0x4c;

// Commands whose dialogs the tool does not have yet: they stay disabled.
constexpr int kUnavailableCommands[] = {IDC_NEW, IDC_EDIT, IDC_EXPORT, IDC_IMPORT, IDC_SEND_PAPER, IDC_OPTION_POPUP};

bool Available(int id)
{
    return std::find(std::begin(kUnavailableCommands), std::end(kUnavailableCommands), id) ==
           std::end(kUnavailableCommands);
}
}  // namespace

std::wstring PrinterDriverFolder()
{
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory,
                                    &needed))
        directory[0] = 0;
    return (std::wstring(directory) + L"\\3").substr(0, MAX_PATH - 1);
}

CZendralDlg::CZendralDlg(HWND parent) : CDialog(IDD_MAIN, parent), m_szDriverFolder(PrinterDriverFolder())
{
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_PAPERTOOL));
}

CZendralDlg::~CZendralDlg() = default;

const MessageMap* CZendralDlg::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    MapMessage(WM_SYSCOMMAND, &CZendralDlg::OnSysCommand),
                                    MapMessage(WM_PAINT, &CZendralDlg::OnPaint),
                                    MapMessage(WM_QUERYDRAGICON, &CZendralDlg::OnQueryDragIcon),
                                    MapCommand(IDC_PAPER_LIST, LBN_SELCHANGE, &CZendralDlg::OnLbnSelchangePaperList),
                                    MapCommand(IDC_DELETE, BN_CLICKED, &CZendralDlg::OnBnClickedDelete),
                                    MapCommand(IDC_UNIT_OPTION, BN_CLICKED, &CZendralDlg::OnBnClickedOption),
                                }};
    return &map;
}

BOOL CZendralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_bMainWindow)
        AfxSetMainWnd(m_hWnd);
    BindControl(IDC_PAPER_LIST, m_listPaper);
    BindControl(IDC_EDIT, m_btnEdit);
    BindControl(IDC_DELETE, m_btnDelete);
    BindControl(IDC_NEW, m_btnNew);
    BindControl(IDC_SEND_PAPER, m_wndSend);

    const std::wstring aboutText = LoadToolString(IDS_ABOUT_MENU);
    if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE); systemMenu && !aboutText.empty()) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, kAboutCommand, aboutText.c_str());
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_bChanged = FALSE;
    m_bPaperLimit = FALSE;
    m_chDecimal = UserDecimalSeparator();
    GetEditContext().chDecimal = m_chDecimal;

    for (int id : kUnavailableCommands)
        ::EnableWindow(GetDlgItem(id), FALSE);

    std::wstring folder;
    GetModuleDirectory(folder);
    const std::wstring prefix = m_model.GetToolPrefix();
    // Each missing file is reported and ends the dialog with 10.
    if (CheckFileExists(m_hWnd, folder + L"\\" + prefix + L"cv.exe") ||
        CheckFileExists(m_hWnd, folder + L"\\" + prefix + L"pc.exe"))
        return TRUE;
    const std::wstring source = m_szDriverFolder + L"\\" + m_strModelOmitCode + L"ad.txt";
    if (CheckFileExists(m_hWnd, source))
        return TRUE;

    ReadZkvHeader(source, m_versionInfo, m_szModelSection, m_model);
    m_bEnableDeleteStandardPaper = ReadEnableDeleteStandardPaper();
    m_nPaperCount = 0;
    LoadPaperList(source);
    UpdateListExtent();
    SelectPaper(0);
    m_btnOption.Setup(IDC_OPTION_POPUP, m_hWnd, IDR_OPTION_MENU, 0);
    UpdateCommandStates();
    return TRUE;
}

bool CZendralDlg::ReadEnableDeleteStandardPaper() const
{
    const std::wstring key = (kDriverKey + m_model.GetDriverName()).substr(0, MAX_PATH - 1);
    DWORD value = 0;
    return ReadRegistryDword(HKEY_LOCAL_MACHINE, key, kDeleteStandardValue, value) && value != 0;
}

bool CZendralDlg::IsPaperDeletable(int32_t paper) const
{
    if (paper < 0 || paper >= static_cast<int32_t>(m_papers.size()))
        return false;
    return m_bEnableDeleteStandardPaper || m_papers[static_cast<size_t>(paper)].bUserDefined;
}

std::wstring CZendralDlg::PaperName(const PaperRecord& paper) const
{
    return m_nUnit == 0 ? paper.szPaperName_mm : paper.szPaperName_inch;
}

void CZendralDlg::LoadPaperList(const std::wstring& path)
{
    m_papers.clear();
    m_listRowToPaper.clear();
    m_nListedCount = 0;
    m_nPaperCount = 0;
    for (int32_t section = 0; m_nListedCount <= kMaxListedPapers; ++section) {
        PaperRecord paper;
        bool limit = m_bPaperLimit != FALSE;
        const bool read = ReadPaperSection(paper, section, path, m_nListedCount, limit);
        m_bPaperLimit = limit;
        if (!read)
            break;
        m_papers.push_back(paper);
        if (IsPaperListed(paper, m_bEnableDeleteStandardPaper)) {
            m_listPaper.AddString(PaperName(paper));
            m_listRowToPaper.push_back(m_nPaperCount);
            ++m_nListedCount;
        }
        ++m_nPaperCount;
    }
}

void CZendralDlg::RefillPaperList()
{
    // The rows are rebuilt from the papers, so the list always shows what the dialog holds.
    m_listPaper.ResetContent();
    m_listRowToPaper.clear();
    for (size_t i = 0; i < m_papers.size(); ++i) {
        if (!IsPaperListed(m_papers[i], m_bEnableDeleteStandardPaper))
            continue;
        m_listPaper.AddString(PaperName(m_papers[i]));
        m_listRowToPaper.push_back(static_cast<int32_t>(i));
    }
    m_nListedCount = static_cast<int32_t>(m_listRowToPaper.size());
    m_nPaperCount = static_cast<int32_t>(m_papers.size());
}

void CZendralDlg::UpdateListExtent()
{
    int widest = 0;
    if (HDC dc = ::GetDC(m_listPaper)) {
        auto font = reinterpret_cast<HFONT>(m_listPaper.SendMessage(WM_GETFONT));
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        for (int row = 0; row < m_listPaper.GetCount(); ++row) {
            const std::wstring text = m_listPaper.GetText(row);
            SIZE size{};
            if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
                widest = std::max(widest, static_cast<int>(size.cx));
        }
        if (previous)
            SelectObject(dc, previous);
        ::ReleaseDC(m_listPaper, dc);
    }
    m_listPaper.SetHorizontalExtent(widest + 5);
}

void CZendralDlg::SelectPaper(int32_t row)
{
    m_listPaper.SetCurSel(row);
    OnLbnSelchangePaperList();
    UpdateCommandStates();
}

void CZendralDlg::UpdateCommandStates()
{
    const int row = m_listPaper.GetCurSel();
    const bool selected = row >= 0 && row < static_cast<int>(m_listRowToPaper.size());
    const int32_t paper = selected ? m_listRowToPaper[static_cast<size_t>(row)] : -1;
    const bool editable = selected && !m_papers[static_cast<size_t>(paper)].bProtected;
    auto enable = [this](int id, bool on) { ::EnableWindow(GetDlgItem(id), on && Available(id)); };
    enable(IDC_EDIT, editable);
    enable(IDC_DELETE, editable && IsPaperDeletable(paper));
    enable(IDC_NEW, selected && !m_bPaperLimit);
    enable(IDC_SEND_PAPER, selected && !m_strPrinterName.empty());
}

std::wstring CZendralDlg::SizeText(int16_t tenthsOfMm, const std::wstring& unitLabel) const
{
    std::wstring text = m_nUnit == 0
                            ? FormatNumber("%0.1f", static_cast<float>(tenthsOfMm) / 10.0f)
                            : FormatNumber("%0.2f", RoundPositiveToDecimals(static_cast<float>(tenthsOfMm) / 254.0f, 2));
    return text + unitLabel;
}

void CZendralDlg::OnLbnSelchangePaperList()
{
    const int row = m_listPaper.GetCurSel();
    if (row < 0 || row >= static_cast<int>(m_listRowToPaper.size())) {
        UpdateCommandStates();
        return;
    }
    const PaperRecord& paper = m_papers[static_cast<size_t>(m_listRowToPaper[static_cast<size_t>(row)])];

    std::wstring label = GetUnitLabel(m_nUnit);
    if (m_nUnit == 0)
        label = L" " + label;
    std::wstring width = SizeText(paper.nPaperWidth, label);
    std::wstring length = paper.nType == kTypeLabels || paper.nType == kTypeMarks
                              ? SizeText(paper.nPaperLength, label)
                              : L"--" + label;
    if (m_chDecimal != L'.') {
        std::replace(width.begin(), width.end(), L'.', m_chDecimal);
        std::replace(length.begin(), length.end(), L'.', m_chDecimal);
    }
    const std::wstring energy = std::to_wstring(static_cast<unsigned>(paper.byEnergyRank));

    m_workPaper = paper;
    m_nSelRow = row;
    SetDlgItemText(IDC_SHOW_WIDTH, width);
    SetDlgItemText(IDC_SHOW_LENGTH, length);
    SetDlgItemText(IDC_SHOW_ENERGY, energy);
    UpdateCommandStates();
}

void CZendralDlg::InitNewPaperDefaults()
{
    const std::wstring name = LoadToolString(IDS_NEW_PAPER_NAME);
    SetFixedText(m_workPaper.szPaperName_mm, name);
    SetFixedText(m_workPaper.szPaperName_inch, name);
    for (int16_t size = kFirstUserPaperSize; size <= kLastUserPaperSize; ++size) {
        const bool used = std::any_of(m_papers.begin(), m_papers.end(),
                                      [size](const PaperRecord& paper) { return paper.nPaperSize == size; });
        if (!used) {
            m_workPaper.nPaperSize = size;
            return;
        }
    }
}

void CZendralDlg::OnBnClickedDelete()
{
    // The button is disabled unless the selected row may be deleted; a command sent anyway
    // changes nothing.
    const int row = m_listPaper.GetCurSel();
    if (row < 0 || row >= static_cast<int>(m_listRowToPaper.size()))
        return;
    m_nSelRow = row;
    const int32_t index = m_listRowToPaper[static_cast<size_t>(row)];
    const PaperRecord& paper = m_papers[static_cast<size_t>(index)];
    if (paper.bProtected || !IsPaperDeletable(index))
        return;

    const std::wstring question = FormatWithTexts(LoadToolString(IDS_CONFIRM_DELETE), {PaperName(paper)});
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_nPaperCount == 1) {
        AfxMessageBox(LoadToolString(IDS_CANNOT_COMPLETE), MB_OK | MB_ICONERROR);
        return;
    }

    --m_nPaperCount;
    m_papers.erase(m_papers.begin() + index);
    m_listRowToPaper.erase(m_listRowToPaper.begin() + row);
    for (size_t later = static_cast<size_t>(row); later < m_listRowToPaper.size(); ++later)
        --m_listRowToPaper[later];
    --m_nListedCount;
    if (m_nSelRow == m_nListedCount)
        --m_nSelRow;

    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    const bool installed =
        builder.RebuildAndInstall(m_hWnd, static_cast<int16_t>(m_nPaperCount), m_szDriverFolder);
    if (installed)
        m_bPaperLimit = FALSE;
    // Also after a failed rebuild the list shows the papers the dialog now holds.
    RefillPaperList();
    UpdateListExtent();
    SelectPaper(m_nSelRow);
    if (!installed)
        AfxMessageBox(LoadToolString(IDS_INSTALL_FAILED), MB_OK | MB_ICONERROR);
}

void CZendralDlg::OnBnClickedOption()
{
    COptionDlg option;
    option.SetUnitPtr(&m_nUnit);
    option.DoModal();
    RefillPaperList();
    UpdateListExtent();
    SelectPaper(m_nSelRow);
}

void CZendralDlg::OnOK()
{
    if (m_bChanged)
        AfxMessageBox(LoadToolString(IDS_RESTART_NOTICE), MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

LRESULT CZendralDlg::OnSysCommand(WPARAM command, LPARAM)
{
    if ((command & 0xFFF0) == kAboutCommand) {
        CAboutDlg about(&m_model, m_hWnd);
        about.DoModal();
        return 0;
    }
    return Default();
}

LRESULT CZendralDlg::OnPaint(WPARAM, LPARAM)
{
    if (!IsIconic(m_hWnd))
        return Default();
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc));
    RECT client{};
    GetClientRect(&client);
    const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_hIcon);
    EndPaint(m_hWnd, &paint);
    return 0;
}

LRESULT CZendralDlg::OnQueryDragIcon(WPARAM, LPARAM)
{
    return reinterpret_cast<LRESULT>(m_hIcon);
}
