// Stand-in for the Bluetooth port library: a connection to the simulated printer of
// PrinterSimulator, which only an open connection reaches.
#include "qvTethcom.h"

#include "PrinterSimulator.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {
// One lock guards g_open and g_port together, so a reader always sees a port and an open flag left
// by the same Open or Close.
std::mutex g_lock;
bool g_open = false;
std::wstring g_port;

// Copies the port out under the lock and answers whether a connection is open; the caller then
// talks to the simulator without holding the lock.
bool Connected(std::wstring& port)
{
    std::lock_guard<std::mutex> hold(g_lock);
    port = g_port;
    return g_open;
}
}  // namespace

CqvTethcom& CqvTethcom::GetInterface()
{
    static CqvTethcom instance;
    return instance;
}

int CqvTethcom::Open(const wchar_t* port)
{
    // A null or empty port, or a refusal set through the environment, leaves the connection state
    // as it was.
    if (!port || !*port || printersim::OpenRefused())
        return 0;
    std::lock_guard<std::mutex> hold(g_lock);
    g_open = true;
    g_port = port;
    return 1;
}

int CqvTethcom::Close()
{
    std::lock_guard<std::mutex> hold(g_lock);
    const bool wasOpen = g_open;
    g_open = false;
    g_port.clear();
    return wasOpen ? 1 : 0;
}

int CqvTethcom::WriteData(const void* data, DWORD length, DWORD timeoutMs)
{
    std::wstring port;
    if (!Connected(port))
        return 0;
    return printersim::Write(port, static_cast<const uint8_t*>(data), length) ? 1 : 0;
}

int CqvTethcom::ReadData(void* buffer, DWORD bufferLength, DWORD& count, DWORD wanted, DWORD timeoutMs)
{
    count = 0;
    std::wstring port;
    if (!Connected(port))
        return 0;
    // The read is capped at the smaller of buffer size and wanted count, e.g. bufferLength 64 and
    // wanted 10 read at most 10 bytes.
    count = static_cast<DWORD>(printersim::Read(static_cast<uint8_t*>(buffer), std::min(bufferLength, wanted)));
    return count > 0 ? 1 : 0;
}
