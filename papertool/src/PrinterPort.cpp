/*
 * Finds which port an installed printer's queue uses and moves raw bytes over it, past the driver.
 * SetPrinter reads the queue's level-2 port name and picks the kind. Write and Read then route by
 * kind, to the USB library or to a serial handle that opens on first use and stays open until
 * CloseCom or destruction. The Bluetooth calls fail until OpenBluetooth has set the interface.
 * Serial transfers loop under a millisecond deadline measured with TickMs.
 */
#include "PrinterPort.h"

#include "ProfileText.h"
#include "qvTethcom.h"
#include "tavrio.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// An open print queue, closed when it goes.
class PrinterHandle {
public:
    PrinterHandle(const std::wstring& name, PRINTER_DEFAULTSW* defaults)
    {
        // A failed open keeps the handle null, so Get() is the success test and the destructor
        // closes only an opened queue.
        if (!OpenPrinterW(const_cast<wchar_t*>(name.c_str()), &m_handle, defaults))
            m_handle = nullptr;
    }
    ~PrinterHandle()
    {
        if (m_handle)
            ClosePrinter(m_handle);
    }
    // Copying is barred so that two objects never close the same queue.
    PrinterHandle(const PrinterHandle&) = delete;
    PrinterHandle& operator=(const PrinterHandle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle = nullptr;
};

// The queue's level-2 information in a buffer that holds it; empty when it cannot be read.
std::vector<BYTE> ReadPrinterInfo2(HANDLE printer)
{
    DWORD needed = 0;
    // The first call, with no buffer, only reports the size needed. The structure's strings follow
    // it in the same buffer, so the whole size must be allocated, and a size below the structure
    // means nothing usable came back.
    GetPrinterW(printer, 2, nullptr, 0, &needed);
    if (needed < sizeof(PRINTER_INFO_2W))
        return {};
    std::vector<BYTE> buffer(needed);
    if (!GetPrinterW(printer, 2, buffer.data(), needed, &needed))
        return {};
    return buffer;
}

}  // namespace

uint64_t TickMs()
{
    LARGE_INTEGER count{}, frequency{};
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    // Example: count 25,000,003 at frequency 10,000,000 gives 2 x 1000 + 5,000,003 x 1000 /
    // 10,000,000 = 2000 + 500 = 2500 ms.
    const uint64_t ticks = static_cast<uint64_t>(count.QuadPart);
    const uint64_t perSecond = static_cast<uint64_t>(frequency.QuadPart);
    // A zero frequency would divide by zero, so the coarser system tick count is used instead.
    if (perSecond == 0)
        return GetTickCount64();
    // count x 1000 / frequency, without overflowing the product.
    return ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
}

PrinterPort::~PrinterPort()
{
    // Only the serial handle is released here; the Bluetooth connection closes only through
    // CloseBluetooth.
    CloseCom();
}

void PrinterPort::SetPrinter(const std::wstring& printerName)
{
    m_strPrinterName = printerName;
    std::wstring portName;
    if (!QueryPortName(printerName, portName)) {
        m_strPortName.clear();
        m_strNarrowPortName.clear();
        m_nKind = kindUnsupported;
        return;
    }
    m_strPortName = portName;
    m_strNarrowPortName = ToAnsiText(portName);
    // substr on a shorter name returns what there is, so an empty or two-character name falls to
    // unsupported; "COM3:" gives "COM" and the serial kind.
    const std::string prefix = m_strNarrowPortName.substr(0, 3);
    if (prefix == "USB")
        m_nKind = kindUsb;
    else if (prefix == "COM")
        m_nKind = kindSerial;
    else if (prefix == "BTH")
        m_nKind = kindBluetooth;
    else
        m_nKind = kindUnsupported;
}

bool PrinterPort::QueryPortName(const std::wstring& printerName, std::wstring& portName)
{
    PrinterHandle printer(printerName, nullptr);
    if (!printer.Get())
        return false;
    const std::vector<BYTE> buffer = ReadPrinterInfo2(printer.Get());
    if (buffer.empty())
        return false;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    // A null port pointer reads as an empty name and still counts as success.
    portName = info->pPortName ? info->pPortName : L"";
    return true;
}

bool PrinterPort::SetPortName(const std::wstring& portName)
{
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    PrinterHandle printer(m_strPrinterName, &defaults);
    if (!printer.Get())
        return false;
    std::vector<BYTE> buffer = ReadPrinterInfo2(printer.Get());
    if (buffer.empty())
        return false;
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // The other string pointers still point into buffer, so only the port pointer is swapped, to a
    // copy that lives until SetPrinterW returns.
    std::wstring newName = portName;
    info->pPortName = newName.data();
    return ::SetPrinterW(printer.Get(), 2, buffer.data(), 0) != FALSE;
}

std::wstring PrinterPort::ComDevicePath() const
{
    std::wstring device = m_strPortName;
    // "COM12:" becomes \\.\COM12; the device-namespace form also opens ports numbered above 9.
    device.erase(std::remove(device.begin(), device.end(), L':'), device.end());
    return L"\\\\.\\" + device;
}

bool PrinterPort::OpenCom()
{
    if (m_nKind != kindSerial)
        return false;
    if (IsComOpen())
        return true;
    // Share mode 0 opens the port exclusively, so this fails while another program holds it.
    m_hCom = CreateFileW(ComDevicePath().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hCom == INVALID_HANDLE_VALUE)
        return false;

    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    // BuildCommDCBW applies baud, no parity, 8 data bits and 1 stop bit from a mode string such as
    // "115200,n,8,1" on top of the port's current state.
    const std::wstring settings = std::to_wstring(m_nBaudRate) + L",n,8,1";
    bool ok = GetCommState(m_hCom, &dcb) && BuildCommDCBW(settings.c_str(), &dcb);
    if (ok) {
        dcb.fOutxDsrFlow = TRUE;
        dcb.fDtrControl = DTR_CONTROL_HANDSHAKE;
        dcb.StopBits = ONESTOPBIT;
        ok = SetCommState(m_hCom, &dcb) != FALSE;
    }
    COMMTIMEOUTS timeouts{};
    ok = ok && GetCommTimeouts(m_hCom, &timeouts);
    if (ok) {
        // These bound how long each single WriteFile or ReadFile may block inside the deadline
        // loops.
        timeouts.WriteTotalTimeoutConstant = m_nComWriteTimeout;
        timeouts.ReadTotalTimeoutConstant = m_nComReadTimeout;
        timeouts.ReadIntervalTimeout = m_nComIntervalTimeout;
        ok = SetCommTimeouts(m_hCom, &timeouts) != FALSE;
    }
    DWORD errors = 0;
    // Purging aborts pending transfers and empties both buffers, so bytes left from an earlier
    // exchange are not read as an answer.
    ok = ok && PurgeComm(m_hCom, PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR) &&
         ClearCommError(m_hCom, &errors, nullptr);
    // A failed step leaves the port closed, so the next Write or Read tries a fresh open.
    if (!ok) {
        ClearCommError(m_hCom, &errors, nullptr);
        CloseCom();
        return false;
    }
    return true;
}

void PrinterPort::CloseCom()
{
    if (!IsComOpen())
        return;
    CloseHandle(m_hCom);
    m_hCom = INVALID_HANDLE_VALUE;
}

bool PrinterPort::OpenBluetooth()
{
    m_pBluetooth = &CqvTethcom::GetInterface();
    return m_pBluetooth->Open(m_strPortName.c_str()) == 1;
}

void PrinterPort::CloseBluetooth()
{
    if (m_pBluetooth)
        m_pBluetooth->Close();
}

bool PrinterPort::Write(const uint8_t* data, uint32_t length)
{
    switch (m_nKind) {
    case kindUsb: {
        DWORD written = 0;
        // The USB library is addressed by the narrow port name; only a return of exactly 1 counts
        // as success.
        return TavrioWrite(0, m_strNarrowPortName.c_str(), data, length, &written, m_nUsbTimeout) == 1;
    }
    case kindSerial: {
        if (!IsComOpen() && !OpenCom())
            return false;
        uint32_t written = 0;
        return WriteWithDeadline(m_hCom, data, length, written, m_nComDeadline);
    }
    default:
        return false;
    }
}

uint32_t PrinterPort::Read(uint8_t* buffer, uint32_t length)
{
    if (!buffer || length == 0)
        return 0;
    // Bytes land in a scratch buffer, and only the clamped count is copied out to the caller.
    std::vector<uint8_t> scratch(length, 0);
    uint32_t count = 0;
    switch (m_nKind) {
    case kindUsb: {
        DWORD read = 0;
        TavrioRead(0, m_strNarrowPortName.c_str(), scratch.data(), length, &read, m_nUsbTimeout);
        count = read;
        break;
    }
    case kindSerial:
        if (!IsComOpen() && !OpenCom())
            return 0;
        // A short read is not treated as an error: whatever arrived before the deadline is
        // returned.
        ReadWithDeadline(m_hCom, scratch.data(), length, count, m_nComDeadline);
        break;
    default:
        return 0;
    }
    // A library's count beyond the buffer is not believed.
    count = std::min(count, length);
    std::memcpy(buffer, scratch.data(), count);
    return count;
}

bool PrinterPort::WriteBluetooth(const uint8_t* data, uint32_t length)
{
    if (!data || length == 0 || !m_pBluetooth)
        return false;
    return m_pBluetooth->WriteData(data, length, kBluetoothWriteTimeout) == 1;
}

uint32_t PrinterPort::ReadBluetooth(uint8_t* buffer, uint32_t length)
{
    if (!buffer || length == 0 || !m_pBluetooth)
        return 0;
    std::vector<uint8_t> scratch(length, 0);
    DWORD count = 0;
    m_pBluetooth->ReadData(scratch.data(), length, count, length, kBluetoothReadTimeout);
    count = std::min<DWORD>(count, length);
    std::memcpy(buffer, scratch.data(), count);
    return count;
}

bool PrinterPort::WriteWithDeadline(HANDLE port, const uint8_t* data, uint32_t length, uint32_t& count,
                                    uint32_t deadlineMs)
{
    count = 0;
    const uint64_t start = TickMs();
    while (count < length) {
        DWORD written = 0;
        // A failed WriteFile does not end the loop; it is retried until the deadline passes.
        if (WriteFile(port, data + count, length - count, &written, nullptr))
            count += std::min<uint32_t>(written, length - count);
        // The deadline is tested only after an attempt, so even a deadline of 0 makes one call.
        // The total may overrun by one call's time-out: 1000 ms with a 100 ms write time-out
        // allows about ten timed-out attempts.
        if (count < length && TickMs() - start >= deadlineMs)
            break;
    }
    return count == length;
}

bool PrinterPort::ReadWithDeadline(HANDLE port, uint8_t* buffer, uint32_t length, uint32_t& count,
                                   uint32_t deadlineMs)
{
    count = 0;
    const uint64_t start = TickMs();
    while (count < length) {
        DWORD read = 0;
        if (ReadFile(port, buffer + count, length - count, &read, nullptr))
            count += std::min<uint32_t>(read, length - count);
        if (count < length && TickMs() - start >= deadlineMs)
            break;
    }
    return count == length;
}
