#include "CsvFile.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "Globals.h"
#include "MakeUniFile.h"

namespace {
constexpr size_t kReadBlock = 1 << 16;
}  // namespace

CCsvFile::CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath) : m_unicode(unicodeFlag)
{
    Load(viewPath);
}

CCsvFile::CCsvFile(const CMakeUniFile& view) : m_unicode(view.SourceIsUnicode())
{
    if (view.HasPendingCopy())
        Load(view.GetSourcePath(), Encoding::ansi);
    else
        Load(view.GetViewPath(), Encoding::utf16);
}

int32_t CCsvFile::Load(const std::wstring& viewPath)
{
    return Load(viewPath, Encoding::utf16);
}

int32_t CCsvFile::Load(const std::wstring& path, Encoding encoding)
{
    m_text.clear();
    m_cellEnd.clear();
    m_recordStart.assign(1, 0);
    m_fieldCount = 0;
    m_recordCount = 0;

    CFileException error;
    if (!Open(path, modeRead | shareDenyWrite | typeBinary, &error)) {
        error.ReportError();
        LastErrorCode = 1;
        return 0;
    }
    // The cells never hold more code units than the file has: room for them all is taken at
    // once, and for a cell every four bytes, which most databases do not pass.
    const uint64_t length = GetLength();
    const uint64_t units = encoding == Encoding::ansi ? length : length / 2;
    if (units >= UINT32_MAX) {
        Close();
        CMemoryException::Throw();
    }
    m_text.reserve(static_cast<size_t>(units));
    m_cellEnd.reserve(static_cast<size_t>(length / 4));
    m_encoding = encoding;
    m_bigEndian = false;
    m_endOfFile = false;
    m_bytes.assign(kReadBlock, 0);
    m_byteEnd = 0;
    m_unitPos = 0;
    m_unitEnd = 0;
    if (encoding == Encoding::utf16) {
        // The view is little-endian; a UTF-16 source serves as its own view and may be big-endian.
        ReadBytes();
        if (m_byteEnd >= 2) {
            m_bigEndian = m_bytes[0] == 0xFE && m_bytes[1] == 0xFF;
            m_byteEnd -= 2;
            std::memmove(m_bytes.data(), m_bytes.data() + 2, m_byteEnd);
        }
    }

    std::wstring record;
    while (ReadRecord(record)) {
        if (record.find(L',') == std::wstring::npos && record.find(L"[Template]") != std::wstring::npos)
            break;
        SplitRecord(record);
    }
    std::vector<uint8_t>().swap(m_bytes);
    std::vector<wchar_t>().swap(m_units);
    std::wstring().swap(m_splitText);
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

bool CCsvFile::ReadBytes()
{
    if (m_bytes.size() - m_byteEnd < kReadBlock / 2)
        m_bytes.resize(m_byteEnd + kReadBlock);
    const UINT want = static_cast<UINT>(m_bytes.size() - m_byteEnd);
    const UINT got = Read(m_bytes.data() + m_byteEnd, want);
    m_byteEnd += got;
    if (got < want)
        m_endOfFile = true;
    return got != 0;
}

bool CCsvFile::FillUnits()
{

    size_t searched = 0;  // ANSI bytes already known to hold no line feed
    while (m_unitPos >= m_unitEnd) {
        size_t count = 0;  // bytes decoded now
        if (m_encoding == Encoding::utf16) {
            count = m_byteEnd & ~size_t{1};
            if (count == 0) {
                if (m_endOfFile || !ReadBytes())
                    return false;  // a lone last byte is no code unit
                continue;
            }
            const size_t units = count / 2;
            if (m_units.size() < units)
                m_units.resize(units);
            const int high = m_bigEndian ? 0 : 1;
            for (size_t i = 0; i < units; ++i)
                m_units[i] = static_cast<wchar_t>(m_bytes[2 * i + high] << 8 | m_bytes[2 * i + 1 - high]);
            m_unitEnd = units;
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
            if (m_units.size() < count)
                m_units.resize(count);
            const int units = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(m_bytes.data()),
                                                  static_cast<int>(count), m_units.data(), static_cast<int>(count));
            if (units <= 0)
                return false;
            m_unitEnd = static_cast<size_t>(units);
        }
        m_unitPos = 0;
        m_byteEnd -= count;
        std::memmove(m_bytes.data(), m_bytes.data() + count, m_byteEnd);
        searched = m_byteEnd;
    }
    return true;
}

bool CCsvFile::ReadLine(std::wstring& line)
{
    bool any = false;
    for (;;) {
        if (m_unitPos >= m_unitEnd && !FillUnits())
            return any;
        const wchar_t* begin = m_units.data() + m_unitPos;
        const wchar_t* end = m_units.data() + m_unitEnd;
        const wchar_t* feed = std::find(begin, end, L'\n');
        const wchar_t* stop = feed == end ? end : feed + 1;
        line.append(begin, stop);
        m_unitPos += static_cast<size_t>(stop - begin);
        any = true;
        if (feed != end)
            return true;
    }
}

bool CCsvFile::ReadRecord(std::wstring& record)
{
    record.clear();
    size_t quotes = 0;
    // Each line is read onto the end of the record and looked at there.
    for (size_t start = 0; ReadLine(record); start = record.size()) {
        for (size_t i = start; i < record.size(); ++i) {
            wchar_t& ch = record[i];
            if (ch == L'"')
                ++quotes;
            else if (ch == L'\t' && m_unicode == 1)
                ch = L',';
        }
        const size_t size = record.size();
        if (size - start >= 2 && record[size - 2] == L'\r' && record[size - 1] == L'\n')
            record.erase(size - 2, 1);
        // An odd count leaves a quoted cell open across the line end.
        if (quotes % 2 == 0)
            break;
    }
    return !record.empty();
}

void CCsvFile::SplitRecord(const std::wstring& record)
{
    std::wstring& text = m_splitText;
    text.assign(record);
    text += L',';
    const size_t last = text.size() - 1;
    // Until the first record with cells sets the field count, a record keeps all of its cells.
    const size_t limit = m_fieldCount > 0 ? static_cast<size_t>(m_fieldCount) : text.size();
    size_t cells = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t at = pos;
        while (at < text.size() && text[at] != L',' && text[at] != L'"')
            ++at;
        if (at == text.size())
            break;
        if (text[at] == L',') {
            size_t length = at - pos;
            if (at == last && length > 0 && text[at - 1] == L'\n')
                --length;
            if (cells++ < limit) {
                m_text.append(text, pos, length);
                m_cellEnd.push_back(static_cast<uint32_t>(m_text.size()));
            }
            pos = at + 1;
            continue;
        }
        // A quoted cell: a pair of quotes stands for one quote; the first lone quote closes it.
        const size_t open = at + 1;
        size_t close = std::wstring::npos;
        for (size_t from = open;;) {
            const size_t quote = text.find(L'"', from);
            if (quote == std::wstring::npos)
                break;
            if (quote + 1 < text.size() && text[quote + 1] == L'"') {
                from = quote + 2;
                continue;
            }
            close = quote;
            break;
        }
        if (close == std::wstring::npos)
            break;  // never closed: the open cell is left out
        if (cells++ < limit) {
            for (size_t k = open; k < close; ++k) {
                m_text.push_back(text[k]);
                if (text[k] == L'"')
                    ++k;
            }
            m_cellEnd.push_back(static_cast<uint32_t>(m_text.size()));
        }
        const size_t comma = text.find(L',', close + 1);
        if (comma == std::wstring::npos)
            break;
        pos = comma + 1;
    }

    if (m_fieldCount == 0 && cells > 0)
        m_fieldCount = static_cast<int32_t>(cells);
    m_recordStart.push_back(m_cellEnd.size());
    ++m_recordCount;
}
