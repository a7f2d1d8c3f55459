// Reading the model's compiled ZKV file through the driver family's reader library, which is
// loaded from the printer driver folder for the length of the read.
#include <windows.h>
#include <winspool.h>

#include <cstring>

#include "PaperLists.h"
#include "ZkvReader.h"

namespace {
// Set by OpenZkvFile and cleared by UnloadReader; null while no reader is loaded.
HMODULE g_readerModule = nullptr;
// Zero means no file is open; OpenZkvFile and the read functions test it first.
ZkvHandle g_fileHandle = 0;
ZkvReaderFunctions g_functions = {};

void AppendBounded(char (&buffer)[260], const char* text)
{
    // Appends as much of text as fits and always leaves the zero: with 250 bytes used, at most 9
    // more are copied.
    size_t used = strnlen(buffer, sizeof buffer);
    while (*text && used + 1 < sizeof buffer)
        buffer[used++] = *text++;
    buffer[used] = '\0';
}

void UnloadReader()
{
    // The table is cleared before the library is freed, so it keeps no pointer into the freed
    // module.
    std::memset(&g_functions, 0, sizeof g_functions);
    if (g_readerModule)
        FreeLibrary(g_readerModule);
    g_readerModule = nullptr;
}

template <typename T>
T* HeapBuffer(size_t size)
{
    return static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
}
}  // namespace

int32_t OpenZkvFile()
{
    // A second open while a file is open succeeds without loading anything.
    if (g_fileHandle != 0)
        return 1;
    std::memset(&g_functions, 0, sizeof g_functions);

    char path[260] = {};
    DWORD needed = 0;
    // 244 of 260 bytes: the folder and the library name appended below take 16 more.
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(path), 244, &needed))
        return 0;
    AppendBounded(path, "\\3\\");
    AppendBounded(path, kReaderLibraryName);
    g_readerModule = LoadLibraryA(path);
    if (!g_readerModule)
        return 0;

    // size is set before ZKV_InitializeA sees the table.
    g_functions.size = sizeof g_functions;
    auto initialize =
        reinterpret_cast<ZkvInitializeFunction>(reinterpret_cast<void*>(GetProcAddress(g_readerModule, "ZKV_InitializeA")));
    if (!initialize || !initialize(&g_functions)) {
        UnloadReader();
        return 0;
    }
    ZkvHandle handle = 0;
    // A zero handle counts as failure even when Open reports success.
    if (!g_functions.Open || !g_functions.Open(&handle, kZkvFileName) || handle == 0) {
        g_fileHandle = 0;
        UnloadReader();
        return 0;
    }
    g_fileHandle = handle;
    return 1;
}

int32_t ReadZkvModelHeader()
{
    if (g_fileHandle == 0 || !g_functions.GetHeader)
        return 0;
    auto* header = HeapBuffer<ZkvModelHeader>(sizeof(ZkvModelHeader));
    if (!header)
        return 0;
    uint32_t needed = 0;
    const int32_t read = g_functions.GetHeader(g_fileHandle, kZkvRecordKind, header, sizeof(ZkvModelHeader), &needed);
    // The model values change only on a successful read.
    if (read)
        StoreModelHeader(*header);
    HeapFree(GetProcessHeap(), 0, header);
    return read ? 1 : 0;
}

int32_t ReadZkvPapers()
{
    if (g_fileHandle == 0 || !g_functions.GetPapers)
        return 0;
    uint32_t needed = 0;
    uint32_t count = 0;
    // This first call, with no buffer, only asks for the size and the count.
    g_functions.GetPapers(g_fileHandle, kZkvRecordKind, nullptr, 0, &needed, &count);
    if (needed == 0 || count == 0)
        return 0;
    auto* records = HeapBuffer<ZkvPaperRecord>(needed);
    if (!records)
        return 0;
    uint32_t written = 0;
    const int32_t read = g_functions.GetPapers(g_fileHandle, kZkvRecordKind, records, needed, &written, &count);
    if (read) {
        // Only whole records inside the buffer count, whatever the reader says it holds.
        const uint32_t fit = needed / sizeof(ZkvPaperRecord);
        const uint32_t usable = count < fit ? count : fit;
        // The result of BuildPaperLists is not passed on; a return of 1 means only that the reader
        // succeeded.
        BuildPaperLists(records, static_cast<int32_t>(usable < INT16_MAX ? usable : INT16_MAX));
    }
    HeapFree(GetProcessHeap(), 0, records);
    return read ? 1 : 0;
}

int32_t CloseZkvFile()
{
    if (g_fileHandle == 0 || !g_functions.Close)
        return 0;
    g_functions.Close(g_fileHandle);
    g_fileHandle = 0;
    // Closing also unloads the reader, so both reads have to come between OpenZkvFile and
    // CloseZkvFile.
    UnloadReader();
    return 1;
}
