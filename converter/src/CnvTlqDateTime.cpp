/*
 * Builds the printer's date and time field record from a date or time field in template text.
 * WriteDateTimeField takes the text between the field's prefix and its closing brace and splits it
 * at the field separator into a format and an optional offset. LookUpDateTimeFormat maps the
 * format to a printer code, and ParseDateTimeOffset reads the offset. MakeDateTimeRecord then lays
 * out the 29 words, which are written only when the section still has room. The return value is
 * the position after the field's closing pair, where the caller's walk continues.
 */
#include "CnvTlqDateTime.h"

#include <algorithm>

#include "CnvChar.h"
#include "CnvTlqText.h"
#include "Wx3File.h"

namespace {
constexpr uint16_t kRecordStart = 0xF750;
constexpr uint16_t kRecordEnd = 0xF751;
// Written in every unit slot that carries no offset.
constexpr uint16_t kNoOffset = 0x1000;
constexpr int32_t kBlankWords = 19;
// The room test of a field record counts 13 bytes ahead of the section's fill.
constexpr int64_t kRecordReserve = 13;

// Units ignore letter case except m (months) against M (minutes).
int32_t OffsetSlot(wchar_t unit)
{
    switch (unit) {
    case L'Y':
    case L'y': return 0;
    case L'm': return 1;
    case L'W':
    case L'w': return 2;
    case L'D':
    case L'd': return 3;
    case L'H':
    case L'h': return 4;
    case L'M': return 5;
    default: return -1;
    }
}

// The same set as the C library's isspace in the C locale: space, tab, newline, vertical tab, form
// feed and carriage return.
bool IsCBlank(wchar_t c)
{
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}
}  // namespace

uint16_t LookUpDateTimeFormat(const std::wstring& format)
{
    std::wstring cleaned;
    cleaned.reserve(format.size());
    // Backslash-comma pairs first, then apostrophes, blanks and full stops, one removal after the other.
    for (size_t i = 0; i < format.size(); ++i) {
        // For example, "%d\,%m\,%Y" becomes "%d%m%Y", which matches code 18.
        if (format[i] == L'\\' && i + 1 < format.size() && format[i + 1] == L',') {
            ++i;
            continue;
        }
        cleaned.push_back(format[i]);
    }
    // For example, "%H : %M" becomes "%H:%M", code 32.
    std::erase_if(cleaned, [](wchar_t c) { return c == L'\'' || c == L' ' || c == L'.'; });
    for (const DateTimeFormat& entry : kDateTimeFormats) {
        if (cleaned == entry.format)
            return entry.code;
    }
    return kDateTimeDefaultCode;
}

DateTimeOffset ParseDateTimeOffset(const std::wstring& part)
{
    DateTimeOffset offset;
    if (part.empty())
        return offset;
    const int32_t slot = OffsetSlot(part[0]);
    // The number after the unit, read as the C library's base-10 conversion reads it.
    size_t i = 1;
    while (i < part.size() && IsCBlank(part[i]))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == L'+' || part[i] == L'-')) {
        negative = part[i] == L'-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < part.size() && part[i] >= L'0' && part[i] <= L'9'; ++i)
        magnitude = std::min<int64_t>(magnitude * 10 + (part[i] - L'0'), 1000000);
    // A rejected offset comes back with valid false, and the record then writes no offset.
    if (slot < 0 || magnitude < 1 || magnitude > 999)
        return offset;
    offset.valid = true;
    offset.negative = negative;
    offset.slot = slot;
    offset.magnitude = static_cast<uint16_t>(magnitude);
    return offset;
}

DateTimeRecord MakeDateTimeRecord(uint16_t code, const DateTimeOffset& offset)
{
    DateTimeRecord record{};
    int32_t at = 0;
    record.words[at++] = kRecordStart;
    record.words[at++] = code;
    // The sign word is 1 only for a valid negative offset.
    record.words[at++] = offset.valid && offset.negative ? 1 : 0;
    const uint16_t blank = CCnvChar::GetSpaceCode();
    // Three leading words, 19 blanks, six slots and the end marker make the 29 words.
    for (int32_t i = 0; i < kBlankWords; ++i)
        record.words[at++] = blank;
    for (int32_t slot = 0; slot < 6; ++slot)
        record.words[at++] = offset.valid && offset.slot == slot ? offset.magnitude : kNoOffset;
    record.words[at++] = kRecordEnd;
    return record;
}

int32_t CCnvTlqText::WriteDateTimeField(CWx3File& file, const std::wstring& text, int32_t position,
                                        TextBufFill& fill)
{
    const int64_t length = static_cast<int64_t>(text.size());
    const int32_t begin = position + kDateTimePrefixLength;
    // A start past the text's end finds no brace and leaves the inner text empty.
    size_t close = begin <= length ? text.find(L'}', static_cast<size_t>(begin)) : std::wstring::npos;
    const int32_t end = close == std::wstring::npos ? static_cast<int32_t>(length) : static_cast<int32_t>(close);
    const std::wstring inner = begin < end ? text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin))
                                           : std::wstring();

    const int32_t comma = FindFieldSeparator(inner, 0);
    const std::wstring format = inner.substr(0, std::min<size_t>(static_cast<size_t>(comma), inner.size()));
    DateTimeOffset offset;
    if (static_cast<size_t>(comma) + 1 < inner.size())
        offset = ParseDateTimeOffset(inner.substr(static_cast<size_t>(comma) + 1));

    // When there is no room the record is skipped, but the field is still consumed and the walk
    // goes on after it.
    if (fill.used + kRecordReserve < kRoom) {
        const DateTimeRecord record = MakeDateTimeRecord(LookUpDateTimeFormat(format), offset);
        for (uint16_t word : record.words)
            file.Write16(&word);
        fill.used += DateTimeRecord::kBytes;
    }

    const int32_t closing = FindFieldEnd(text, end);
    // A closing pair always follows a field the walk recognised; without one the walk ends.
    return closing < 0 ? static_cast<int32_t>(length) : closing + 2;
}

int32_t CCnvTlqText::WriteDateTimeField(CWx3File& file, const std::wstring& text, int32_t position,
                                        int64_t sectionStart)
{
    // The fill counts the bytes the file already holds beyond the section's start.
    TextBufFill fill{static_cast<int64_t>(file.GetLength()) - sectionStart};
    return WriteDateTimeField(file, text, position, fill);
}
