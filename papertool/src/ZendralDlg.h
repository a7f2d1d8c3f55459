// The paper tool's main window: the model's papers by name, the selected paper's size and energy
// rank, and the commands on the paper list. It holds the paper list while it runs; every change
// that reaches the installed files goes through the paper build pipeline.
#pragma once

#include "ModelRecord.h"
#include "PaperRecord.h"
#include "PopupButton.h"
#include "ZkvSource.h"
#include "classlib/Controls.h"
#include "classlib/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

class CZendralDlg : public CDialog {
public:
    explicit CZendralDlg(HWND parent = nullptr);
    ~CZendralDlg() override;

    void SetModel(const ModelRecord& model) { m_model = model; }
    void SetModelOmitCode(const std::wstring& code) { m_strModelOmitCode = code; }
    void SetUnit(int32_t unit) { m_nUnit = unit; }
    void SetPrinterName(const std::wstring& name) { m_strPrinterName = name; }
    // The folder of the installed paper files; the printer driver folder unless changed.
    void SetDriverFolder(const std::wstring& folder) { m_szDriverFolder = folder; }
    // The dialog becomes the application's main window while it runs.
    void MakeMainWindow() { m_bMainWindow = true; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The option button's send and save commands, then the usual handling.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // Nonzero when `path` is an exchange source of this model: its OutputFileName is the model's
    // "ed" name (letter case aside) and it holds a [Paper00] section.
    DWORD CheckImportFile(const std::wstring& path) const;
    // Writes the selected paper's table, framed by the printer's command mode, into a file the
    // user chooses.
    void SaveTableToFile();

    bool ReadEnableDeleteStandardPaper() const;
    bool IsPaperDeletable(int32_t paper) const;
    // Starts the work paper as a copy of the selected one with the new paper's names and the
    // lowest paper number from 513 to 612 that no paper uses.
    void InitNewPaperDefaults();

    const std::vector<PaperRecord>& Papers() const { return m_papers; }
    const std::vector<int32_t>& ListRowToPaper() const { return m_listRowToPaper; }
    const PaperRecord& WorkPaper() const { return m_workPaper; }
    const std::wstring& DriverFolder() const { return m_szDriverFolder; }
    int32_t PaperCount() const { return m_nPaperCount; }
    int32_t ListedCount() const { return m_nListedCount; }
    int32_t SelectedRow() const { return m_nSelRow; }
    int32_t Unit() const { return m_nUnit; }
    bool PaperLimit() const { return m_bPaperLimit != FALSE; }
    bool Changed() const { return m_bChanged != FALSE; }
    bool DeleteStandardPaperEnabled() const { return m_bEnableDeleteStandardPaper != FALSE; }

    // The system menu command of the about box.
    static constexpr UINT kAboutCommand = 16;

protected:
    const MessageMap* GetMessageMap() const override;

    LRESULT OnSysCommand(WPARAM command, LPARAM lParam);
    LRESULT OnPaint(WPARAM, LPARAM);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM);
    void OnLbnSelchangePaperList();
    void OnBnClickedNew();
    void OnBnClickedEdit();
    void OnBnClickedDelete();
    void OnBnClickedExport();
    void OnBnClickedImport();
    void OnBnClickedOption();
    void OnBnClickedSendPaper();

private:
    void LoadPaperList(const std::wstring& path);
    // Empties the list and reads the installed source again, then selects `row` (kLastRow: the
    // last one). False when the source is gone: that is reported and the dialog ends with 10.
    bool ReloadInstalledPapers(int32_t row);
    std::wstring InstalledSource() const;
    static constexpr int32_t kLastRow = INT32_MAX;
    void RefillPaperList();
    void UpdateListExtent();
    void SelectPaper(int32_t row);
    void UpdateCommandStates();
    // The paper index of the selected row; false when the list shows no paper.
    bool SelectedPaper(int32_t& index) const;
    // Runs the new and edit dialog on the work paper and takes over what it saved.
    void RunNewAndEditDialog(bool editing);
    void AddWorkPaper();
    // File dialogs should not open in the printer driver folder: from there the current directory
    // becomes the user's Documents folder.
    void LeaveDriverFolder() const;
    std::wstring PaperName(const PaperRecord& paper) const;
    std::wstring SizeText(int16_t tenthsOfMm, const std::wstring& unitLabel) const;

    std::vector<int32_t> m_listRowToPaper;
    std::vector<PaperRecord> m_papers;
    ZkvVersionInfo m_versionInfo;
    std::wstring m_strModelOmitCode;
    BOOL m_bPaperLimit = FALSE;
    BOOL m_bChanged = FALSE;
    std::wstring m_strPrinterName;
    ModelRecord m_model;
    std::wstring m_szModelSection;
    CListBox m_listPaper;
    HICON m_hIcon = nullptr;
    std::wstring m_szDriverFolder;
    int32_t m_nPaperCount = 0;
    PaperRecord m_workPaper;
    int32_t m_nListedCount = 0;
    int32_t m_nUnit = 0;
    int32_t m_nSelRow = 0;
    wchar_t m_chDecimal = L'.';
    CButton m_btnEdit;
    CButton m_btnDelete;
    CButton m_btnNew;
    CPopupButton m_btnOption;
    CWnd m_wndSend;
    BOOL m_bEnableDeleteStandardPaper = FALSE;
    bool m_bMainWindow = false;
};

// The printer driver folder: the spooler's driver directory followed by "\3".
std::wstring PrinterDriverFolder();

// The file name of `path` without its folder and its last extension, in `buffer` of
// `bufferBytes` bytes (cut to fit). Always 1.
int GetFileBaseName(const wchar_t* path, wchar_t* buffer, size_t bufferBytes);

// The folder browser's callback: once it is initialised, it selects the path given as `data`.
int CALLBACK BrowseFolderCallback(HWND window, UINT message, LPARAM parameter, LPARAM data);
