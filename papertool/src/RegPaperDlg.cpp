/*
 * A dialog that sends a paper table file to the printer. It shows the printer and paper names in
 * its fields. On OK it reads the whole table file and passes it, with the printer name, to
 * SendPaperData, then reports the outcome in a message box. Every path through OK ends the dialog
 * with IDOK.
 */
#include "RegPaperDlg.h"

#include "ValueHelpers.h"
#include "classlib/File.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <cstdint>
#include <new>
#include <vector>

namespace {
// The whole table file; false when it cannot be opened or read whole, or holds nothing.
bool ReadTable(const std::wstring& path, std::vector<uint8_t>& data)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    try {
        const uint64_t length = file.GetLength();
        // An empty file is what a converter that failed half-way leaves: there is no table.
        if (length == 0 || length > UINT32_MAX)
            return false;
        // A table too large to allocate throws bad_alloc, which is caught below as a failed read.
        data.assign(static_cast<size_t>(length), 0);
        // A table that shrank while it was read is not sent in part.
        if (file.Read(data.data(), static_cast<UINT>(data.size())) != data.size())
            return false;
        file.Close();
        return true;
    } catch (const CFileException&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
}  // namespace

CRegPaperDlg::CRegPaperDlg(HWND parent) : CDialog(IDD_SEND_PAPER, parent) {}

CRegPaperDlg::~CRegPaperDlg() = default;

const MessageMap* CRegPaperDlg::GetMessageMap() const
{
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    MapCommand(IDOK, BN_CLICKED, &CRegPaperDlg::OnOK),
                                    MapMessage(WM_SHOWWINDOW, &CRegPaperDlg::OnShowWindow),
                                }};
    return &map;
}

void CRegPaperDlg::DoDataExchange(bool save)
{
    BindControl(IDC_SEND_GROUP, m_btnSend);
    if (save) {
        m_strPrinterText = GetDlgItemText(IDC_SEND_PRINTER_NAME);
        m_strPaperText = GetDlgItemText(IDC_SEND_PAPER_NAME);
    } else {
        SetDlgItemText(IDC_SEND_PRINTER_NAME, m_strPrinterText);
        SetDlgItemText(IDC_SEND_PAPER_NAME, m_strPaperText);
    }
}

BOOL CRegPaperDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The names are copied into the field texts before the exchange, so the fields show them when
    // the dialog opens.
    m_strPrinterText = m_strPrinterName;
    m_strPaperText = m_strPaperName;
    DoDataExchange(false);
    return TRUE;
}

LRESULT CRegPaperDlg::OnShowWindow(WPARAM show, LPARAM)
{
    // Default handling runs first. The dialog moves to the parent's client origin and repaints
    // only when it is being shown.
    const LRESULT result = Default();
    if (show) {
        MoveToParentClientOrigin();
        Invalidate();
    }
    return result;
}

void CRegPaperDlg::OnOK()
{
    std::vector<uint8_t> table;
    // A missing, empty or unreadable table stops here, before the printer is contacted.
    if (!ReadTable(m_strTablePath, table)) {
        AfxMessageBox(LoadToolString(IDS_CANNOT_COMPLETE), MB_OK | MB_ICONERROR);
        EndDialog(IDOK);
        return;
    }
    // The link gets the printer name before the send, so the table goes to the printer shown in
    // the dialog.
    m_printerLink.SetPrinterName(m_strPrinterName);
    // The size fits uint32_t because ReadTable rejects anything above UINT32_MAX. Result 0 means
    // sent, 2 an unsupported port, and anything else a failed send.
    switch (SendPaperData(m_printerLink, table.data(), static_cast<uint32_t>(table.size()))) {
    case 0: AfxMessageBox(LoadToolString(IDS_TABLE_SENT), MB_OK | MB_ICONINFORMATION); break;
    case 2: AfxMessageBox(LoadToolString(IDS_PORT_NOT_SUPPORTED), MB_OK | MB_ICONERROR); break;
    default: AfxMessageBox(LoadToolString(IDS_TABLE_NOT_SENT), MB_OK | MB_ICONERROR); break;
    }
    EndDialog(IDOK);
}
