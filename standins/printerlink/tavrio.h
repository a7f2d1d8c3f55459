// The USB port library tavrio.dll. Its functions are exported by ordinal only: the names below
// exist in our headers and import library, never in the library's export table.
#pragma once

#include <windows.h>

extern "C" {

// Ordinal 1. Writes `length` bytes to the printer on `port` (for example "USB001"); `zero` is 0.
// Answers 1 when every byte was written, else 0; `written` receives the count.
int WINAPI TavrioWrite(int zero, const char* port, const void* data, DWORD length, DWORD* written,
                       DWORD timeoutMs);

// Ordinal 2. Reads up to `length` bytes from the printer on `port` into `buffer`; `read` receives
// the count, 0 within the time-out when nothing arrived. Answers 1 when anything was read.
int WINAPI TavrioRead(int zero, const char* port, void* buffer, DWORD length, DWORD* read, DWORD timeoutMs);

}
