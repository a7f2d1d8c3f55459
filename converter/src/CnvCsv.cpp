#include "CnvCsv.h"

#include <vector>

#include "CnvChar.h"
#include "CsvFile.h"
#include "Wx3File.h"

namespace {
// The record framing units stand for the bytes the printer expects, whatever the code page.
int NarrowBytes(wchar_t unit, uint8_t (&bytes)[4])
{
    switch (unit) {
    case 0x0009: bytes[0] = 0x09; return 1;
    case 0x000E: bytes[0] = 0x0E; return 1;
    case 0xFFF7: bytes[0] = 0xF7; return 1;
    default: return CCnvChar::CharToNarrow(unit, bytes, 4);
    }
}

void AppendNarrow(const std::wstring& text, std::vector<uint8_t>& out)
{
    for (wchar_t unit : text) {
        uint8_t bytes[4] = {};
        const int count = NarrowBytes(unit, bytes);
        out.insert(out.end(), bytes, bytes + count);
    }
}

uint32_t NarrowLength(const std::wstring& text)
{
    uint32_t length = 0;
    for (wchar_t unit : text) {
        uint8_t bytes[4] = {};
        length += static_cast<uint32_t>(NarrowBytes(unit, bytes));
    }
    return length;
}

// The index key: the first cell up to its first line end.
std::wstring KeyOf(const std::wstring& cell)
{
    return cell.substr(0, cell.find_first_of(L"\r\n"));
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

    const uint64_t sizePosition = file.GetPosition();
    uint32_t size = 0;
    file.Write32(&size);
    WriteRecordIndex(csv, file);
    size = static_cast<uint32_t>(file.GetPosition() - (sizePosition + 4));
    file.Seek(static_cast<int64_t>(sizePosition), CFile::begin);
    file.Write32(&size);
    file.SeekToEnd();
    WriteRecords(csv, file);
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

std::wstring CCnvCsv::BuildRecord(const CCsvFile& csv, int32_t record)
{
    std::wstring text;
    const int32_t fields = GetFieldCount(csv);
    for (int32_t f = 0; f < fields; ++f) {
        if (f > 0)
            text += L'\t';
        const size_t start = text.size();
        text += csv.GetCell(record, f);
        // The first line end of a cell is a line feed for the printer.
        const size_t end = text.find_first_of(L"\r\n", start);
        if (end != std::wstring::npos && text[end] == L'\r')
            text[end] = L'\n';
    }
    text += L'\x000E';
    text += L'\xFFF7';
    return text;
}

uint32_t CCnvCsv::MeasureRecord(const CCsvFile& csv, int32_t record)
{
    return NarrowLength(BuildRecord(csv, record));
}

void CCnvCsv::WriteText(const std::wstring& text, CWx3File& file)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size());
    AppendNarrow(text, bytes);
    if (!bytes.empty())
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

void CCnvCsv::WriteRecordIndex(const CCsvFile& csv, CWx3File& file)
{
    const int32_t records = GetRecordCount(csv);
    uint32_t offset = 0;
    for (int32_t r = 0; r < records; ++r) {
        WriteText(KeyOf(csv.GetCell(r, 0)) + L'\t', file);
        file.Write32(&offset);
        WriteText(L"\x000E\xFFF7", file);
        offset += MeasureRecord(csv, r);
    }
}

void CCnvCsv::WriteRecords(const CCsvFile& csv, CWx3File& file)
{
    const int32_t records = GetRecordCount(csv);
    for (int32_t r = 0; r < records; ++r)
        WriteText(BuildRecord(csv, r), file);
}
