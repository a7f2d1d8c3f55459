// The format section of a template body: a 12-byte header and one 72-byte record per object
// (position in dots, name, database column, anchor, image data offset, order rank, field flag).
// It keeps the order ranks of the objects as process-wide tables.
#pragma once

#include <cstdint>
#include <string>

class CTlqFile;
class CWx3File;

// The template's object count, (T + B + D) + I as 16 bits.
uint16_t CountObjects(CTlqFile& tlq);

class CCnvTlqFmt {
public:
    static constexpr int32_t kTableSize = 255;
    static constexpr int32_t kHeaderBytes = 12;
    static constexpr uint16_t kNoKey = 0xFFFF;

    // For callers that only need the table operations.
    CCnvTlqFmt() = default;
    // Writes the whole section at the file's current position; last error 8 when the section
    // counts 256 records or more.
    CCnvTlqFmt(CTlqFile& tlq, CWx3File& file);
    virtual ~CCnvTlqFmt() = default;

    static uint16_t CountRecords(CTlqFile& tlq);
    static void ClearOrder();
    // The number that ends the object's name (its last four digits at most), 0xFFFF for none.
    static uint16_t GetObjectKey(CTlqFile& tlq, int32_t n);
    static uint16_t KeyOfName(const std::wstring& name);
    static void BuildOrder(CTlqFile& tlq);
    // The 1-based rank of object n; 0 for objects without a rank (from index 255 on).
    static uint8_t GetOrderEntry(int32_t n);
};
