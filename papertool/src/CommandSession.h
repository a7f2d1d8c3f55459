// One exchange with the printer in its command mode: open the port, enter the command mode, any
// number of request and reply transactions, leave the command mode and give the port back.
#pragma once

#include "PrinterPort.h"

#include <cstdint>
#include <string>

class CommandSession {
public:
    enum OpenResult : int { openNotEntered = 1, openUnsupported = 2, openEntered = 3, openPortFailed = 5 };

    CommandSession() = default;
    CommandSession(const CommandSession&) = delete;
    CommandSession& operator=(const CommandSession&) = delete;

    // The printer SendPaperData sends to.
    void SetPrinterName(const std::wstring& name) { m_strPrinterName = name; }
    const std::wstring& GetPrinterName() const { return m_strPrinterName; }

    // Takes the printer's port and enters the command mode, after emptying the printer's pending
    // input when `drain` is set: openEntered when the enter command was written, openNotEntered
    // when not (the port stays open: ClosePort), openUnsupported for a port of no supported
    // kind, openPortFailed when the port could not be opened.
    int Open(const std::wstring& printerName, bool drain);
    // 1 takes the port: nothing to do for USB, the serial port is taken from the spooler (the
    // queue points at "FILE:") and opened, Bluetooth connects; 0 when that failed.
    int PreparePort();
    // Writes the request and collects the reply, each read asking for the bytes still missing,
    // until it is complete or `timeoutMs` has passed since the first read. True when the request
    // was written and the whole reply arrived.
    bool Transact(const uint8_t* request, uint32_t requestLength, uint8_t* reply, uint32_t replyLength,
                  uint32_t timeoutMs);
    // Leaves the command mode and gives the port back: 0 when the leave command was written, 1 not.
    int Close();
    // Gives the port back without leaving the command mode.
    void ClosePort();
    // Reads and drops the printer's pending bytes until a read brings none (5 s at most).
    void DrainInput();

    bool Write(const uint8_t* data, uint32_t length);
    uint32_t Read(uint8_t* buffer, uint32_t length);

    PrinterPort& Port() { return m_port; }

    static constexpr uint8_t kEnterCommand[4] = {0x1B, 0x69, 0x61, 0x01};
    static constexpr uint8_t kLeaveCommand[4] = {0x1B, 0x69, 0x61, 0xFF};
    static constexpr uint32_t kDrainBlock = 32;
    static constexpr uint32_t kDrainLimitMs = 5000;

private:
    std::wstring m_strPrinterName;
    PrinterPort m_port;
};

// Sends a paper table to the session's printer framed by the enter and leave commands: 0 when the
// leave command was written after the data, 2 when the printer's port is of no supported kind, 1
// for any other failure. A serial port's queue gets its port name back in every case.
int SendPaperData(CommandSession& session, const uint8_t* data, uint32_t length);
