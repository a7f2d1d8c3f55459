/*
 * Starts the paper tool from its command line, where the first argument names the printer and an
 * optional second one the unit. The printer's driver selects the model record. The record gives
 * the name of the single-instance mutex and the prefix of the resource library, which must be
 * loaded before any text comes from resources. Only the one instance of a model puts back a serial
 * port left by an ended exchange. That instance then runs the main dialog modally. InitInstance
 * returns FALSE on every path.
 */
#include "ZendralApp.h"

#include "ModelRecord.h"
#include "ProcessHelpers.h"
#include "SerialPortRecord.h"
#include "ValueHelpers.h"
#include "ZendralDlg.h"
#include "classlib/Dialog.h"
#include "classlib/MessageBox.h"
#include "resource.h"

#include <winspool.h>

#include <memory>

namespace {
constexpr wchar_t kWhiteSpace[] = L" \t\r\n\v\f";
constexpr wchar_t kFallbackName[] = L"Quiremont";

std::wstring Trim(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::wstring::npos)
        return {};
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}
}  // namespace

std::vector<std::wstring> SplitArguments(const std::wstring& commandLine)
{
    // Quoted arguments may hold blanks, and others end at the next blank: "  \"My Printer\"  /i "
    // gives "My Printer" and "/i". Only blanks separate arguments, and an argument that is empty
    // after trimming, such as "", ends the list.
    const std::wstring line = Trim(commandLine);
    std::vector<std::wstring> arguments;
    size_t position = 0;
    for (;;) {
        std::wstring argument;
        if (position < line.size() && line[position] == L'"') {
            const size_t close = line.find(L'"', position + 1);
            const size_t end = close == std::wstring::npos ? line.size() : close;
            argument = line.substr(position + 1, end - position - 1);
            position = close == std::wstring::npos ? line.size() : close + 1;
        } else {
            const size_t start = line.find_first_not_of(L' ', position);
            if (start != std::wstring::npos) {
                const size_t blank = line.find(L' ', start);
                const size_t end = blank == std::wstring::npos ? line.size() : blank;
                argument = line.substr(start, end - start);
                position = end;
            } else {
                position = line.size();
            }
        }
        argument = Trim(argument);
        if (argument.empty())
            break;
        arguments.push_back(argument);
    }
    return arguments;
}

int32_t ChooseUnit(const std::vector<std::wstring>& arguments, const std::wstring& localeMeasure)
{
    if (arguments.size() >= 2) {
        const std::wstring& unit = arguments[1];
        if (unit == L"/i" || unit == L"i")
            return 1;
        if (unit == L"/m" || unit == L"m")
            return 0;
    }
    // A user measurement setting of "0", the metric one, gives millimetres; any other setting, or
    // none, gives inches.
    return !localeMeasure.empty() && localeMeasure[0] == L'0' ? 0 : 1;
}

std::wstring UserMeasureSystem()
{
    wchar_t buffer[4] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, buffer, 4) <= 0)
        return {};
    return buffer;
}

int FindPrinterDriver(const std::wstring& printerName, std::wstring& driverName)
{
    constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0;
    DWORD count = 0;
    // The first call only asks for the size the list needs; an empty list or a failed query gives
    // 0.
    EnumPrintersW(flags, nullptr, 2, nullptr, 0, &needed, &count);
    if (needed == 0)
        return 0;
    auto* buffer = static_cast<BYTE*>(LocalAlloc(LPTR, needed));
    if (!buffer)
        return 0;
    int found = 0;
    if (EnumPrintersW(flags, nullptr, 2, buffer, needed, &needed, &count)) {
        const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer);
        for (DWORD i = 0; i < count; ++i) {
            // Names must match exactly, case included; the driver name is empty when the printer
            // reports none.
            if (printers[i].pPrinterName && lstrcmpW(printers[i].pPrinterName, printerName.c_str()) == 0) {
                driverName = printers[i].pDriverName ? printers[i].pDriverName : L"";
                found = 1;
                break;
            }
        }
    }
    LocalFree(buffer);
    return found;
}

CZendralApp::CZendralApp() = default;

CZendralApp::~CZendralApp()
{
    if (m_hMutex)
        CloseHandle(m_hMutex);
}

bool CZendralApp::ClaimSingleInstance(const std::wstring& modelOmitCode, const std::wstring& title)
{
    // The name is cut to MAX_PATH - 1 characters, so codes that differ only beyond that length
    // share one mutex.
    const std::wstring name = (L"mutex_" + modelOmitCode).substr(0, MAX_PATH - 1);
    HANDLE mutex = CreateMutexW(nullptr, TRUE, name.c_str());
    // The mutex exists already, so another instance of the same model is running: its window,
    // found by the shared title, comes to the front and this start ends.
    if (mutex && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        if (HWND first = FindWindowW(nullptr, title.c_str()))
            SetForegroundWindow(first);
        return false;
    }
    // A mutex that cannot be created does not stop the tool.
    if (mutex) {
        if (m_hMutex)
            CloseHandle(m_hMutex);
        m_hMutex = mutex;
    }
    return true;
}

BOOL CZendralApp::InitInstance()
{
    const std::vector<std::wstring> arguments = SplitArguments(m_lpCmdLine);
    if (arguments.empty()) {
        // The resource library is not loaded yet: fixed texts.
        ShowMessageBox(nullptr, L"Bad Arguments.", L"Error", MB_OK | MB_ICONERROR);
        return FALSE;
    }

    std::wstring printerName = arguments[0];
    std::wstring driverName;
    // An unknown printer leaves both names empty: the model is loaded for an empty driver and no
    // serial port is restored.
    if (!FindPrinterDriver(printerName, driverName)) {
        printerName.clear();
        driverName.clear();
    }

    ModelRecord model;
    model.Load(driverName);
    const std::wstring modelOmitCode = model.GetModelOmitCode();
    const int32_t unit = ChooseUnit(arguments, UserMeasureSystem());

    std::wstring folder;
    GetModuleDirectory(folder);
    const std::wstring library = folder + L"\\" + model.GetToolPrefix() + L"ct.dll";
    m_hResourceLibrary = LoadLibraryW(library.c_str());
    if (!m_hResourceLibrary) {
        ShowMessageBox(nullptr, L"Resource file not found.", kFallbackName, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    SetResourceHandle(m_hResourceLibrary);

    // The title is a resource text, so the claim has to follow SetResourceHandle.
    if (!ClaimSingleInstance(modelOmitCode, LoadToolString(IDS_APP_TITLE)))
        return FALSE;
    // A serial exchange of an earlier run that was ended before it gave the port back. Only now,
    // as the one instance of the model, so that no exchange of this printer is running.
    if (!printerName.empty())
        RestoreSerialPort(printerName);

    auto dialog = std::make_shared<CZendralDlg>();
    dialog->MakeMainWindow();
    dialog->SetModel(model);
    dialog->SetModelOmitCode(modelOmitCode);
    dialog->SetUnit(unit);

    const std::wstring title = LoadToolString(IDS_APP_TITLE);
    m_strAppName = title.empty() ? kFallbackName : title;

    dialog->SetPrinterName(printerName);
    dialog->DoModal();
    // The main window is cleared before the dialog is released, so it never refers to a freed
    // dialog.
    AfxSetMainWnd(nullptr);
    dialog.reset();
    return FALSE;
}
