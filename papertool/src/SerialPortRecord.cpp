/*
 * Keeps, reads and drops per-printer port records as string values under one key of the current
 * user's registry, each value named after its printer. RestoreSerialPort joins them with
 * PrinterPort. It reads the record and checks the queue's current port. Then it either gives the
 * recorded port back or drops a record that no longer applies.
 */
#include "SerialPortRecord.h"

#include "PrinterPort.h"

#include <windows.h>

#include <vector>

namespace {
constexpr wchar_t kFilePort[] = L"FILE:";
}  // namespace

bool RecordSerialPort(const std::wstring& printerName, const std::wstring& portName)
{
    HKEY key = nullptr;
    // Creates the key when it does not exist yet, so the first record of any printer needs no
    // setup; a value already named after the printer is replaced.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSerialPortRecordKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // Written with its terminating zero.
    const auto bytes = static_cast<DWORD>((portName.size() + 1) * sizeof(wchar_t));
    const LONG status = RegSetValueExW(key, printerName.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(portName.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

std::wstring RecordedSerialPort(const std::wstring& printerName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSerialPortRecordKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    std::wstring port;
    // Only text values of at most 1024 bytes are read. The buffer holds one character more than
    // the size gives, all zeroed, so a value stored without its terminating zero still ends: 10
    // bytes give 6 characters.
    if (RegQueryValueExW(key, printerName.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ && size > 0 && size <= 1024) {
        std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 1, L'\0');
        if (RegQueryValueExW(key, printerName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                             &size) == ERROR_SUCCESS)
            port = buffer.data();
    }
    RegCloseKey(key);
    return port;
}

void ForgetSerialPort(const std::wstring& printerName)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSerialPortRecordKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueW(key, printerName.c_str());
    RegCloseKey(key);
}

bool RestoreSerialPort(const std::wstring& printerName)
{
    const std::wstring recorded = RecordedSerialPort(printerName);
    if (recorded.empty())
        return false;
    std::wstring current;
    if (!PrinterPort::QueryPortName(printerName, current))
        return false;  // the queue cannot be read now: the record waits for another start
    // A queue with a port of its own again needs nothing; and only a serial port goes back,
    // since that is all an exchange ever records.
    if (lstrcmpiW(current.c_str(), kFilePort) != 0 || recorded.compare(0, 3, L"COM") != 0) {
        ForgetSerialPort(printerName);
        return false;
    }
    PrinterPort port;
    port.SetPrinter(printerName);
    // When the port cannot be set the record stays, so a later start tries again; the record goes
    // only once the port is back.
    if (!port.SetPortName(recorded))
        return false;
    ForgetSerialPort(printerName);
    return true;
}
