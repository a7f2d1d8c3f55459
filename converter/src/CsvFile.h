// The database reader: a comma-separated file record after record, and the whole file as cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileUtil.h"

#include "classlib/File.h"

class CMakeUniFile;

// Reads a database one record at a time through buffers it reuses: the memory it takes is bound
// by its read block and the longest record, not by the file.
class CCsvReader : public CFile {
public:
    enum class Encoding { utf16, ansi };

    // Opens the database of a view whose copy may not have been made: an ANSI source is then
    // read and converted piece by piece, with the same records as its copy would give. False when
    // it cannot be opened, after the file error's message box, with last error 1.
    bool Open(const CMakeUniFile& view);
    // The file is UTF-16 with a byte-order mark, or narrow text of the ANSI code page; unicodeFlag
    // is 1 when the database itself is UTF-16 (tabs then separate cells too).
    bool Open(const std::wstring& path, Encoding encoding, int32_t unicodeFlag);
    // Back to the first record.
    void Rewind();
    // The reading under way keeps where its next records end, at most most of them: read again
    // after Rewind, they need not be looked through for their ends.
    void RememberRecords(size_t most);
    // Whether the file may hold a "Template" section name (CFileUtil::MayHoldTemplateSection),
    // from the bytes the first reading saw and the rest of the file: true when it cannot tell.
    bool MayHoldTemplateSection();
    Encoding GetEncoding() const { return m_encoding; }

    // Reads the next record; false at the end of the file, at a record that holds "[Template]"
    // and no comma, and when nothing is open.
    bool Next();
    // The last record's text: each line's carriage return and line feed made a line feed and, in
    // a UTF-16 database, each tab a comma.
    std::wstring_view Text() const { return std::wstring_view(m_units.data() + m_recordStart, m_recordLength); }
    // Whether the last record holds no double quote: its cells are then the pieces of its text
    // between commas, the last one without the record's line feed.
    bool IsPlain() const { return m_plain; }
    // Splits off at most maxCells of the last record's cells; a record is split once. Quoted cells
    // lose their quotes where they stand: the text is not the record's any more.
    void SplitRecord(size_t maxCells = SIZE_MAX);
    // The cells split off.
    size_t CellCount() const { return m_cells.size(); }
    // An index past them reads as empty.
    std::wstring_view Cell(size_t index) const
    {
        if (index >= m_cells.size())
            return {};
        return std::wstring_view(m_units.data() + m_cells[index].start, m_cells[index].length);
    }

    // The index of the first unit from from on that is first or second, or end when none is.
    static size_t FindEither(const wchar_t* units, size_t from, size_t end, wchar_t first, wchar_t second);

protected:
    // One record of one or more lines (a quoted cell may hold line ends); false at the end of the
    // file.
    bool ReadRecord();

private:
    // The record of the given units from m_unitPos on, quotes and line feeds counted: its line
    // ends and tabs changed where it stands.
    void TakeRecord(size_t units, size_t quotes, size_t feeds);
    // ReadRecord for a record whose end was remembered.
    bool RecallRecord();
    void Restart();
    bool ReadBytes();
    // Decodes more of the file after the units not yet used, which move to the front first;
    // false when the file has nothing more.
    bool FillUnits();

    Encoding m_encoding = Encoding::utf16;
    // The unit of each byte when the ANSI code page has one byte a character; empty otherwise.
    std::vector<wchar_t> m_byteUnits;
    int32_t m_unicode = 0;
    bool m_bigEndian = false;
    bool m_endOfFile = false;
    bool m_atEnd = true;
    uint64_t m_start = 0;  // where the text begins, past a byte-order mark
    // The first reading looks for the section name on the way; the rest is looked at when asked.
    CTemplateNameSearch m_nameSearch;
    bool m_searching = false;
    uint64_t m_searched = 0;  // bytes looked at

    // The file's bytes not yet decoded, and the code units decoded from them. The record read
    // last stays where it was decoded (its units changed in place): m_record units from
    // m_recordStart; m_unitPos is where the next one begins.
    CKeptBuffer<uint8_t> m_bytes;
    size_t m_byteEnd = 0;
    CKeptBuffer<wchar_t> m_units;
    size_t m_unitPos = 0;
    size_t m_unitEnd = 0;
    size_t m_recordStart = 0;
    size_t m_recordLength = 0;
    bool m_plain = false;
    bool m_split = false;

    // The records remembered: each one's units, times 8, plus 4 when it holds no quote and its
    // count of line feeds up to 2 (m_extent for the last record read). m_recalled of them have
    // been read again.
    uint64_t m_extent = 0;
    CKeptBuffer<uint64_t> m_extents;
    size_t m_mostExtents = 0;
    size_t m_recalled = SIZE_MAX;

    struct CellSpan {
        size_t start;  // in m_units
        size_t length;
    };
    std::vector<CellSpan> m_cells;
};

// The whole database in memory: every record's cells, as the format section and tests read them.
class CCsvFile : public CCsvReader {
public:
    // Reads the whole database from the UTF-16 view of the file; unicodeFlag is 1 when the file
    // itself is UTF-16 (tabs then separate cells too).
    CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath);
    // The same through a view whose copy may not have been made (see CCsvReader::Open).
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

private:
    int32_t Load(bool opened);

    // The text of the cells each record keeps, one after another: cell i ends at m_cellEnd[i],
    // and record r's first cell is cell m_recordStart[r]. Every record has the field count of the
    // first one that gave any cell: a shorter one reads as padded with empty cells, a longer one
    // is cut. The text is never longer than the file has code units, which Load keeps below 2^32.
    std::wstring m_text;
    std::vector<uint32_t> m_cellEnd;
    std::vector<size_t> m_recordStart;
    int32_t m_fieldCount = 0;
    int32_t m_recordCount = 0;
    int32_t m_unicodeFlag = 0;
};
