// Stand-in for the USB port library: the simulated printer of PrinterSimulator behind every port.
#include "tavrio.h"

#include "PrinterSimulator.h"

extern "C" int WINAPI TavrioWrite(int zero, const char* port, const void* data, DWORD length, DWORD* written,
                                  DWORD timeoutMs)
{
    // The count is cleared first so every failure path reports 0 written.
    if (written)
        *written = 0;
    if (!port || !*port)
        return 0;
    if (!printersim::Write(printersim::WidenPort(port), static_cast<const uint8_t*>(data), length))
        return 0;
    if (written)
        *written = length;
    return 1;
}

extern "C" int WINAPI TavrioRead(int zero, const char* port, void* buffer, DWORD length, DWORD* read,
                                 DWORD timeoutMs)
{
    if (read)
        *read = 0;
    if (!port || !*port)
        return 0;
    // Beyond the non-empty check the port plays no part: every port reads from the simulator's one
    // reply queue.
    const size_t count = printersim::Read(static_cast<uint8_t*>(buffer), length);
    if (read)
        *read = static_cast<DWORD>(count);
    return count > 0 ? 1 : 0;
}
