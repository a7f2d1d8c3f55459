// One-dimensional barcode records: protocols, options, widths, bar height, data words with escapes
// and numbering fields, the data word limits; in-process with the 300-dpi constants and through
// the exported conversion of a 300-dpi and a 203-dpi build.
#include "TemplateTestSupport.h"

#include "CnvChar.h"
#include "CnvTlqBc.h"
#include "LabelExportFixture.h"

namespace {
// Parsed view of one barcode record. Word 0 is the start word 0xF709. Words 1 and 2 are the low
// and high halves of the options. Word 3 is the bar height and word 4 the data start word 0xF70B.
// The data words follow, and the end word 0xF70A comes last only when the record was accepted.
struct Record {
    Words words;  // everything written
    uint32_t options = 0;
    uint16_t height = 0;
    Words data;  // between the data start word and the end word (or the end of what was written)
    bool complete = false;
};

// With fewer than five words only `words` is filled. Example: {0xF709, 0x0261, 0x0040, 300,
// 0xF70B, a, 0xF70A} gives options 0x00400261, height 300, data {a} and complete true.
Record Parse(const Words& words)
{
    Record record;
    record.words = words;
    if (words.size() < 5)
        return record;
    record.options = words[1] | (uint32_t{words[2]} << 16);
    record.height = words[3];
    // A refused record is left without its end word, so `complete` is how the tests tell
    // acceptance from refusal.
    record.complete = words.back() == 0xF70A;
    record.data.assign(words.begin() + 5, record.complete ? words.end() - 1 : words.end());
    return record;
}

// Converts one [Barcode1] section in-process through `reader` and `file` and parses what the
// conversion wrote.
class BarcodeRecords : public TemplateTest {
protected:
    // The record of a template whose [Barcode1] section holds keys.
    Record Convert(const std::string& keys, const std::string& templateKeys = "Unit=300\r\n")
    {
        Open(TemplateHead(templateKeys + "BarcodeNum=1\r\n") + "[Barcode1]\r\n" + keys);
        // The 7 is only there to be overwritten: converting index 0 must put the reader on barcode
        // 1 whatever it held before, which the next check confirms.
        reader->SetBarcodeNumber(7);
        CCnvTlqBc().Convert(*reader, *file, 0);
        EXPECT_EQ(reader->GetBarcodeNumber(), 1);
        return Parse(ContentWords());
    }
    // The data words of a protocol 5 barcode (no check digit, limits 1 to 64).
    Words Data(const std::string& data)
    {
        // The key value 3 maps to protocol code 5, the code the comment above names.
        const Record record = Convert("Protocol=3\r\nData=" + data + "\r\n");
        EXPECT_TRUE(record.complete) << data;
        return record.data;
    }
};

// One Protocol key text and the protocol code it should give. The value 255 means the protocol is
// refused.
struct ProtocolCase {
    const char* keys;
    uint8_t code;
};
}  // namespace

TEST_F(BarcodeRecords, ProtocolMap)
{
    // Key values do not map to equal codes: 2 gives 4 and 4 gives 2, for example.
    // RemoveParentheses with any nonzero value, even -3, turns Protocol=8 (code 7) into code 9,
    // but it leaves Protocol=1 alone. A section with no Protocol key reads as code 0.
    const ProtocolCase cases[] = {
        {"Protocol=0", 0},   {"Protocol=1", 1},   {"Protocol=2", 4},
        {"Protocol=3", 5},   {"Protocol=4", 2},   {"Protocol=5", 3},
        {"Protocol=6", 6},   {"Protocol=7", 8},   {"Protocol=8", 7},
        {"Protocol=8\r\nRemoveParentheses=1", 9}, {"Protocol=8\r\nRemoveParentheses=-3", 9},
        {"Protocol=8\r\nRemoveParentheses=0", 7}, {"Protocol=1\r\nRemoveParentheses=1", 1},
        {"Protocol=9", 12},  {"Protocol=12", 10}, {"Protocol=16", 24},
        {"Protocol=10", 255}, {"Protocol=A", 255}, {"Protocol=11", 255},
        {"Protocol=13", 255}, {"Protocol=17", 255}, {"Protocol=FF", 255},
        {"Protocol=-1", 255}, {"Protocol=FFFFFFFF", 255}, {"", 0},
    };
    for (const ProtocolCase& c : cases) {
        SCOPED_TRACE(c.keys);
        // Barcode 2 is read through index 1, so reading the protocol also leaves the reader at
        // index plus one.
        Open(TemplateHead("BarcodeNum=2\r\n") + "[Barcode2]\r\n" + c.keys + "\r\n");
        EXPECT_EQ(CCnvTlqBc().ReadProtocol(*reader, 1), c.code);
        EXPECT_EQ(reader->GetBarcodeNumber(), 2);

        // The flag is cleared before each case because a refused protocol sets it to 1. That
        // refusal writes no word at all, and LastErrorCode stays 0 in-process.
        ObjectFailedFlag = 0;
        const Record record = Convert(std::string(c.keys) + "\r\nData=12345\r\n");
        if (c.code == 255) {
            EXPECT_TRUE(record.words.empty());
            EXPECT_EQ(ObjectFailedFlag, 1);
        } else {
            ASSERT_TRUE(record.complete);
            EXPECT_EQ(record.words[0], 0xF709);
            EXPECT_EQ(record.words[4], 0xF70B);
            // The protocol code sits in the low five bits of the options, which hold up to 31 and
            // so fit code 24.
            EXPECT_EQ(record.options & 0x1F, c.code);
            EXPECT_EQ(ObjectFailedFlag, 0);
        }
        EXPECT_EQ(LastErrorCode, 0);
    }
}

TEST_F(BarcodeRecords, WidthMapsOfBothResolutionGroups)
{
    // In the 300-dpi group, widths 6, 12 and 16 give codes 2, 4 and 6, and any other width,
    // including 0, -6 and 1000, gives 3. In the 203-dpi group they give 2, 3 and 4, with 2 for the
    // rest.
    struct Case {
        int32_t width;
        uint32_t dpi300;
        uint32_t dpi203;
    } cases[] = {{6, 2, 2}, {12, 4, 3}, {16, 6, 4}, {10, 3, 2}, {0, 3, 2}, {-6, 3, 2}, {7, 3, 2}, {1000, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(CCnvTlqBc::WidthCode(c.width, 300), c.dpi300);
        EXPECT_EQ(CCnvTlqBc::WidthCode(c.width, 203), c.dpi203);
        // This build is of the 300-dpi group.
        const Record record = Convert("Protocol=1\r\nWidth=" + std::to_string(c.width) + "\r\nData=1\r\n");
        // The width code occupies bits 5 to 8 of the options.
        EXPECT_EQ((record.options >> 5) & 0xF, c.dpi300);
    }
}

TEST_F(BarcodeRecords, OptionsWord)
{
    struct Case {
        const char* keys;
        // Expected bits: Ratio in bits 16 and 17 (only 1 and 2 kept), UnderChar bit 18 and
        // CheckDigit bit 19 for any nonzero value. ExpColumn fills bits 20 to 24 for 2 to 20 and
        // is 4 otherwise. Margin is bit 25, Model fills bits 26 to 28 for 1 to 6, and
        // EqualLengthBar sets bit 31 when nonzero. BearerBar=1 sets no bit, alone or combined.
        uint32_t bits;  // beyond protocol 1, width code 3 and one data word
    } cases[] = {
        {"", 4u << 20},
        {"Ratio=1", 1u << 16 | 4u << 20},
        {"Ratio=2", 2u << 16 | 4u << 20},
        {"Ratio=3", 4u << 20},
        {"Ratio=-1", 4u << 20},
        {"UnderChar=5", 1u << 18 | 4u << 20},
        {"CheckDigit=-1", 1u << 19 | 4u << 20},
        {"ExpColumn=1", 4u << 20},
        {"ExpColumn=2", 2u << 20},
        {"ExpColumn=20", 20u << 20},
        {"ExpColumn=21", 4u << 20},
        {"Margin=1", 1u << 25 | 4u << 20},
        {"Model=1", 1u << 26 | 4u << 20},
        {"Model=6", 6u << 26 | 4u << 20},
        {"Model=7", 4u << 20},
        {"Model=-1", 4u << 20},
        {"BearerBar=1", 4u << 20},
        {"EqualLengthBar=2", 1u << 31 | 4u << 20},
        {"Ratio=2\r\nUnderChar=1\r\nCheckDigit=1\r\nExpColumn=19\r\nMargin=1\r\nModel=5\r\nBearerBar=1\r\nEqualLengthBar=1",
         2u << 16 | 1u << 18 | 1u << 19 | 19u << 20 | 1u << 25 | 5u << 26 | 1u << 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const Record record = Convert(std::string("Protocol=1\r\nData=7\r\n") + c.keys + "\r\n");
        ASSERT_TRUE(record.complete);
        // The common part is 1 | 3<<5 | 1<<9 = 0x261: protocol 1, default width code 3 and a count
        // of one data word in bits 9 to 15.
        EXPECT_EQ(record.options, 1u | 3u << 5 | 1u << 9 | c.bits);
    }
}

TEST_F(BarcodeRecords, BarHeight)
{
    // The traced cases, at Unit=300, give a height equal to the rectangle's height. With Rotate=90
    // or 270 the rectangle's width is taken instead, so 400-100 gives 300 where the height is 60.
    // 180 and 45 keep the height. Unit=600 halves 150 to 75. Results are clamped to 1164, a
    // rectangle outside the print area gives 0, and Unit=0 gives 0.
    struct Case {
        const char* keys;
        const char* unit;
        uint16_t height;
    } cases[] = {
        {"Rect=100,200,400,500", "300", 300},
        {"Rect=100,200,400,500\r\nRotate=90", "300", 300},
        {"Rect=100,200,400,260\r\nRotate=270", "300", 300},
        {"Rect=100,200,400,260\r\nRotate=180", "300", 60},
        {"Rect=100,200,400,260\r\nRotate=45", "300", 60},
        {"Rect=0,0,100,150", "600", 75},       // half a dot rounds up
        {"Rect=0,0,100,2000", "300", 1164},    // taller than the printer's limit
        {"Rect=5000,5000,6000,6000", "300", 0},  // outside the print area
        {"Rect=0,0,100,10", "-300", 1164},     // a small negative difference
        {"Rect=0,0,100,100", "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The print area is reset on every pass, because the case outside the print area depends
        // on it.
        PrintArea = {0, 0, 3000, 3000};
        const Record record = Convert(std::string("Protocol=1\r\nData=1\r\n") + c.keys + "\r\n",
                                      std::string("Unit=") + c.unit + "\r\n");
        EXPECT_EQ(record.height, c.height);
        Open(TemplateHead(std::string("Unit=") + c.unit + "\r\nBarcodeNum=1\r\n") + "[Barcode1]\r\n" + c.keys + "\r\n");
        // The height computed on its own for index 0 must match the height in the record.
        EXPECT_EQ(CCnvTlqBc().ComputeBarHeight(*reader, 0), c.height);
    }
}

TEST_F(BarcodeRecords, DataWordLimits)
{
    struct Limit {
        uint8_t protocol;
        // Protocol code 0 allows 50 data words, or 49 with a check digit. Codes 1 and 6 allow 64,
        // or 63 with a check digit, and every other code allows 64 either way. The minimum is 1,
        // except 3 for code 6, and the check digit never changes it.
        uint16_t most, mostCheck, least;
    } limits[] = {{0, 50, 49, 1}, {1, 64, 63, 1}, {2, 64, 64, 1}, {3, 64, 64, 1}, {4, 64, 64, 1},
                  {5, 64, 64, 1}, {6, 64, 63, 3}, {7, 64, 64, 1}, {8, 64, 64, 1}, {9, 64, 64, 1},
                  {10, 64, 64, 1}, {12, 64, 64, 1}, {24, 64, 64, 1}};
    for (const Limit& l : limits) {
        SCOPED_TRACE(int{l.protocol});
        EXPECT_EQ(CCnvTlqBc::GetMaxDataWords(l.protocol, 0), l.most);
        EXPECT_EQ(CCnvTlqBc::GetMaxDataWords(l.protocol, 1), l.mostCheck);
        EXPECT_EQ(CCnvTlqBc::GetMinDataWords(l.protocol, 0), l.least);
        EXPECT_EQ(CCnvTlqBc::GetMinDataWords(l.protocol, 1), l.least);
    }

    // Around each bound, through whole records: Protocol key, check digit, data length, accepted.
    struct Case {
        // Keys here are Protocol key values, not codes: key 3 is code 5, key 12 is code 10 and key
        // 16 is code 24.
        const char* protocol;
        int checkDigit;
        size_t length;
        bool accepted;
    } cases[] = {
        {"0", 0, 49, true},  {"0", 0, 50, true},  {"0", 0, 51, false}, {"0", 1, 48, true},
        {"0", 1, 49, true},  {"0", 1, 50, false}, {"0", 0, 0, false},  {"0", 1, 1, true},
        {"1", 0, 64, true},  {"1", 0, 65, false}, {"1", 1, 63, true},  {"1", 1, 64, false},
        {"6", 0, 2, false},  {"6", 0, 3, true},   {"6", 0, 4, true},   {"6", 1, 63, true},
        {"6", 1, 64, false}, {"6", 0, 64, true},  {"3", 0, 64, true},  {"3", 1, 64, true},
        {"3", 0, 65, false}, {"3", 0, 1, true},   {"3", 0, 0, false},  {"16", 0, 64, true},
        {"16", 1, 65, false}, {"12", 1, 64, true}, {"3", 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.protocol) + " check " + std::to_string(c.checkDigit) + " length " +
                     std::to_string(c.length));
        // Both values are reset because each refused case leaves them at 17 and 1.
        LastErrorCode = 0;
        ObjectFailedFlag = 0;
        // Each '7' becomes one data word, so the length is also the word count checked against the
        // limits.
        const std::string data(c.length, '7');
        const Record record = Convert(std::string("Protocol=") + c.protocol + "\r\nCheckDigit=" +
                                      std::to_string(c.checkDigit) + "\r\nData=" + data + "\r\n");
        EXPECT_EQ(record.complete, c.accepted);
        // Accepted or not, every data word is written. A refused record simply has no end word, so
        // Parse keeps all of them; 1000 characters still give 1005 words.
        EXPECT_EQ(record.data, BarcodeBytes(data));
        if (c.accepted) {
            // Bits 9 to 15 hold the data word count, which is filled in only when the record is
            // accepted.
            EXPECT_EQ((record.options >> 9) & 0x7F, c.length);
            EXPECT_EQ(LastErrorCode, 0);
            EXPECT_EQ(ObjectFailedFlag, 0);
        } else {
            // The record stays as written: no end word, no count.
            EXPECT_EQ(record.words.size(), 5 + c.length);
            EXPECT_EQ((record.options >> 9) & 0x7F, 0u);
            EXPECT_EQ(LastErrorCode, 17);
            EXPECT_EQ(ObjectFailedFlag, 1);
        }
    }
}

TEST_F(BarcodeRecords, EveryEscape)
{
    struct Escape {
        char after;
        uint16_t code;
    };
    // A backslash followed by one of these characters becomes a single word. Digits 0 to 9 give 0
    // to 9, and letters A to V give 0x0A to 0x1F. W and a to d have codes of their own, and a
    // doubled backslash or an escaped comma give 0x195C and 0x192C.
    std::vector<Escape> escapes = {{'\\', 0x195C}, {',', 0x192C}, {'W', 0x007F},
                                   {'a', 0x0086},  {'b', 0x0081}, {'c', 0x0080}, {'d', 0x0084}};
    for (int digit = 0; digit < 10; ++digit)
        escapes.push_back({static_cast<char>('0' + digit), static_cast<uint16_t>(digit)});
    for (int letter = 0; letter < 22; ++letter)
        escapes.push_back({static_cast<char>('A' + letter), static_cast<uint16_t>(0x0A + letter)});
    // 7 fixed entries, 10 digits and 22 letters make 39.
    ASSERT_EQ(escapes.size(), 39u);
    for (const Escape& e : escapes) {
        SCOPED_TRACE(e.after);
        EXPECT_EQ(Data(std::string("\\") + e.after), Words{e.code});
        // An escape in the middle of the data takes one word and leaves the characters on either
        // side as they were.
        EXPECT_EQ(Data(std::string("x\\") + e.after + "y"), JoinWords({BarcodeBytes("x"), {e.code}, BarcodeBytes("y")}));
    }
    // Keys outside the table are written as the code unit of the key's value.
    for (char after : {'x', 'X', 'e', '!', ' ', 'Y'}) {
        // Any other character c becomes the printer code unit of 0x5C00 + c. For example, '!'
        // (0x21) is written as the unit of 0x5C21. X and Y lie just past W, the last character in
        // the table.
        SCOPED_TRACE(after);
        EXPECT_EQ(Data(std::string("\\") + after), BarcodeUnit(static_cast<wchar_t>(0x5C00 + after)));
    }
    // This guards the loop above: if the unit of 0x5C78 were empty, the 'x' case would compare two
    // empty lists and pass on nothing.
    EXPECT_FALSE(BarcodeUnit(L'\x5C78').empty());
}

TEST_F(BarcodeRecords, PlainCharactersAndOddInput)
{
    EXPECT_EQ(Data("AB-12"), BarcodeBytes("AB-12"));
    // A lone backslash at the end escapes the terminating zero.
    EXPECT_EQ(Data("12\\"), JoinWords({BarcodeBytes("12"), BarcodeUnit(L'\x5C00')}));
    // This is the same 0x5C00 + c rule with the terminating zero as c.
    EXPECT_EQ(Data("\\"), BarcodeUnit(L'\x5C00'));
    // Braces that pair with nothing are plain characters; quoted ones are unquoted.
    EXPECT_EQ(Data("a{{b"), BarcodeBytes("a{{b"));
    // Each unpaired character is written as one word, braces included.
    EXPECT_EQ(Data("a}}b}"), BarcodeBytes("a}}b}"));
    // Quoted braces are unquoted once, as the numbering expansion does.
    EXPECT_EQ(Data("'{{'1'}}'"), BarcodeBytes("{{'1'}}"));
    // An open reference is an empty field at the end: opened and closed.
    EXPECT_EQ(Data("{{Num,1,2"), JoinWords({kFieldStart, {kFieldEnd}}));
    // The text after an unclosed opening is dropped, and the markers still close the field, so the
    // data keeps its word count of markers.
    EXPECT_EQ(Data("7{{Num,1,2"), JoinWords({BarcodeBytes("7"), kFieldStart, {kFieldEnd}}));
}

TEST_F(BarcodeRecords, NumberingFields)
{
    // `one` is the printer code of '1' obtained from the character table. The fifth start marker
    // word must equal it.
    const uint16_t one = [] {
        uint16_t code = 0;
        CCnvChar::ToPrinterCode(L'1', &code);
        return code;
    }();
    EXPECT_EQ(kFieldStart[4], one);

    // Only the fourth argument of a Num reference is written between the markers, and escapes in
    // it are still decoded: \A gives 0x000A. A second reference in the same data gives only its
    // value as plain characters, so "-{{Num,0,1,2,0}}" becomes "-2". An empty value gives only the
    // markers.
    struct Case {
        const char* data;
        Words words;
    } cases[] = {
        {"{{Num,0,1,0042,0}}", JoinWords({kFieldStart, BarcodeBytes("0042"), {kFieldEnd}})},
        {"A{{Num,0,1,7,0}}B", JoinWords({BarcodeBytes("A"), kFieldStart, BarcodeBytes("7"), {kFieldEnd}, BarcodeBytes("B")})},
        {"{{Num,0,1,1,0}}-{{Num,0,1,2,0}}", JoinWords({kFieldStart, BarcodeBytes("1"), {kFieldEnd}, BarcodeBytes("-2")})},
        {"{{Num,0,1,\\A5,0}}", JoinWords({kFieldStart, {0x000A}, BarcodeBytes("5"), {kFieldEnd}})},
        {"x{{Num,0,1,,0}}y", JoinWords({BarcodeBytes("x"), kFieldStart, {kFieldEnd}, BarcodeBytes("y")})},
        {"x{{Num,0,1,,0}}", JoinWords({BarcodeBytes("x"), kFieldStart, {kFieldEnd}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Record record = Convert(std::string("Protocol=3\r\nData=") + c.data + "\r\n");
        ASSERT_TRUE(record.complete);
        // The count in bits 9 to 15 includes the markers. For "{{Num,0,1,0042,0}}" it is 6 start
        // words, 4 digits and 1 end word, which makes 11.
        EXPECT_EQ(record.data, c.words);
        // The count takes the field's marker words too.
        EXPECT_EQ((record.options >> 9) & 0x7F, c.words.size());
    }

    // The markers count against the limit: 57 digits and 7 marker words are 64.
    EXPECT_TRUE(Convert("Protocol=3\r\nData={{Num,0,1," + std::string(57, '5') + ",0}}\r\n").complete);
    // 57 digits with 6 start words and 1 end word reach the limit of 64 exactly. The next call
    // with 58 digits makes 65, is refused and sets code 17.
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_FALSE(Convert("Protocol=3\r\nData={{Num,0,1," + std::string(58, '5') + ",0}}\r\n").complete);
    EXPECT_EQ(LastErrorCode, 17);
}

TEST_F(BarcodeRecords, WholeRecordByteByByte)
{
    PrintArea = {0, 0, 2000, 2000};
    Open(TemplateHead("Unit=300\r\nBarcodeNum=1\r\n") +
         "[Barcode1]\r\nProtocol=6\r\nWidth=16\r\nRatio=1\r\nCheckDigit=1\r\nRect=10,20,400,220\r\nData=12\\,3\r\n");
    CCnvTlqBc().Convert(*reader, *file, 0);
    // Protocol=6 is code 6 and Width=16 is code 6. The data "12\\,3" is the 4 words "1", "2",
    // 0x192C and "3", enough for code 6's minimum of 3. Ratio=1 sets bit 16 and CheckDigit bit 19.
    // ExpColumn keeps its default of 4, and the height is 220-20 = 200.
    const uint32_t options = 6u | 6u << 5 | 4u << 9 | 1u << 16 | 1u << 19 | 4u << 20;
    const Words expected = JoinWords({{0xF709, static_cast<uint16_t>(options), static_cast<uint16_t>(options >> 16), 200,
                                       0xF70B},
                                      BarcodeBytes("12"),
                                      {0x192C},
                                      BarcodeBytes("3"),
                                      {0xF70A}});
    EXPECT_EQ(ContentWords(), expected);
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(ObjectFailedFlag, 0);
    // The conversion adds no box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(BarcodeRecords, SkipsReadButWriteNothing)
{
    Open(TemplateHead("Unit=300\r\nBarcodeNum=3\r\n") + "[Barcode3]\r\nProtocol=1\r\nData=123\r\n");
    CCnvTlqBc barcode;
    using Skip = void (CCnvTlqBc::*)(CTlqFile&, int32_t);
    // Each skipper, given index 2, moves the reader from 1 to barcode 3 and writes nothing.
    for (Skip skip : {&CCnvTlqBc::SkipRect, &CCnvTlqBc::SkipProtocol, &CCnvTlqBc::SkipWidth, &CCnvTlqBc::SkipRatio,
                      &CCnvTlqBc::SkipCheckDigit, &CCnvTlqBc::SkipUnderChar, &CCnvTlqBc::SkipRotate,
                      &CCnvTlqBc::SkipData}) {
        reader->SetBarcodeNumber(1);
        (barcode.*skip)(*reader, 2);
        EXPECT_EQ(reader->GetBarcodeNumber(), 3);
    }
    TlqObjectHooks().SkipBarcode(*reader, 2);
    EXPECT_TRUE(Contents().empty());
    // Both readers of index 2 return the Data key's text of [Barcode3].
    EXPECT_EQ(TlqObjectHooks().ReadBarcodeData(*reader, 2), L"123");
    EXPECT_EQ(barcode.ReadData(*reader, 2), L"123");
    EXPECT_EQ(ObjectFailedFlag, 0);
    EXPECT_EQ(LastErrorCode, 0);
}

TEST_F(BarcodeRecords, TheHookWritesTheRecord)
{
    Open(TemplateHead("Unit=300\r\nBarcodeNum=2\r\n") + "[Barcode2]\r\nProtocol=0\r\nData=9\r\n");
    // The hook converts index 1, that is [Barcode2], and writes the same record as a direct
    // conversion. Protocol 0 accepts the one word "9".
    TlqObjectHooks().WriteBarcode(*reader, *file, 1);
    const Record record = Parse(ContentWords());
    EXPECT_TRUE(record.complete);
    EXPECT_EQ(record.data, BarcodeBytes("9"));
    EXPECT_EQ(ObjectFailedFlag, 0);
}

// Through the exported conversion, in a build of each resolution group.
namespace {
class BarcodeExport : public LabelExport {
protected:
    // The default code selects a build of the 300-dpi group, and BarcodeExport203 passes 1387 for
    // the 203-dpi group, as the width maps below show.
    explicit BarcodeExport(const std::wstring& code = L"5787") : LabelExport(code) {}

    // Converts a template of this build with the given [Barcode1] keys.
    int32_t Convert(const std::string& barcodeKeys, int32_t barcodes = 1)
    {
        // The result is 1 when the conversion succeeds and 0 when it is refused. `barcodes` lets
        // `barcodeKeys` carry further sections after [Barcode1].
        return ConvertTemplate("BarcodeNum=" + std::to_string(barcodes) + "\r\n[Barcode1]\r\n" + barcodeKeys);
    }
};

class BarcodeExport203 : public BarcodeExport {
protected:
    BarcodeExport203() : BarcodeExport(L"1387") {}
};

// The barcode record at the end of a text buffer with one barcode.
Words LastRecord(const Words& textBuffer)
{
    // This is empty when no start word was written, as it is after an unsupported protocol.
    return RecordFrom(textBuffer, 0xF709);
}
}  // namespace

TEST_F(BarcodeExport, RecordInACompleteConversionByteByByte)
{
    ASSERT_EQ(Convert("Protocol=3\r\nWidth=12\r\nRatio=2\r\nUnderChar=1\r\nMargin=1\r\nModel=3\r\nRect=10,20,400,320\r\n"
                      "Data=A\\1{{Num,0,1,05,0}}\r\n"),
              1);
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    // Protocol=3 is code 5 and Width=12 is code 4. The data counts 11 words: A, \1 as 0x0001, 6
    // start words, "05" and the end marker. Ratio=2, UnderChar, the default ExpColumn of 4, Margin
    // and Model=3 fill the rest, and the height is 320-20 = 300.
    const uint32_t options = 5u | 4u << 5 | 11u << 9 | 2u << 16 | 1u << 18 | 4u << 20 | 1u << 25 | 3u << 26;
    const Words record = JoinWords({{0xF709, static_cast<uint16_t>(options), static_cast<uint16_t>(options >> 16), 300,
                                     0xF70B},
                                    BarcodeBytes("A"),
                                    {0x0001},
                                    kFieldStart,
                                    BarcodeBytes("05"),
                                    {kFieldEnd, 0xF70A}});
    EXPECT_EQ(LastRecord(TextBuffer()), record);
    ExpectCompleteFile();
}

TEST_F(BarcodeExport, UnsupportedProtocolEndsWithCode14)
{
    for (const char* protocol : {"10", "A", "FF"}) {
        SCOPED_TRACE(protocol);
        // A refused protocol fails the whole conversion with code 14 and writes no record, yet the
        // output file is still completed.
        EXPECT_EQ(Convert(std::string("Protocol=") + protocol + "\r\nRect=0,0,100,100\r\nData=123\r\n"), 0);
        EXPECT_EQ(library.TcGetLastError(), 14);
        EXPECT_TRUE(LastRecord(TextBuffer()).empty());
        ExpectCompleteFile();
    }
}

TEST_F(BarcodeExport, DataOutsideTheLimitsEndsWithCode17)
{
    struct Case {
        const char* keys;
        size_t words;
    } cases[] = {
        {"Protocol=0\r\nData=", 0},
        {"Protocol=0\r\nData=12345678901234567890123456789012345678901234567890X", 51},
        {"Protocol=6\r\nData=12", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Convert(std::string(c.keys) + "\r\nRect=0,0,100,100\r\n"), 0);
        // The cases are no data at all, 51 words for protocol 0 and 2 words for protocol 6, whose
        // minimum is 3. Each is refused with code 17.
        EXPECT_EQ(library.TcGetLastError(), 17);
        // The record stays without its end word.
        const Words record = LastRecord(TextBuffer());
        ASSERT_EQ(record.size(), 5 + c.words);
        EXPECT_EQ(record[4], 0xF70B);
        ExpectCompleteFile();
    }
    // An unsupported barcode after a refused one keeps the refusal's code.
    EXPECT_EQ(Convert("Protocol=0\r\nData=\r\n[Barcode2]\r\nProtocol=10\r\nData=1\r\n", 2), 0);
    // Barcode1 is refused with code 17 before Barcode2's unsupported protocol could report 14, and
    // the first code is the one kept.
    EXPECT_EQ(library.TcGetLastError(), 17);
    ExpectCompleteFile();
}

TEST_F(BarcodeExport, WidthMapOf300DpiBuilds)
{
    // The exported 300-dpi build uses the same width map as the in-process constants.
    for (const auto& [width, code] : {std::pair{6, 2u}, {12, 4u}, {16, 6u}, {10, 3u}, {0, 3u}}) {
        SCOPED_TRACE(width);
        ASSERT_EQ(Convert("Protocol=1\r\nWidth=" + std::to_string(width) + "\r\nRect=0,0,100,100\r\nData=1\r\n"), 1);
        const Words record = LastRecord(TextBuffer());
        ASSERT_GE(record.size(), 2u);
        EXPECT_EQ((record[1] >> 5) & 0xF, code);
    }
}

TEST_F(BarcodeExport203, WidthMapAndBarHeightOf203DpiBuilds)
{
    for (const auto& [width, code] : {std::pair{6, 2u}, {12, 3u}, {16, 4u}, {10, 2u}, {0, 2u}}) {
        SCOPED_TRACE(width);
        ASSERT_EQ(Convert("Protocol=1\r\nWidth=" + std::to_string(width) + "\r\nRect=0,0,100,203\r\nData=1\r\n"), 1);
        const Words record = LastRecord(TextBuffer());
        ASSERT_GE(record.size(), 4u);
        EXPECT_EQ((record[1] >> 5) & 0xF, code);
        // A rectangle 203 units tall comes through as 203 dots in this build.
        EXPECT_EQ(record[3], 203);
    }
    // The same limit of 1164 dots in this group, on a label long enough to hold the rectangle.
    size = "3000,3000";
    // The label size is enlarged first so that a rectangle 1190 tall fits on it. Its height is
    // then clamped to 1164.
    ASSERT_EQ(Convert("Protocol=1\r\nRect=0,0,100,1190\r\nData=1\r\n"), 1);
    EXPECT_EQ(LastRecord(TextBuffer()).at(3), 1164);
}

TEST_F(BarcodeExport, BadDataGivesItsResultsWithoutACrash)
{
    // Each case gives the conversion's result and the last error code. A thousand backslashes pair
    // into 500 escaped backslashes, well over 64 words, so they are refused with code 17. A lone
    // backslash, stray braces and an open field are all accepted, as the in-process tests showed.
    // Protocol=7FFFFFFF is refused with code 14, while Protocol=zz converts.
    struct Case {
        const char* what;
        std::string keys;
        int32_t result;
        int32_t code;
    } cases[] = {
        {"no data", "Protocol=1\r\n", 0, 17},
        {"1000 characters", "Protocol=1\r\nData=" + std::string(1000, '8') + "\r\n", 0, 17},
        {"1000 backslashes", "Protocol=1\r\nData=" + std::string(1000, '\\') + "\r\n", 0, 17},
        {"lone backslash", "Protocol=1\r\nData=\\\r\n", 1, 0},
        {"unpaired braces", "Protocol=1\r\nData={{Num,0,1}}}}{{\r\n", 1, 0},
        {"open field", "Protocol=1\r\nData={{Num,0,1,5\r\n", 1, 0},
        {"protocol out of range", "Protocol=7FFFFFFF\r\nData=1\r\n", 0, 14},
        {"protocol not a number", "Protocol=zz\r\nData=1\r\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.keys + "Rect=0,0,100,100\r\n"), c.result);
        EXPECT_EQ(library.TcGetLastError(), c.code);
        ExpectCompleteFile();
    }
    // None of these conversions, accepted or refused, adds a box.
    EXPECT_TRUE(boxes.Boxes().empty());
}
