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
// printer expects, whatever the code page. In the code pages of the character modes the ASCII
// units from 0x0E on are their own bytes, and they are most of a database's text: the table is
// asked once whether that holds, and those units are then taken as they are.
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

// The index key of the record read last: its first cell up to its first line end. A plain record
// is not split for it; any other is split into at most maxCells cells.
std::wstring_view KeyOf(CCsvReader& database, size_t maxCells)
{
    std::wstring_view cell;
    if (database.IsPlain()) {
        // A line end in a plain record is a carriage return, or the line feed that ends it.
        cell = database.Text();
        if (!cell.empty() && cell.back() == L'\n')
            cell.remove_suffix(1);
        return cell.substr(0, CCsvReader::FindEither(cell.data(), 0, cell.size(), L',', L'\r'));
    }
    database.SplitRecord(maxCells);
    cell = database.Cell(0);
    return cell.substr(0, CCsvReader::FindEither(cell.data(), 0, cell.size(), L'\r', L'\n'));
}

// The number of bits set.
unsigned CountBits(unsigned bits)
{
    bits -= (bits >> 1) & 0x55555555u;
    bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
    return (((bits + (bits >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Narrow bytes on their way to one part of the file.
class NarrowWriter {
public:
    NarrowWriter(CWx3File& file, uint64_t position) : m_out(file, kBlock, position) {}

    // One index entry: the record's key, 0x09, the record's offset and 0x0E, 0xF7.
    void PutIndexEntry(std::wstring_view key, uint32_t offset)
    {
        Put(key, false);
        // Stored where they go: gathered on the stack first, they were read back whole before
        // the bytes had settled, which stalls.
        uint8_t* const framing = m_out.Reserve(kEntryFraming);
        framing[0] = 0x09;
        for (int i = 0; i < 4; ++i)
            framing[1 + i] = static_cast<uint8_t>(offset >> (8 * i));
        framing[5] = 0x0E;
        framing[6] = 0xF7;
        m_out.Commit(kEntryFraming);
    }
    // The record read last: its cells joined by tabs (a missing cell is empty), the first line
    // end of each cell a line feed for the printer, then 0x0E, 0xF7.
    void PutRecord(CCsvReader& database, size_t fields)
    {
        static constexpr uint8_t kTab = 0x09;
        static constexpr uint8_t kEnd[2] = {0x0E, 0xF7};
        if (database.IsPlain()) {
            // The cells need not be split off: the last one leaves out the record's line feed.
            std::wstring_view text = database.Text();
            if (!text.empty() && text.back() == L'\n')
                text.remove_suffix(1);
            size_t tabs = fields > 0 ? fields - 1 : 0;
            if (fields > 0)
                Put(text, true, &tabs);
            for (; tabs > 0; --tabs)
                m_out.Append(&kTab, 1);
        } else {
            database.SplitRecord(fields);
            for (size_t f = 0; f < fields; ++f) {
                if (f > 0)
                    m_out.Append(&kTab, 1);
                Put(database.Cell(f), true);
            }
        }
        m_out.Append(kEnd, sizeof kEnd);
    }
    void Flush() { m_out.Flush(); }
    uint64_t Written() const { return m_out.Written(); }

private:
    // Writes the units' bytes. With lineEnd, the first carriage return or line feed of a cell is
    // a line feed. Without tabs the text is one cell; with them it is cells between commas, each
    // comma written as a tab while *tabs (counted down) allows, and the text ends at the next
    // comma.
    void Put(std::wstring_view text, bool lineEnd, size_t* tabs = nullptr)
    {
        // Room for the longest bytes of a run of units is taken at once.
        constexpr size_t kRun = 4096;
        if (text.size() >= 8 && text.size() <= kRun && PutPlain(text, tabs))
            return;
        while (!text.empty()) {
            const std::wstring_view run = text.substr(0, kRun);
            uint8_t* const start = m_out.Reserve(4 * run.size());
            uint8_t* out = start;
            const size_t taken = PutRun(out, run, lineEnd, tabs);
            m_out.Commit(static_cast<size_t>(out - start));
            if (taken < run.size())
                return;
            text.remove_prefix(taken);
        }
    }

    // Put for a text of at least eight plain units and no more commas than *tabs allows, as most
    // records are: the units are looked at eight a step, the last eight overlapping the ones
    // before, and then narrowed the same way. False, with nothing written, for any other text.
    bool PutPlain(std::wstring_view text, size_t* tabs)
    {
        const size_t size = text.size();
        if (!m_units.HasPlain())
            return false;
        const wchar_t* const units = text.data();
        const __m128i beforePlain = _mm_set1_epi16(DatabaseUnits::kFirstPlain - 1);
        const __m128i afterPlain = _mm_set1_epi16(DatabaseUnits::kLastPlain + 1);
        const __m128i comma = _mm_set1_epi16(L',');
        auto load = [&](size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at)); };
        // Each lane counts its commas down from zero; the last step counts only the units it adds.
        __m128i plain = _mm_set1_epi16(-1);
        __m128i commas = _mm_setzero_si128();
        auto look = [&](__m128i eight, __m128i counted) {
            plain = _mm_and_si128(plain, _mm_and_si128(_mm_cmpgt_epi16(eight, beforePlain), _mm_cmplt_epi16(eight, afterPlain)));
            commas = _mm_add_epi16(commas, _mm_and_si128(_mm_cmpeq_epi16(eight, comma), counted));
        };
        const __m128i all = _mm_set1_epi16(-1);
        size_t i = 0;
        for (; size - i >= 8; i += 8)
            look(load(i), all);
        if (i < size) {
            static const uint16_t kLastLanes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                                                    0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            look(load(size - 8), _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLastLanes + (size - i))));
        }
        if (_mm_movemask_epi8(plain) != 0xFFFF)
            return false;
        // The lanes hold minus their counts, at most 4096 in all.
        commas = _mm_sub_epi16(_mm_setzero_si128(), commas);
        commas = _mm_add_epi16(commas, _mm_srli_si128(commas, 8));
        commas = _mm_add_epi16(commas, _mm_srli_si128(commas, 4));
        commas = _mm_add_epi16(commas, _mm_srli_si128(commas, 2));
        const size_t count = static_cast<uint16_t>(_mm_cvtsi128_si32(commas));
        if (tabs) {
            if (count > *tabs)
                return false;
            *tabs -= count;
        }
        const __m128i tab = _mm_set1_epi16(L'\t');
        uint8_t* const out = m_out.Reserve(size);
        auto narrow = [&](size_t at) {
            __m128i eight = load(at);
            if (tabs) {
                const __m128i found = _mm_cmpeq_epi16(eight, comma);
                eight = _mm_or_si128(_mm_andnot_si128(found, eight), _mm_and_si128(found, tab));
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(eight, eight));
        };
        for (i = 0; size - i >= 8; i += 8)
            narrow(i);
        if (i < size)
            narrow(size - 8);
        m_out.Commit(size);
        return true;
    }

    // Put for units whose bytes fit at out; returns the units taken, fewer than there are when a
    // comma ends the cells.
    size_t PutRun(uint8_t*& out, std::wstring_view text, bool& lineEnd, size_t* tabs)
    {
        // Plain units are narrowed eight a step as long as the text begins with them (before any
        // line end, then).
        size_t i = 0;
        const __m128i beforePlain = _mm_set1_epi16(DatabaseUnits::kFirstPlain - 1);
        const __m128i afterPlain = _mm_set1_epi16(DatabaseUnits::kLastPlain + 1);
        const __m128i comma = _mm_set1_epi16(L',');
        const __m128i tab = _mm_set1_epi16(L'\t');
        for (; m_units.HasPlain() && text.size() - i >= 8; i += 8) {
            __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            const __m128i plain = _mm_and_si128(_mm_cmpgt_epi16(eight, beforePlain), _mm_cmplt_epi16(eight, afterPlain));
            if (_mm_movemask_epi8(plain) != 0xFFFF)
                break;
            if (tabs) {
                const __m128i commas = _mm_cmpeq_epi16(eight, comma);
                const size_t count = CountBits(static_cast<unsigned>(_mm_movemask_epi8(commas))) / 2;
                if (count > *tabs)
                    break;
                *tabs -= count;
                eight = _mm_or_si128(_mm_andnot_si128(commas, eight), _mm_and_si128(commas, tab));
            }
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(eight, eight));
            out += 8;
        }
        for (; i < text.size(); ++i) {
            wchar_t unit = text[i];
            if (tabs && unit == L',') {
                if (*tabs == 0)
                    break;
                --*tabs;
                *out++ = 0x09;
                lineEnd = true;
                continue;
            }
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
        return i;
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
    database.RememberRecords(kMaxRecords);
    while (counts.records < kMaxRecords && database.Next()) {
        if (counts.records == 0) {
            database.SplitRecord();
            counts.fields = static_cast<int32_t>(std::min<size_t>(database.CellCount(), kMaxFields));
        }
        index.PutIndexEntry(KeyOf(database, 1), 0);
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
    const size_t fields = static_cast<size_t>(counts.fields);
    for (int32_t r = 0; r < counts.records && database.Next(); ++r) {
        index.PutIndexEntry(KeyOf(database, fields), static_cast<uint32_t>(records.Written()));
        records.PutRecord(database, fields);
    }
    index.Flush();
    records.Flush();
    file.SeekToEnd();
}
