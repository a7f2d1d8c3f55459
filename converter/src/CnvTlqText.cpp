/*
 * Writes a text object's body into the text buffer as 16-bit words. Characters become printer
 * codes, each \n escape becomes a line break word plus a line format record, and date/time fields
 * go through WriteDateTimeField. Field start and end markers surround the first numbering field's
 * value. ExpandFields first replaces each {{Num,...}} field by its value and reports where the
 * first value starts and ends in the expanded text. TextBufFill counts bytes from the section
 * start: character output stops at kRoom, but field markers are written regardless.
 */
#include "CnvTlqText.h"

#include "CnvChar.h"
#include "CnvTlqDateTime.h"
#include "CnvTlqKeys.h"
#include "CnvTlqLF.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
constexpr const wchar_t* kNumberingPrefix = L"{{Num,";

void Put(CWx3File& file, TextBufFill& fill, uint16_t word)
{
    file.Write16(&word);
    // Put itself never checks the room.
    fill.used += 2;
}

void PutCode(CWx3File& file, TextBufFill& fill, wchar_t ch)
{
    uint16_t code = 0;
    CCnvChar::ToPrinterCode(ch, &code);
    Put(file, fill, code);
}

bool HasRoom(const TextBufFill& fill)
{
    // Room is checked before each write, so the last write may pass kRoom; a line break adds 18
    // bytes in one step.
    return fill.used < CCnvTlqText::kRoom;
}

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to)
{
    size_t at = 0;
    while ((at = text.find(from, at)) != std::wstring::npos) {
        text.replace(at, from.size(), to);
        // Searching resumes after the inserted text, so it is not matched again.
        at += to.size();
    }
}

// "'}}'" becomes "}}" and "'{{'" becomes "{{", in the whole text, in that order.
void UnquoteBraces(std::wstring& text)
{
    ReplaceAll(text, L"'}}'", L"}}");
    ReplaceAll(text, L"'{{'", L"{{");
}

// The part of the text from first, count characters, clipped to the text.
std::wstring Mid(const std::wstring& text, int64_t first, int64_t count)
{
    const int64_t length = static_cast<int64_t>(text.size());
    // A negative first is clipped to 0 without shortening count. Example: Mid of abcdef from 4 for
    // 5 gives ef.
    if (first < 0)
        first = 0;
    if (first >= length || count <= 0)
        return std::wstring();
    return text.substr(static_cast<size_t>(first), static_cast<size_t>(std::min(count, length - first)));
}

void WriteFieldStart(CWx3File& file, TextBufFill& fill)
{
    for (uint16_t word : CCnvTlqText::kFieldStart)
        Put(file, fill, word);
    PutCode(file, fill, L'1');
    Put(file, fill, CCnvTlqText::kFieldStartEnd);
}
}  // namespace

wchar_t CCnvTlqText::CharAt(const std::wstring& text, int64_t i)
{
    return i >= 0 && i < static_cast<int64_t>(text.size()) ? text[static_cast<size_t>(i)] : L'\0';
}

int32_t CCnvTlqText::FindFieldSeparator(const std::wstring& text, int32_t start)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (start >= length)
        return start;
    // A backslash before a comma or a backslash hides both characters; any other backslash is
    // passed over alone. Example: in a\,b,c from 0, the escaped comma at 2 is skipped and 4 is
    // returned. With no comma, the length comes back.
    int32_t i = start < 0 ? 0 : start;
    while (i < length) {
        const wchar_t c = text[static_cast<size_t>(i)];
        if (c == L'\\') {
            const wchar_t next = CharAt(text, i + 1);
            i += next == L',' || next == L'\\' ? 2 : 1;
        } else if (c == L',') {
            return i;
        } else {
            ++i;
        }
    }
    return length;
}

int32_t CCnvTlqText::FindFieldEnd(const std::wstring& text, int32_t start)
{
    const int32_t length = static_cast<int32_t>(text.size());
    if (start > length || start < 0)
        return -1;
    size_t at = text.find(L"}}", static_cast<size_t>(start));
    // A }} inside '}}' is skipped, so only an unquoted closing counts. The result -1 means there
    // is no closing, or start is out of range.
    while (at != std::wstring::npos && CharAt(text, static_cast<int64_t>(at) - 1) == L'\'' &&
           CharAt(text, static_cast<int64_t>(at) + 2) == L'\'')
        at = text.find(L"}}", at + 2);
    return at == std::wstring::npos ? -1 : static_cast<int32_t>(at);
}

bool CCnvTlqText::IsDateTimeField(const std::wstring& text, int32_t position)
{
    if (CharAt(text, position) != L'{')
        return false;
    // A '{' alone is not enough: the prefix must match, and a closing }} must follow.
    const std::wstring head = Mid(text, position, kDateTimePrefixLength);
    if (head != kDatePrefix && head != kTimePrefix)
        return false;
    return FindFieldEnd(text, position) >= 0;
}

bool CCnvTlqText::IsQuotedBraceAt(const std::wstring& text, int32_t position)
{
    const std::wstring four = Mid(text, position, 4);
    return four == L"'{{'" || four == L"'}}'";
}

std::wstring CCnvTlqText::ExpandFields(const std::wstring& text, FieldPositions& starts, FieldPositions& ends)
{
    starts.clear();
    ends.clear();
    std::wstring result;
    int64_t scan = 0;
    for (;;) {
        // Every field is expanded, but only the first field's start and end are recorded. Example:
        // x{{Num,1,5,007,2}}y becomes x007y with start 1 and end 4.
        const size_t found = scan <= static_cast<int64_t>(text.size()) ? text.find(kNumberingPrefix, static_cast<size_t>(scan))
                                                                         : std::wstring::npos;
        if (found == std::wstring::npos)
            break;
        const int32_t reference = static_cast<int32_t>(found);
        result += Mid(text, scan, reference - scan);
        UnquoteBraces(result);
        if (starts.empty())
            starts.push_back(static_cast<int32_t>(result.size()));

        int32_t commas[4];
        int32_t from = reference;
        // commas[0] is the prefix's own comma, so the value lies between the third and fourth
        // separators. With no fourth separator, FindFieldSeparator returns the text length.
        for (int32_t& comma : commas) {
            comma = FindFieldSeparator(text, from);
            from = comma + 1;
        }
        result += Mid(text, int64_t{commas[2]} + 1, int64_t{commas[3]} - commas[2] - 1);
        UnquoteBraces(result);
        if (ends.empty())
            ends.push_back(static_cast<int32_t>(result.size()));

        const int32_t closing = FindFieldEnd(text, commas[3] + 1);
        if (closing < 0) {
            scan = int64_t{commas[2]} + 1;  // the value's first character
            break;
        }
        scan = int64_t{closing} + 2;
    }
    result += Mid(text, scan, static_cast<int64_t>(text.size()) - scan);
    UnquoteBraces(result);
    return result;
}

int32_t CCnvTlqText::WriteEscape(CWx3File& file, const std::wstring& text, int32_t i, TextBufFill& fill)
{
    // Returns -1 for a \n line break and i + 1 for \, or \\, where the caller writes the second
    // character. Returns i + 2 for any other backslash pair, dropping both, including a backslash
    // at the end. Returns i + 4 after writing a quoted brace's two inner characters, and i when
    // none of these applies.
    if (CharAt(text, i) == L'\\') {
        const wchar_t next = CharAt(text, int64_t{i} + 1);
        if (next == L'n')
            return -1;
        if (next == L',' || next == L'\\')
            return i + 1;
        return i + 2;
    }
    if (IsQuotedBraceAt(text, i)) {
        for (int32_t k = 1; k <= 2; ++k) {
            if (HasRoom(fill))
                PutCode(file, fill, text[static_cast<size_t>(i + k)]);
        }
        return i + 4;
    }
    return i;
}

void CCnvTlqText::WriteText(CTlqFile& tlq, CWx3File& file, int32_t n, TextBufFill& fill)
{
    tlq.SetTextNumber(n + 1);
    FieldPositions starts;
    FieldPositions ends;
    const std::wstring text = ExpandFields(ReadTextObjectBody(tlq), starts, ends);
    const bool hasField = !starts.empty() && !ends.empty();
    const int32_t fieldStart = hasField ? starts[0] : -1;
    const int32_t fieldEnd = hasField ? ends[0] : -1;
    const int32_t length = static_cast<int32_t>(text.size());
    bool startWritten = false;

    int32_t i = 0;
    while (i < length) {
        // fieldStart and fieldEnd are positions in the expanded text, which is the text this loop
        // walks.
        if (hasField && i == fieldStart) {
            WriteFieldStart(file, fill);
            startWritten = true;
            // An empty value closes at once, so that every field the record opens is closed.
            if (fieldEnd == fieldStart)
                Put(file, fill, kFieldEnd);
        } else if (hasField && i == fieldEnd) {
            Put(file, fill, kFieldEnd);
        }

        // WriteDateTimeField writes the whole field and returns the index where the loop resumes.
        if (IsDateTimeField(text, i)) {
            i = WriteDateTimeField(file, text, i, fill);
            continue;
        }
        const int32_t next = WriteEscape(file, text, i, fill);
        if (next == i) {
            if (HasRoom(fill))
                PutCode(file, fill, text[static_cast<size_t>(i)]);
            i += 1;
        } else if (next == -1) {
            if (hasField && fieldStart <= i && i < fieldEnd) {
                Put(file, fill, kFieldEnd);
                return;  // the rest of the text is not written
            }
            // The line format record goes straight to the file, so its 16 bytes are added to the
            // fill by hand.
            if (HasRoom(fill)) {
                Put(file, fill, kLineBreak);
                CCnvTlqLF::WriteTextLine(tlq, file, n);
                fill.used += CCnvTlqLF::kRecordBytes;
            }
            i += 2;
        } else if (next == i + 1) {
            if (HasRoom(fill))
                PutCode(file, fill, text[static_cast<size_t>(i + 1)]);
            i += 2;
        } else {
            i = next;
        }
    }
    // A value ending at the end of the text is never reached inside the loop, so it is closed
    // here.
    if (hasField && fieldEnd == i) {
        // An empty value at the very end still gets its whole field.
        if (fieldStart == fieldEnd && !startWritten)
            WriteFieldStart(file, fill);
        Put(file, fill, kFieldEnd);
    }
}

void CCnvTlqText::WriteText(CTlqFile& tlq, CWx3File& file, int32_t n, int64_t sectionStart)
{
    // The fill starts from the bytes already written since sectionStart. Example: a section
    // starting at 1000 in a 1040-byte file starts the fill at 40.
    TextBufFill fill{static_cast<int64_t>(file.GetLength()) - sectionStart};
    WriteText(tlq, file, n, fill);
}

void CCnvTlqText::SkipText(CTlqFile& tlq, CWx3File&, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    ReadTextObjectBody(tlq);
}
