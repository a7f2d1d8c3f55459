#include "CsvFile.h"

#include <utility>

#include "Globals.h"

namespace {
constexpr size_t kReadBlock = 1 << 16;

const std::wstring& EmptyCell()
{
    static const std::wstring empty;
    return empty;
}
}  // namespace

CCsvFile::CCsvFile(int32_t unicodeFlag, const std::wstring& viewPath) : m_unicode(unicodeFlag)
{
    Load(viewPath);
}

int32_t CCsvFile::Load(const std::wstring& viewPath)
{
    m_cells.clear();
    m_recordStart.assign(1, 0);
    m_fieldCount = 0;
    m_recordCount = 0;

    CFileException error;
    if (!Open(viewPath, modeRead | shareDenyWrite | typeBinary, &error)) {
        error.ReportError();
        LastErrorCode = 1;
        return 0;
    }
    m_buffer.assign(kReadBlock, 0);
    m_bufferPos = 0;
    m_bufferEnd = 0;
    // The view is little-endian; a UTF-16 source serves as its own view and may be big-endian.
    m_bigEndian = false;
    FillBuffer();
    if (m_bufferEnd >= 2) {
        m_bigEndian = m_buffer[0] == 0xFE && m_buffer[1] == 0xFF;
        m_bufferPos = 2;
    }

    std::wstring record;
    while (ReadRecord(record)) {
        if (record.find(L',') == std::wstring::npos && record.find(L"[Template]") != std::wstring::npos)
            break;
        SplitRecord(record);
    }
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    Close();
    return 1;
}

const std::wstring& CCsvFile::GetCell(size_t index) const
{
    if (m_fieldCount <= 0)
        return EmptyCell();
    const size_t fields = static_cast<size_t>(m_fieldCount);
    const size_t record = index / fields;
    if (record >= static_cast<size_t>(m_recordCount))
        return EmptyCell();
    return GetCell(static_cast<int32_t>(record), static_cast<int32_t>(index % fields));
}

const std::wstring& CCsvFile::GetCell(int32_t record, int32_t field) const
{
    if (record < 0 || record >= m_recordCount || field < 0 || field >= m_fieldCount)
        return EmptyCell();
    const size_t start = m_recordStart[static_cast<size_t>(record)];
    const size_t kept = m_recordStart[static_cast<size_t>(record) + 1] - start;
    return static_cast<size_t>(field) < kept ? m_cells[start + static_cast<size_t>(field)] : EmptyCell();
}

bool CCsvFile::FillBuffer()
{
    // A code unit may straddle two reads: keep its first byte.
    const size_t left = m_bufferEnd - m_bufferPos;
    for (size_t i = 0; i < left; ++i)
        m_buffer[i] = m_buffer[m_bufferPos + i];
    m_bufferPos = 0;
    m_bufferEnd = left;
    const UINT got = Read(m_buffer.data() + left, static_cast<UINT>(m_buffer.size() - left));
    m_bufferEnd += got;
    return got != 0;
}

bool CCsvFile::ReadLine(std::wstring& line)
{
    bool any = false;
    for (;;) {
        if (m_bufferEnd - m_bufferPos < 2 && !FillBuffer())
            return any;  // a lone last byte is no code unit
        if (m_bufferEnd - m_bufferPos < 2)
            continue;
        const uint8_t* bytes = m_buffer.data();
        const int high = m_bigEndian ? 0 : 1;
        while (m_bufferEnd - m_bufferPos >= 2) {
            const wchar_t unit = static_cast<wchar_t>(bytes[m_bufferPos + high] << 8 | bytes[m_bufferPos + 1 - high]);
            m_bufferPos += 2;
            line.push_back(unit);
            any = true;
            if (unit == L'\n')
                return true;
        }
    }
}

bool CCsvFile::ReadRecord(std::wstring& record)
{
    record.clear();
    std::wstring line;
    size_t quotes = 0;
    while (ReadLine(line)) {
        for (wchar_t& ch : line) {
            if (ch == L'"')
                ++quotes;
            else if (ch == L'\t' && m_unicode == 1)
                ch = L',';
        }
        const size_t size = line.size();
        if (size >= 2 && line[size - 2] == L'\r' && line[size - 1] == L'\n')
            line.erase(size - 2, 1);
        record += line;
        line.clear();
        // An odd count leaves a quoted cell open across the line end.
        if (quotes % 2 == 0)
            break;
    }
    return !record.empty();
}

void CCsvFile::SplitRecord(const std::wstring& record)
{
    const std::wstring text = record + L',';
    const size_t last = text.size() - 1;
    std::vector<std::wstring> cells;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t at = text.find_first_of(L",\"", pos);
        if (at == std::wstring::npos)
            break;
        if (text[at] == L',') {
            size_t length = at - pos;
            if (at == last && length > 0 && text[at - 1] == L'\n')
                --length;
            cells.emplace_back(text, pos, length);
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
        std::wstring cell;
        cell.reserve(close - open);
        for (size_t k = open; k < close; ++k) {
            cell.push_back(text[k]);
            if (text[k] == L'"')
                ++k;
        }
        cells.push_back(std::move(cell));
        const size_t comma = text.find(L',', close + 1);
        if (comma == std::wstring::npos)
            break;
        pos = comma + 1;
    }

    if (m_fieldCount == 0 && !cells.empty())
        m_fieldCount = static_cast<int32_t>(cells.size());
    const size_t keep = cells.size() < static_cast<size_t>(m_fieldCount) ? cells.size()
                                                                         : static_cast<size_t>(m_fieldCount);
    for (size_t f = 0; f < keep; ++f)
        m_cells.push_back(std::move(cells[f]));
    m_recordStart.push_back(m_cells.size());
    ++m_recordCount;
}
