// Two-dimensional barcode records through the exported conversion: whole records of every
// protocol, the parameter maps of both resolution groups, the length word, the GS1 DataBar
// geometry, unsupported protocols and odd input.
#include "LabelExportFixture.h"

namespace {
// The single backslash word: a QR record writes it after its data, and a protocol 15 record ends
// its fixed words with it.
constexpr uint16_t kBackslash = 0x005C;

// Fixture that builds a template of [2DBarcode%d] sections, runs the exported conversion through
// LabelExport and reads records back out of the text buffer by their start words.
class TwoDExport : public LabelExport {
protected:
    // The code goes straight to LabelExport. TwoDExport203 passes L"1387" instead, and
    // ExpectResolutionMaps asks Dpi() which group the build belongs to, so one set of expectations
    // serves both fixtures.
    explicit TwoDExport(const std::wstring& code = L"5787") : LabelExport(code) {}

    // Converts a template with one [2DBarcode%d] section per entry; a default rectangle inside
    // the print area unless the keys bring their own.
    int32_t Convert(std::initializer_list<std::string> objects)
    {
        // The count must match the sections that follow: for three entries the text reads
        // 2DBarcodeNum=3, then [2DBarcode1] to [2DBarcode3].
        std::string rest = "2DBarcodeNum=" + std::to_string(objects.size()) + "\r\n";
        // Pre-incremented below, so section numbers start at 1.
        int number = 0;
        for (const std::string& keys : objects) {
            rest += "[2DBarcode" + std::to_string(++number) + "]\r\n" + keys + "\r\n";
            // A plain substring search: any key text containing "Rect=" keeps the default out, so
            // a case with its own rectangle never gets a second one.
            if (keys.find("Rect=") == std::string::npos)
                rest += "Rect=10,20,400,320\r\n";
        }
        // The converter's result comes back unchanged: 1 when every object was written, 0 when one
        // was refused.
        return ConvertTemplate(rest);
    }
    // One object, written as [2DBarcode1].
    int32_t Convert(const std::string& keys) { return Convert({keys}); }

    // The record opened by start, through its end word (or to the end of the text buffer).
    Words Record(uint16_t start)
    {
        // RecordFrom gives the words from start onward. The loop then cuts at the first later word
        // equal to start + 1, which is the end word of every protocol here (0xF732 ends with
        // 0xF733).
        const Words tail = RecordFrom(TextBuffer(), start);
        // Index 0 is the start word itself, so the search begins at 1, and the slice keeps the end
        // word, hence at + 1.
        for (size_t at = 1; at < tail.size(); ++at)
            if (tail[at] == start + 1)
                return Words(tail.begin(), tail.begin() + static_cast<ptrdiff_t>(at) + 1);
        // No end word found: the whole tail counts as the record.
        return tail;
    }

    // Defined below and run from one test in each fixture, each with its own resolution group.
    void ExpectResolutionMaps();
};

// Runs the same checks with L"1387". The 203-dpi columns apply because Dpi() no longer returns
// "300".
class TwoDExport203 : public TwoDExport {
protected:
    TwoDExport203() : TwoDExport(L"1387") {}
};

// True if any word lies in 0xF730 to 0xF73D, which spans every start and end word used below. The
// failure tests use it to show that a refused object wrote none of them.
bool HasTwoDStartWord(const Words& textBuffer)
{
    for (uint16_t word : textBuffer)
        if (word >= 0xF730 && word <= 0xF73D)
            return true;
    return false;
}

// The words written before the data: after the length word, before the first data word.
size_t FixedWords(uint16_t start)
{
    // For example, QR's record {0xF730, 11, 8, 3, 0, 0, 0, 0, 4, 0, …} has eight fixed words after
    // the length 11. For every protocol but DataBar, the length word counts the fixed words plus
    // the data; DataBar counts only 12 of its 14.
    switch (start) {
    case 0xF732: return 10;
    case 0xF730: return 8;
    case 0xF734: return 9;
    case 0xF738: return 3;
    case 0xF73C: return 14;
    default: return 6;  // protocol 17, its message identifier counted with the data
    }
}
}  // namespace

// Each protocol appears once as the only object, checked word for word from start to end.
TEST_F(TwoDExport, CompleteRecordOfEachProtocol)
{
    // The words a DataBar "\d\a" separator becomes.
    const Words bar = Ascii("|");
    // Reading the PDF417 case: Size 12 gives size code 5. ECC 9 is written as 8 in two words (8,
    // 0). Row 99999 keeps its low 16 bits, 99999 − 65536 = 34463. The length is 7 marker words + 6
    // data words + 10 fixed words = 23.
    struct Case {
        const char* what;
        std::string keys;
        Words record;
    } cases[] = {
        // h = 6 (A, B, the escaped backslash, \A, 0, 5) and the field's 7 marker words.
        {"PDF417", "Protocol=10\r\nModel=1\r\nSize=12\r\nECC=9\r\nColumn=4\r\nRow=99999\r\nData=AB\\\\\\A{{Num,0,1,05,0}}",
         JoinWords({{0xF732, 7 + 6 + 10, 5, 1, 0, 0, 8, 0, 4, 34463, 50, 0},
                    Ascii("AB"),
                    {0x195C, 0x000A},
                    kFieldStart,
                    Ascii("05"),
                    {kFieldEnd, 0xF733}})},
        {"QR", "Protocol=11\r\nModel=2\r\nSize=20\r\nECC=3\r\nData=Q1",
         JoinWords({{0xF730, 2 + 9, 8, 3, 0, 0, 0, 0, 4, 0}, Ascii("Q1"), {kBackslash, 0xF731}})},
        {"QR without data", "Protocol=11\r\nData=", {0xF730, 9, 3, 1, 0, 0, 0, 0, 1, 0, kBackslash, 0xF731}},
        {"protocol 12", "Protocol=12\r\nModel=5\r\nSize=24\r\nData=x",
         JoinWords({{0xF734, 1 + 9, 10, 1, 0, 0, 0, 0, 0, 0, 0}, Ascii("x"), {0xF735}})},
        {"protocol 15", "Protocol=15\r\nModel=3\r\nData=A,B",
         JoinWords({{0xF738, 4 + 3, 1, 0, kBackslash}, Ascii("A\\,B"), {0xF739}})},
        // "\d\a" becomes "|" before the field, so the field opens one place after it.
        {"DataBar", "Protocol=16\r\nModel=4\r\nWidth=12\r\n2DAspect=3\r\nExpColumn=30\r\nRect=10,20,400,320\r\n"
                    "Data=01\\d\\a{{Num,0,1,9,0}}",
         JoinWords({{0xF73C, 7 + 4 + 12, 4, 12, 20, 0, 28, 0, 1, 12, 20, 0, 0, 0, 44, 1},
                    Ascii("01"),
                    bar,
                    kFieldStart,
                    Ascii("9"),
                    {kFieldEnd, 0xF73D}})},
        // The message identifier "M\," counts 2 and the data 1.
        {"Aztec", "Protocol=17\r\nModel=1\r\nSize=16\r\nECC=23\r\nSymbolSize=3\r\nJointNum=3\r\nMessageID=M\\,\r\nData=Z",
         JoinWords({{0xF73A, 7 + 2 + 1, 6, 1, 23, 3, 2, 3}, Ascii("M"), {0x192C, 0}, Ascii("Z"), {0xF73B}})},
    };
    // Every case is a fresh conversion of a one-object template.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Result 1: the object was written.
        ASSERT_EQ(Convert(c.keys), 1);
        EXPECT_EQ(library.TcGetLastError(), 0);
        // The only object, so its record ends the text buffer.
        EXPECT_EQ(RecordFrom(TextBuffer(), c.record.front()), c.record);
        // The fixture's whole-file check runs after every case, not once at the end.
        ExpectCompleteFile();
    }
    // None of the seven conversions left an entry in boxes.
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Checks the size map of protocol 10 and the shared map of 11, 12 and 17, then DataBar's module
// widths and row heights, using the columns of whichever group Dpi() names.
void TwoDExport::ExpectResolutionMaps()
{
    // Any answer other than "300" selects the 203-dpi columns.
    const bool dpi300 = Dpi() == "300";
    // Sizes outside a map fall to code 3. Size 10 is in neither map, and 20 and 24 exist only in
    // the shared map. 65548 keeps its low 16 bits and acts as 12, and −1 arrives as 65535.
    struct SizeCase {
        int32_t size;
        uint16_t pdf300, pdf203, other300, other203;
    } sizes[] = {
        {6, 2, 2, 3, 3},  {8, 3, 2, 3, 2},   {12, 5, 3, 5, 3},     {16, 6, 4, 6, 4}, {20, 3, 3, 8, 5},
        {24, 3, 3, 10, 7}, {10, 3, 3, 3, 3}, {65548, 5, 3, 5, 3}, {-1, 3, 3, 3, 3},
    };
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE("Size " + std::to_string(c.size));
        const std::string keys = "Size=" + std::to_string(c.size) + "\r\nData=1";
        // All four protocols go into one template with the same size, so one conversion yields
        // four records, each found by its own start word.
        ASSERT_EQ(Convert({"Protocol=10\r\n" + keys, "Protocol=11\r\n" + keys, "Protocol=12\r\n" + keys,
                           "Protocol=17\r\n" + keys}),
                  1);
        // Word 2, the first after start and length, is the size code.
        EXPECT_EQ(Record(0xF732).at(2), dpi300 ? c.pdf300 : c.pdf203);
        for (uint16_t start : {0xF730, 0xF734, 0xF73A})
            EXPECT_EQ(Record(start).at(2), dpi300 ? c.other300 : c.other203) << std::hex << start;
    }

    // With 2DAspect=5 the second block word is five modules. For Model 4, Width 12 at 300 dpi the
    // module is 4, so the block opens 4, 20, 20, 0, 28, 0, from rows of 5 and 7 modules. Widths 0
    // and −1 fall to 3 at 300 dpi and 2 at 203 dpi.
    struct WidthCase {
        int32_t model, width;
        uint16_t module300, module203, rowModules1, rowModules2;
    } widths[] = {
        {10, 6, 2, 2, 34, 34}, {10, 12, 4, 3, 34, 34}, {10, 16, 6, 4, 34, 34}, {10, 10, 3, 2, 34, 34},
        {10, 0, 3, 2, 34, 34}, {4, 12, 4, 3, 5, 7},    {0, 16, 6, 4, 33, 33},  {8, -1, 3, 2, 10, 10},
    };
    for (const WidthCase& c : widths) {
        SCOPED_TRACE("Model " + std::to_string(c.model) + " Width " + std::to_string(c.width));
        // One inch high in the template's unit.
        ASSERT_EQ(Convert("Protocol=16\r\nModel=" + std::to_string(c.model) + "\r\nWidth=" + std::to_string(c.width) +
                          "\r\n2DAspect=5\r\nRect=0,0,10," + Dpi() + "\r\nData=1"),
                  1);
        const Words record = Record(0xF73C);
        // Start, length, 14 block words, the single data word "1" and the end word.
        ASSERT_EQ(record.size(), 18u);
        const uint16_t module = dpi300 ? c.module300 : c.module203;
        // Block words 0 to 5 are the module, aspect times module, then each row height in dots,
        // each followed by a zero word.
        EXPECT_EQ(Words(record.begin() + 2, record.begin() + 8),
                  (Words{module, static_cast<uint16_t>(5 * module), static_cast<uint16_t>(module * c.rowModules1), 0,
                         static_cast<uint16_t>(module * c.rowModules2), 0}));
        // The last two block words hold the height in dots as low byte, then high byte. 300 dots
        // is 0x12C, giving 44 and 1; 203 fits in the low byte, giving 203 and 0.
        EXPECT_EQ(Words(record.begin() + 14, record.begin() + 16), dpi300 ? (Words{44, 1}) : (Words{203, 0}));
    }
}

TEST_F(TwoDExport, SizeCodesAndModuleWidthsOf300DpiBuilds)
{
    // Uses the 300-dpi columns because this fixture's Dpi() is "300".
    ExpectResolutionMaps();
}

TEST_F(TwoDExport203, SizeCodesAndModuleWidthsOf203DpiBuilds)
{
    ExpectResolutionMaps();
}

TEST_F(TwoDExport, ParametersOutOfRangeTakeTheirDefaults)
{
    // at counts from the start word, so 2 is the first block word. Values wrap to 16 bits before
    // mapping: protocol 10 Model=65537 acts as 1. Protocol 17 ECC above 99 becomes 0. JointNum
    // writes two words: 0 gives 1, 1; 1 gives 0, 0; anything else gives 2 and the value, so −1
    // gives 2, 65535.
    struct Case {
        std::string keys;
        uint16_t start;
        size_t at;
        Words words;
    } cases[] = {
        {"Protocol=10\r\nModel=3", 0xF732, 3, {2}},
        {"Protocol=10\r\nModel=-1", 0xF732, 3, {2}},
        {"Protocol=10\r\nModel=65537", 0xF732, 3, {1}},
        {"Protocol=11\r\nModel=-1", 0xF730, 3, {0}},  // m + 1 wraps to 0
        {"Protocol=11\r\nModel=65536", 0xF730, 3, {1}},
        {"Protocol=11\r\nModel=7", 0xF730, 3, {3}},
        {"Protocol=12\r\nModel=-1", 0xF734, 3, {1}},
        {"Protocol=12\r\nModel=65536", 0xF734, 3, {0}},
        {"Protocol=15\r\nModel=65538", 0xF738, 2, {0}},
        {"Protocol=15\r\nModel=99999", 0xF738, 2, {2}},
        {"Protocol=17\r\nModel=99999", 0xF73A, 3, {2}},
        {"Protocol=10\r\nECC=0", 0xF732, 6, {0, 0}},
        {"Protocol=10\r\nECC=10", 0xF732, 6, {10, 0}},
        {"Protocol=10\r\nECC=-1", 0xF732, 6, {65535, 0}},
        {"Protocol=10\r\nECC=65536", 0xF732, 6, {0, 0}},
        {"Protocol=10\r\nECC=99999", 0xF732, 6, {34463, 0}},
        {"Protocol=11\r\nECC=0", 0xF730, 8, {1}},
        {"Protocol=11\r\nECC=7", 0xF730, 8, {2}},
        {"Protocol=11\r\nECC=-1", 0xF730, 8, {2}},
        {"Protocol=11\r\nECC=65539", 0xF730, 8, {4}},
        {"Protocol=17\r\nECC=99", 0xF73A, 4, {99}},
        {"Protocol=17\r\nECC=100", 0xF73A, 4, {0}},
        {"Protocol=17\r\nECC=-1", 0xF73A, 4, {0}},
        {"Protocol=17\r\nECC=65537", 0xF73A, 4, {1}},
        {"Protocol=10\r\nColumn=-1\r\nRow=65536", 0xF732, 8, {65535, 0}},
        {"Protocol=10\r\nColumn=99999\r\nRow=-1", 0xF732, 8, {34463, 65535}},
        {"Protocol=17\r\nModel=0\r\nSymbolSize=4", 0xF73A, 5, {4}},
        {"Protocol=17\r\nModel=0\r\nSymbolSize=65568", 0xF73A, 5, {32}},
        {"Protocol=17\r\nModel=0\r\nSymbolSize=-1", 0xF73A, 5, {0}},
        {"Protocol=17\r\nModel=1\r\nSymbolSize=5", 0xF73A, 5, {0}},
        {"Protocol=17\r\nModel=1\r\nSymbolSize=65537", 0xF73A, 5, {1}},
        {"Protocol=17\r\nModel=2\r\nSymbolSize=4", 0xF73A, 5, {0}},
        {"Protocol=17\r\nModel=-1\r\nSymbolSize=4", 0xF73A, 5, {0}},  // model code 2
        {"Protocol=17\r\nJointNum=0", 0xF73A, 6, {1, 1}},
        {"Protocol=17\r\nJointNum=1", 0xF73A, 6, {0, 0}},
        {"Protocol=17\r\nJointNum=-1", 0xF73A, 6, {2, 65535}},
        {"Protocol=17\r\nJointNum=65536", 0xF73A, 6, {1, 1}},
        {"Protocol=17\r\nJointNum=99999", 0xF73A, 6, {2, 34463}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Data=1 gives every record at least one data word.
        ASSERT_EQ(Convert(c.keys + "\r\nData=1"), 1);
        EXPECT_EQ(library.TcGetLastError(), 0);
        // Record stops at the end word, so a slice past it fails the size check below.
        const Words record = Record(c.start);
        // Guards the slice against a short record.
        ASSERT_GE(record.size(), c.at + c.words.size());
        EXPECT_EQ(Words(record.begin() + static_cast<ptrdiff_t>(c.at),
                        record.begin() + static_cast<ptrdiff_t>(c.at + c.words.size())),
                  c.words);
    }
}

TEST_F(TwoDExport, DataWordsAndTheLengthWord)
{
    const Words bar = Ascii("|");
    // length is the expected length word. For example, protocol 12 "\Wz\0" writes 0x007F, 'z',
    // 0x0000: three words, so the length is 3 + 9.
    struct Case {
        std::string keys;
        uint16_t start;
        uint16_t length;
        Words data;  // everything after the fixed words, before the end word
    } cases[] = {
        // Each comma gets a backslash of its own and counts 2.
        {"Protocol=15\r\nData=A,B,,", 0xF738, 8 + 3, Ascii("A\\,B\\,\\,")},
        // An escaped comma is already one printer word; the length counts what is written.
        {"Protocol=15\r\nData=\\,", 0xF738, 1 + 3, {0x192C}},
        {"Protocol=11\r\nData={{Num,0,1,,0}}", 0xF730, 7 + 9, JoinWords({kFieldStart, {kFieldEnd, kBackslash}})},
        {"Protocol=12\r\nData=\\\\", 0xF734, 1 + 9, {0x195C}},
        {"Protocol=12\r\nData=\\Wz\\0", 0xF734, 3 + 9, {0x007F, 'z', 0x0000}},
        // Control characters and DEL reach the printer as spaces.
        {"Protocol=12\r\nData=x\x01y\x7F", 0xF734, 4 + 9, {'x', 0x0020, 'y', 0x0020}},
        {"Protocol=16\r\nData=\\D\\A", 0xF73C, 1 + 12, bar},
        {"Protocol=16\r\nData=a\\d\\Ab\\D\\a", 0xF73C, 4 + 12, JoinWords({Ascii("a"), bar, Ascii("b"), bar})},
        {"Protocol=16\r\nData=\\d\\b", 0xF73C, 2 + 12, {0x0084, 0x0081}},
        {"Protocol=16\r\nData={{Num,0,1,5,0}}\\d\\a", 0xF73C, 7 + 2 + 12,
         JoinWords({kFieldStart, Ascii("5"), {kFieldEnd}, bar})},
        // The message identifier is not expanded; the data's field is.
        {"Protocol=17\r\nMessageID={{Num,0,1,5,0}}\r\nData={{Num,0,1,5,0}}", 0xF73A, 7 * 2 + 15 + 1,
         JoinWords({Ascii("{{Num,0,1,5,0}}"), {0}, kFieldStart, Ascii("5"), {kFieldEnd}})},
        {"Protocol=17", 0xF73A, 7, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_EQ(Convert(c.keys), 1);
        EXPECT_EQ(library.TcGetLastError(), 0);
        // The only object, so its record runs to the buffer's end.
        const Words record = RecordFrom(TextBuffer(), c.start);
        const size_t fixed = FixedWords(c.start);
        // Start + length + fixed words + data + end word. For "A,B,," on protocol 15 that is 2 + 3
        // + 8 + 1 = 14.
        ASSERT_EQ(record.size(), 2 + fixed + c.data.size() + 1);
        // For every protocol but DataBar the length is fixed words plus data. DataBar's is data
        // plus 12, two short of its 14 fixed words.
        EXPECT_EQ(record[1], c.length);
        EXPECT_EQ(Words(record.begin() + 2 + static_cast<ptrdiff_t>(fixed), record.end() - 1), c.data);
        // Each record closes with its start word plus one.
        EXPECT_EQ(record.back(), c.start + 1);
    }
}

TEST_F(TwoDExport, DataBarBlockFromTheTemplate)
{
    // Model 13, Width 16: module 6, rows of 34 modules, so 6 × 34 = 204. The model code is 13 + 8
    // = 21. An absent ExpColumn gives 4, and model 13 sets the stacked word to 1. A height of 300
    // dots is written as 44, 1.
    struct Case {
        const char* keys;
        Words block;  // the 14 words after the length word
    } cases[] = {
        // 2DAspect and ExpColumn missing: width times aspect 0, four columns.
        {"Model=13\r\nWidth=16\r\nRect=0,0,10,300", {6, 0, 204, 0, 204, 0, 1, 21, 4, 0, 1, 0, 44, 1}},
        {"Model=12\r\nWidth=6\r\nExpColumn=-1\r\nRect=0,0,10,300", {2, 0, 68, 0, 68, 0, 1, 20, 20, 0, 1, 0, 44, 1}},
        // 6 × 20000 keeps its low 16 bits.
        {"Model=0\r\nWidth=16\r\n2DAspect=20000\r\nExpColumn=7\r\nRect=0,0,10,300",
         {6, 54464, 198, 0, 198, 0, 1, 8, 7, 0, 0, 0, 44, 1}},
        // Turned by 90 or 270 the height runs along the label: 390 and 1190 dots.
        {"Model=8\r\nRotate=90\r\nExpColumn=65540\r\nRect=10,20,400,320", {3, 0, 30, 0, 30, 0, 1, 16, 4, 0, 0, 0, 0x86, 1}},
        {"Model=2\r\nRotate=270\r\nRect=10,20,1200,30", {3, 0, 39, 0, 39, 0, 1, 10, 4, 0, 0, 0, 0xA6, 4}},
        // No upper limit: the whole band of 1240 dots.
        {"Model=6\r\nRotate=180\r\nRect=0,0,10,1240", {3, 0, 99, 0, 99, 0, 1, 14, 4, 0, 0, 0, 0xD8, 4}},
        // Beyond the print area's bottom edge: an empty rectangle.
        {"Model=9\r\nRect=0,1300,10,1400", {3, 0, 30, 0, 30, 0, 1, 17, 4, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Protocol 16 selects DataBar; Model in the keys selects its variant.
        ASSERT_EQ(Convert(std::string("Protocol=16\r\n") + c.keys + "\r\nData=12"), 1);
        const Words record = RecordFrom(TextBuffer(), 0xF73C);
        // 2 + 14 block words + 2 data words + the end word.
        ASSERT_EQ(record.size(), 19u);
        // Two data words plus 12.
        EXPECT_EQ(record[1], 2 + 12);
        EXPECT_EQ(Words(record.begin() + 2, record.begin() + 16), c.block);
        EXPECT_EQ(Words(record.begin() + 16, record.end()), JoinWords({Ascii("12"), {0xF73D}}));
    }
}

TEST_F(TwoDExport, UnsupportedProtocolsEndWithCode14)
{
    // "0B" is 0 as a decimal number; only the one-dimensional protocols are hexadecimal.
    for (const char* keys : {"Protocol=13", "Protocol=16\r\nModel=14", "Protocol=16\r\nModel=-1", "Protocol=99",
                             "Protocol=0B", "Protocol=65546", "Model=1"}) {
        // Protocol=65546 is refused even though its low 16 bits are 10, so unlike Model or Size
        // the protocol does not wrap. A template with no Protocol key is refused too.
        SCOPED_TRACE(keys);
        // Result 0: at least one object was refused.
        EXPECT_EQ(Convert(std::string(keys) + "\r\nData=123"), 0);
        EXPECT_EQ(library.TcGetLastError(), 14);
        // A refused object writes no start or end word at all.
        EXPECT_FALSE(HasTwoDStartWord(TextBuffer()));
        ExpectCompleteFile();
    }

    // The supported objects around an unsupported one are still written whole.
    EXPECT_EQ(Convert({"Protocol=11\r\nData=ok", "Protocol=13\r\nData=no", "Protocol=12\r\nData=z"}), 0);
    // One refused object gives code 14 for the whole conversion, even though the objects around it
    // are written.
    EXPECT_EQ(library.TcGetLastError(), 14);
    // Record rather than RecordFrom, because the protocol 12 record follows this one. Without Size
    // or Model, the QR block opens with size code 3 and model code 1.
    EXPECT_EQ(Record(0xF730), JoinWords({{0xF730, 2 + 9, 3, 1, 0, 0, 0, 0, 1, 0}, Ascii("ok"), {kBackslash, 0xF731}}));
    EXPECT_EQ(RecordFrom(TextBuffer(), 0xF734), JoinWords({{0xF734, 1 + 9, 3, 0, 0, 0, 0, 0, 0, 0, 0}, Ascii("z"), {0xF735}}));
    ExpectCompleteFile();

    // The next conversion starts clean.
    EXPECT_EQ(Convert("Protocol=12\r\nData=z"), 1);
    // Code 14 does not carry over into the next conversion.
    EXPECT_EQ(library.TcGetLastError(), 0);
}

TEST_F(TwoDExport, OddInputGivesItsResultWithoutACrash)
{
    // result and code are the conversion's return and its last error. For 1000 backslashes on
    // protocol 10, the 500 escaped pairs write one word each, so the length is 500 + 10. Protocol
    // 17's length 8 is 6 fixed words, the message identifier's closing 0 and the data word.
    struct Case {
        const char* what;
        std::string keys;
        int32_t result;
        int32_t code;
        int32_t length;  // -1: only that the length word frames the record
    } cases[] = {
        {"empty data", "Protocol=10\r\nData=", 1, 0, 10},
        {"no data key", "Protocol=17", 1, 0, 7},
        {"1000 characters", "Protocol=12\r\nData=" + std::string(1000, '8'), 1, 0, 1000 + 9},
        {"1000 DataBar characters", "Protocol=16\r\nData=" + std::string(1000, '8'), 1, 0, 1000 + 12},
        {"1000 backslashes", "Protocol=10\r\nData=" + std::string(1000, '\\'), 1, 0, 500 + 10},
        {"999 backslashes", "Protocol=15\r\nData=" + std::string(999, '\\'), 1, 0, -1},
        {"lone backslashes", "Protocol=11\r\nData=" + [] {
             // 300 backslash–q pairs, 600 characters in all.
             std::string text;
             for (int i = 0; i < 300; ++i)
                 text += "\\q";
             return text;
         }(), 1, 0, -1},
        {"separator cut short", "Protocol=16\r\nData=1\\d\\", 1, 0, -1},
        {"unpaired braces", "Protocol=11\r\nData={{Num,0,1}}}}{{", 1, 0, -1},
        {"open field", "Protocol=17\r\nData=5{{Num,0,1,5", 1, 0, -1},
        {"two fields", "Protocol=12\r\nData={{Num,0,1,1,0}}{{Num,0,1,2,0}}", 1, 0, -1},
        {"every parameter out of range",
         "Protocol=17\r\nModel=-1\r\nSize=65536\r\nECC=99999\r\nSymbolSize=-1\r\nJointNum=99999\r\nData=1", 1, 0, 8},
        {"DataBar parameters out of range",
         "Protocol=16\r\nModel=13\r\nWidth=-1\r\n2DAspect=99999\r\nExpColumn=65536\r\nRotate=-1\r\nData=1", 1, 0, 13},
        {"protocol -1", "Protocol=-1\r\nData=1", 0, 14, -1},
        {"protocol 99999", "Protocol=99999\r\nData=1", 0, 14, -1},
        {"DataBar model 65536", "Protocol=16\r\nModel=65536\r\nData=1", 0, 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.keys), c.result);
        EXPECT_EQ(library.TcGetLastError(), c.code);
        ExpectCompleteFile();
        const Words textBuffer = TextBuffer();
        // A refused object leaves no start word in the buffer.
        if (c.result == 0) {
            EXPECT_FALSE(HasTwoDStartWord(textBuffer));
            continue;
        }
        // The only object: its record runs to the end of the text buffer.
        Words record;
        // Tries each start word in turn and keeps the first record found.
        for (uint16_t start : {0xF730, 0xF732, 0xF734, 0xF738, 0xF73A, 0xF73C})
            if (record.empty())
                record = RecordFrom(textBuffer, start);
        // At least start, length and end.
        ASSERT_GE(record.size(), 3u);
        EXPECT_EQ(record.back(), record.front() + 1);
        // DataBar's length leaves two of its block words out.
        const size_t uncounted = record.front() == 0xF73C ? 5 : 3;
        // With 1000 DataBar characters the record is 2 + 14 + 1000 + 1 = 1017 words, and 1017 − 5
        // = 1012 = 1000 + 12.
        EXPECT_EQ(record[1], record.size() - uncounted);
        // Cases with −1 check only the framing above.
        if (c.length >= 0) {
            EXPECT_EQ(record[1], c.length);
        }
    }
}
