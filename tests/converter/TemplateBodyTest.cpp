// The body of a template transfer file: the section sizes, the sections in their order, the paper
// row and the template's time; and the same bytes whether the view is parsed once or read key by
// key through the profile functions.
#include "TemplateTestSupport.h"

#include "CnvTlq.h"
#include "CnvTlqTrailer.h"

namespace {
class TemplateBody : public TemplateTest {
protected:
    // The whole body of a template, converted in-process.
    Bytes Convert(const std::string& text, bool cached = true)
    {
        Open(text, cached);
        CCnvTlq(*reader, *file);
        EXPECT_EQ(file->GetPosition(), 128u + 16u);
        return Contents();
    }
};

const TestPaper kPaper{7, 560, 40, 36, 48, 0x5A};

const std::string kOneText = TemplateHead(
    "Unit=300\r\nPaperID=7\r\nSize=1200,600\r\nBottomToTop=0\r\nTextNum=1\r\nTitle=AB\r\n"
    "[Text1]\r\nRect=100,700,500,800\r\nFont=Kestrila,0,0,0,0,0,30,0\r\nText=Hi\r\nObjectName=Name1\r\n"
    "Alignment=2\r\nVerticalAlignment=1\r\n");
}  // namespace

TEST_F(TemplateBody, OneTextFromPlaceholderToTime)
{
    InstallPapers({kPaper});
    const Bytes body = Convert(kOneText);

    const Words textBuffer = {
        0xF721, 0, 0, 0, 0xF722,                      // block: no control, direction 0, no style, interval 0
        0xF710, 30, 3, 0x0011, 1, 30, 0, 0xF711,      // line: size 30, Kestrila, alignment 2
        0x1448, 0x1469,                               // "Hi"
    };
    Words format = {7, 600 - 36 - 48, 0, 1, 0, 0};    // paper, label length, N = 1, top to bottom
    // Print area 100, 640, 500, 1200: left 100 less margin A, height, gap to the area's bottom, width.
    const Words record = JoinWords({Words{100 - 36, 100, 1200 - 800, 400},
                                 Ascii("Name1"),
                                 Words(15, 0x20),
                                 Words{0xFFFF, 0x0500, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}});
    format.insert(format.end(), record.begin(), record.end());
    const Words dataText = {0x41, 0x42};

    FILETIME written = LastWriteTime(source);
    FILETIME local{};
    FileTimeToLocalFileTime(&written, &local);

    Bytes header(128, 0);
    header[0] = 0x90;
    header[1] = 0x80;
    header[2] = 0x87;
    header[3] = 0x57;
    header[4] = 0x30;
    const Bytes expected = Concat(std::initializer_list<Bytes>{
        header, LeBytes(30, 4), LeBytes(84, 4), LeBytes(0, 4), LeBytes(4, 4), LeBytes(GetACP(), 2), LeBytes(0, 2),
        BytesOfWords(textBuffer), BytesOfWords(format), BytesOfWords(dataText), PaperRowBytes(kPaper),
        LeBytes(local.dwLowDateTime, 4), LeBytes(local.dwHighDateTime, 4)});
    EXPECT_TRUE(SameBytes(body, expected));
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(file->GetRecordCount(), 1);
}

TEST_F(TemplateBody, SizeWordsFollowTheSectionsInTheirOwnOrder)
{
    // An image section of the test's hooks shows where the image section lies.
    RecordingHooks hooks;
    SetTlqObjectHooks(&hooks);
    const Bytes body = Convert(TemplateHead("Unit=300\r\nTextNum=1\r\nBarcodeNum=1\r\nImageNum=1\r\nTitle=T\r\n") +
                               "[Text1]\r\nText=x\r\n[Barcode1]\r\nData=1\r\n");
    const uint32_t textBuffer = Le32(body, 128);
    const uint32_t format = Le32(body, 132);
    const uint32_t image = Le32(body, 136);
    const uint32_t dataText = Le32(body, 140);
    EXPECT_EQ(format, 12u + 3 * 72);
    EXPECT_EQ(dataText, 2u);
    EXPECT_EQ(image, 2u);
    const size_t formatAt = 148 + textBuffer;
    const size_t dataAt = formatAt + format;
    const size_t imageAt = dataAt + dataText;
    EXPECT_EQ(Le16(body, formatAt + 6), 3);             // N
    EXPECT_EQ(Le16(body, dataAt), 0x54);                // "T"
    EXPECT_EQ(Le16(body, imageAt), 0x1111);             // the image section comes last
    EXPECT_EQ(body.size(), imageAt + image + 126 + 8);  // then the paper row and the time
}

TEST_F(TemplateBody, NoPaperRowWritesTheFirstRowsBytes)
{
    InstallPapers({kPaper, {9, 100, 0, 0, 0, 0x33}});
    const Bytes body = Convert(TemplateHead("Unit=300\r\nPaperID=12\r\nTextNum=1\r\n[Text1]\r\nText=x\r\n"));
    EXPECT_TRUE(SameBytes(Slice(body, body.size() - 8 - 126, 126), PaperRowBytes(kPaper)));
    ClearPaperTable();
    const Bytes none = Convert(TemplateHead("Unit=300\r\nPaperID=12\r\nTextNum=1\r\n[Text1]\r\nText=x\r\n"));
    EXPECT_EQ(Slice(none, none.size() - 8 - 126, 126), Bytes(126, 0));
}

// The parsed view and the objects without sections give exactly the bytes that reading every key
// through the profile functions gives.
TEST_F(TemplateBody, ParsedViewGivesTheBytesOfKeyByKeyReads)
{
    InstallPapers({kPaper, {8, 400, 12, 10, 20}});
    InstallFonts({{L"Serif Face", 0x10}});
    RecordingHooks hooks;
    SetTlqObjectHooks(&hooks);
    const std::vector<std::string> templates = {
        kOneText,
        TemplateHead("Unit=203\r\nPaperID=8\r\nSize=800,0\r\nOrientation=1\r\nBottomToTop=1\r\nTitle=Orient\r\n"
                     "TextNum=3\r\nBarcodeNum=2\r\n2DBarcodeNum=1\r\nImageNum=2\r\nDatabaseFile=\r\n"
                     "[Text1]\r\nRect=10,20,300,90\r\nRotate=90\r\nFont=Serif Face,1,1,1,0,0,24,4\r\n"
                     "Text=A\\nB {{Num,0,1,07,1}} {{Date,%d.%m.%Y,D+3}}\r\nObjectName=T2\r\nLineInterval=50\r\n"
                     "[text2]\r\nrect = 5 , 6 , 7 , 8\r\nTEXT=\"quoted\"\r\nObjectName='single'\r\n"
                     "[Text3]\r\nText=before\r\n[Text3]\r\nText=second section\r\nObjectName=x1\r\nObjectName=x2\r\n"
                     "[Barcode1]\r\nRect=0,0,50,50\r\nData={{Num,1,2,3,4}}\r\nObjectName=B7\r\nAnchor=3\r\n"
                     "[2DBarcode1]\r\nRotate=180\r\nData=q\r\n[Image2]\r\nRect=1,2,3,4\r\nAnchor=513\r\n"),
        // Objects past the 255th, with and without sections (records without a rank of their own).
        TemplateHead("Unit=300\r\nPaperID=7\r\nSize=1200,600\r\nTextNum=258\r\nBarcodeNum=1\r\nImageNum=2\r\n"
                     "[Text1]\r\nText=only\r\n[Text257]\r\nText=late\r\nObjectName=L1\r\nRect=0,0,1,1\r\n"),
        TemplateHead("Unit=0\r\nTextNum=2\r\n[Text1]\r\nRect=1,1,1,1\r\nText=\\\r\n[Text2]\r\nText={{Num,\r\n"),
    };
    for (const std::string& text : templates) {
        SCOPED_TRACE(text.substr(0, 120));
        LastErrorCode = 0;
        const Bytes parsed = Convert(text, true);
        const int32_t parsedCode = LastErrorCode;
        const int32_t parsedRecords = file->GetRecordCount();
        EXPECT_EQ(cache->PlatformCalls(), 0);
        LastErrorCode = 0;
        const Bytes readOneByOne = Convert(text, false);
        // Each run writes the template anew: its time, the last 8 bytes, differs.
        ASSERT_GE(parsed.size(), 8u);
        EXPECT_TRUE(SameBytes(Slice(parsed, 0, parsed.size() - 8), Slice(readOneByOne, 0, readOneByOne.size() - 8)));
        EXPECT_EQ(parsedCode, LastErrorCode);
        EXPECT_EQ(parsedRecords, file->GetRecordCount());
    }
}

namespace {
// Reads back one byte less than asked, the way a failing disk would.
class ShortReadFile : public CFile {
public:
    using CFile::CFile;
    UINT Read(void* buffer, UINT count) override { return CFile::Read(buffer, count ? count - 1 : 0); }
};
}  // namespace

TEST_F(TemplateBody, TrailerNamesAndTheTemplateItself)
{
    const std::string text = TemplateHead("TextNum=1\r\nDatabaseFile=shop.data.csv\r\n");
    Open(text);
    file->Write("x", 1);
    ASSERT_TRUE(CCnvTlqTrailer::Write(*file, source, view->GetViewPath()));
    const Bytes expected = Concat(std::initializer_list<Bytes>{
        AsBytes("x"), LeBytes(5, 2), BytesOfWords(Ascii("label")), LeBytes(4, 2), BytesOfWords(Ascii("shop")),
        LeBytes(text.size(), 4), Bytes(12, 0), AsBytes(text)});
    Bytes padded = expected;
    if (padded.size() % 2)
        padded.push_back(0);
    EXPECT_TRUE(SameBytes(Contents(), padded));

    // No database: one zero word.
    Open(TemplateHead("TextNum=1\r\n"));
    ASSERT_TRUE(CCnvTlqTrailer::Write(*file, source, view->GetViewPath()));
    EXPECT_EQ(WordsOf(Contents(), 12, 1), Words{0});
    EXPECT_EQ(CCnvTlqTrailer::ReadDatabaseTitle(L""), L"");
}

TEST_F(TemplateBody, TemplateThatCannotBeReadBackGivesCode6)
{
    Open(TemplateHead("TextNum=1\r\n"));
    ShortReadFile original(source, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    EXPECT_FALSE(CCnvTlqTrailer::Write(*file, source, view->GetViewPath(), original));
    EXPECT_EQ(LastErrorCode, 6);
}
