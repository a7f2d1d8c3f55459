// Text records: escapes, quoted braces, numbering fields, date and time fields, the section's
// room; and the data text section.
#include "TemplateTestSupport.h"

#include "CnvTlqDTxt.h"
#include "CnvTlqDateTime.h"
#include "CnvTlqLF.h"
#include "CnvTlqText.h"

namespace {
constexpr uint16_t kBlank = 0x1420;

class TextRecords : public TemplateTest {
protected:
    // The record of a text whose Text key holds value (written after an empty section so far).
    Words Record(const std::string& value, int64_t used = 0)
    {
        Open(TemplateHead("Unit=300\r\nTextNum=1\r\n") + "[Text1]\r\nFont=Kestrila,0,0,0,0,0,30,0\r\nText=" + value +
             "\r\n");
        TextBufFill fill{used};
        CCnvTlqText().WriteText(*reader, *file, 0, fill);
        fill_ = fill.used;
        return ContentWords();
    }
    Words LineRecord()
    {
        return {0xF710, 30, 3, 0x0011, 0, 30, 0, 0xF711};
    }
    static Words DateRecord(uint16_t code, bool negative = false, int slot = -1, uint16_t magnitude = 0)
    {
        Words words = {0xF750, code, static_cast<uint16_t>(negative ? 1 : 0)};
        words.insert(words.end(), 19, kBlank);
        for (int s = 0; s < 6; ++s)
            words.push_back(s == slot ? magnitude : 0x1000);
        words.push_back(0xF751);
        return words;
    }
    int64_t fill_ = 0;
};
}  // namespace

TEST_F(TextRecords, PlainTextAndEscapes)
{
    EXPECT_EQ(Record("Hello, label"), Codes("Hello, label"));
    EXPECT_EQ(fill_, 24);
    EXPECT_EQ(Record("A\\nB"), JoinWords({Codes("A"), {0xF70E}, LineRecord(), Codes("B")}));
    EXPECT_EQ(Record("1\\,5"), Codes("1,5"));
    EXPECT_EQ(Record("a\\\\b"), Codes("a\\b"));
    EXPECT_EQ(Record("a\\qb"), Codes("ab"));
    // A backslash at the very end drops itself.
    EXPECT_EQ(Record("ab\\"), Codes("ab"));
    EXPECT_EQ(Record("a'{{'x'}}'b"), Codes("a{{x}}b"));
    // A value that begins and ends with an apostrophe loses them to the profile function first.
    EXPECT_EQ(Record("'{{'x'}}'"), Codes("{{'x'}}"));
    // "''{{''" unquotes once to "'{{'", which the walk writes as two braces.
    EXPECT_EQ(Record("''{{''"), Codes("{{"));
    EXPECT_EQ(Record("a'{b}'c"), Codes("a'{b}'c"));
    EXPECT_EQ(Record(""), Words{});
}

TEST_F(TextRecords, NumberingFields)
{
    EXPECT_EQ(Record("No {{Num,0,1,007,3}} end"),
              JoinWords({Codes("No "), kFieldStart, Codes("007"), {kFieldEnd}, Codes(" end")}));
    // Only the first reference is a field; the second gives its value as text.
    EXPECT_EQ(Record("{{Num,0,1,12,0}}-{{Num,0,1,34,0}}"),
              JoinWords({kFieldStart, Codes("12"), {kFieldEnd}, Codes("-34")}));
    // A value at the very end is closed after the walk.
    EXPECT_EQ(Record("x{{Num,a,b,99,d}}"), JoinWords({Codes("x"), kFieldStart, Codes("99"), {kFieldEnd}}));
    // A line break inside the value ends the record after the end mark.
    EXPECT_EQ(Record("{{Num,0,1,1\\n2,0}}tail"), JoinWords({kFieldStart, Codes("1"), {kFieldEnd}}));
    // Escaped commas belong to the value; the value's escapes are written as escapes.
    EXPECT_EQ(Record("{{Num,0,1,a\\,b,0}}"), JoinWords({kFieldStart, Codes("a,b"), {kFieldEnd}}));
    // An empty value gets its start and end marks where it stands, in the middle or at the end.
    EXPECT_EQ(Record("a{{Num,0,1,,0}}b"), JoinWords({Codes("a"), kFieldStart, {kFieldEnd}, Codes("b")}));
    EXPECT_EQ(Record("a{{Num,0,1,,0}}"), JoinWords({Codes("a"), kFieldStart, {kFieldEnd}}));
    // The field marks are written without a room test.
    EXPECT_EQ(Record("{{Num,0,1,5,0}}", CCnvTlqText::kRoom), JoinWords({kFieldStart, {kFieldEnd}}));
}

TEST_F(TextRecords, UnterminatedReferences)
{
    // Fewer than four commas: the searches run on into the text after the reference.
    FieldPositions starts;
    FieldPositions ends;
    EXPECT_EQ(CCnvTlqText::ExpandFields(L"{{Num,1,2,3}} x,y", starts, ends), L"3}} x3}} x,y");
    EXPECT_EQ(starts, FieldPositions{0});
    EXPECT_EQ(ends, FieldPositions{5});
    // No commas at all, or a reference cut off at the end.
    EXPECT_EQ(CCnvTlqText::ExpandFields(L"ab{{Num,", starts, ends), L"ab");
    EXPECT_EQ(starts, FieldPositions{2});
    EXPECT_EQ(ends, FieldPositions{2});
    EXPECT_EQ(CCnvTlqText::ExpandFields(L"{{Num,1,2,3,4", starts, ends), L"33,4");
    EXPECT_EQ(CCnvTlqText::ExpandFields(L"{{Num,", starts, ends), L"");
    // No closing braces after the fourth comma: the text from the value on follows once more.
    EXPECT_EQ(CCnvTlqText::ExpandFields(L"{{Num,1,2,v,4", starts, ends), L"vv,4");
    EXPECT_EQ(Record("{{Num,1,2,v,4"), JoinWords({kFieldStart, Codes("v"), {kFieldEnd}, Codes("v,4")}));
    // Runs of braces and escapes end, whatever they hold.
    EXPECT_EQ(Record(std::string(500, '{')), Codes(std::string(500, '{')));
    // Pairs of backslashes are backslashes; the last one alone drops itself.
    EXPECT_EQ(Record(std::string(501, '\\')), Codes(std::string(250, '\\')));
    EXPECT_EQ(Record("{{Date,%H"), Codes("{{Date,%H"));
    EXPECT_EQ(Record("}}{{Time,}}"), JoinWords({Codes("}}"), DateRecord(16)}));
}

TEST_F(TextRecords, FieldHelpers)
{
    EXPECT_EQ(CCnvTlqText::FindFieldSeparator(L"ab\\,c\\\\,d", 0), 7);
    EXPECT_EQ(CCnvTlqText::FindFieldSeparator(L"abc", 1), 3);
    EXPECT_EQ(CCnvTlqText::FindFieldSeparator(L"abc", 3), 3);
    EXPECT_EQ(CCnvTlqText::FindFieldSeparator(L"abc", 9), 9);
    EXPECT_EQ(CCnvTlqText::FindFieldSeparator(L"a\\", 0), 2);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"a'}}'b}}", 0), 6);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"}}x", 0), 0);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"x}}'", 0), 1);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"'}}'", 0), -1);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"ab", 3), -1);
    EXPECT_EQ(CCnvTlqText::FindFieldEnd(L"ab", 2), -1);
    EXPECT_TRUE(CCnvTlqText::IsDateTimeField(L"x{{Date,a}}", 1));
    EXPECT_TRUE(CCnvTlqText::IsDateTimeField(L"{{Time,}}", 0));
    EXPECT_FALSE(CCnvTlqText::IsDateTimeField(L"{{date,a}}", 0));
    EXPECT_FALSE(CCnvTlqText::IsDateTimeField(L"{{Date,a", 0));
    EXPECT_FALSE(CCnvTlqText::IsDateTimeField(L"{{Date", 0));
    EXPECT_TRUE(CCnvTlqText::IsQuotedBraceAt(L"x'}}'", 1));
    EXPECT_FALSE(CCnvTlqText::IsQuotedBraceAt(L"x'}}", 1));
}

TEST_F(TextRecords, DateAndTimeFields)
{
    EXPECT_EQ(Record("{{Date,%Y/%m/%d}}"), DateRecord(16));
    EXPECT_EQ(Record("{{Date,%d.%m.%Y}}"), DateRecord(18));
    EXPECT_EQ(Record("{{Time,%H:%M,M-30}}"), DateRecord(32, true, 5, 30));
    EXPECT_EQ(Record("{{Date,%y-%m-%d,D+3}}"), DateRecord(19, false, 3, 3));
    EXPECT_EQ(Record("{{Date,%Y/%m/%d,m12}}"), DateRecord(16, false, 1, 12));
    EXPECT_EQ(Record("{{Date,%Y/%m/%d,w-2}}"), DateRecord(16, true, 2, 2));
    EXPECT_EQ(Record("{{Date,%Y/%m/%d,y999}}"), DateRecord(16, false, 0, 999));
    EXPECT_EQ(Record("{{Time,%H,h 5}}"), DateRecord(53, false, 4, 5));
    for (const char* offset : {"D+1000", "D0", "X5", "D", " D5", "D-0", "Dx", "D99999999999999999999"}) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(Record(std::string("{{Date,%Y/%m/%d,") + offset + "}}"), DateRecord(16));
    }
    // Formats that match nothing; blanks, apostrophes, full stops and escaped commas are removed first.
    EXPECT_EQ(Record("{{Date,%Q}}"), DateRecord(16));
    EXPECT_EQ(Record("{{Date, '%d' / %m / %Y '}}"), DateRecord(26));
    EXPECT_EQ(Record("{{Time,%I\\,:%M%p}}"), DateRecord(31));
    // The table is UTF-16 text: the formats with the characters for year, month and day match
    // whatever the code page.
    Open(TemplateHead("TextNum=1\r\n") + "[Text1]\r\n");
    EXPECT_EQ(LookUpDateTimeFormat(L"%Y\u5E74%#m\u6708%#d\u65E5"), 40);
    EXPECT_EQ(LookUpDateTimeFormat(L"%P%#I\u6642%#M\u5206"), 31);
    EXPECT_EQ(LookUpDateTimeFormat(L"%y\u5E74%#m\u6708"), 59);
    // Text around fields, several fields, and a field inside the numbering value.
    EXPECT_EQ(Record("on {{Date,%T}} at {{Time,%H:%M}}."),
              JoinWords({Codes("on "), DateRecord(57), Codes(" at "), DateRecord(32), Codes(".")}));
}

TEST_F(TextRecords, EveryFormatOfTheTable)
{
    for (const DateTimeFormat& entry : kDateTimeFormats) {
        SCOPED_TRACE(Narrow(entry.format));
        // The formats hold no blank, apostrophe or full stop: each matches itself.
        EXPECT_EQ(LookUpDateTimeFormat(entry.format), entry.code);
    }
}

TEST_F(TextRecords, RoomOfTheSection)
{
    // Characters are written while the section is below 225998 bytes; field records need 13 more.
    EXPECT_EQ(Record("abc", 225994), Codes("ab"));
    EXPECT_EQ(Record("abc", 225998), Words{});
    EXPECT_EQ(Record("a\\nb", 225996), Codes("a"));
    EXPECT_EQ(Record("'{{'", 225996), Codes("{"));
    EXPECT_EQ(Record("{{Date,%T}}x", 225998 - 14), JoinWords({DateRecord(57)}));
    EXPECT_EQ(Record("{{Date,%T}}x", 225998 - 13), Codes("x"));
    EXPECT_EQ(Record("{{Date,%T}}x", 225998 - 13 - 2), JoinWords({DateRecord(57)}));
    // A text skipped by the section reads its key and writes nothing.
    Open(TemplateHead("TextNum=2\r\n") + "[Text2]\r\nText=abc\r\n");
    CCnvTlqText().SkipText(*reader, *file, 1);
    EXPECT_TRUE(Contents().empty());
    EXPECT_EQ(reader->GetTextNumber(), 2);
}

TEST_F(TextRecords, CharacterModes)
{
    RecordedAnsiCodePage = 1252;
    EXPECT_EQ(Record("\xE9"), (Words{0x1B29}));
    CharacterMode = 2;
    EXPECT_EQ(Record("A{{Num,0,1,1,0}}"), (Words{0x1041, 0xF760, 0x06F1, 0x1000, 0xF762, 0x1031, 0xF763, 0x1031, 0xF761}));
    EXPECT_EQ(Record("{{Date,%T}}"), [&] {
        Words words = DateRecord(57);
        std::fill(words.begin() + 3, words.begin() + 22, uint16_t{0x1020});
        return words;
    }());
}

TEST_F(TextRecords, DataTextSection)
{
    auto title = [&](const std::string& value) {
        Open(TemplateHead("Title=" + value + "\r\nTextNum=1\r\n"));
        CCnvTlqDTxt(*reader, *file);
        return ContentWords();
    };
    EXPECT_EQ(title("AB\\"), (Words{0x41, 0x42, 0x10}));
    EXPECT_EQ(title(""), Words{});
    EXPECT_EQ(title(std::string(20, 'x')), Words(15, 0x78));
    EXPECT_EQ(title("\xE9\x22~"), (Words{0x84, 0x02, 0x11}));
    CharacterMode = 2;
    EXPECT_EQ(title("abc"), (Words{0x20, 0x20, 0x20}));
    CharacterMode = 0;
    // Mode 1: katakana ga takes two words; the eighth character loses its second word.
    CharacterMode = 1;
    const std::wstring unicode = folder / L"title.tlq";
    WriteUtf16(unicode, L"[Template]\r\nPrinterID=5787\r\nTextNum=1\r\nTitle=" + std::wstring(8, L'\u30AC') + L"\r\n");
    CMakeUniFile unicodeView(unicode);
    CTlqFile unicodeReader(unicodeView.GetViewPath(), unicode);
    CWx3File out(folder / L"title.wx3", CFile::modeCreate | CFile::modeReadWrite);
    CCnvTlqDTxt(unicodeReader, out);
    out.Close();
    Words expected;
    for (int i = 0; i < 7; ++i)
        expected.insert(expected.end(), {0xB6, 0xDE});
    expected.push_back(0xB6);
    EXPECT_EQ(WordsOf(ReadBytes(folder / L"title.wx3")), expected);
}
