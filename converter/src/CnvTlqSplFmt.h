// One record of the format section, and the process-wide table of the image data offset fields
// that the image section fills in later.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTlqFile;
class CWx3File;

// Whether a record is an image's, and which (k from 0), for the image field table.
struct TlqImageSlot {
    bool image;
    int32_t imageIndex;
};

// The header row of the template's database, read once per format section and reused for every
// record that asks for a column (the file does not change during a conversion).
class CTlqDatabaseColumns {
public:
    // The 0-based column whose header cell equals fieldName exactly; 0xFFFF for none.
    uint16_t Find(const std::wstring& databasePath, const std::wstring& fieldName);
    int32_t Loads() const { return m_loads; }

private:
    bool m_loaded = false;
    std::wstring m_path;
    std::vector<std::wstring> m_header;
    int32_t m_loads = 0;
};

class CCnvTlqSplFmt {
public:
    static constexpr int32_t kRecordBytes = 72;
    static constexpr int32_t kNameWords = 20;
    static constexpr uint16_t kNoColumn = 0xFFFF;

    struct Position {
        uint16_t left;       // before the margin is taken off
        uint16_t height;
        uint16_t bottomGap;  // from the object's bottom edge to the print area's
        uint16_t width;
    };

    CCnvTlqSplFmt() = default;
    // Writes the record of object n; the database is loaded afresh for it.
    CCnvTlqSplFmt(CTlqFile& tlq, CWx3File& file, int32_t n);
    // The same, with the database's header row kept by the caller.
    CCnvTlqSplFmt(CTlqFile& tlq, CWx3File& file, int32_t n, CTlqDatabaseColumns& database);
    virtual ~CCnvTlqSplFmt() = default;

    static void ClearImageOffsets();
    // The file position of image k's data offset field; 0 when k > 254 or none was recorded.
    static uint32_t GetImageOffset(int32_t k);

    static Position GetObjectPosition(CTlqFile& tlq, int32_t n);
    static uint16_t GetObjectLeft(CTlqFile& tlq, CWx3File& file, int32_t n);
    static uint16_t GetObjectHeight(CTlqFile& tlq, CWx3File& file, int32_t n);
    static uint16_t GetObjectBottomGap(CTlqFile& tlq, CWx3File& file, int32_t n);
    static uint16_t GetObjectWidth(CTlqFile& tlq, CWx3File& file, int32_t n);
    static std::wstring ReadObjectName(CTlqFile& tlq, int32_t n);
    static void WriteObjectName(CTlqFile& tlq, CWx3File& file, int32_t n);
    static void NameWords(const std::wstring& name, uint16_t (&words)[kNameWords]);
    static uint16_t FindFieldColumn(CTlqFile& tlq, CWx3File& file, int32_t n);
    static uint16_t FindFieldColumn(CTlqFile& tlq, int32_t n, CTlqDatabaseColumns& database);
    static uint8_t ReadAlignment(CTlqFile& tlq, int32_t n);
    static uint8_t GetAnchorCode(CTlqFile& tlq, CWx3File& file, int32_t n);
    static uint8_t GetAnchorCode(CTlqFile& tlq, int32_t n);
    static uint16_t GetFieldFlag(CTlqFile& tlq, int32_t n);

    using Record = std::array<uint8_t, kRecordBytes>;
    static constexpr size_t kImageOffsetField = 52;
    // The record's bytes, with the image data offset field 0.
    static Record BuildRecord(CTlqFile& tlq, int32_t n, CTlqDatabaseColumns& database);
    // Writes a record of object n at the file's position; for image k below 255, records the
    // position of its image data offset field first.
    static void WriteRecord(CWx3File& file, const TlqImageSlot& object, const Record& record);
};
