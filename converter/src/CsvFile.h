// The database reader: a whole comma-separated file as cells, record after record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CCsvFile {
public:
    // Reads the whole database from the UTF-16 view of the file; unicodeFlag is 1 when the file
    // itself is UTF-16 (tabs then separate cells too).
    CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath);
    virtual ~CCsvFile() = default;

    int32_t Load(const std::wstring& viewPath);
    int32_t GetFieldCount() const { return m_fieldCount; }
    int32_t GetRecordCount() const { return m_recordCount; }
    // Cell f of record r is cell r * GetFieldCount() + f; an index past the cells reads as empty.
    const std::wstring& GetCell(size_t index) const;

private:
    std::vector<std::wstring> m_cells;
    int32_t m_fieldCount = 0;
    int32_t m_recordCount = 0;
    int32_t m_unicode = 0;
};
