#include "CsvFile.h"

#include <windows.h>

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "Globals.h"
#include "MakeUniFile.h"

namespace {
constexpr size_t kReadBlock = 1 << 16;

}  // namespace

size_t CCsvReader::FindEither(const wchar_t* units, size_t from, size_t end, wchar_t first, wchar_t second)
{
    // The units are looked at eight a step: cells and lines are mostly longer than their
    // separators.
    const __m128i firsts = _mm_set1_epi16(static_cast<short>(first));
    const __m128i seconds = _mm_set1_epi16(static_cast<short>(second));
    size_t i = from;
    for (; end - i >= 8; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(eight, firsts), _mm_cmpeq_epi16(eight, seconds)));
        if (found != 0)
            return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(found))) / 2;
    }
    for (; i < end; ++i) {
        if (units[i] == first || units[i] == second)
            return i;
    }
    return end;
}

namespace {
// The index of the line feed that ends the line going on at from, or end when the units run out
// first; counts the double quotes on the way.
size_t FindLineEnd(const wchar_t* units, size_t from, size_t end, size_t& quotes)
{
    for (size_t i = from;; ++i) {
        i = CCsvReader::FindEither(units, i, end, L'\n', L'"');
        if (i == end || units[i] == L'\n')
            return i;
        ++quotes;
    }
}

// The units of count bytes of a code page of one byte a character, byteUnits[b] the unit of byte
// b. A piece of ASCII alone, as most of a database is, needs no look-up: the bytes are the units.
void DecodeSingleBytes(const uint8_t* __restrict bytes, size_t count, const wchar_t* byteUnits,
                       wchar_t* __restrict units)
{
    uint8_t all = 0;
    for (size_t i = 0; i < count; ++i)
        all |= bytes[i];
    if (all < 0x80) {
        for (size_t i = 0; i < count; ++i)
            units[i] = bytes[i];
        return;
    }
    for (size_t i = 0; i < count; ++i)
        units[i] = byteUnits[bytes[i]];
}
}  // namespace

bool CCsvReader::Open(const CMakeUniFile& view)
{
    if (view.HasPendingCopy())
        return Open(view.GetSourcePath(), Encoding::ansi, view.SourceIsUnicode());
    return Open(view.GetViewPath(), Encoding::utf16, view.SourceIsUnicode());
}

bool CCsvReader::Open(const std::wstring& path, Encoding encoding, int32_t unicodeFlag)
{
    m_atEnd = true;
    m_cells.clear();
    m_encoding = encoding;
    m_unicode = unicodeFlag;
    CFileException error;
    if (!CFile::Open(path, modeRead | shareDenyWrite | typeBinary, &error)) {
        error.ReportError();
        LastErrorCode = 1;
        return false;
    }
    // A code page of one byte a character converts byte by byte, each byte on its own: its
    // units are learnt at once.
    m_byteUnits.clear();
    CPINFO info{};
    if (encoding == Encoding::ansi && GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 1) {
        char bytes[256];
        for (size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<char>(i);
        m_byteUnits.resize(sizeof bytes);
        const int units = MultiByteToWideChar(CP_ACP, 0, bytes, sizeof bytes, m_byteUnits.data(), sizeof bytes);
        // The ASCII bytes are taken for their units as they are.
        for (size_t i = 0; i < 0x80 && units == sizeof bytes; ++i) {
            if (m_byteUnits[i] != static_cast<wchar_t>(i))
                m_byteUnits.clear();
        }
        if (units != sizeof bytes)
            m_byteUnits.clear();
    }
    m_extents.clear();
    m_mostExtents = 0;
    m_recalled = SIZE_MAX;
    m_nameSearch = CTemplateNameSearch();
    m_searching = true;
    m_searched = 0;
    // The view is little-endian; a UTF-16 source serves as its own view and may be big-endian.
    m_bigEndian = false;
    m_start = 0;
    if (encoding == Encoding::utf16) {
        uint8_t mark[2] = {};
        const UINT got = Read(mark, sizeof mark);
        m_nameSearch.Look(mark, got);
        m_searched = got;
        m_bigEndian = got == sizeof mark && mark[0] == 0xFE && mark[1] == 0xFF;
        m_start = sizeof mark;
    }
    Restart();
    return true;
}

void CCsvReader::Rewind()
{
    m_searching = false;
    m_mostExtents = 0;
    m_recalled = 0;
    Restart();
}

void CCsvReader::RememberRecords(size_t most)
{
    m_extents.clear();
    m_mostExtents = most;
}

bool CCsvReader::MayHoldTemplateSection()
{
    if (!IsOpen() || m_nameSearch.Found())
        return true;
    try {
        Seek(static_cast<int64_t>(m_searched), begin);
        CKeptBuffer<uint8_t> block(kReadBlock);
        for (UINT got; (got = Read(block.data(), static_cast<UINT>(block.size()))) != 0;) {
            if (m_nameSearch.Look(block.data(), got))
                return true;
        }
    } catch (const CFileException&) {
        return true;
    }
    return false;
}

void CCsvReader::Restart()
{
    if (!IsOpen())
        return;
    Seek(static_cast<int64_t>(m_start), begin);
    m_endOfFile = false;
    m_atEnd = false;
    m_byteEnd = 0;
    m_unitPos = 0;
    m_unitEnd = 0;
    m_recordStart = 0;
    m_recordLength = 0;
    m_cells.clear();
    m_split = false;
}

bool CCsvReader::ReadBytes()
{
    if (m_bytes.size() - m_byteEnd < kReadBlock / 2)
        m_bytes.resize(m_byteEnd + kReadBlock);
    const UINT want = static_cast<UINT>(m_bytes.size() - m_byteEnd);
    const UINT got = Read(m_bytes.data() + m_byteEnd, want);
    if (m_searching) {
        m_nameSearch.Look(m_bytes.data() + m_byteEnd, got);
        m_searched += got;
    }
    m_byteEnd += got;
    if (got < want)
        m_endOfFile = true;
    return got != 0;
}

bool CCsvReader::FillUnits()
{
    if (m_unitPos > 0) {
        std::copy(m_units.begin() + static_cast<std::ptrdiff_t>(m_unitPos),
                  m_units.begin() + static_cast<std::ptrdiff_t>(m_unitEnd), m_units.begin());
        m_unitEnd -= m_unitPos;
        m_unitPos = 0;
    }
    size_t searched = 0;  // ANSI bytes already known to hold no line feed
    for (;;) {
        size_t count = 0;  // bytes decoded now
        size_t units = 0;
        if (m_encoding == Encoding::utf16) {
            count = m_byteEnd & ~size_t{1};
            if (count == 0) {
                if (m_endOfFile || !ReadBytes())
                    return false;  // a lone last byte is no code unit
                continue;
            }
            units = count / 2;
            if (m_units.size() < m_unitEnd + units)
                m_units.resize(m_unitEnd + units);
            wchar_t* out = m_units.data() + m_unitEnd;
            const int high = m_bigEndian ? 0 : 1;
            for (size_t i = 0; i < units; ++i)
                out[i] = static_cast<wchar_t>(m_bytes[2 * i + high] << 8 | m_bytes[2 * i + 1 - high]);
        } else {
            // A piece ends after a line feed: that byte is no part of a character in any ANSI
            // code page, so each piece converts as it would within the whole text.
            const auto begin = m_bytes.begin() + static_cast<std::ptrdiff_t>(searched);
            const auto end = m_bytes.begin() + static_cast<std::ptrdiff_t>(m_byteEnd);
            const auto feed = std::find(std::make_reverse_iterator(end), std::make_reverse_iterator(begin), '\n');
            if (feed.base() != begin) {
                count = static_cast<size_t>(feed.base() - m_bytes.begin());
            } else if (m_endOfFile) {
                count = m_byteEnd;
                if (count == 0)
                    return false;
            } else {
                searched = m_byteEnd;
                ReadBytes();
                continue;
            }
            // No ANSI code page makes more code units than bytes.
            if (m_units.size() < m_unitEnd + count)
                m_units.resize(m_unitEnd + count);
            wchar_t* out = m_units.data() + m_unitEnd;
            if (!m_byteUnits.empty()) {
                DecodeSingleBytes(m_bytes.data(), count, m_byteUnits.data(), out);
                units = count;
            } else {
                const int converted = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(m_bytes.data()),
                                                          static_cast<int>(count), out, static_cast<int>(count));
                if (converted <= 0)
                    return false;
                units = static_cast<size_t>(converted);
            }
        }
        m_unitEnd += units;
        m_byteEnd -= count;
        std::memmove(m_bytes.data(), m_bytes.data() + count, m_byteEnd);
        return true;
    }
}

bool CCsvReader::ReadRecord()
{
    // The record ends at the first line feed after which its quotes are even (an odd count leaves
    // a quoted cell open across the line end), or with the file. It is read onto the end of the
    // units decoded so far and changed where it stands.
    size_t quotes = 0;
    size_t scanned = 0;  // units of the record looked at, from m_unitPos
    size_t feeds = 0;
    for (bool complete = false; !complete;) {
        const wchar_t* units = m_units.data() + m_unitPos;
        const size_t available = m_unitEnd - m_unitPos;
        while (scanned < available && !complete) {
            const size_t feed = FindLineEnd(units, scanned, available, quotes);
            scanned = feed < available ? feed + 1 : available;
            if (feed < available) {
                ++feeds;
                complete = quotes % 2 == 0;
            }
        }
        if (!complete && !FillUnits())
            break;
    }
    if (scanned == 0)
        return false;
    TakeRecord(scanned, quotes, feeds);
    return true;
}

bool CCsvReader::RecallRecord()
{
    const uint64_t extent = m_extents[m_recalled++];
    const size_t units = static_cast<size_t>(extent >> 3);
    while (m_unitEnd - m_unitPos < units) {
        if (!FillUnits())
            return false;  // the file changed since it was first read
    }
    TakeRecord(units, (extent & 4) ? 0 : 1, extent & 3);
    return true;
}

void CCsvReader::TakeRecord(size_t units, size_t quotes, size_t feeds)
{
    m_extent = uint64_t{units} << 3 | (quotes == 0 ? 4 : 0) | std::min<size_t>(feeds, 2);
    wchar_t* record = m_units.data() + m_unitPos;
    size_t length = units;
    m_recordStart = m_unitPos;
    m_unitPos += units;

    // Each line's carriage return and line feed become a line feed.
    if (feeds == 1 && record[length - 1] == L'\n') {
        if (length >= 2 && record[length - 2] == L'\r') {
            record[length - 2] = L'\n';
            --length;
        }
    } else if (feeds > 0) {
        size_t kept = 0;
        for (size_t i = 0; i < length; ++i) {
            if (record[i] != L'\r' || i + 1 == length || record[i + 1] != L'\n')
                record[kept++] = record[i];
        }
        length = kept;
    }
    if (m_unicode == 1)
        std::replace(record, record + length, L'\t', L',');
    m_recordLength = length;
    m_plain = quotes == 0;
}

bool CCsvReader::Next()
{
    m_cells.clear();
    m_split = false;
    if (m_atEnd)
        return false;
    // A record remembered was no end of the database the first time.
    if (m_recalled < m_extents.size()) {
        if (RecallRecord())
            return true;
        m_atEnd = true;
        return false;
    }
    if (!ReadRecord()) {
        m_atEnd = true;
        return false;
    }
    const wchar_t* record = m_units.data() + m_recordStart;
    if (std::find(record, record + m_recordLength, L',') == record + m_recordLength &&
        std::wstring_view(record, m_recordLength).find(L"[Template]") != std::wstring_view::npos) {
        m_atEnd = true;
        return false;
    }
    if (m_extents.size() < m_mostExtents)
        m_extents.push_back(m_extent);
    return true;
}

void CCsvReader::SplitRecord(size_t maxCells)
{
    // The record is split as if a comma followed it.
    if (m_split)
        return;
    m_split = true;
    wchar_t* const text = m_units.data() + m_recordStart;
    const size_t size = m_recordLength;
    size_t pos = 0;
    while (pos <= size && m_cells.size() < maxCells) {
        const size_t at = FindEither(text, pos, size, L',', L'"');
        if (at == size || text[at] == L',') {
            size_t length = at - pos;
            // The last cell leaves out the record's line feed.
            if (at == size && length > 0 && text[at - 1] == L'\n')
                --length;
            m_cells.push_back({m_recordStart + pos, length});
            pos = at + 1;
            continue;
        }
        // A quoted cell: a pair of quotes stands for one quote; the first lone quote closes it.
        const size_t open = at + 1;
        size_t kept = open;
        size_t close = open;
        for (; close < size; ++close) {
            if (text[close] == L'"') {
                if (close + 1 == size || text[close + 1] != L'"')
                    break;
                ++close;
            }
            text[kept++] = text[close];
        }
        if (close == size)
            break;  // never closed: the open cell is left out
        m_cells.push_back({m_recordStart + open, kept - open});
        // Whatever follows the closing quote up to the next comma is dropped.
        pos = FindEither(text, close + 1, size, L',', L',') + 1;
    }
}

CCsvFile::CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath) : m_unicodeFlag(unicodeFlag)
{
    Load(viewPath);
}

CCsvFile::CCsvFile(const CMakeUniFile& view) : m_unicodeFlag(view.SourceIsUnicode())
{
    Load(Open(view));
}

int32_t CCsvFile::Load(const std::wstring& viewPath)
{
    return Load(Open(viewPath, Encoding::utf16, m_unicodeFlag));
}

int32_t CCsvFile::Load(bool opened)
{
    m_text.clear();
    m_cellEnd.clear();
    m_recordStart.assign(1, 0);
    m_fieldCount = 0;
    m_recordCount = 0;
    if (!opened)
        return 0;

    // The cells never hold more code units than the file has: room for them all is taken at
    // once, and for a cell every four bytes, which most databases do not pass.
    const uint64_t length = GetLength();
    const uint64_t units = GetEncoding() == Encoding::ansi ? length : length / 2;
    if (units >= UINT32_MAX) {
        Close();
        CMemoryException::Throw();
    }
    m_text.reserve(static_cast<size_t>(units));
    m_cellEnd.reserve(static_cast<size_t>(length / 4));
    // Until the first record with cells sets the field count, a record keeps all of its cells.
    while (Next()) {
        SplitRecord(m_fieldCount > 0 ? static_cast<size_t>(m_fieldCount) : SIZE_MAX);
        for (size_t cell = 0; cell < CellCount(); ++cell) {
            m_text.append(Cell(cell));
            m_cellEnd.push_back(static_cast<uint32_t>(m_text.size()));
        }
        if (m_fieldCount == 0 && CellCount() > 0)
            m_fieldCount = static_cast<int32_t>(CellCount());
        m_recordStart.push_back(m_cellEnd.size());
        ++m_recordCount;
    }
    Close();
    return 1;
}

std::wstring_view CCsvFile::GetCell(size_t index) const
{
    if (m_fieldCount <= 0)
        return {};
    const size_t fields = static_cast<size_t>(m_fieldCount);
    const size_t record = index / fields;
    if (record >= static_cast<size_t>(m_recordCount))
        return {};
    return GetCell(static_cast<int32_t>(record), static_cast<int32_t>(index % fields));
}

std::wstring_view CCsvFile::GetCell(int32_t record, int32_t field) const
{
    if (record < 0 || record >= m_recordCount || field < 0 || field >= m_fieldCount)
        return {};
    const size_t first = m_recordStart[static_cast<size_t>(record)];
    const size_t kept = m_recordStart[static_cast<size_t>(record) + 1] - first;
    if (static_cast<size_t>(field) >= kept)
        return {};
    const size_t cell = first + static_cast<size_t>(field);
    const size_t start = cell == 0 ? 0 : m_cellEnd[cell - 1];
    return std::wstring_view(m_text).substr(start, m_cellEnd[cell] - start);
}
