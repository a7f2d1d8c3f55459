// The connection to the installed printer past its driver: the kind of port comes from the print
// queue's port name, and bytes go through the USB port library, the serial port or the Bluetooth
// port library.
#pragma once

#include <windows.h>
// Its SetPrinter macro renames PrinterPort::SetPrinter too; included here so that it does so in
// every file alike.
#include <winspool.h>

#include <cstdint>
#include <string>

class CqvTethcom;

// The current time in milliseconds from the high-resolution performance counter.
uint64_t TickMs();

class PrinterPort {
public:
    enum Kind : int32_t { kindUsb = 1, kindSerial = 3, kindBluetooth = 4, kindUnsupported = 5 };

    PrinterPort() = default;
    ~PrinterPort();
    PrinterPort(const PrinterPort&) = delete;
    PrinterPort& operator=(const PrinterPort&) = delete;

    // Stores the printer, reads its queue's port name and sets the kind from the name's first
    // three characters ("USB", "COM", "BTH", case-sensitive); a queue that cannot be read leaves
    // both port names empty and the kind unsupported.
    void SetPrinter(const std::wstring& printerName);
    // The level-2 port name of the queue; false when it cannot be opened or read.
    static bool QueryPortName(const std::wstring& printerName, std::wstring& portName);
    // Points the queue at `portName` (needs full access to the printer). The stored port name
    // stays: it is the one to give back afterwards.
    bool SetPortName(const std::wstring& portName);

    // Serial port only: opens \\.\<port name less ":"> exclusively and sets it up for an exchange.
    bool OpenCom();
    void CloseCom();
    bool OpenBluetooth();
    void CloseBluetooth();

    // USB and serial port; true only when all bytes were written.
    bool Write(const uint8_t* data, uint32_t length);
    // USB and serial port; answers the number of bytes read.
    uint32_t Read(uint8_t* buffer, uint32_t length);
    bool WriteBluetooth(const uint8_t* data, uint32_t length);
    uint32_t ReadBluetooth(uint8_t* buffer, uint32_t length);

    // Repeat the system's write or read for the bytes still missing until none is missing or
    // `deadlineMs` has passed since the start; `count` gets the bytes moved. True when all were.
    static bool WriteWithDeadline(HANDLE port, const uint8_t* data, uint32_t length, uint32_t& count,
                                  uint32_t deadlineMs);
    static bool ReadWithDeadline(HANDLE port, uint8_t* buffer, uint32_t length, uint32_t& count,
                                 uint32_t deadlineMs);

    const std::wstring& GetPrinterName() const { return m_strPrinterName; }
    const std::wstring& GetPortName() const { return m_strPortName; }
    const std::string& GetNarrowPortName() const { return m_strNarrowPortName; }
    int32_t GetKind() const { return m_nKind; }
    bool IsComOpen() const { return m_hCom != INVALID_HANDLE_VALUE; }
    // The device path OpenCom opens.
    std::wstring ComDevicePath() const;

    // Serial settings; the time-outs are in milliseconds.
    uint32_t GetComDeadline() const { return m_nComDeadline; }
    int32_t GetBaudRate() const { return m_nBaudRate; }
    uint32_t GetComWriteTimeout() const { return m_nComWriteTimeout; }
    uint32_t GetComReadTimeout() const { return m_nComReadTimeout; }
    uint32_t GetComIntervalTimeout() const { return m_nComIntervalTimeout; }

    // Time-outs of the two port libraries' calls.
    static constexpr uint32_t kBluetoothWriteTimeout = 2000;
    static constexpr uint32_t kBluetoothReadTimeout = 1000;

private:
    std::wstring m_strPrinterName;
    std::wstring m_strPortName;
    std::string m_strNarrowPortName;
    int32_t m_nKind = kindUnsupported;
    HANDLE m_hCom = INVALID_HANDLE_VALUE;
    uint32_t m_nUsbTimeout = 200;
    uint32_t m_nComDeadline = 1000;
    int32_t m_nBaudRate = 115200;
    uint32_t m_nComWriteTimeout = 100;
    uint32_t m_nComReadTimeout = 100;
    uint32_t m_nComIntervalTimeout = 20;
    CqvTethcom* m_pBluetooth = nullptr;  // set when a Bluetooth connection is opened
};
