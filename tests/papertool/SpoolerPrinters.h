// Printers in the test prefix's spooler: a printer driver and printers using it on the ports a
// test wants, removed again when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace papertool_test {

// The simulated printer's log line, with its line end, for one write.
inline std::string PrinterLogLine(const std::string& port, const Bytes& bytes)
{
    std::string line = port + ":";
    char pair[4];
    for (uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, " %02X", b);
        line += pair;
    }
    return line + "\r\n";
}

inline std::wstring DriverDirectory()
{
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory, &needed);
    return directory;
}

inline std::wstring DriverFolder()
{
    return DriverDirectory() + L"\\3";
}

// The queue's level-2 port name; empty when it cannot be read.
inline std::wstring QueuePortName(const std::wstring& printer)
{
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &handle, nullptr))
        return {};
    std::wstring port;
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    if (needed >= sizeof(PRINTER_INFO_2W) && GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        port = info->pPortName ? info->pPortName : L"";
    }
    ClosePrinter(handle);
    return port;
}

// Adds a printer driver named `driverName` whose file is `driverFileName` in the driver directory:
// a copy of the system's generic driver, since the spooler asks the driver of a new printer for
// its device settings and a file that is no driver at all crashes it.
inline bool AddDummyDriver(const std::wstring& driverName, const std::wstring& driverFileName)
{
    std::wstring name = driverName;
    std::wstring file = DriverDirectory() + L"\\" + driverFileName;
    if (!CopyFileW((DriverFolder() + L"\\wineps.drv").c_str(), file.c_str(), FALSE))
        return false;
    DRIVER_INFO_3W info{};
    info.cVersion = 3;
    info.pName = name.data();
    info.pDriverPath = file.data();
    info.pDataFile = file.data();
    info.pConfigFile = file.data();
    return AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&info)) != FALSE;
}

// Removes the printer of that name, when there is one.
inline void RemovePrinter(const std::wstring& name)
{
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, &defaults)) {
        DeletePrinter(printer);
        ClosePrinter(printer);
    }
}

// Adds a printer of the driver on `port` (for example "USB001", "COM3:", "BTH002", "LPT1:" or
// "FILE:"), in place of one of the same name.
inline bool AddPrinterOnPort(const std::wstring& name, const std::wstring& driverName, const std::wstring& port)
{
    std::wstring printerName = name;
    std::wstring portName = port;
    std::wstring driver = driverName;
    std::wstring processor = L"winprint";
    std::wstring datatype = L"RAW";
    PRINTER_INFO_2W info{};
    info.pPrinterName = printerName.data();
    info.pPortName = portName.data();
    info.pDriverName = driver.data();
    info.pPrintProcessor = processor.data();
    info.pDatatype = datatype.data();
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    // Saves the spooler asking the driver for default settings.
    DEVMODEW devMode{};
    lstrcpynW(devMode.dmDeviceName, name.c_str(), CCHDEVICENAME);
    devMode.dmSpecVersion = DM_SPECVERSION;
    devMode.dmSize = sizeof devMode;
    info.pDevMode = &devMode;
    // A run that was killed leaves its printers behind, and Wine reuses process ids.
    RemovePrinter(name);
    HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (!printer)
        return false;
    ClosePrinter(printer);
    return true;
}

// A printer driver of the model and printers using it, in the spooler for the test's length.
class SpoolerPrinters {
public:
    explicit SpoolerPrinters(const std::wstring& driverName) : m_driverName(driverName)
    {
        // Named for this object, so that two of them never remove each other's file.
        static int instances = 0;
        m_driverFileName = L"zendral_dummy_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
                           std::to_wstring(++instances) + L".drv";
        m_driverFile = DriverDirectory() + L"\\" + m_driverFileName;
        m_ok = AddDummyDriver(m_driverName, m_driverFileName);
    }
    ~SpoolerPrinters()
    {
        for (const std::wstring& name : m_printers) {
            HANDLE printer = nullptr;
            PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
            if (OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &printer, &defaults)) {
                if (!DeletePrinter(printer))
                    ADD_FAILURE() << "printer left: error " << GetLastError();
                ClosePrinter(printer);
            } else {
                ADD_FAILURE() << "printer not opened: error " << GetLastError();
            }
        }
        DeletePrinterDriverW(nullptr, nullptr, m_driverName.data());
        DeleteFileW(m_driverFile.c_str());
        DeleteFileW((DriverFolder() + L"\\" + m_driverFileName).c_str());
    }
    SpoolerPrinters(const SpoolerPrinters&) = delete;
    SpoolerPrinters& operator=(const SpoolerPrinters&) = delete;

    bool Ok() const { return m_ok; }
    // A printer printing to a file.
    bool Add(const std::wstring& name) { return Add(name, L"FILE:"); }
    // A printer on `port`, for example "USB001", "COM3:", "BTH002" or "LPT1:".
    bool Add(const std::wstring& name, const std::wstring& port)
    {
        if (!AddPrinterOnPort(name, m_driverName, port))
            return false;
        m_printers.push_back(name);
        return true;
    }

private:
    std::wstring m_driverName;
    std::wstring m_driverFileName;
    std::wstring m_driverFile;
    std::vector<std::wstring> m_printers;
    bool m_ok = false;
};

}  // namespace papertool_test
