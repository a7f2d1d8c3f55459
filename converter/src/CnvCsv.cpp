#include "CnvCsv.h"

#include <emmintrin.h>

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
// printer expects, whatever the code page. In every code page written so far the ASCII units
// from 0x0E on stand for themselves, and they are most of a database's text: that is learnt once
// and then taken as it is.
class DatabaseUnits {
public:
    DatabaseUnits()
    {
        for (wchar_t unit = kFirstPlain; unit <= kLastPlain && m_plain; ++unit) {
            uint8_t bytes[4];
            m_plain = Convert(unit, bytes) == 1 && bytes[0] == unit;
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
    // Whether the unit is its own byte (line ends never are).
    bool IsPlain(wchar_t unit) const
    {
        return m_plain && static_cast<uint16_t>(unit - kFirstPlain) <= kLastPlain - kFirstPlain;
    }
    bool HasPlain() const { return m_plain; }

    static constexpr wchar_t kFirstPlain = 0x0E;
    static constexpr wchar_t kLastPlain = 0x7F;

private:
    CNarrowUnits m_units;
    bool m_plain = true;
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
        // The cells are parts of the record's text.
        uint8_t* const start = m_out.Reserve(4 * database.RecordLength() + fields + 2);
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
        // Plain units are narrowed eight a step while they last.
        size_t i = 0;
        const __m128i beforePlain = _mm_set1_epi16(DatabaseUnits::kFirstPlain - 1);
        const __m128i afterPlain = _mm_set1_epi16(DatabaseUnits::kLastPlain + 1);
        for (; m_units.HasPlain() && text.size() - i >= 8; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i plain = _mm_and_si128(_mm_cmpgt_epi16(eight, beforePlain), _mm_cmplt_epi16(eight, afterPlain));
            if (_mm_movemask_epi8(plain) != 0xFFFF)
                break;
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(eight, eight));
            out += 8;
        }
        for (wchar_t unit : text.substr(i)) {
            if (m_units.IsPlain(unit)) {
                *out++ = static_cast<uint8_t>(unit);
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
            m_count += m_units.IsPlain(unit) ? 1 : static_cast<uint64_t>(m_units.Convert(unit, bytes));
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
