#include "CnvCsv.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "CnvChar.h"
#include "CsvFile.h"
#include "FileUtil.h"
#include "Wx3File.h"

namespace {
// The record framing units stand for the bytes the printer expects, whatever the code page.
int NarrowBytes(CNarrowUnits& units, wchar_t unit, uint8_t (&bytes)[4])
{
    switch (unit) {
    case 0x0009: bytes[0] = 0x09; return 1;
    case 0x000E: bytes[0] = 0x0E; return 1;
    case 0xFFF7: bytes[0] = 0xF7; return 1;
    default: return units.Convert(unit, bytes);
    }
}

// Narrow bytes on their way to the file.
class NarrowWriter {
public:
    explicit NarrowWriter(CWx3File& file) : m_out(file) {}

    void Put(wchar_t unit)
    {
        uint8_t bytes[4];
        const size_t count = static_cast<size_t>(NarrowBytes(m_units, unit, bytes));
        std::memcpy(m_out.Reserve(sizeof bytes), bytes, sizeof bytes);
        m_out.Commit(count);
    }
    void Put(std::wstring_view text)
    {
        for (wchar_t unit : text)
            Put(unit);
    }
    void PutBytes(const uint8_t* bytes, size_t count) { m_out.Append(bytes, count); }
    void Flush() { m_out.Flush(); }
    uint64_t Written() const { return m_out.Written(); }

private:
    CBlockWriter m_out;
    CNarrowUnits m_units;
};

// The same bytes, only counted.
class NarrowCounter {
public:
    void Put(wchar_t unit)
    {
        uint8_t bytes[4];
        m_count += static_cast<uint64_t>(NarrowBytes(m_units, unit, bytes));
    }
    void Put(std::wstring_view text)
    {
        for (wchar_t unit : text)
            Put(unit);
    }
    void PutBytes(const uint8_t*, size_t count) { m_count += count; }
    uint64_t Written() const { return m_count; }

private:
    CNarrowUnits m_units;
    uint64_t m_count = 0;
};

// The units of a record as written: its cells joined by tabs, the first line end of each cell a
// line feed for the printer, then 0x000E, 0xFFF7.
template <typename Sink>
void ForEachRecordUnit(const CCsvFile& csv, int32_t record, Sink&& sink)
{
    const int32_t fields = CCnvCsv::GetFieldCount(csv);
    for (int32_t f = 0; f < fields; ++f) {
        if (f > 0)
            sink(L'\t');
        const std::wstring_view cell = csv.GetCell(record, f);
        size_t i = 0;
        for (; i < cell.size() && cell[i] != L'\r' && cell[i] != L'\n'; ++i)
            sink(cell[i]);
        if (i < cell.size())
            sink(L'\n');
        for (++i; i < cell.size(); ++i)
            sink(cell[i]);
    }
    sink(L'\x000E');
    sink(L'\xFFF7');
}

// The index key: the first cell up to its first line end.
std::wstring_view KeyOf(std::wstring_view cell)
{
    size_t length = 0;
    while (length < cell.size() && cell[length] != L'\r' && cell[length] != L'\n')
        ++length;
    return cell.substr(0, length);
}

// One index entry: the record's key, 0x09, the record's offset and 0x0E, 0xF7.
template <typename Out>
void PutIndexEntry(Out& out, const CCsvFile& csv, int32_t record, uint32_t offset)
{
    out.Put(KeyOf(csv.GetCell(record, 0)));
    out.Put(L'\t');
    const uint8_t bytes[4] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                              static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    out.PutBytes(bytes, sizeof bytes);
    out.Put(L'\x000E');
    out.Put(L'\xFFF7');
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

CCnvCsv::CCnvCsv(const CCsvFile& csv, CWx3File& file)
{
    file.WriteHeader();
    WriteWord(file, static_cast<uint16_t>(GetACP()));
    WriteWord(file, static_cast<uint16_t>(GetRecordCount(csv)));
    WriteWord(file, static_cast<uint16_t>(GetFieldCount(csv)));
    const FILETIME now = GetCurrentLocalFileTime();
    WriteWord(file, static_cast<uint16_t>(now.dwLowDateTime));
    WriteWord(file, static_cast<uint16_t>(now.dwLowDateTime >> 16));
    WriteWord(file, static_cast<uint16_t>(now.dwHighDateTime));
    WriteWord(file, static_cast<uint16_t>(now.dwHighDateTime >> 16));

    // The records go first, behind room for the index: the index needs their offsets, and its
    // own size needs only the keys, so each record is converted once.
    const uint64_t sizePosition = file.GetPosition();
    const uint32_t size = MeasureRecordIndex(csv);
    file.Seek(static_cast<int64_t>(sizePosition + 4 + size), CFile::begin);
    const std::vector<uint32_t> offsets = WriteRecords(csv, file);
    file.Seek(static_cast<int64_t>(sizePosition), CFile::begin);
    file.Write32(&size);
    WriteRecordIndex(csv, offsets, file);
    file.SeekToEnd();
}

int32_t CCnvCsv::GetRecordCount(const CCsvFile& csv)
{
    const int32_t count = csv.GetRecordCount();
    return count < kMaxRecords ? count : kMaxRecords;
}

int32_t CCnvCsv::GetFieldCount(const CCsvFile& csv)
{
    const int32_t count = csv.GetFieldCount();
    return count < kMaxFields ? count : kMaxFields;
}

uint32_t CCnvCsv::MeasureRecordIndex(const CCsvFile& csv)
{
    const int32_t records = GetRecordCount(csv);
    NarrowCounter counter;
    for (int32_t r = 0; r < records; ++r)
        PutIndexEntry(counter, csv, r, 0);
    return static_cast<uint32_t>(counter.Written());
}

void CCnvCsv::WriteRecordIndex(const CCsvFile& csv, const std::vector<uint32_t>& offsets, CWx3File& file)
{
    NarrowWriter writer(file);
    for (size_t r = 0; r < offsets.size(); ++r)
        PutIndexEntry(writer, csv, static_cast<int32_t>(r), offsets[r]);
    writer.Flush();
}

std::vector<uint32_t> CCnvCsv::WriteRecords(const CCsvFile& csv, CWx3File& file)
{
    const int32_t records = GetRecordCount(csv);
    std::vector<uint32_t> offsets;
    offsets.reserve(static_cast<size_t>(records));
    NarrowWriter writer(file);
    for (int32_t r = 0; r < records; ++r) {
        offsets.push_back(static_cast<uint32_t>(writer.Written()));
        ForEachRecordUnit(csv, r, [&writer](wchar_t unit) { writer.Put(unit); });
    }
    writer.Flush();
    return offsets;
}
