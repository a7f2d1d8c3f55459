// The port a serial printer's queue had before an exchange pointed it at "FILE:". An exchange may
// take about a minute and cannot be cancelled, so the tool may be ended in the middle of one; the
// record lets the next start give the queue its port back.
//
// The record is a value under the tool's own key of the current user's registry, named after the
// printer: it outlives the process, it is written before the queue is changed, and writing it
// needs no rights beyond the user's own (changing the queue itself needs full access to the
// printer, which a user may have without being allowed to write the machine's keys).
#pragma once

#include <string>

inline constexpr wchar_t kSerialPortRecordKey[] =
    L"Software\\Qorvane Industries, Ltd.\\Lumetta\\Custom Paper Tool\\Serial Ports";

// Keeps `portName` as the port to give back to the queue of `printerName`. False when it could not
// be written.
bool RecordSerialPort(const std::wstring& printerName, const std::wstring& portName);
// The recorded port of the printer; empty when there is none.
std::wstring RecordedSerialPort(const std::wstring& printerName);
// Drops the printer's record.
void ForgetSerialPort(const std::wstring& printerName);

// At start-up: when the printer's queue still points at "FILE:" and a serial port is recorded for
// it, the queue gets that port back. The record goes once the queue has a port of its own again
// (also when someone else gave it one). True when the port was put back.
bool RestoreSerialPort(const std::wstring& printerName);
