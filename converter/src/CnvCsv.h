// Database body (kind 0x200): a small header, an index from each record's first cell to the
// record, and the records as narrow text in the code page of the character mode.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class CCsvFile;
class CWx3File;

class CCnvCsv {
public:
    static constexpr int32_t kMaxRecords = 65000;
    static constexpr int32_t kMaxFields = 100;

    // Writes the whole body, header placeholder first.
    CCnvCsv(const CCsvFile& csv, CWx3File& file);
    virtual ~CCnvCsv() = default;

    // The counts that reach the transfer file.
    static int32_t GetRecordCount(const CCsvFile& csv);
    static int32_t GetFieldCount(const CCsvFile& csv);
    // The record's cells joined by tabs, ended by 0x000E, 0xFFF7.
    static std::wstring BuildRecord(const CCsvFile& csv, int32_t record);
    // The byte length of the record as WriteRecords writes it.
    static uint32_t MeasureRecord(const CCsvFile& csv, int32_t record);
    static void WriteText(const std::wstring& text, CWx3File& file);
    static void WriteRecordIndex(const CCsvFile& csv, CWx3File& file);
    static void WriteRecords(const CCsvFile& csv, CWx3File& file);
};

// The local wall-clock time as a FILETIME, in whole seconds.
FILETIME GetCurrentLocalFileTime();
