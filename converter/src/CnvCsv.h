// Database body (kind 0x200): a small header, an index from each record's first cell to the
// record, and the records as narrow text in the code page of the character mode.
#pragma once

#include <windows.h>

#include <cstdint>

class CCsvReader;
class CWx3File;

class CCnvCsv {
public:
    static constexpr int32_t kMaxRecords = 65000;
    static constexpr int32_t kMaxFields = 100;

    // What the body's header needs, read from the database before anything is written.
    struct Counts {
        int32_t records = 0;     // at most kMaxRecords
        int32_t fields = 0;      // at most kMaxFields
        uint32_t indexSize = 0;  // bytes of the record index
    };

    // Reads the database once for its counts; the reader stands after the last record counted,
    // and remembers where the records counted end.
    static Counts Measure(CCsvReader& database);
    // Writes the whole body, header placeholder first, reading the database again from its first
    // record: each record is converted once, and its index entry and the record itself are
    // written side by side, the index in front of the records.
    CCnvCsv(CCsvReader& database, const Counts& counts, CWx3File& file);
    virtual ~CCnvCsv() = default;
};

// The local wall-clock time as a FILETIME, in whole seconds.
FILETIME GetCurrentLocalFileTime();
