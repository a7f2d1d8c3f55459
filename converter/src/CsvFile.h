// The database reader: a whole comma-separated file as cells, record after record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "classlib/File.h"

class CCsvFile : public CFile {
public:
    // Reads the whole database from the UTF-16 view of the file; unicodeFlag is 1 when the file
    // itself is UTF-16 (tabs then separate cells too).
    CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath);
    ~CCsvFile() override = default;

    // 1 when the file was read; 0 when it could not be opened (after a message box, last error 1).
    int32_t Load(const std::wstring& viewPath);
    int32_t GetFieldCount() const { return m_fieldCount; }
    int32_t GetRecordCount() const { return m_recordCount; }
    // Cell f of record r is cell r * GetFieldCount() + f; an index past the cells reads as empty.
    const std::wstring& GetCell(size_t index) const;
    // The same by record and field, with no index product to overflow in a very wide database.
    const std::wstring& GetCell(int32_t record, int32_t field) const;

    // One record of one or more lines (a quoted cell may hold line ends); false at the end.
    bool ReadRecord(std::wstring& record);
    // Adds the record's cells and counts it. Every record has the field count of the first one
    // that gave any cell: a shorter one reads as padded with empty cells, a longer one is cut.
    void SplitRecord(const std::wstring& record);

private:
    // One line up to and including its line feed, appended to line; false when nothing is left.
    bool ReadLine(std::wstring& line);
    bool FillBuffer();

    // The cells each record keeps, one after another; record r's start at m_recordStart[r].
    std::vector<std::wstring> m_cells;
    std::vector<size_t> m_recordStart;
    int32_t m_fieldCount = 0;
    int32_t m_recordCount = 0;
    int32_t m_unicode = 0;

    // Line reading over the open file, in either byte order.
    std::vector<uint8_t> m_buffer;
    size_t m_bufferPos = 0;
    size_t m_bufferEnd = 0;
    bool m_bigEndian = false;
};
