/*
 * Runs the paper tool's main dialog, which lists the papers of the installed source file `<omit
 * code>ad.txt` in the printer driver folder and shows the selected paper's width, length and
 * energy rank. `m_papers` holds every paper read, and `m_listRowToPaper` maps each visible list
 * row to its index there, because papers that `IsPaperListed` rejects stay in `m_papers` without a
 * row. Selecting a row copies that paper into `m_workPaper` and stores the row in `m_nSelRow`; the
 * new, edit, send and save commands all start from that pair. Deleting, exporting and saving go
 * through `ZkvBuilder`. Whenever an installation or import may have changed the files,
 * `ReloadInstalledPapers` rebuilds the whole state from them.
 */
#include "ZendralDlg.h"

#include "AboutDlg.h"
#include "NewAndEditDlg.h"
#include "OptionDlg.h"
#include "ProcessHelpers.h"
#include "RegPaperDlg.h"
#include "ValueHelpers.h"
#include "ZkvBuilder.h"
#include "classlib/File.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <commdlg.h>
#include <shlobj.h>
#include <winspool.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// The model's driver name is appended to this key, and the result is cut to `MAX_PATH - 1`
// characters before the HKEY_LOCAL_MACHINE read of the DWORD named below.
constexpr wchar_t kDriverKey[] = L"SOFTWARE\\Qorvane Industries, Ltd.\\Lumetta\\Driver\\3.0\\";
constexpr wchar_t kDeleteStandardValue[] = L"EnableDeleteStandardPaper";
// The range a new paper's size number is taken from: `InitNewPaperDefaults` picks the lowest
// number in it that no paper uses yet.
constexpr int16_t kFirstUserPaperSize = 513;
constexpr int16_t kLastUserPaperSize = 612;
// Only papers of these two types show a length in the dialog; every other type shows "--".
constexpr int16_t kTypeLabels = 0x4b;
constexpr int16_t kTypeMarks = 0x4c;

// The saved table: the printer enters its command mode, takes the paper table announced by a
// 20-byte header, and leaves the command mode again.
constexpr uint8_t kEnterCommandMode[] = {0x1B, 0x69, 0x61, 0x01};
constexpr uint8_t kLeaveCommandMode[] = {0x1B, 0x69, 0x61, 0xFF};
constexpr uint8_t kTableCommand[] = {0x1B, 0x69, 0x55, 0x4F, 0x10};
// Layout of the header: bytes 0-3 are the enter command, 4-8 the table command, 9 the series code,
// 10 the model code, and 12-15 the table length, low byte first; bytes 11 and 16-19 stay zero.
constexpr size_t kTableHeaderSize = 20;

// Any attributes count, so a folder with the target's name is also treated as an existing file.
bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A filter text of the resource library ("text|pattern|...||") in the form the file dialogs
// take: the same parts separated and ended by null characters.
std::wstring FileDialogFilter(UINT id)
{
    std::wstring filter = LoadToolString(id);
    // Example: "A|*.a||" becomes "A\0*.a\0\0". `push_back` adds one more null and `c_str` its own,
    // so the list still ends in two nulls when the text has only one closing bar.
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    filter.push_back(L'\0');
    return filter;
}

// The file dialog with the tool's filter and title strings; `path` holds the default name and
// then the choice. False when the user cancels.
bool ChooseFile(HWND owner, bool save, UINT filterId, UINT titleId, DWORD flags, const wchar_t* extension,
                wchar_t (&path)[MAX_PATH])
{
    // Both strings must outlive the modal call, because the structure only points at their
    // buffers.
    const std::wstring filter = FileDialogFilter(filterId);
    const std::wstring title = LoadToolString(titleId);
    OPENFILENAMEW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpstrFilter = filter.c_str();
    // The caller's buffer is both the default name shown and the result, limited to `MAX_PATH`
    // characters including the terminator.
    choice.lpstrFile = path;
    choice.nMaxFile = MAX_PATH;
    choice.lpstrTitle = title.c_str();
    choice.Flags = OFN_HIDEREADONLY | OFN_EXPLORER | flags;
    choice.lpstrDefExt = extension;
    return (save ? GetSaveFileNameW(&choice) : GetOpenFileNameW(&choice)) != FALSE;
}

// Writes the table file at `tablePath` into `targetPath` behind the header and before the
// trailer. False when the table cannot be read or is empty (then the target is not touched), or
// when the target cannot be created or written.
bool WriteFramedTable(const std::wstring& tablePath, const std::wstring& targetPath, uint8_t seriesCode,
                      uint8_t modelCode)
{
    CFile input;
    if (!input.Open(tablePath, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        const uint64_t length = input.GetLength();
        // The upper bound keeps header, table and trailer within 32 bits, so `n` and the UINT
        // write size cannot wrap. Example: a 100-byte table gives a 120-byte buffer, and 124 bytes
        // are written in all.
        if (length == 0 || length > UINT32_MAX - kTableHeaderSize - sizeof kLeaveCommandMode)
            return false;
        const auto n = static_cast<uint32_t>(length);
        std::vector<uint8_t> buffer(kTableHeaderSize + n, 0);
        std::memcpy(buffer.data(), kEnterCommandMode, sizeof kEnterCommandMode);
        std::memcpy(buffer.data() + 4, kTableCommand, sizeof kTableCommand);
        buffer[9] = seriesCode;
        buffer[10] = modelCode;
        // Example: n = 0x1234 stores 34 12 00 00 in bytes 12-15.
        for (int i = 0; i < 4; ++i)
            buffer[12 + static_cast<size_t>(i)] = static_cast<uint8_t>(n >> (8 * i));
        // A short read returns before the output is opened, so a table that cannot be read whole
        // never creates or truncates the target.
        if (input.Read(buffer.data() + kTableHeaderSize, n) != n)
            return false;

        CFile output;
        if (!output.Open(targetPath, CFile::modeCreate | CFile::modeWrite))
            return false;
        // A CFileException from the reads or writes ends in the catch below; a target that was
        // already created then stays behind, possibly incomplete.
        output.Write(buffer.data(), static_cast<UINT>(buffer.size()));
        output.Write(kLeaveCommandMode, sizeof kLeaveCommandMode);
        output.Close();
        input.Close();
        return true;
    } catch (const CFileException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
}  // namespace

// Strips the folder part (up to the last backslash, slash or colon) and then the extension (from
// the last dot), reading at most `MAX_PATH` characters. Example: "C:\tools\ab.exe" gives "ab", and
// ".cfg" gives an empty name. The copy is cut to fit `bufferBytes`, is terminated whenever there
// is room for at least one character, and the function always answers 1.
int GetFileBaseName(const wchar_t* path, wchar_t* buffer, size_t bufferBytes)
{
    std::wstring name = path ? std::wstring(path, wcsnlen(path, MAX_PATH)) : std::wstring();
    if (const size_t separator = name.find_last_of(L"\\/:"); separator != std::wstring::npos)
        name.erase(0, separator + 1);
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos)
        name.erase(dot);
    const size_t capacity = bufferBytes / sizeof(wchar_t);
    if (buffer && capacity > 0) {
        const size_t count = std::min(name.size(), capacity - 1);
        std::wmemcpy(buffer, name.data(), count);
        buffer[count] = 0;
    }
    return 1;
}

// Once the browser has initialised, it selects the folder whose path text `data` points to (the
// `lParam` of the browse structure).
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED)
        ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, data);
    return 0;
}

// Asks the spooler for the local driver directory of the default environment and appends "\3". If
// the call fails, the result is just "\3". The text is cut to `MAX_PATH - 1` characters.
std::wstring PrinterDriverFolder()
{
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory,
                                    &needed))
        directory[0] = 0;
    return (std::wstring(directory) + L"\\3").substr(0, MAX_PATH - 1);
}

// The driver folder is fixed here; installing, importing, exporting defaults and the
// installed-source path all use it.
CZendralDlg::CZendralDlg(HWND parent) : CDialog(IDD_MAIN, parent), m_szDriverFolder(PrinterDriverFolder())
{
    m_hIcon = LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_PAPERTOOL));
}

CZendralDlg::~CZendralDlg() = default;

const MessageMap* CZendralDlg::GetMessageMap() const
{
    // Built once on first use; it is chained to the base dialog's map, so messages not routed here
    // still reach `CDialog`.
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    MapMessage(WM_SYSCOMMAND, &CZendralDlg::OnSysCommand),
                                    MapMessage(WM_PAINT, &CZendralDlg::OnPaint),
                                    MapMessage(WM_QUERYDRAGICON, &CZendralDlg::OnQueryDragIcon),
                                    MapCommand(IDC_PAPER_LIST, LBN_SELCHANGE, &CZendralDlg::OnLbnSelchangePaperList),
                                    MapCommand(IDC_NEW, BN_CLICKED, &CZendralDlg::OnBnClickedNew),
                                    MapCommand(IDC_EDIT, BN_CLICKED, &CZendralDlg::OnBnClickedEdit),
                                    MapCommand(IDC_DELETE, BN_CLICKED, &CZendralDlg::OnBnClickedDelete),
                                    MapCommand(IDC_EXPORT, BN_CLICKED, &CZendralDlg::OnBnClickedExport),
                                    MapCommand(IDC_IMPORT, BN_CLICKED, &CZendralDlg::OnBnClickedImport),
                                    MapCommand(IDC_UNIT_OPTION, BN_CLICKED, &CZendralDlg::OnBnClickedOption),
                                    MapCommand(IDC_SEND_PAPER, BN_CLICKED, &CZendralDlg::OnBnClickedSendPaper),
                                }};
    return &map;
}

BOOL CZendralDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Only a dialog flagged as main becomes the application's main window.
    if (m_bMainWindow)
        AfxSetMainWnd(m_hWnd);
    BindControl(IDC_PAPER_LIST, m_listPaper);
    BindControl(IDC_EDIT, m_btnEdit);
    BindControl(IDC_DELETE, m_btnDelete);
    BindControl(IDC_NEW, m_btnNew);
    BindControl(IDC_SEND_PAPER, m_wndSend);

    const std::wstring aboutText = LoadToolString(IDS_ABOUT_MENU);
    // The About item is added only when its text loads and the window has a system menu.
    if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE); systemMenu && !aboutText.empty()) {
        AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(systemMenu, MF_STRING, kAboutCommand, aboutText.c_str());
    }
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    m_bChanged = FALSE;
    m_bPaperLimit = FALSE;
    // The separator is shared with the edit context so the edit dialogs read and show numbers the
    // same way as this one.
    m_chDecimal = UserDecimalSeparator();
    GetEditContext().chDecimal = m_chDecimal;

    std::wstring folder;
    GetModuleDirectory(folder);
    const std::wstring prefix = m_model.GetToolPrefix();
    // Each missing file is reported and ends the dialog with 10.
    if (CheckFileExists(m_hWnd, folder + L"\\" + prefix + L"cv.exe") ||
        CheckFileExists(m_hWnd, folder + L"\\" + prefix + L"pc.exe"))
        return TRUE;
    const std::wstring source = InstalledSource();
    if (CheckFileExists(m_hWnd, source))
        return TRUE;

    // The registry read next uses `m_model`'s driver name, so it comes after the header read that
    // receives `m_model`.
    ReadZkvHeader(source, m_versionInfo, m_szModelSection, m_model);
    m_bEnableDeleteStandardPaper = ReadEnableDeleteStandardPaper();
    m_nPaperCount = 0;
    LoadPaperList(source);
    UpdateListExtent();
    // With an empty list `SetCurSel(0)` selects nothing, and the selection handler then only
    // disables the commands.
    SelectPaper(0);
    m_btnOption.Setup(IDC_OPTION_POPUP, m_hWnd, IDR_OPTION_MENU, 0);
    UpdateCommandStates();
    return TRUE;
}

bool CZendralDlg::ReadEnableDeleteStandardPaper() const
{
    // A missing key, missing value or zero value all give false, which lets only user-defined
    // papers be deleted.
    const std::wstring key = (kDriverKey + m_model.GetDriverName()).substr(0, MAX_PATH - 1);
    DWORD value = 0;
    return ReadRegistryDword(HKEY_LOCAL_MACHINE, key, kDeleteStandardValue, value) && value != 0;
}

bool CZendralDlg::IsPaperDeletable(int32_t paper) const
{
    // Indices outside the papers, such as the -1 used for "no selection", are never deletable.
    if (paper < 0 || paper >= static_cast<int32_t>(m_papers.size()))
        return false;
    return m_bEnableDeleteStandardPaper || m_papers[static_cast<size_t>(paper)].bUserDefined;
}

std::wstring CZendralDlg::PaperName(const PaperRecord& paper) const
{
    // Unit 0 is millimetres; any other unit shows the inch name.
    return m_nUnit == 0 ? paper.szPaperName_mm : paper.szPaperName_inch;
}

void CZendralDlg::LoadPaperList(const std::wstring& path)
{
    m_papers.clear();
    m_listRowToPaper.clear();
    m_nListedCount = 0;
    m_nPaperCount = 0;
    // Sections are read in order from 0 until `ReadPaperSection` fails. Each paper's index in
    // `m_papers` equals `m_nPaperCount` at push time, which is what the row map stores.
    for (int32_t section = 0; m_nListedCount <= kMaxListedPapers; ++section) {
        PaperRecord paper;
        // The member is a BOOL but the reader takes a bool reference, so the flag is copied out
        // and written back around each call.
        bool limit = m_bPaperLimit != FALSE;
        const bool read = ReadPaperSection(paper, section, path, m_nListedCount, limit);
        m_bPaperLimit = limit;
        if (!read)
            break;
        m_papers.push_back(paper);
        // Unlisted papers are still kept in `m_papers`, so later rebuilds and exports write them
        // back.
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
    // Unlike `LoadPaperList`, this has no row cap; both counts come from the container sizes
    // afterwards.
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
    // Each row is measured in the list's own font so the horizontal scroll range covers the widest
    // name, plus 5 pixels. Without a DC the extent becomes just those 5 pixels.
    if (HDC dc = ::GetDC(m_listPaper)) {
        auto font = reinterpret_cast<HFONT>(m_listPaper.SendMessage(WM_GETFONT));
        HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
        for (int row = 0; row < m_listPaper.GetCount(); ++row) {
            const std::wstring text = m_listPaper.GetText(row);
            SIZE size{};
            if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
                widest = std::max(widest, static_cast<int>(size.cx));
        }
        // The original font is selected back before the DC is released.
        if (previous)
            SelectObject(dc, previous);
        ::ReleaseDC(m_listPaper, dc);
    }
    m_listPaper.SetHorizontalExtent(widest + 5);
}

void CZendralDlg::SelectPaper(int32_t row)
{
    // `SetCurSel` does not send `LBN_SELCHANGE`, so the handler is called directly to refresh the
    // shown values and `m_workPaper`.
    m_listPaper.SetCurSel(row);
    OnLbnSelchangePaperList();
    UpdateCommandStates();
}

void CZendralDlg::UpdateCommandStates()
{
    // The states follow the list's current selection, not `m_nSelRow`.
    const int row = m_listPaper.GetCurSel();
    const bool selected = row >= 0 && row < static_cast<int>(m_listRowToPaper.size());
    const int32_t paper = selected ? m_listRowToPaper[static_cast<size_t>(row)] : -1;
    // Protected papers can be neither edited nor deleted; deleting also needs the registry flag or
    // a user-defined paper.
    const bool editable = selected && !m_papers[static_cast<size_t>(paper)].bProtected;
    auto enable = [this](int id, bool on) { ::EnableWindow(GetDlgItem(id), on); };
    enable(IDC_EDIT, editable);
    enable(IDC_DELETE, editable && IsPaperDeletable(paper));
    // New needs a selected row because the new paper starts from the selected one, and it is off
    // once the paper limit is reached.
    enable(IDC_NEW, selected && !m_bPaperLimit);
    enable(IDC_SEND_PAPER, selected && !m_strPrinterName.empty());
}

std::wstring CZendralDlg::SizeText(int16_t tenthsOfMm, const std::wstring& unitLabel) const
{
    // Sizes are in tenths of a millimetre. Example: 620 shows as "62.0" in millimetres, or as 620
    // / 254 = 2.441 rounded to "2.44" in inches.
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
    // Only the millimetre label gets a blank between the number and the label.
    if (m_nUnit == 0)
        label = L" " + label;
    std::wstring width = SizeText(paper.nPaperWidth, label);
    std::wstring length = paper.nType == kTypeLabels || paper.nType == kTypeMarks
                              ? SizeText(paper.nPaperLength, label)
                              : L"--" + label;
    // The formatting always uses a dot, which is replaced afterwards, e.g. "62.0" becomes "62,0".
    if (m_chDecimal != L'.') {
        std::replace(width.begin(), width.end(), L'.', m_chDecimal);
        std::replace(length.begin(), length.end(), L'.', m_chDecimal);
    }
    const std::wstring energy = std::to_wstring(static_cast<unsigned>(paper.byEnergyRank));

    // The work paper is a copy, so a cancelled edit leaves `m_papers` untouched. This handler and
    // `OnBnClickedDelete` are the only places that set `m_nSelRow`.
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

void CZendralDlg::OnBnClickedNew()
{
    // The buttons are disabled while the list is empty; a command sent anyway does nothing.
    int32_t paper = 0;
    if (!SelectedPaper(paper))
        return;
    // The defaults overwrite the name and size of the work paper, which still holds a copy of the
    // selected paper.
    InitNewPaperDefaults();
    RunNewAndEditDialog(false);
}

void CZendralDlg::OnBnClickedEdit()
{
    int32_t paper = 0;
    if (!SelectedPaper(paper) || m_papers[static_cast<size_t>(paper)].bProtected)
        return;
    RunNewAndEditDialog(true);
}

void CZendralDlg::RunNewAndEditDialog(bool editing)
{
    // The caller has checked `m_nSelRow` through `SelectedPaper`, so this lookup stays inside the
    // row map.
    const int32_t paper = m_listRowToPaper[static_cast<size_t>(m_nSelRow)];
    // The dialog edits m_workPaper in place and installs the paper files itself.
    CNewAndEditDlg dialog(m_workPaper, m_model.bCalibration);
    dialog.SetEditingExisting(editing);
    dialog.SetUnit(m_nUnit);
    dialog.SetDecimalSeparator(m_chDecimal);
    dialog.SetPaperList(m_papers, m_nPaperCount);
    dialog.SetModelOmitCode(m_strModelOmitCode);
    dialog.SetModelRecord(m_versionInfo, m_model);
    dialog.SetModelSection(m_szModelSection);
    dialog.SetPaperIndex(paper);
    dialog.SetPrinterName(m_strPrinterName);
    dialog.SetFolderPath(m_szDriverFolder);
    // Adding is offered only for a new paper.
    dialog.SetAddEnabled(editing ? FALSE : TRUE);
    dialog.SetPaperLimitReached(m_bPaperLimit);
    const INT_PTR result = dialog.DoModal();

    if (dialog.InstallFailed()) {
        // An installation failed on the way, so the dialog's list may not be what is installed:
        // the list is read again from the installed files (which hold the paper when a later try
        // succeeded).
        if (result == IDOK || (editing && result == CNewAndEditDlg::kOverwritten))
            m_bChanged = TRUE;
        // After an OK the reload aims at the last row, where the new paper is expected; otherwise
        // it keeps the old row.
        ReloadInstalledPapers(result == IDOK ? kLastRow : m_nSelRow);
        return;
    }
    if (result == IDOK) {
        // The dialog installed the paper successfully, so it is only appended to the in-memory
        // list here.
        AddWorkPaper();
        return;
    }
    if (editing && result == CNewAndEditDlg::kOverwritten) {
        m_bChanged = TRUE;
        // The edited paper replaces its original at the same index, and the rows are rebuilt
        // because its name may have changed.
        m_papers[static_cast<size_t>(paper)] = m_workPaper;
        RefillPaperList();
    }
    // Also after a cancel: the selection handler takes the work paper back from the list.
    UpdateListExtent();
    // Re-selecting takes the paper back from the list into `m_workPaper`, which drops whatever a
    // cancelled dialog left there.
    SelectPaper(m_nSelRow);
}

void CZendralDlg::AddWorkPaper()
{
    m_bChanged = TRUE;
    // The paper is appended at the end of `m_papers`, so when it is listed it becomes the last
    // row.
    m_papers.push_back(m_workPaper);
    RefillPaperList();
    // The limit is set once the visible rows reach the maximum; this disables New.
    if (m_nListedCount >= kMaxListedPapers)
        m_bPaperLimit = TRUE;
    UpdateListExtent();
    SelectPaper(m_nListedCount - 1);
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
    // The count includes unlisted papers; at least one paper always remains installed.
    if (m_nPaperCount == 1) {
        AfxMessageBox(LoadToolString(IDS_CANNOT_COMPLETE), MB_OK | MB_ICONERROR);
        return;
    }

    --m_nPaperCount;
    m_papers.erase(m_papers.begin() + index);
    m_listRowToPaper.erase(m_listRowToPaper.begin() + row);
    // Every paper after the erased one moved down by one index. Example: rows mapping to 0, 2, 3
    // with row 1 deleted become 0, 3 and then 0, 2.
    for (size_t later = static_cast<size_t>(row); later < m_listRowToPaper.size(); ++later)
        --m_listRowToPaper[later];
    --m_nListedCount;
    // Deleting the last row moves the selection up one row.
    if (m_nSelRow == m_nListedCount)
        --m_nSelRow;

    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    // The files are rebuilt from `m_papers` without the deleted paper, with the count narrowed to
    // 16 bits.
    if (!builder.RebuildAndInstall(m_hWnd, static_cast<int16_t>(m_nPaperCount), m_szDriverFolder)) {
        // The installed files keep the paper: so does the list, read from them again.
        if (!ReloadInstalledPapers(row))
            return;
        AfxMessageBox(LoadToolString(IDS_INSTALL_FAILED), MB_OK | MB_ICONERROR);
        return;
    }
    // One row fewer puts the list below the limit again.
    m_bPaperLimit = FALSE;
    RefillPaperList();
    UpdateListExtent();
    SelectPaper(m_nSelRow);
}

bool CZendralDlg::ReloadInstalledPapers(int32_t row)
{
    // The list is emptied first, so it stays empty when the installed source has gone.
    m_listPaper.ResetContent();
    const std::wstring source = InstalledSource();
    if (CheckFileExists(m_hWnd, source))
        return false;  // reported; the dialog ends with 10
    ReadZkvHeader(source, m_versionInfo, m_szModelSection, m_model);
    m_bPaperLimit = FALSE;
    LoadPaperList(source);
    UpdateListExtent();
    // The row is kept within the rows read. Example: row 7 with 5 rows selects row 4, and with no
    // rows it selects 0.
    SelectPaper(std::clamp(row, 0, std::max(m_nListedCount - 1, 0)));
    return true;
}

std::wstring CZendralDlg::InstalledSource() const
{
    // The installed source is the driver folder, a backslash, the model omit code and "ad.txt".
    return m_szDriverFolder + L"\\" + m_strModelOmitCode + L"ad.txt";
}

void CZendralDlg::OnBnClickedOption()
{
    COptionDlg option;
    // The option dialog writes `m_nUnit` directly through the pointer, so the rows are rebuilt
    // afterwards even when it is cancelled, because names differ per unit.
    option.SetUnitPtr(&m_nUnit);
    option.DoModal();
    RefillPaperList();
    UpdateListExtent();
    SelectPaper(m_nSelRow);
}

void CZendralDlg::OnOK()
{
    // The notice appears only after at least one change was installed in this session.
    if (m_bChanged)
        AfxMessageBox(LoadToolString(IDS_RESTART_NOTICE), MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

LRESULT CZendralDlg::OnSysCommand(WPARAM command, LPARAM)
{
    // The system uses the low four bits of `WM_SYSCOMMAND` values, so they are masked off before
    // comparing.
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
    // The icon is centred in the minimised window. Example: a 32-pixel client and a 32-pixel icon
    // give x = 0.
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

BOOL CZendralDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // These menu commands come from the option popup; the base handler still runs afterwards for
    // every command.
    if (wParam == ID_OPTION_SEND_PAPER)
        OnBnClickedSendPaper();
    else if (wParam == ID_OPTION_SAVE_TABLE)
        SaveTableToFile();
    return CDialog::OnCommand(wParam, lParam);
}

bool CZendralDlg::SelectedPaper(int32_t& index) const
{
    // This uses the last handled selection (`m_nSelRow`) rather than the list's current selection.
    if (m_nSelRow < 0 || m_nSelRow >= static_cast<int32_t>(m_listRowToPaper.size()))
        return false;
    index = m_listRowToPaper[static_cast<size_t>(m_nSelRow)];
    return true;
}

void CZendralDlg::LeaveDriverFolder() const
{
    wchar_t current[MAX_PATH] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    // Nothing changes unless the current directory is the driver folder (compared ignoring case).
    // Then it moves to the user's documents folder before a file dialog opens.
    if (length == 0 || length >= MAX_PATH || lstrcmpiW(current, m_szDriverFolder.c_str()) != 0)
        return;
    wchar_t documents[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(m_hWnd, documents, CSIDL_PERSONAL, FALSE))
        SetCurrentDirectoryW(documents);
}

void CZendralDlg::OnBnClickedExport()
{
    wchar_t displayName[MAX_PATH] = {};
    const std::wstring title = LoadToolString(IDS_EXPORT_FOLDER_TITLE);
    BROWSEINFOW browse{};
    browse.hwndOwner = m_hWnd;
    browse.pszDisplayName = displayName;
    browse.lpszTitle = title.c_str();
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = &BrowseFolderCallback;
    // The display name is still empty here, so the browser opens at its default.
    browse.lParam = reinterpret_cast<LPARAM>(displayName);
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&browse);
    if (!chosen)
        return;
    wchar_t folder[MAX_PATH] = {};
    // Folders with no file system path (virtual folders) are rejected after the ID list is freed.
    const bool isFolder = SHGetPathFromIDListW(chosen, folder) != FALSE;
    CoTaskMemFree(chosen);
    if (!isFolder)
        return;

    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    // These are the three files the export writes into the chosen folder; one overwrite question
    // covers them all.
    const std::wstring targets[] = {builder.TargetSource(folder, true), builder.TargetCompiled(folder, true),
                                    builder.TargetTable(folder, true)};
    if (std::any_of(std::begin(targets), std::end(targets), FileExists) &&
        AfxMessageBox(LoadToolString(IDS_CONFIRM_EXPORT_OVERWRITE), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The export writes every paper in `m_papers`, including unlisted ones.
    if (builder.ExportFiles(m_hWnd, static_cast<int16_t>(m_nPaperCount), folder))
        AfxMessageBox(LoadToolString(IDS_EXPORTED), MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(LoadToolString(IDS_EXPORT_FAILED), MB_OK | MB_ICONERROR);
}

DWORD CZendralDlg::CheckImportFile(const std::wstring& path) const
{
    const std::wstring expected = m_strModelOmitCode + L"ed.zkv";
    wchar_t outputName[MAX_PATH] = {};
    const DWORD read =
        GetPrivateProfileStringW(L"Version", L"OutputFileName", L"\x01", outputName, MAX_PATH, path.c_str());
    if (read == 0 || outputName[0] == L'\x01')
        return 0;
    // Only files whose output name is `<omit code>ed.zkv`, compared ignoring case, are accepted.
    if (lstrcmpiW(outputName, expected.c_str()) != 0)
        return 0;
    wchar_t firstPaper[MAX_PATH] = {};
    // The return value is the number of characters in section Paper00, so a missing or empty first
    // paper rejects the file.
    return GetPrivateProfileSectionW(L"Paper00", firstPaper, MAX_PATH, path.c_str());
}

void CZendralDlg::OnBnClickedImport()
{
    LeaveDriverFolder();
    wchar_t path[MAX_PATH] = {};
    if (!ChooseFile(m_hWnd, false, IDS_IMPORT_FILTER, IDS_IMPORT_TITLE, OFN_CREATEPROMPT, L"txt", path))
        return;
    const std::wstring source = path;

    if (!CheckImportFile(source)) {
        AfxMessageBox(LoadToolString(IDS_IMPORT_REJECTED), MB_OK | MB_ICONERROR);
        return;
    }
    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    // The import installs the chosen source into the driver folder; the list is then read back
    // from the installed files.
    const bool imported = builder.ImportSource(m_hWnd, source, m_szDriverFolder);
    // Whatever happened, the list is what is installed: a list kept from before an import would
    // write the old papers back at the next change and lose the import without a word.
    if (!ReloadInstalledPapers(imported ? 0 : m_nSelRow))
        return;
    if (!imported) {
        AfxMessageBox(LoadToolString(IDS_IMPORT_FAILED), MB_OK | MB_ICONERROR);
        return;
    }
    // Answering no ends the import without further notice; yes shows the imported text together
    // with the restart notice.
    if (AfxMessageBox(LoadToolString(IDS_CONFIRM_RELOAD), MB_YESNO | MB_ICONQUESTION) == IDYES)
        AfxMessageBox(LoadToolString(IDS_IMPORTED) + L"\n\n" + LoadToolString(IDS_RESTART_NOTICE),
                      MB_OK | MB_ICONINFORMATION);
}

void CZendralDlg::OnBnClickedSendPaper()
{
    int32_t paper = 0;
    if (!SelectedPaper(paper))
        return;
    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    // A temporary table is built for the selected paper alone. It is handed to the send dialog and
    // deleted once that dialog closes, whatever the result.
    const std::wstring table = builder.BuildOnePaper(m_hWnd, static_cast<size_t>(paper));
    CRegPaperDlg send;
    send.SetTablePath(table);
    send.SetPrinterName(m_strPrinterName);
    send.SetPaperName(m_listPaper.GetText(m_nSelRow));
    send.DoModal();
    DeleteFileW(table.c_str());
}

void CZendralDlg::SaveTableToFile()
{
    int32_t paper = 0;
    if (!SelectedPaper(paper))
        return;
    LeaveDriverFolder();
    wchar_t modulePath[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, modulePath, MAX_PATH);
    wchar_t path[MAX_PATH] = {};
    // `sizeof path` is in bytes, which gives room for `MAX_PATH` characters; the default file name
    // is the program's base name.
    GetFileBaseName(modulePath, path, sizeof path);
    if (!ChooseFile(m_hWnd, true, IDS_SAVE_TABLE_FILTER, IDS_SAVE_TABLE_TITLE, OFN_OVERWRITEPROMPT, L"bin", path))
        return;

    ZkvBuilder builder(m_model, m_papers, m_versionInfo, m_szModelSection);
    const std::wstring table = builder.BuildOnePaper(m_hWnd, static_cast<size_t>(paper));
    // After a failure the temporary table stays where it is.
    if (!WriteFramedTable(table, path, static_cast<uint8_t>(m_model.GetSeriesCodeValue() & 0xFF),
                          static_cast<uint8_t>(m_model.GetModelCodeValue() & 0xFF))) {
        AfxMessageBox(LoadToolString(IDS_TABLE_NOT_SAVED), MB_OK | MB_ICONERROR);
        return;
    }
    // The temporary table is removed only after a successful save.
    DeleteFileW(table.c_str());
    AfxMessageBox(LoadToolString(IDS_TABLE_SAVED), MB_OK | MB_ICONINFORMATION);
}
