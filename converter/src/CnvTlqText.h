// Text records of the text buffer section: the characters of one text object in printer codes,
// with its escapes, quoted braces, numbering field and date and time fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTlqFile;
class CWx3File;

// Bytes of the text buffer section written so far. The section only grows at the file's end, so
// its writers count what they append instead of asking the file after every word.
struct TextBufFill {
    int64_t used = 0;
};

// Positions in an expanded text; the numbering lists hold at most one entry each.
using FieldPositions = std::vector<int32_t>;

class CCnvTlqText {
public:
    // Characters, line breaks and date fields are written while the section is below this.
    static constexpr int64_t kRoom = 225998;
    static constexpr uint16_t kLineBreak = 0xF70E;
    static constexpr uint16_t kFieldStart[4] = {0xF760, 0x06F1, 0x1000, 0xF762};
    static constexpr uint16_t kFieldStartEnd = 0xF763;
    static constexpr uint16_t kFieldEnd = 0xF761;

    virtual ~CCnvTlqText() = default;

    // Writes the text record of text n (from 0); sectionStart is the file length when the text
    // buffer section began.
    void WriteText(CTlqFile& tlq, CWx3File& file, int32_t n, int64_t sectionStart);
    // The same with the section's fill kept by the caller, and brought up to date.
    void WriteText(CTlqFile& tlq, CWx3File& file, int32_t n, TextBufFill& fill);
    // For a text that the text buffer leaves out: reads its Text; writes nothing.
    void SkipText(CTlqFile& tlq, CWx3File& file, int32_t n);

    // The text with its numbering references replaced by their values; the first reference's
    // value is recorded in the two lists.
    static std::wstring ExpandFields(const std::wstring& text, FieldPositions& starts, FieldPositions& ends);

    // At position i: an escape or a quoted brace pair (the braces are written); gives the next
    // position, -1 for a line break, or i itself for an ordinary character.
    int32_t WriteEscape(CWx3File& file, const std::wstring& text, int32_t i, TextBufFill& fill);
    static bool IsDateTimeField(const std::wstring& text, int32_t position);
    static bool IsQuotedBraceAt(const std::wstring& text, int32_t position);
    static int32_t FindFieldSeparator(const std::wstring& text, int32_t start);
    static int32_t FindFieldEnd(const std::wstring& text, int32_t start);
    // Writes the date or time field record of the reference at position when it fits; gives the
    // position after the reference's closing braces.
    int32_t WriteDateTimeField(CWx3File& file, const std::wstring& text, int32_t position, TextBufFill& fill);
    int32_t WriteDateTimeField(CWx3File& file, const std::wstring& text, int32_t position, int64_t sectionStart);

    // The character at i; 0 outside the text.
    static wchar_t CharAt(const std::wstring& text, int64_t i);
};
