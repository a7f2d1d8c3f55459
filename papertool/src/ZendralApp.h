// The paper tool's application object: reads the command line, finds the printer's driver and
// model, loads the resource library <prefix>ct.dll, keeps one instance per model and runs the
// main dialog.
#pragma once

#include "classlib/WinApp.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class CZendralApp : public CWinApp {
public:
    CZendralApp();
    ~CZendralApp() override;

    // Always false: the program ends when the main dialog closes, or at once on an error.
    BOOL InitInstance() override;

    // The text after the program name, as the program was started with.
    std::wstring m_lpCmdLine;
    // The loaded resource library; never freed while the process runs.
    HMODULE m_hResourceLibrary = nullptr;

    // True when this is the only instance for the model. Otherwise brings the window titled
    // `title` to the front (when there is one) and answers false.
    bool ClaimSingleInstance(const std::wstring& modelOmitCode, const std::wstring& title);

private:
    HANDLE m_hMutex = nullptr;
};

// The arguments of a command line (the text after the program name): a double quote starts an
// argument that runs to the next double quote, anything else one that runs to the next blank.
// Splitting stops at the first empty argument.
std::vector<std::wstring> SplitArguments(const std::wstring& commandLine);
// 1 (inches) for "/i" or "i" as second argument, 0 (millimetres) for "/m" or "m"; otherwise the
// locale's measurement system given as its LOCALE_IMEASURE text ("0" metric).
int32_t ChooseUnit(const std::vector<std::wstring>& arguments, const std::wstring& localeMeasure);
// The user locale's LOCALE_IMEASURE text.
std::wstring UserMeasureSystem();

// The driver name of the printer with exactly this name (case counts), through the spooler's
// list of local and connected printers. 1 when found, else 0.
int FindPrinterDriver(const std::wstring& printerName, std::wstring& driverName);
