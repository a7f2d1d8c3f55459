#include "CnvCsv.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "CnvChar.h"
#include "CsvFile.h"
#include "FileUtil.h"
#include "Wx3File.h"

namespace {
// Each write costs a call into the system; the blocks are kept for the process (CKeptBuffer).
constexpr size_t kBlock = size_t{1} << 18;
// An index entry's bytes besides its key: 0x09, the offset, 0x0E and 0xF7.
constexpr size_t kEntryFraming = 7;

// The narrow bytes of a database's units. The record framing units stand for the bytes the
// printer expects, whatever the code page; the ASCII units that take one byte, most of a
// database's text, are looked up in a small table of their own.
class DatabaseUnits {
public:
    DatabaseUnits()
    {
        for (size_t unit = 0; unit < kAscii; ++unit) {
            uint8_t bytes[4];
            const bool single = Convert(static_cast<wchar_t>(unit), bytes) == 1;
            m_ascii[unit] = single && unit != L'\r' && unit != L'\n' ? bytes[0] : kNone;
        }
    }

    // Writes four bytes at out, of which the first ones returned are the unit's.
    int Convert(wchar_t unit, uint8_t* out)
    {
        switch (unit) {
        case 0x0009: out[0] = 0x09; return 1;
        case 0x000E: out[0] = 0x0E; return 1;
        case 0xFFF7: out[0] = 0xF7; return 1;
        default: return m_units.Convert(unit, out);
        }
    }
    // The single byte of an ASCII unit other than a line end; negative for any other unit.
    int16_t Ascii(wchar_t unit) const { return static_cast<size_t>(unit) < kAscii ? m_ascii[unit] : kNone; }

private:
    static constexpr size_t kAscii = 0x80;
    static constexpr int16_t kNone = -1;
    CNarrowUnits m_units;
    int16_t m_ascii[kAscii];
};

// Narrow bytes on their way to one part of the file.
class NarrowWriter {
public:
    NarrowWriter(CWx3File& file, uint64_t position) : m_out(file, kBlock, position) {}

    // One index entry: the record's key, 0x09, the record's offset and 0x0E, 0xF7.
    void PutIndexEntry(std::wstring_view key, uint32_t offset)
    {
        uint8_t* const start = m_out.Reserve(4 * key.size() + kEntryFraming);
        uint8_t* out = Put(start, key, false);
        *out++ = 0x09;
        for (int shift = 0; shift < 32; shift += 8)
            *out++ = static_cast<uint8_t>(offset >> shift);
        *out++ = 0x0E;
        *out++ = 0xF7;
        m_out.Commit(static_cast<size_t>(out - start));
    }
    // The record read last: its cells joined by tabs (a missing cell is empty), the first line
    // end of each cell a line feed for the printer, then 0x0E, 0xF7.
    void PutRecord(const CCsvReader& database, size_t fields)
    {
        size_t units = 0;
        for (size_t f = 0; f < fields; ++f)
            units += database.Cell(f).size();
        uint8_t* const start = m_out.Reserve(4 * units + fields + 2);
        uint8_t* out = start;
        for (size_t f = 0; f < fields; ++f) {
            if (f > 0)
                *out++ = 0x09;
            out = Put(out, database.Cell(f), true);
        }
        *out++ = 0x0E;
        *out++ = 0xF7;
        m_out.Commit(static_cast<size_t>(out - start));
    }
    void Flush() { m_out.Flush(); }
    uint64_t Written() const { return m_out.Written(); }

private:
    // The units' bytes at out, which has room for four a unit; with lineEnd, the first carriage
    // return or line feed is a line feed. Returns the end of the bytes.
    uint8_t* Put(uint8_t* out, std::wstring_view text, bool lineEnd)
    {
        for (wchar_t unit : text) {
            const int16_t ascii = m_units.Ascii(unit);
            if (ascii >= 0) {
                *out++ = static_cast<uint8_t>(ascii);
                continue;
            }
            if (lineEnd && (unit == L'\r' || unit == L'\n')) {
                unit = L'\n';
                lineEnd = false;
            }
            out += m_units.Convert(unit, out);
        }
        return out;
    }

    CBlockWriter m_out;
    DatabaseUnits m_units;
};

// The bytes of the index entries, only counted.
class NarrowCounter {
public:
    void PutIndexEntry(std::wstring_view key, uint32_t)
    {
        uint8_t bytes[4];
        for (wchar_t unit : key)
            m_count += m_units.Ascii(unit) >= 0 ? 1 : static_cast<uint64_t>(m_units.Convert(unit, bytes));
        m_count += kEntryFraming;
    }
    uint64_t Written() const { return m_count; }

private:
    DatabaseUnits m_units;
    uint64_t m_count = 0;
};

// The index key of the record read last: its first cell up to its first line end.
std::wstring_view KeyOf(const CCsvReader& database)
{
    const std::wstring_view cell = database.Cell(0);
    size_t length = 0;
    while (length < cell.size() && cell[length] != L'\r' && cell[length] != L'\n')
        ++length;
    return cell.substr(0, length);
}

void WriteWord(CWx3File& file, uint16_t word)
{
    file.Write16(&word);
}
}  // namespace

FILETIME GetCurrentLocalFileTime()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    now.wMilliseconds = 0;
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    return time;
}

CCnvCsv::Counts CCnvCsv::Measure(CCsvReader& database)
{
    // The first record sets the field count; of the others only the key is needed. Records past
    // the limit never reach the file and are not read.
    Counts counts;
    NarrowCounter index;
    while (counts.records < kMaxRecords && database.Next(counts.records == 0 ? SIZE_MAX : 1)) {
        if (counts.records == 0)
            counts.fields = static_cast<int32_t>(std::min<size_t>(database.CellCount(), kMaxFields));
        index.PutIndexEntry(KeyOf(database), 0);
        ++counts.records;
    }
    counts.indexSize = static_cast<uint32_t>(index.Written());
    return counts;
}

CCnvCsv::CCnvCsv(CCsvReader& database, const Counts& counts, CWx3File& file)
{
    file.WriteHeader();
    WriteWord(file, static_cast<uint16_t>(GetACP()));
    WriteWord(file, static_cast<uint16_t>(counts.records));
    WriteWord(file, static_cast<uint16_t>(counts.fields));
    const FILETIME now = GetCurrentLocalFileTime();
    WriteWord(file, static_cast<uint16_t>(now.dwLowDateTime));
    WriteWord(file, static_cast<uint16_t>(now.dwLowDateTime >> 16));
    WriteWord(file, static_cast<uint16_t>(now.dwHighDateTime));
    WriteWord(file, static_cast<uint16_t>(now.dwHighDateTime >> 16));
    file.Write32(&counts.indexSize);

    const uint64_t indexPosition = file.GetPosition();
    NarrowWriter index(file, indexPosition);
    NarrowWriter records(file, indexPosition + counts.indexSize);
    database.Rewind();
    for (int32_t r = 0; r < counts.records && database.Next(static_cast<size_t>(counts.fields)); ++r) {
        index.PutIndexEntry(KeyOf(database), static_cast<uint32_t>(records.Written()));
        records.PutRecord(database, static_cast<size_t>(counts.fields));
    }
    index.Flush();
    records.Flush();
    file.SeekToEnd();
}
