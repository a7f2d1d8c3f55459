// Two-dimensional barcode records: protocols and their frames, the parameter maps of both
// resolution groups, the length word, data words and the GS1 DataBar geometry; in-process with
// the 300-dpi constants.
#include "TemplateTestSupport.h"

#include "CnvTlq2dBc.h"
#include "CnvTlqDataBar.h"

namespace {
// The words BarcodeBytes writes for one backslash character; a QR record writes them after its
// data.
const Words kBackslash = BarcodeBytes("\\");

// Fixture that opens a template in memory, runs CCnvTlq2dBc on it directly and reads back the
// words it wrote.
class TwoDRecords : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        // A 3000 × 3000 print area holds every rectangle here except Rect=5000,5000,6000,6000,
        // which lies outside and yields a zero height.
        PrintArea = {0, 0, 3000, 3000};
    }
    // The words written for a template whose [2DBarcode1] section holds keys.
    Words Convert(const std::string& keys, const std::string& templateKeys = "Unit=300\r\n")
    {
        // The head carries Unit=300 unless the caller passes other template keys, as
        // DataBarGeometry does.
        Open(TemplateHead(templateKeys + "2DBarcodeNum=1\r\n") + "[2DBarcode1]\r\n" + keys + "\r\n");
        // Set to 7 so that the check below shows Convert itself selects the section.
        reader->Set2DBarcodeNumber(7);
        // Object index 0 selects [2DBarcode1]: the index is zero-based, and the reader's number
        // becomes index + 1.
        CCnvTlq2dBc().Convert(*reader, *file, 0);
        EXPECT_EQ(reader->Get2DBarcodeNumber(), 1);
        return ContentWords();
    }
    // The data words of a record: between the block's fixed words and its end (protocol 12).
    Words Data12(const std::string& data)
    {
        const Words words = Convert("Protocol=12\r\nData=" + data);
        // Twelve words is the record with no data.
        EXPECT_GE(words.size(), 12u) << data;
        if (words.size() < 12)
            return {};
        // The length counts everything but start, length and end.
        EXPECT_EQ(words[1], words.size() - 3) << data;
        // Data begins at index 11, after 2 + 9 words.
        return Words(words.begin() + 11, words.end() - 1);
    }
};
}  // namespace

TEST_F(TwoDRecords, ProtocolsAndTheirFrames)
{
    // Protocol 255 marks a refused object, whose start code is 0. DataBar's notCounted is 5
    // because two of its 14 block words are left out of the length.
    struct Case {
        const char* keys;
        uint8_t protocol;
        uint16_t start;
        size_t notCounted;  // words the length word leaves out: start, length, end, and DataBar's two
    } cases[] = {
        {"Protocol=10", 10, 0xF732, 3},        {"Protocol=11", 11, 0xF730, 3},
        {"Protocol=12", 12, 0xF734, 3},        {"Protocol=15", 15, 0xF738, 3},
        {"Protocol=17", 17, 0xF73A, 3},        {"Protocol=16\r\nModel=0", 16, 0xF73C, 5},
        {"Protocol=16\r\nModel=13", 16, 0xF73C, 5}, {"Protocol=16", 16, 0xF73C, 5},
        {"Protocol=13", 255, 0, 0},            {"Protocol=16\r\nModel=14", 255, 0, 0},
        {"Protocol=16\r\nModel=-1", 255, 0, 0}, {"Protocol=0", 255, 0, 0},
        {"Protocol=99", 255, 0, 0},            {"Protocol=65546", 255, 0, 0},
        {"Protocol=A", 255, 0, 0},             {"Model=1", 255, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Only [2DBarcode2] exists. ReadProtocol with index 1 must read it and leave the reader's
        // number at 2.
        Open(TemplateHead("2DBarcodeNum=2\r\n") + "[2DBarcode2]\r\n" + c.keys + "\r\n");
        // Protocol=16 with no Model passes. Protocol=65546 is refused although its low 16 bits are
        // 10, and "A" and 0 are refused as well.
        EXPECT_EQ(CCnvTlq2dBc().ReadProtocol(*reader, 1), c.protocol);
        EXPECT_EQ(reader->Get2DBarcodeNumber(), 2);
        EXPECT_EQ(CCnvTlq2dBc::GetStartCode(c.protocol), c.start);
        // The end word is the start word plus one; a refused protocol gets 0 for both.
        EXPECT_EQ(CCnvTlq2dBc::GetEndCode(c.protocol), c.start ? c.start + 1 : 0);

        // Cleared before each conversion, so any 1 seen below comes from this case.
        ObjectFailedFlag = 0;
        // Data with an escape and a numbering field, so that the length word counts them too.
        const Words words = Convert(std::string(c.keys) + "\r\nData=a\\\\b{{Num,0,1,42,0}}");
        if (c.protocol == 255) {
            // A refused object writes nothing and sets ObjectFailedFlag.
            EXPECT_TRUE(words.empty());
            EXPECT_EQ(ObjectFailedFlag, 1);
        } else {
            ASSERT_GE(words.size(), c.notCounted);
            EXPECT_EQ(words.front(), c.start);
            EXPECT_EQ(words.back(), c.start + 1);
            EXPECT_EQ(words[1], words.size() - c.notCounted);
            EXPECT_EQ(ObjectFailedFlag, 0);
        }
        // In process, a refused object leaves LastErrorCode at 0; only the flag records it.
        EXPECT_EQ(LastErrorCode, 0);
    }
    // Codes with no record map to 0 for both start and end.
    EXPECT_EQ(CCnvTlq2dBc::GetStartCode(14), 0);
    EXPECT_EQ(CCnvTlq2dBc::GetEndCode(255), 0);
}

TEST_F(TwoDRecords, WholeRecordOfEachProtocol)
{
    // Row=70000 keeps its low 16 bits, 70000 − 65536 = 4464. ECC 3 is written as 2, 0. Protocol 17
    // with empty data still writes the message identifier's closing 0 and joint words 1, 1, giving
    // length 6 + 1.
    struct Case {
        const char* keys;
        Words words;
    } cases[] = {
        {"Protocol=10\r\nSize=12\r\nModel=1\r\nECC=3\r\nColumn=5\r\nRow=70000\r\nData=AB",
         JoinWords({{0xF732, 12, 5, 1, 0, 0, 2, 0, 5, 4464, 50, 0}, BarcodeBytes("AB"), {0xF733}})},
        {"Protocol=11\r\nSize=20\r\nModel=1\r\nECC=3\r\nData=Q1",
         JoinWords({{0xF730, 11, 8, 2, 0, 0, 0, 0, 4, 0}, BarcodeBytes("Q1"), kBackslash, {0xF731}})},
        {"Protocol=11\r\nData=", JoinWords({{0xF730, 9, 3, 1, 0, 0, 0, 0, 1, 0}, kBackslash, {0xF731}})},
        {"Protocol=12\r\nSize=24\r\nModel=5\r\nData=x",
         JoinWords({{0xF734, 10, 10, 1, 0, 0, 0, 0, 0, 0, 0}, BarcodeBytes("x"), {0xF735}})},
        {"Protocol=15\r\nModel=3\r\nData=A,B", JoinWords({{0xF738, 7, 1, 0, 0x5C}, BarcodeBytes("A\\,B"), {0xF739}})},
        {"Protocol=16\r\nModel=4\r\nWidth=12\r\n2DAspect=3\r\nExpColumn=6\r\nRect=0,0,100,300\r\nData=01",
         JoinWords({{0xF73C, 14, 4, 12, 20, 0, 28, 0, 1, 12, 6, 0, 0, 0, 44, 1}, BarcodeBytes("01"), {0xF73D}})},
        {"Protocol=17\r\nSize=16\r\nModel=0\r\nECC=23\r\nSymbolSize=4\r\nJointNum=3\r\nMessageID=M\\\\\r\nData=Z",
         JoinWords({{0xF73A, 10, 6, 0, 23, 4, 2, 3}, BarcodeBytes("M"), {0x195C, 0}, BarcodeBytes("Z"), {0xF73B}})},
        {"Protocol=17\r\nData=", {0xF73A, 7, 3, 0, 0, 0, 1, 1, 0, 0xF73B}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Convert(c.keys), c.words);
        EXPECT_EQ(ObjectFailedFlag, 0);
    }
    // No case left an entry in boxes.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TwoDRecords, ModelCodes)
{
    // Protocol 10, and 17 with it, keeps 0 and 1 and maps the rest to 2. Protocol 11 writes model
    // + 1 capped at 3, so −1, arriving as 65535, wraps to 0. Protocol 12 writes 0 for 0 and 1
    // otherwise. Protocol 15 maps 2 to 0, 3 to 1 and the rest to 2.
    struct Case {
        int32_t model;
        uint16_t p10, p11, p12, p15;
    } cases[] = {
        {0, 0, 1, 0, 2},     {1, 1, 2, 1, 2},      {2, 2, 3, 1, 0},     {3, 2, 3, 1, 1},
        {4, 2, 3, 1, 2},     {-1, 2, 0, 1, 2},     {65536, 0, 1, 0, 2}, {65538, 2, 3, 1, 0},
        {-65534, 2, 3, 1, 0}, {1000, 2, 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Values arrive as 16 bits: 65536 acts as 0, while 65538 and −65534 act as 2.
        const auto m = static_cast<uint16_t>(c.model);
        EXPECT_EQ(CCnvTlq2dBc::ModelCode(10, m), c.p10);
        EXPECT_EQ(CCnvTlq2dBc::ModelCode(17, m), c.p10);
        EXPECT_EQ(CCnvTlq2dBc::ModelCode(11, m), c.p11);
        EXPECT_EQ(CCnvTlq2dBc::ModelCode(12, m), c.p12);
        EXPECT_EQ(CCnvTlq2dBc::ModelCode(15, m), c.p15);
        // The read takes the object's own protocol.
        Open(TemplateHead("2DBarcodeNum=1\r\n") + "[2DBarcode1]\r\nProtocol=11\r\nModel=" + std::to_string(c.model) + "\r\n");
        // ReadModel applies protocol 11's map, taken from the object's own Protocol key.
        EXPECT_EQ(CCnvTlq2dBc().ReadModel(*reader, 0), c.p11);
    }
}

TEST_F(TwoDRecords, SizeCodesOfBothResolutionGroups)
{
    struct Case {
        int32_t size;
        uint16_t p10at300, p10at203, at300, at203;
    } cases[] = {
        {6, 2, 2, 3, 3},  {8, 3, 2, 3, 2},    {12, 5, 3, 5, 3},     {16, 6, 4, 6, 4},
        {20, 3, 3, 8, 5}, {24, 3, 3, 10, 7},  {0, 3, 3, 3, 3},      {7, 3, 3, 3, 3},
        {-12, 3, 3, 3, 3}, {65548, 5, 3, 5, 3}, {65536 + 24, 3, 3, 10, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // −12 arrives as 65524 and falls to code 3. 65548 acts as 12 and 65560 as 24.
        const auto size = static_cast<uint16_t>(c.size);
        EXPECT_EQ(CCnvTlq2dBc::SizeCode10(size, 300), c.p10at300);
        EXPECT_EQ(CCnvTlq2dBc::SizeCode10(size, 203), c.p10at203);
        EXPECT_EQ(CCnvTlq2dBc::SizeCode(size, 300), c.at300);
        EXPECT_EQ(CCnvTlq2dBc::SizeCode(size, 203), c.at203);
        // This build is of the 300-dpi group; the size code is the block's first word.
        const std::string sizeKey = "\r\nSize=" + std::to_string(c.size) + "\r\nData=1";
        // This build uses the 300 column, read as the first block word.
        EXPECT_EQ(Convert("Protocol=10" + sizeKey).at(2), c.p10at300);
        for (const char* protocol : {"11", "12", "17"})
            EXPECT_EQ(Convert(std::string("Protocol=") + protocol + sizeKey).at(2), c.at300) << protocol;
    }
}

TEST_F(TwoDRecords, ErrorCorrectionSymbolSizeAndJointWords)
{
    // In the table, protocol 10 writes 1, 3, 4, 7 and 9 one lower and keeps 0 and 10 upward.
    // Protocol 11 gives 1 for 0, 2 for 1, 4 for 3 and 2 otherwise. Protocol 17 keeps 0 to 99 and
    // gives 0 beyond.
    struct Ecc {
        int32_t ecc;
        uint16_t p10, p11, p17;
    } eccs[] = {
        {0, 0, 1, 0},   {1, 0, 2, 1},    {3, 2, 4, 3},        {4, 3, 2, 4},       {7, 6, 2, 7},
        {9, 8, 2, 9},   {10, 10, 2, 10}, {12, 12, 2, 12},     {99, 99, 2, 99},    {100, 100, 2, 0},
        {-1, 65535, 2, 0}, {65536, 0, 1, 0}, {65537, 0, 2, 1},
    };
    for (const Ecc& e : eccs) {
        SCOPED_TRACE(e.ecc);
        const auto ecc = static_cast<uint16_t>(e.ecc);
        EXPECT_EQ(CCnvTlq2dBc::EccCode10(ecc), e.p10);
        EXPECT_EQ(CCnvTlq2dBc::EccCode11(ecc), e.p11);
        EXPECT_EQ(CCnvTlq2dBc::EccCode17(ecc), e.p17);
        const std::string eccKey = "\r\nECC=" + std::to_string(e.ecc) + "\r\nData=1";
        const Words p10 = Convert("Protocol=10" + eccKey);
        // Protocol 10's ECC is two words, low then high. −1 arrives as 65535, so the high word is
        // 0.
        EXPECT_EQ(p10.at(6) | uint32_t{p10.at(7)} << 16, e.p10);  // a 32-bit word
        EXPECT_EQ(Convert("Protocol=11" + eccKey).at(8), e.p11);
        EXPECT_EQ(Convert("Protocol=17" + eccKey).at(4), e.p17);
    }

    struct Symbol {
        const char* model;
        // Model code 0 accepts symbol sizes 4 to 32 and model code 1 accepts 1 to 4; anything
        // else, and every size under model code 2, gives 0. Model 7 maps to code 2, and −65536
        // arrives as 0.
        int32_t symbolSize;
        uint16_t code;
    } symbols[] = {
        {"0", 4, 4},  {"0", 32, 32}, {"0", 3, 0},  {"0", 33, 0},  {"1", 1, 1},     {"1", 4, 4},
        {"1", 5, 0},  {"1", 0, 0},   {"2", 4, 0},  {"2", 1, 0},   {"7", 4, 0},     {"0", 65540, 4},
        {"-65536", 8, 8},
    };
    for (const Symbol& s : symbols) {
        SCOPED_TRACE(std::string("model ") + s.model + " symbol size " + std::to_string(s.symbolSize));
        const Words words = Convert(std::string("Protocol=17\r\nModel=") + s.model +
                                    "\r\nSymbolSize=" + std::to_string(s.symbolSize) + "\r\nData=1");
        EXPECT_EQ(words.at(5), s.code);
        // The function takes the model code from record word 3, not the raw Model key.
        EXPECT_EQ(CCnvTlq2dBc::SymbolSizeCode17(static_cast<uint16_t>(s.symbolSize), words.at(3)), s.code);
    }

    struct Joint {
        int32_t joint;
        // 0 gives 1, 1; 1 gives 0, 0; any other value gives 2 and the value itself. 65537 acts as
        // 1.
        uint16_t first, second;
    } joints[] = {{0, 1, 1}, {1, 0, 0}, {2, 2, 2}, {3, 2, 3}, {26, 2, 26}, {-1, 2, 65535}, {65537, 0, 0}};
    for (const Joint& j : joints) {
        SCOPED_TRACE(j.joint);
        const Words words = Convert("Protocol=17\r\nJointNum=" + std::to_string(j.joint) + "\r\nData=1");
        EXPECT_EQ(words.at(6), j.first);
        EXPECT_EQ(words.at(7), j.second);
    }
}

TEST_F(TwoDRecords, DataWordsAndTheLengthWord)
{
    // Escapes, numbering fields and plain characters, as the one-dimensional records write them.
    EXPECT_EQ(Data12("\\\\"), Words{0x195C});
    EXPECT_EQ(Data12("1\\A2"), JoinWords({BarcodeBytes("1"), {0x000A}, BarcodeBytes("2")}));
    EXPECT_EQ(Data12("{{Num,0,1,05,0}}x"), JoinWords({kFieldStart, BarcodeBytes("05"), {kFieldEnd}, BarcodeBytes("x")}));
    EXPECT_EQ(Data12("a{{Num,0,1,,0}}"), JoinWords({BarcodeBytes("a"), kFieldStart, {kFieldEnd}}));
    // The quoted text comes out as {{'x'}} with no numbering field.
    EXPECT_EQ(Data12("'{{'x'}}'"), BarcodeBytes("{{'x'}}"));
    // An unclosed field still writes both markers, with no digits between them.
    EXPECT_EQ(Data12("{{Num,1,2"), JoinWords({kFieldStart, {kFieldEnd}}));
    // Odd escapes: a lone backslash escapes the end of the text, and an escaped comma is one word
    // where the character count would take two. The length word keeps the record framed.
    EXPECT_EQ(Data12("A\\"), JoinWords({BarcodeBytes("A"), BarcodeUnit(L'\x5C00')}));
    // Seven backslashes are three escaped pairs plus a lone one at the end.
    EXPECT_EQ(Data12(std::string(7, '\\')), JoinWords({{0x195C, 0x195C, 0x195C}, BarcodeUnit(L'\x5C00')}));

    // Protocol 15 puts a backslash before each comma of its own, but not before an escaped one.
    EXPECT_EQ(Convert("Protocol=15\r\nData=,\\,"), JoinWords({{0xF738, 6, 2, 0, 0x5C}, BarcodeBytes("\\,"), {0x192C, 0xF739}}));

    // The message identifier takes escapes but no numbering field.
    EXPECT_EQ(Convert("Protocol=17\r\nMessageID={{Num,0,1,5,0}}\\1\r\nData={{Num,0,1,5,0}}"),
              JoinWords({{0xF73A, 7 + 16 + 8, 3, 0, 0, 0, 1, 1},
                         BarcodeBytes("{{Num,0,1,5,0}}"),
                         {0x0001, 0},
                         kFieldStart,
                         BarcodeBytes("5"),
                         {kFieldEnd, 0xF73B}}));

    // The data text at the reader's limit.
    const Words full = Convert("Protocol=10\r\nData=" + std::string(1000, '9'));
    // Start, length, 10 fixed words, 1000 data words and the end word.
    ASSERT_EQ(full.size(), 1000u + 13);
    // 1000 data words plus 10 fixed words.
    EXPECT_EQ(full[1], 1010);
}

TEST_F(TwoDRecords, DataBarModels)
{
    // The code is model + 8 for 0 to 13, and stacked is 1 only for 12 and 13. Rows per type are
    // 33, 13, 5 and 7, 33, 10 and 34; an invalid model has type 0, code 0 and rows 3, 3.
    struct Case {
        int32_t model;
        uint16_t type, code, stacked, row1, row2;  // rows in modules
    } cases[] = {
        {0, 1, 8, 0, 33, 33},   {1, 1, 9, 0, 33, 33},   {2, 2, 10, 0, 13, 13},  {3, 2, 11, 0, 13, 13},
        {4, 3, 12, 0, 5, 7},    {5, 3, 13, 0, 5, 7},    {6, 4, 14, 0, 33, 33},  {7, 4, 15, 0, 33, 33},
        {8, 5, 16, 0, 10, 10},  {9, 5, 17, 0, 10, 10},  {10, 6, 18, 0, 34, 34}, {11, 6, 19, 0, 34, 34},
        {12, 6, 20, 1, 34, 34}, {13, 6, 21, 1, 34, 34}, {14, 0, 0, 0, 3, 3},    {-1, 0, 0, 0, 3, 3},
        {65536, 0, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const DataBarModel model = DataBarModelOf(c.model);
        EXPECT_EQ(model.type, c.type);
        EXPECT_EQ(model.code, c.code);
        EXPECT_EQ(model.stacked, c.stacked);
        EXPECT_EQ(DataBarRowModules(c.type, 1), c.row1);
        EXPECT_EQ(DataBarRowModules(c.type, 2), c.row2);

        // Only [2DBarcode3] exists. These reads take the reader's current number, set next, rather
        // than an index.
        Open(TemplateHead("2DBarcodeNum=3\r\n") + "[2DBarcode3]\r\nModel=" + std::to_string(c.model) + "\r\n");
        reader->Set2DBarcodeNumber(3);
        EXPECT_EQ(ReadDataBarType(*reader), c.type);
        EXPECT_EQ(ReadDataBarModelCode(*reader), c.code);
        EXPECT_EQ(ReadDataBarStacked(*reader), c.stacked);
        // Valid exactly when the type is nonzero.
        EXPECT_EQ(IsDataBarModelValid(*reader), c.type != 0);
        if (c.type == 0)
            continue;
        // Module width 3 (Width missing): the rows in dots, and the codes in the block.
        const Words words = Convert("Protocol=16\r\nModel=" + std::to_string(c.model) + "\r\nData=1");
        // Start, length, 14 block words, one data word and the end word.
        ASSERT_EQ(words.size(), 18u);
        EXPECT_EQ(words[2], 3);
        // For model 4, type 3: 15, 0, 21, 0.
        EXPECT_EQ(Words(words.begin() + 4, words.begin() + 8), (Words{static_cast<uint16_t>(3 * c.row1), 0,
                                                                      static_cast<uint16_t>(3 * c.row2), 0}));
        EXPECT_EQ(words[9], c.code);
        EXPECT_EQ(words[12], c.stacked);
    }
}

TEST_F(TwoDRecords, DataBarGeometry)
{
    // Module widths of both groups, through the one-dimensional width map.
    struct Width {
        int32_t width;
        uint16_t at300;
    } widths[] = {{6, 2}, {12, 4}, {16, 6}, {0, 3}, {8, 3}, {-12, 3}};
    for (const Width& w : widths) {
        SCOPED_TRACE(w.width);
        Open(TemplateHead("2DBarcodeNum=1\r\n") + "[2DBarcode1]\r\nWidth=" + std::to_string(w.width) + "\r\n");
        reader->Set2DBarcodeNumber(1);
        EXPECT_EQ(ReadDataBarModuleWidth(*reader), w.at300);
    }

    // The last two block words hold the height, low byte first: Rotate=270 across Rect=0,0,2000,20
    // measures 2000 = 0x7D0, written 0xD0, 7. A bottom above the top, no Rect, or Unit=0 each give
    // 0, 0. For ExpColumn, 0 gives 4, values above 20 give 20, and 65541 acts as 5.
    struct Case {
        const char* keys;
        const char* unit;
        Words block;  // the 14 words after the length word
    } cases[] = {
        {"Model=13\r\nWidth=16\r\n2DAspect=2\r\nRect=0,0,10,300", "300",
         {6, 12, 204, 0, 204, 0, 1, 21, 4, 0, 1, 0, 44, 1}},
        {"Model=4\r\nWidth=12\r\nRect=0,100,10,50", "300", {4, 0, 20, 0, 28, 0, 1, 12, 4, 0, 0, 0, 0, 0}},
        {"Model=10\r\nExpColumn=0", "300", {3, 0, 102, 0, 102, 0, 1, 18, 4, 0, 0, 0, 0, 0}},
        {"Model=10\r\nExpColumn=30", "300", {3, 0, 102, 0, 102, 0, 1, 18, 20, 0, 0, 0, 0, 0}},
        {"Model=10\r\nExpColumn=20", "300", {3, 0, 102, 0, 102, 0, 1, 18, 20, 0, 0, 0, 0, 0}},
        {"Model=10\r\nExpColumn=-1", "300", {3, 0, 102, 0, 102, 0, 1, 18, 20, 0, 0, 0, 0, 0}},
        {"Model=10\r\nExpColumn=65541", "300", {3, 0, 102, 0, 102, 0, 1, 18, 5, 0, 0, 0, 0, 0}},
        {"Model=0\r\n2DAspect=-1", "300", {3, 65533, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 0, 0}},
        // Across for 90 and 270: the width of the rectangle; units of 600 per inch halve it.
        {"Model=0\r\nRotate=90\r\nRect=100,0,700,20", "600", {3, 0, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 44, 1}},
        {"Model=0\r\nRotate=270\r\nRect=0,0,2000,20", "300", {3, 0, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 0xD0, 7}},
        {"Model=0\r\nRotate=180\r\nRect=0,0,2000,20", "300", {3, 0, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 20, 0}},
        {"Model=0\r\nRect=0,0,10,300", "0", {3, 0, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 0, 0}},
        {"Model=0\r\nRect=5000,5000,6000,6000", "300", {3, 0, 99, 0, 99, 0, 1, 8, 4, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // The case's unit replaces the default Unit=300 in the template head.
        const Words words = Convert(std::string("Protocol=16\r\n") + c.keys + "\r\nData=1",
                                    std::string("Unit=") + c.unit + "\r\n");
        // 2 + 14 block words + one data word + the end word.
        ASSERT_EQ(words.size(), 18u);
        EXPECT_EQ(Words(words.begin() + 2, words.begin() + 16), c.block);
    }
}

TEST_F(TwoDRecords, DataBarSeparators)
{
    // The words a "\d\a" separator becomes, in either letter case.
    const Words bar = BarcodeBytes("|");
    struct Case {
        const char* data;
        Words words;
    } cases[] = {
        {"1\\d\\a2", JoinWords({BarcodeBytes("1"), bar, BarcodeBytes("2")})},
        {"\\D\\A", bar},
        {"\\d\\A\\D\\a", JoinWords({bar, bar})},
        {"\\d\\b", {0x0084, 0x0081}},
        // The first backslash escapes the second, so no separator starts there.
        {"\\\\d\\a", JoinWords({{0x195C}, BarcodeBytes("d"), {0x0086}})},
        {"x\\d\\", JoinWords({BarcodeBytes("x"), {0x0084}, BarcodeUnit(L'\x5C00')})},
        // The numbering field stays around its own characters.
        {"\\d\\a{{Num,0,1,7,0}}x", JoinWords({bar, kFieldStart, BarcodeBytes("7"), {kFieldEnd}, BarcodeBytes("x")})},
        {"{{Num,0,1,7\\d\\a,0}}x", JoinWords({kFieldStart, BarcodeBytes("7"), bar, {kFieldEnd}, BarcodeBytes("x")})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const Words words = Convert(std::string("Protocol=16\r\nData=") + c.data);
        // 16 words before the data plus the end word.
        ASSERT_GE(words.size(), 17u);
        EXPECT_EQ(Words(words.begin() + 16, words.end() - 1), c.words);
        // DataBar's length is its data words plus 12.
        EXPECT_EQ(words[1], 12 + c.words.size());
    }
}

TEST_F(TwoDRecords, ReadsAndHooksTakeTheObjectNumber)
{
    // Only [2DBarcode3] exists, holding protocol 12 data and a message identifier.
    Open(TemplateHead("2DBarcodeNum=3\r\n") + "[2DBarcode3]\r\nProtocol=12\r\nData=xyz\r\nMessageID=m\r\n");
    CCnvTlq2dBc symbol;
    using Read = uint16_t (CCnvTlq2dBc::*)(CTlqFile&, int32_t);
    // Every read gets index 2 and must select section 3 itself, whatever number was set before.
    for (Read read : {&CCnvTlq2dBc::ReadModel, &CCnvTlq2dBc::ReadSize10, &CCnvTlq2dBc::ReadSize,
                      &CCnvTlq2dBc::ReadEcc10, &CCnvTlq2dBc::ReadEcc11, &CCnvTlq2dBc::ReadEcc17,
                      &CCnvTlq2dBc::ReadColumn, &CCnvTlq2dBc::ReadRow, &CCnvTlq2dBc::ReadSymbolSize,
                      &CCnvTlq2dBc::ReadJointNum}) {
        // Reset before each read so a read that skipped the selection would leave 1.
        reader->Set2DBarcodeNumber(1);
        (symbol.*read)(*reader, 2);
        EXPECT_EQ(reader->Get2DBarcodeNumber(), 3);
    }
    reader->Set2DBarcodeNumber(1);
    EXPECT_EQ(symbol.ReadMessageID(*reader, 2), L"m");
    EXPECT_EQ(reader->Get2DBarcodeNumber(), 3);
    reader->Set2DBarcodeNumber(1);
    // The hook reads the data through the same object-number selection.
    EXPECT_EQ(TlqObjectHooks().Read2DBarcodeData(*reader, 2), L"xyz");
    EXPECT_EQ(reader->Get2DBarcodeNumber(), 3);

    // The hook writes the same record as a direct conversion: protocol 12 with default words and
    // length 3 + 9.
    TlqObjectHooks().Write2DBarcode(*reader, *file, 2);
    EXPECT_EQ(ContentWords(), JoinWords({{0xF734, 12, 3, 0, 0, 0, 0, 0, 0, 0, 0}, BarcodeBytes("xyz"), {0xF735}}));
    EXPECT_EQ(ObjectFailedFlag, 0);
}
