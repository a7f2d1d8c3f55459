// Database body (kind 0x200): a small header, an index from each record's first cell to the
// record, and the records as narrow text in the code page of the character mode.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // The byte size of the record index.
    static uint32_t MeasureRecordIndex(const CCsvFile& csv);
    // Writes the index of the records at the given offsets, counted from the first record.
    static void WriteRecordIndex(const CCsvFile& csv, const std::vector<uint32_t>& offsets, CWx3File& file);
    // Writes the records; returns the offset of each from the first.
    static std::vector<uint32_t> WriteRecords(const CCsvFile& csv, CWx3File& file);
};

// The local wall-clock time as a FILETIME, in whole seconds.
FILETIME GetCurrentLocalFileTime();
