/*
 * Keeps up to 99 rows of 126 bytes in the global table; each row is a media record without its
 * first byte, keyed by the little-endian 16-bit value at row offset 20. LoadPaperTable reads a
 * file's records, and MergePaperRecords replaces the rows with the same key or appends new ones;
 * ClearPaperTable empties the table. CPaperTbl looks a key up once, at construction, and keeps
 * that row's width, head offset and two margins, or zeros when no row matches.
 */
#include "PaperTable.h"

#include <cstring>
#include <vector>

#include "classlib/File.h"

PaperTable g_PaperTable;

namespace {
// Row offsets: a record value at offset k sits at row offset k - 1.
constexpr int kRowHeadOffset = 5;
constexpr int kRowWidth = 7;
constexpr int kRowKey = 20;
constexpr int kRowMarginA = 114;
constexpr int kRowMarginB = 121;

uint16_t Get16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
}  // namespace

int32_t LoadPaperTable(const std::wstring& path)
{
    CFile file;
    // A file that cannot be opened gives 0; every later outcome, even an empty or short file,
    // gives 1.
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyRead | CFile::typeBinary))
        return 0;
    try {
        uint8_t word[4];
        if (file.Read(word, 4) < 4)
            return 1;
        // Either of these two four-byte words may come before the command; it is skipped.
        if (std::memcmp(word, "JJJJ", 4) == 0 || std::memcmp(word, "EEEE", 4) == 0) {
            if (file.Read(word, 4) < 4)
                return 1;
        }
        static constexpr uint8_t kCommand[4] = {0x1B, 0x69, 0x55, 0x77};  // ESC i U w
        uint8_t count = 0;
        if (std::memcmp(word, kCommand, 4) == 0 && file.Read(&count, 1) == 1) {
            // The count byte limits a file to 255 records, read in one piece; a short read merges
            // none of them.
            std::vector<uint8_t> records(static_cast<size_t>(count) * kMediaRecordSize);
            if (file.Read(records.data(), static_cast<UINT>(records.size())) == records.size())
                MergePaperRecords(records.data(), count);
        }
    } catch (const CFileException&) {
        // A file that opens but cannot be read adds nothing.
    }
    return 1;
}

void MergePaperRecords(const uint8_t* records, uint16_t count)
{
    PaperTable& table = g_PaperTable;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t* record = records + static_cast<size_t>(i) * kMediaRecordSize;
        // Record offset 1 + 20 is row offset 20, since rows drop the record's first byte.
        uint16_t key = Get16(record + 1 + kRowKey);
        int row = 0;
        while (row < table.count && Get16(&table.rows[row][kRowKey]) != key)
            ++row;
        if (row < table.count) {
            std::memcpy(table.rows[row].data(), record + 1, kPaperRowSize);
        } else if (table.count < kPaperTableRows) {
            std::memcpy(table.rows[table.count].data(), record + 1, kPaperRowSize);
            ++table.count;
        }
        // A full table takes no further records of this merge.
        if (table.count >= kPaperTableRows)
            break;
    }
}

void ClearPaperTable()
{
    g_PaperTable.count = 0;
    // A lookup that finds nothing copies row 0: with no table it must read as zeros.
    g_PaperTable.rows[0].fill(0);
}

CPaperTbl::CPaperTbl(int32_t key)
{
    const PaperTable& table = g_PaperTable;
    for (int row = 0; row < table.count; ++row) {
        const uint8_t* bytes = table.rows[row].data();
        // Get16 yields 0 to 65535, so a negative key or one above 65535 never matches, and the
        // fields stay zero.
        if (Get16(bytes + kRowKey) == key) {
            m_rowIndex = row;
            m_width = Get16(bytes + kRowWidth);
            m_headOffset = Get16(bytes + kRowHeadOffset);
            m_marginA = Get16(bytes + kRowMarginA);
            m_marginB = Get16(bytes + kRowMarginB);
            return;
        }
    }
}

void CPaperTbl::CopyRow(uint8_t* destination) const
{
    std::memcpy(destination, g_PaperTable.rows[m_rowIndex].data(), kPaperRowSize);
}
