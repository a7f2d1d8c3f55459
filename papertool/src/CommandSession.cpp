#include "CommandSession.h"

#include "SerialPortRecord.h"

namespace {
// Points a serial printer's queue at "FILE:" so that the spooler leaves the port alone; the port
// to give back is recorded first, for the case that the tool is ended before it can give it back.
void TakeFromSpooler(PrinterPort& port)
{
    RecordSerialPort(port.GetPrinterName(), port.GetPortName());
    if (!port.SetPortName(L"FILE:"))
        ForgetSerialPort(port.GetPrinterName());
}

// Gives the queue its port back; the record goes once that is done.
void GiveBackToSpooler(PrinterPort& port)
{
    if (port.SetPortName(port.GetPortName()))
        ForgetSerialPort(port.GetPrinterName());
}
}  // namespace

int CommandSession::Open(const std::wstring& printerName, bool drain)
{
    m_strPrinterName = printerName;
    m_port.SetPrinter(printerName);
    if (m_port.GetKind() == PrinterPort::kindUnsupported)
        return openUnsupported;
    if (PreparePort() != 1)
        return openPortFailed;
    if (drain)
        DrainInput();
    return Write(kEnterCommand, sizeof kEnterCommand) ? openEntered : openNotEntered;
}

int CommandSession::PreparePort()
{
    switch (m_port.GetKind()) {
    case PrinterPort::kindUsb:
        return 1;
    case PrinterPort::kindSerial:
        // The spooler must not hold the serial port while we use it.
        TakeFromSpooler(m_port);
        if (m_port.OpenCom())
            return 1;
        GiveBackToSpooler(m_port);
        return 0;
    case PrinterPort::kindBluetooth:
        return m_port.OpenBluetooth() ? 1 : 0;
    default:
        return 0;
    }
}

bool CommandSession::Write(const uint8_t* data, uint32_t length)
{
    switch (m_port.GetKind()) {
    case PrinterPort::kindUsb:
    case PrinterPort::kindSerial:
        return m_port.Write(data, length);
    case PrinterPort::kindBluetooth:
        return m_port.WriteBluetooth(data, length);
    default:
        return false;
    }
}

uint32_t CommandSession::Read(uint8_t* buffer, uint32_t length)
{
    switch (m_port.GetKind()) {
    case PrinterPort::kindUsb:
    case PrinterPort::kindSerial:
        return m_port.Read(buffer, length);
    case PrinterPort::kindBluetooth:
        return m_port.ReadBluetooth(buffer, length);
    default:
        return 0;
    }
}

void CommandSession::DrainInput()
{
    uint8_t block[kDrainBlock];
    const uint64_t start = TickMs();
    while (Read(block, kDrainBlock) > 0 && TickMs() - start < kDrainLimitMs) {
    }
}

bool CommandSession::Transact(const uint8_t* request, uint32_t requestLength, uint8_t* reply, uint32_t replyLength,
                              uint32_t timeoutMs)
{
    // A request that did not go out has no answer to wait for, and is no success either.
    if (!Write(request, requestLength))
        return false;
    uint32_t received = 0;
    const uint64_t start = TickMs();
    while (received < replyLength && TickMs() - start < timeoutMs) {
        const uint32_t got = Read(reply + received, replyLength - received);
        received += got;
        // A port that answers an empty read at once must not turn the wait into a busy loop.
        if (got == 0)
            Sleep(1);
    }
    return received == replyLength;
}

int CommandSession::Close()
{
    const bool left = Write(kLeaveCommand, sizeof kLeaveCommand);
    ClosePort();
    return left ? 0 : 1;
}

void CommandSession::ClosePort()
{
    switch (m_port.GetKind()) {
    case PrinterPort::kindSerial:
        m_port.CloseCom();
        GiveBackToSpooler(m_port);
        break;
    case PrinterPort::kindBluetooth:
        m_port.CloseBluetooth();
        break;
    default:
        break;
    }
}

int SendPaperData(CommandSession& session, const uint8_t* data, uint32_t length)
{
    PrinterPort& port = session.Port();
    port.SetPrinter(session.GetPrinterName());
    bool left = false;
    switch (port.GetKind()) {
    case PrinterPort::kindUsb:
        left = port.Write(CommandSession::kEnterCommand, sizeof CommandSession::kEnterCommand) &&
               port.Write(data, length) &&
               port.Write(CommandSession::kLeaveCommand, sizeof CommandSession::kLeaveCommand);
        break;
    case PrinterPort::kindSerial:
        TakeFromSpooler(port);
        if (port.OpenCom()) {
            left = port.Write(CommandSession::kEnterCommand, sizeof CommandSession::kEnterCommand) &&
                   port.Write(data, length) &&
                   port.Write(CommandSession::kLeaveCommand, sizeof CommandSession::kLeaveCommand);
            port.CloseCom();
        }
        GiveBackToSpooler(port);
        break;
    case PrinterPort::kindBluetooth:
        if (port.OpenBluetooth()) {
            left = port.WriteBluetooth(CommandSession::kEnterCommand, sizeof CommandSession::kEnterCommand) &&
                   port.WriteBluetooth(data, length) &&
                   port.WriteBluetooth(CommandSession::kLeaveCommand, sizeof CommandSession::kLeaveCommand);
            port.CloseBluetooth();
        }
        break;
    default:
        return 2;
    }
    return left ? 0 : 1;
}
