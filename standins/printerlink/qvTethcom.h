// The Bluetooth port library qvTethcom.dll: one connection at a time through the interface object
// that GetInterface returns.
#pragma once

#include <windows.h>

#ifdef QVTETHCOM_BUILD
#define QVTETHCOM_API __declspec(dllexport)
#else
#define QVTETHCOM_API __declspec(dllimport)
#endif

class QVTETHCOM_API CqvTethcom {
public:
    // The library's one interface object.
    static CqvTethcom& GetInterface();

    // Connects to the printer on `port` (for example "BTH002"): 1 when the connection is open.
    int Open(const wchar_t* port);
    // Ends the connection; 1 when one was open.
    int Close();
    // Sends `length` bytes: 1 when all were sent.
    int WriteData(const void* data, DWORD length, DWORD timeoutMs);
    // Receives up to `wanted` bytes (never more than `bufferLength`) into `buffer`; `count` gets
    // the number received, 0 when nothing arrived. Answers 1 when anything was received.
    int ReadData(void* buffer, DWORD bufferLength, DWORD& count, DWORD wanted, DWORD timeoutMs);

    CqvTethcom(const CqvTethcom&) = delete;
    CqvTethcom& operator=(const CqvTethcom&) = delete;

private:
    CqvTethcom() = default;
};
