// The reader library's interface as its callers see it: ZKV_InitializeA fills a table of four
// functions. Every function uses the Windows API calling convention; handles, sizes and counts
// are 32-bit; results are non-zero for success.
#pragma once

#include <windows.h>

#include <cstdint>

using ZkvHandle = uint32_t;

// The second argument of GetHeader and GetPapers: the only record kind there is.
inline constexpr int32_t kZkvRecordKind = 1;

struct ZkvReaderFunctions {
    // The caller sets the size of its table before the reader fills it.
    uint32_t size;
    int32_t(WINAPI* Open)(ZkvHandle* handle, const char* fileName);
    int32_t(WINAPI* Close)(ZkvHandle handle);
    int32_t(WINAPI* GetHeader)(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize, uint32_t* needed);
    int32_t(WINAPI* GetPapers)(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize, uint32_t* needed,
                               uint32_t* count);
};
// A table of pointers: 20 bytes in the 32-bit build.
static_assert(sizeof(ZkvReaderFunctions) == (sizeof(void*) == 4 ? 20 : 40));

extern "C" int32_t WINAPI ZKV_InitializeA(ZkvReaderFunctions* functions);
