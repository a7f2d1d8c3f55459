// The database reader: a whole comma-separated file as cells, record after record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/File.h"

class CMakeUniFile;

class CCsvFile : public CFile {
public:
    // Reads the whole database from the UTF-16 view of the file; unicodeFlag is 1 when the file
    // itself is UTF-16 (tabs then separate cells too).
    CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath);
    // The same through a view whose copy may not have been made: an ANSI source is then read
    // and converted piece by piece, with the same cells as its copy would give.
    explicit CCsvFile(const CMakeUniFile& view);
    ~CCsvFile() override = default;

    // 1 when the file was read; 0 when it could not be opened (after a message box, last error 1).
    int32_t Load(const std::wstring& viewPath);
    int32_t GetFieldCount() const { return m_fieldCount; }
    int32_t GetRecordCount() const { return m_recordCount; }
    // Cell f of record r is cell r * GetFieldCount() + f; an index past the cells reads as empty.
    std::wstring_view GetCell(size_t index) const;
    // The same by record and field, with no index product to overflow in a very wide database.
    std::wstring_view GetCell(int32_t record, int32_t field) const;

    // One record of one or more lines (a quoted cell may hold line ends); false at the end.
    bool ReadRecord(std::wstring& record);
    // Adds the record's cells and counts it. Every record has the field count of the first one
    // that gave any cell: a shorter one reads as padded with empty cells, a longer one is cut.
    void SplitRecord(const std::wstring& record);

private:
    enum class Encoding { utf16, ansi };

    int32_t Load(const std::wstring& path, Encoding encoding);
    // One line up to and including its line feed, appended to line; false when nothing is left.
    bool ReadLine(std::wstring& line);
    // Decodes the next piece of the file into m_units; false at the end of the file.
    bool FillUnits();
    bool ReadBytes();

    // The text of the cells each record keeps, one after another: cell i ends at m_cellEnd[i],
    // and record r's first cell is cell m_recordStart[r]. The text is never longer than the file
    // has code units, which Load keeps below 2^32.
    std::wstring m_text;
    std::vector<uint32_t> m_cellEnd;
    std::vector<size_t> m_recordStart;
    int32_t m_fieldCount = 0;
    int32_t m_recordCount = 0;
    int32_t m_unicode = 0;

    // Line reading over the open file: its bytes, and the code units decoded from them.
    Encoding m_encoding = Encoding::utf16;
    bool m_bigEndian = false;
    bool m_endOfFile = false;
    std::vector<uint8_t> m_bytes;
    size_t m_byteEnd = 0;
    std::vector<wchar_t> m_units;
    size_t m_unitPos = 0;
    size_t m_unitEnd = 0;
    std::wstring m_splitText;  // of SplitRecord
};
