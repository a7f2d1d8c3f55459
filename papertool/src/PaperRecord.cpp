/*
 * Reads and writes the comma-separated integer lists kept in a paper's reserved_12_ text.
 * FieldAfterComma finds one field by counting commas and LeadingDecimal reads its leading integer.
 * SplitCommaFields joins fields 2 to 5 into two 16-bit values built from low and high bytes, and
 * GetSeventhCommaField reads field 6. ParseIntList and FormatIntList turn a whole list into an
 * int16_t array and back.
 */
#include "PaperRecord.h"

#include <vector>

namespace {
constexpr size_t kScanLimit = 100;

// Skips spaces and tabs, takes one optional sign, then reads digits up to the first other
// character, so " -12x" gives -12; a text with no digits gives 0, and the value wraps in 32 bits
// rather than failing.
int32_t LeadingDecimal(const std::wstring& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10u + static_cast<uint32_t>(text[i] - L'0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

// The field after the n-th comma (n from 1) when that comma lies in the first 100 characters:
// the text up to the next comma, at most 100 characters, an empty field counting as "0".
bool FieldAfterComma(const std::wstring& text, int n, int32_t& value)
{
    // Only the first 260 characters are kept, and a comma counts only within the first kScanLimit
    // of them.
    const std::wstring copy = text.substr(0, 260);
    int commas = 0;
    for (size_t i = 0; i < copy.size() && i < kScanLimit; ++i) {
        if (copy[i] != L',')
            continue;
        if (++commas == n) {
            size_t end = copy.find(L',', i + 1);
            if (end == std::wstring::npos)
                end = copy.size();
            // The field runs to the next comma or to the end of the kept text and is cut to
            // kScanLimit characters.
            std::wstring field = copy.substr(i + 1, std::min<size_t>(end - i - 1, kScanLimit));
            value = field.empty() ? 0 : LeadingDecimal(field);
            return true;
        }
    }
    value = 0;
    return false;
}
}  // namespace

int32_t SplitCommaFields(const std::wstring& text, int16_t& first, int16_t& second)
{
    int32_t fields[4] = {};
    for (int n = 0; n < 4; ++n)
        FieldAfterComma(text, n + 2, fields[n]);
    // Each pair is a low byte plus 256 times a high byte, cut to 16 bits, so fields "246,255" give
    // 65526, stored as -10. This undoes the byte split that CollectPaperFromControls writes for
    // lengths B and A.
    second = static_cast<int16_t>(fields[0] + 256 * fields[1]);
    first = static_cast<int16_t>(fields[2] + 256 * fields[3]);
    return 1;
}

int32_t GetSeventhCommaField(const std::wstring& text)
{
    int32_t value = 0;
    FieldAfterComma(text, 6, value);
    return value;
}

std::wstring FormatIntList(const int16_t* values, int32_t count)
{
    std::wstring text;
    for (int32_t i = 0; i < count; ++i)
        text += (i ? L"," : L"") + std::to_wstring(values[i]);
    return text;
}

int32_t ParseIntList(const std::wstring& text, int16_t* values, int32_t count)
{
    int32_t stored = 0;
    size_t i = 0;
    // Empty fields are skipped and not counted, so "1,,2" fills values[0] = 1 and values[1] = 2
    // and returns 2. Any later field therefore moves one place forward.
    while (i < text.size() && stored < count) {
        const size_t end = std::min(text.find(L',', i), text.size());
        if (end > i)
            values[stored++] = static_cast<int16_t>(LeadingDecimal(text.substr(i, end - i)));
        i = end + 1;
    }
    return stored;
}
