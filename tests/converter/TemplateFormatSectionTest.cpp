// The format section: its header, one record per object with position, name, database column,
// anchor, image data offset, order rank and field flag; the order and image tables.
#include "TemplateTestSupport.h"

#include "CnvTlq.h"
#include "CnvTlqFmt.h"
#include "CnvTlqSplFmt.h"

namespace {
struct RecordView {
    Words words;
    Words Position() const { return Words(words.begin(), words.begin() + 4); }
    Words Name() const { return Words(words.begin() + 4, words.begin() + 24); }
    uint16_t Column() const { return words[24]; }
    uint16_t Anchor() const { return words[25]; }
    uint32_t ImageOffset() const { return words[26] | uint32_t{words[27]} << 16; }
    uint16_t Rank() const { return words[28]; }
    uint16_t Flag() const { return words[29]; }
    Words Tail() const { return Words(words.begin() + 30, words.end()); }
};

class FormatSection : public TemplateTest {
protected:
    // The section of a template, written at the start of the file; the print area computed as the
    // driver computes it; the record count as the text buffer left it (all objects by default).
    Words Section(const std::string& text, int32_t recordCount = -1)
    {
        Open(text);
        LastErrorCode = 0;
        CCnvTlq::ComputePrintArea(*reader, CPaperTbl(CTlqFile::ReadTemplateInt(L"PaperID")));
        file->SetRecordCount(recordCount >= 0 ? recordCount : CCnvTlqFmt::CountRecords(*reader));
        CCnvTlqFmt(*reader, *file);
        return ContentWords();
    }
    static RecordView Record(const Words& section, size_t i)
    {
        const size_t at = 6 + 36 * i;
        return {Words(section.begin() + static_cast<ptrdiff_t>(at), section.begin() + static_cast<ptrdiff_t>(at + 36))};
    }
    static size_t RecordCount(const Words& section) { return (section.size() - 6) / 36; }
};

Words NameWords(const std::string& name)
{
    Words words = Ascii(name);
    words.resize(20, 0x20);
    return words;
}

const std::string kHead = TemplateHead("Unit=300\r\nPaperID=4\r\nSize=1200,600\r\n");
}  // namespace

TEST_F(FormatSection, HeaderWithoutObjects)
{
    InstallPapers({{4, 560, 40, 36, 48}});
    // Label length 600 - 36 - 48; N = 0; BottomToTop's low 16 bits.
    EXPECT_EQ(Section(kHead + "BottomToTop=65537\r\n"), (Words{4, 516, 0, 0, 0, 1}));
    EXPECT_EQ(Section(TemplateHead("PaperID=70004\r\nBottomToTop=-1\r\n")), (Words{70004 & 0xFFFF, 0, 0, 0, 0, 0xFFFF}));
}

TEST_F(FormatSection, TextRecordPositionNameAndAnchor)
{
    InstallPapers({{4, 560, 40, 36, 48}});
    const Words section = Section(kHead + "TextNum=1\r\n[Text1]\r\nRect=100,700,500,800\r\nObjectName=Price\r\n"
                                          "Alignment=2\r\nVerticalAlignment=1\r\nText=x\r\n");
    ASSERT_EQ(RecordCount(section), 1u);
    const RecordView r = Record(section, 0);
    // Print area 100, 640, 500, 1200: left less margin A, height, gap to the area's bottom, width.
    EXPECT_EQ(r.Position(), (Words{64, 100, 400, 400}));
    EXPECT_EQ(r.Name(), NameWords("Price"));
    EXPECT_EQ(r.Column(), 0xFFFF);
    EXPECT_EQ(r.Anchor(), 0x0500);
    EXPECT_EQ(r.ImageOffset(), 0u);
    EXPECT_EQ(r.Rank(), 1);
    EXPECT_EQ(r.Flag(), 0);
    EXPECT_EQ(r.Tail(), Words(6, 0));
}

TEST_F(FormatSection, PositionsInDotsAndClipping)
{
    InstallPapers({{4, 560, 40, 36, 48}});
    // Outside the print area: nothing but the gap, which is the area's bottom in dots.
    EXPECT_EQ(Record(Section(kHead + "TextNum=1\r\n[Text1]\r\nRect=100,50,700,150\r\n"), 0).Position(),
              (Words{0, 0, 1200, 0}));
    // Clipped to the area 101, 1280, 1104, 2400 (units): 600 units per inch make half as many
    // dots, each edge rounded on its own (50.5 and 650.5 round up).
    EXPECT_EQ(Record(Section(TemplateHead("Unit=600\r\nPaperID=4\r\nSize=2400,1200\r\nTextNum=1\r\n") +
                             "[Text1]\r\nRect=101,1000,3001,1301\r\n"),
                     0)
                  .Position(),
              (Words{51 - 36, 651 - 640, 1200 - 651, 552 - 51}));
    // Bottom to top takes margin B off; a left edge below the margin gives 0.
    EXPECT_EQ(Record(Section(kHead + "BottomToTop=1\r\nTextNum=1\r\n[Text1]\r\nRect=100,10,400,60\r\n"), 0).Position(),
              (Words{100 - 48, 50, 560 - 60, 300}));
    EXPECT_EQ(Record(Section(kHead + "BottomToTop=1\r\nTextNum=1\r\n[Text1]\r\nRect=30,10,400,60\r\n"), 0).Position()[0],
              0);
    // No paper row: a band of 0, so every object is outside; Unit 0: MulDiv gives -1 for everything.
    EXPECT_EQ(Record(Section(TemplateHead("Unit=300\r\nPaperID=9\r\nSize=1200,600\r\nTextNum=1\r\n") +
                             "[Text1]\r\nRect=100,600,200,700\r\n"),
                     0)
                  .Position(),
              (Words{0, 0, 1240, 0}));
    EXPECT_EQ(Record(Section(TemplateHead("Unit=0\r\nPaperID=4\r\nSize=1200,600\r\nTextNum=1\r\n") +
                             "[Text1]\r\nRect=100,600,200,700\r\n"),
                     0)
                  .Position(),
              (Words{0xFFFF - 36, 0, 0, 0}));
}

TEST_F(FormatSection, AnchorCodes)
{
    struct Case {
        const char* alignment;
        const char* vertical;
        uint16_t code;
    } cases[] = {{"1", "0", 2}, {"1", "1", 9}, {"1", "2", 7}, {"2", "0", 3}, {"2", "1", 5},
                 {"2", "7", 8}, {"0", "0", 1}, {"3", "1", 4}, {"x", "-1", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alignment) + "/" + c.vertical);
        const Words section = Section(kHead + "TextNum=1\r\n[Text1]\r\nAlignment=" + c.alignment +
                                      "\r\nVerticalAlignment=" + c.vertical + "\r\n");
        EXPECT_EQ(Record(section, 0).Anchor(), c.code << 8);
    }
    const Words section = Section(kHead + "BarcodeNum=1\r\n2DBarcodeNum=1\r\nImageNum=1\r\n"
                                          "[Barcode1]\r\nAnchor=3\r\n[2DBarcode1]\r\nAnchor=260\r\n[Image1]\r\nAnchor=-1\r\n");
    // The image record comes first.
    EXPECT_EQ(Record(section, 0).Anchor(), 0xFF00);
    EXPECT_EQ(Record(section, 1).Anchor(), 0x0300);
    EXPECT_EQ(Record(section, 2).Anchor(), 0x0400);
}

TEST_F(FormatSection, Names)
{
    struct Case {
        std::string name;
        Words words;
    } cases[] = {
        {"", JoinWords({{0}, Words(19, 0x20)})},
        {"Twenty characters!!!", Ascii("Twenty characters!!!")},
        {"Twenty-one characters", Ascii("Twenty-one character")},
        {"caf\xE9", NameWords("caf\xE9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Record(Section(kHead + "TextNum=1\r\n[Text1]\r\nObjectName=" + c.name + "\r\n"), 0).Name(), c.words);
    }
    // In Shift_JIS mode a character whose two bytes would pass the 20th word ends the name.
    CharacterMode = 1;
    Close();
    const std::wstring unicode = folder / L"names.tlq";
    WriteUtf16(unicode, L"[Template]\r\nPrinterID=5787\r\nTextNum=1\r\n[Text1]\r\nObjectName=" +
                            std::wstring(19, L'a') + L"\u3042b\r\n");
    CMakeUniFile unicodeView(unicode);
    CTlqFile unicodeReader(unicodeView.GetViewPath(), unicode);
    uint16_t words[20];
    CCnvTlqSplFmt::NameWords(CCnvTlqSplFmt::ReadObjectName(unicodeReader, 0), words);
    EXPECT_EQ(Words(words, words + 20), JoinWords({Words(19, 'a'), {0x20}}));
    CCnvTlqSplFmt::NameWords(L"\u3042\u3044", words);
    EXPECT_EQ(Words(words, words + 5), (Words{0x82, 0xA0, 0x82, 0xA2, 0x20}));
}

TEST_F(FormatSection, SortKeysOfNames)
{
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"T12"), 12);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"T12345"), 2345);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"007"), 7);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"9999"), 9999);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"x"), 0xFFFF);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"12a"), 0xFFFF);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L""), 0xFFFF);
    // Judged by the first 19 characters: the 19th is 5, the 18th a letter.
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"abcdefghijklmnopq5" L"x"), 0xFFFF);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"abcdefghijklmnopqr5" L"678"), 5);
    EXPECT_EQ(CCnvTlqFmt::KeyOfName(L"\uFF11"), 0xFFFF);  // full-width digits are not decimal digits here
}

TEST_F(FormatSection, OrderRanks)
{
    // T3, T1, T2 rank 3, 1, 2; equal keys rank by index; names without a number come last.
    const Words section = Section(kHead + "TextNum=6\r\n[Text1]\r\nObjectName=T3\r\n[Text2]\r\nObjectName=T1\r\n"
                                          "[Text3]\r\nObjectName=none\r\n[Text4]\r\nObjectName=T2\r\n"
                                          "[Text5]\r\nObjectName=A7\r\n[Text6]\r\nObjectName=B7\r\n");
    const uint16_t ranks[] = {3, 1, 6, 2, 4, 5};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Record(section, i).Rank(), ranks[i]);
        EXPECT_EQ(CCnvTlqFmt::GetOrderEntry(static_cast<int32_t>(i)), ranks[i]);
    }
    EXPECT_EQ(CCnvTlqFmt::GetOrderEntry(255), 0);
    EXPECT_EQ(CCnvTlqFmt::GetOrderEntry(-1), 0);
    // Barcodes and two-dimensional barcodes take part; images have no name.
    const Words mixed = Section(kHead + "TextNum=1\r\nBarcodeNum=1\r\n2DBarcodeNum=1\r\nImageNum=1\r\n"
                                        "[Text1]\r\nObjectName=t9\r\n[Barcode1]\r\nObjectName=b1\r\n"
                                        "[2DBarcode1]\r\nObjectName=q5\r\n");
    // Records: image (index 3), text, barcode, 2D.
    EXPECT_EQ(Record(mixed, 0).Rank(), 4);
    EXPECT_EQ(Record(mixed, 0).Name(), JoinWords({{0}, Words(19, 0x20)}));
    EXPECT_EQ(Record(mixed, 1).Rank(), 3);
    EXPECT_EQ(Record(mixed, 2).Rank(), 1);
    EXPECT_EQ(Record(mixed, 3).Rank(), 2);
}

TEST_F(FormatSection, FieldFlags)
{
    RecordingHooks hooks;
    SetTlqObjectHooks(&hooks);
    const Words section = Section(kHead + "TextNum=2\r\nBarcodeNum=1\r\n2DBarcodeNum=1\r\nImageNum=1\r\n"
                                          "[Text1]\r\nText=No {{Num,0,1,1,0}}\r\n[Text2]\r\nText={{Date,%T}}\r\n"
                                          "[Barcode1]\r\nData={{Num,\r\n[2DBarcode1]\r\nData=plain\r\n");
    EXPECT_EQ(Record(section, 0).Flag(), 0);  // image
    EXPECT_EQ(Record(section, 1).Flag(), 1);
    EXPECT_EQ(Record(section, 2).Flag(), 0);
    EXPECT_EQ(Record(section, 3).Flag(), 1);
    EXPECT_EQ(Record(section, 4).Flag(), 0);
}

TEST_F(FormatSection, ImageRecordsAndTheImageFieldTable)
{
    const Words section = Section(kHead + "TextNum=1\r\nImageNum=2\r\n[Image1]\r\nAnchor=2\r\n[Image2]\r\nAnchor=5\r\n"
                                          "[Text1]\r\nObjectName=t\r\n");
    ASSERT_EQ(RecordCount(section), 3u);
    const RecordView first = Record(section, 0);
    EXPECT_EQ(first.Name(), JoinWords({{0}, Words(19, 0x20)}));
    EXPECT_EQ(first.Column(), 0xFFFF);
    EXPECT_EQ(first.Anchor(), 0x0200);
    EXPECT_EQ(first.Flag(), 0);
    EXPECT_EQ(Record(section, 1).Anchor(), 0x0500);
    // The table holds the file positions of the two offset fields; the text's record has none.
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(0), 12u + 52);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(1), 12u + 72 + 52);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(2), 0u);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(255), 0u);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(-1), 0u);
    // The next format section starts from an empty table.
    Section(kHead + "TextNum=1\r\n");
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(0), 0u);
}

TEST_F(FormatSection, RecordsWhenTheTextBufferLeftObjectsOut)
{
    // The count says 2: no image record, but every text, barcode and 2D barcode has its record.
    const Words section = Section(kHead + "TextNum=2\r\nBarcodeNum=1\r\nImageNum=1\r\n", 2);
    EXPECT_EQ(section[3], 2);
    EXPECT_EQ(RecordCount(section), 3u);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(0), 0u);
    EXPECT_EQ(LastErrorCode, 0);
}

TEST_F(FormatSection, TooManyRecords)
{
    // 256 records or more: last error 8, the section still written; objects past the 255th have no rank.
    Section(kHead + "TextNum=255\r\n");
    EXPECT_EQ(LastErrorCode, 0);
    const Words section = Section(kHead + "TextNum=300\r\n[Text300]\r\nObjectName=z1\r\n");
    EXPECT_EQ(LastErrorCode, 8);
    EXPECT_EQ(section[3], 300);
    ASSERT_EQ(RecordCount(section), 300u);
    EXPECT_EQ(Record(section, 0).Rank(), 1);
    EXPECT_EQ(Record(section, 254).Rank(), 255);
    EXPECT_EQ(Record(section, 255).Rank(), 0);
    EXPECT_EQ(Record(section, 299).Rank(), 0);
    EXPECT_EQ(Record(section, 299).Name(), NameWords("z1"));
    EXPECT_EQ(Record(section, 298).Name(), JoinWords({{0}, Words(19, 0x20)}));
    // A count of -1 objects: 65535 records, written quickly.
    const Words huge = Section(kHead + "ImageNum=-1\r\n");
    EXPECT_EQ(LastErrorCode, 8);
    EXPECT_EQ(RecordCount(huge), 65535u);
    EXPECT_EQ(CCnvTlqSplFmt::GetImageOffset(254), 12u + 254 * 72 + 52);
}

TEST_F(FormatSection, DatabaseColumns)
{
    WriteText(folder / L"items.csv", "Name,Price,price,Code\r\nApple,1,2,3\r\n");
    const std::string head = kHead + "DatabaseFile=items.csv\r\nTextNum=4\r\nBarcodeNum=1\r\n";
    const Words section = Section(head + "[Text1]\r\nFieldName=Price\r\n[Text2]\r\nFieldName=PRICE\r\n"
                                         "[Text3]\r\nFieldName=Code\r\n[Text4]\r\n[Barcode1]\r\nFieldName=Name\r\n");
    EXPECT_EQ(Record(section, 0).Column(), 1);
    EXPECT_EQ(Record(section, 1).Column(), 0xFFFF);  // letter case counts
    EXPECT_EQ(Record(section, 2).Column(), 3);
    EXPECT_EQ(Record(section, 3).Column(), 0xFFFF);  // no FieldName
    EXPECT_EQ(Record(section, 4).Column(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    // A path with a backslash is used as it stands; a UTF-16 database is read the same way.
    WriteUtf16(folder / L"wide.csv", L"A\tB,C\r\n");
    const Words wide = Section(kHead + "DatabaseFile=" + Narrow(folder.Path()) +
                               "\\wide.csv\r\nTextNum=2\r\n[Text1]\r\nFieldName=B\r\n[Text2]\r\nFieldName=C\r\n");
    EXPECT_EQ(Record(wide, 0).Column(), 1);
    EXPECT_EQ(Record(wide, 1).Column(), 2);

    // No database: the column is 0xFFFF for every object, last error 1, and the database is
    // looked for once for the whole section, not once per record.
    const Words missing = Section(kHead + "DatabaseFile=none.csv\r\nTextNum=3\r\n[Text1]\r\nFieldName=a\r\n"
                                          "[Text2]\r\nFieldName=b\r\n[Text3]\r\nFieldName=c\r\n");
    EXPECT_EQ(LastErrorCode, 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Record(missing, i).Column(), 0xFFFF);
    EXPECT_EQ(boxes.Boxes().size(), 2u);  // the file reader's and the database reader's
}

TEST_F(FormatSection, DatabaseIsReadOncePerSection)
{
    WriteText(folder / L"items.csv", "Name,Price\r\nApple,1\r\n");
    Open(kHead + "DatabaseFile=items.csv\r\nTextNum=3\r\n[Text1]\r\nFieldName=Price\r\n[Text2]\r\nFieldName=Name\r\n"
                 "[Text3]\r\nFieldName=Price\r\n");
    CTlqDatabaseColumns database;
    EXPECT_EQ(CCnvTlqSplFmt::FindFieldColumn(*reader, 0, database), 1);
    EXPECT_EQ(CCnvTlqSplFmt::FindFieldColumn(*reader, 1, database), 0);
    EXPECT_EQ(CCnvTlqSplFmt::FindFieldColumn(*reader, 2, database), 1);
    EXPECT_EQ(database.Loads(), 1);
    // Without the caller's copy the database is read for the record alone.
    EXPECT_EQ(CCnvTlqSplFmt::FindFieldColumn(*reader, *file, 1), 0);
}
