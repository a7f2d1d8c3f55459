// Block and line format records, the font lookup in the installed font table, the leading space
// and the label length (a 300-dpi build).
#include "TemplateTestSupport.h"

#include "CnvTlqBF.h"
#include "CnvTlqGF.h"
#include "CnvTlqLF.h"

namespace {
class Formats : public TemplateTest {
protected:
    Words TextBlock(const std::string& keys, const std::string& unit = "300")
    {
        Open(TemplateHead("Unit=" + unit + "\r\nTextNum=1\r\n") + "[Text1]\r\n" + keys);
        CCnvTlqBF::WriteTextBlock(*reader, *file, 0);
        return ContentWords();
    }
    Words TextLine(const std::string& keys, const std::string& unit = "300")
    {
        Open(TemplateHead("Unit=" + unit + "\r\nTextNum=1\r\n") + "[Text1]\r\n" + keys);
        CCnvTlqLF::WriteTextLine(*reader, *file, 0);
        return ContentWords();
    }
    uint16_t Direction(int rotate, int fontValue1, bool orientation = false)
    {
        const Words block = TextBlock("Rotate=" + std::to_string(rotate) + "\r\nFont=F," + std::to_string(fontValue1) +
                                      "\r\n" + (orientation ? "" : ""));
        return static_cast<uint16_t>((block.at(1) >> 3) & 7);
    }
};
}  // namespace

TEST_F(Formats, ImageAndBarcodeRecords)
{
    Open(TemplateHead("BarcodeNum=1\r\n2DBarcodeNum=1\r\n") + "[Barcode1]\r\nRotate=90\r\n[2DBarcode1]\r\nRotate=270\r\n");
    CCnvTlqBF::WriteImageBlock(*file);
    CCnvTlqLF::WriteImageLine(*file);
    CCnvTlqBF::WriteBarcodeBlock(*reader, *file, 0, 1);
    CCnvTlqLF::WriteBarcodeLine(*file);
    CCnvTlqBF::WriteBarcodeBlock(*reader, *file, 0, 2);
    EXPECT_EQ(ContentWords(), (Words{0xF721, 1, 0, 0, 0xF722,                      // image block
                                     0xF710, 0, 0, 0x0011, 0, 0, 0, 0xF711,        // image line
                                     0xF721, 0x0011, 0, 0, 0xF722,                 // barcode: control 1, direction 2
                                     0xF710, 0, 3, 0x0011, 0, 0, 0, 0xF711,        // barcode line
                                     0xF721, 0x0009, 0, 0, 0xF722}));              // 2D barcode at 270: direction 1
}

TEST_F(Formats, DirectionCodes)
{
    struct Case {
        int rotate;
        uint16_t plain, fontValue1, barcode;
    } cases[] = {{0, 0, 2, 0}, {90, 2, 3, 2}, {180, 3, 1, 3}, {270, 1, 0, 1}, {45, 0, 2, 0}, {-90, 0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotate);
        EXPECT_EQ(Direction(c.rotate, 0), c.plain);
        EXPECT_EQ(Direction(c.rotate, 1), c.fontValue1);
        EXPECT_EQ(CCnvTlqBF::DirectionCode(c.rotate, false, true), c.barcode);
    }
    // Orientation turns the rotation first: 0 reads as 270.
    Open(TemplateHead("Size=400,250\r\nOrientation=1\r\nTextNum=1\r\nBarcodeNum=1\r\n") +
         "[Text1]\r\nRotate=0\r\n[Barcode1]\r\nRotate=90\r\n");
    EXPECT_EQ(CCnvTlqBF::ReadTextDirection(*reader, 0), 1);
    EXPECT_EQ(CCnvTlqBF::ReadBarcodeDirection(*reader, 0), 0);
}

TEST_F(Formats, ControlStyleAndLineInterval)
{
    // Control codes from TextControl2 (its low 16 bits).
    const std::pair<std::string, uint16_t> controls[] = {{"2", 3}, {"3", 2}, {"4", 4}, {"5", 1}, {"1", 0},
                                                         {"6", 0}, {"65538", 3}, {"x", 0}};
    for (const auto& [value, code] : controls) {
        SCOPED_TRACE(value);
        EXPECT_EQ(TextBlock("TextControl2=" + value + "\r\n").at(1) & 7, code);
    }
    EXPECT_EQ(TextBlock("Font=F,0,0,0,0,0,0,7\r\n").at(2), 1);
    EXPECT_EQ(TextBlock("Font=F,0,0,0,0,0,0,4\r\n").at(2), 0);

    // LineInterval percent of Font value 6, in dots.
    EXPECT_EQ(TextBlock("LineInterval=50\r\nFont=F,0,0,0,0,0,40,0\r\n").at(3), 20);
    EXPECT_EQ(TextBlock("LineInterval=101\r\nFont=F,0,0,0,0,0,40,0\r\n").at(3), 0);
    EXPECT_EQ(TextBlock("LineInterval=100\r\nFont=F,0,0,0,0,0,600,0\r\n").at(3), 255);
    EXPECT_EQ(TextBlock("LineInterval=100\r\nFont=F,0,0,0,0,0,255,0\r\n").at(3), 255);
    EXPECT_EQ(TextBlock("LineInterval=100\r\nFont=F,0,0,0,0,0,254,0\r\n").at(3), 254);
    // 150 units at 100 per inch are 450 dots: limited to 255.
    EXPECT_EQ(TextBlock("LineInterval=100\r\nFont=F,0,0,0,0,0,150,0\r\n", "100").at(3), 255);
    // The product keeps 16 bits: 100 x 1000 = 100000 -> 34464 -> 344 -> 255 dots.
    EXPECT_EQ(TextBlock("LineInterval=100\r\nFont=F,0,0,0,0,0,1000,0\r\n").at(3), 255);
    EXPECT_EQ(TextBlock("LineInterval=10\r\nFont=F,0,0,0,0,0,33,0\r\n").at(3), 3);
    // A negative percent is above 100 as 16 bits; Unit 0 gives MulDiv's -1: 255.
    EXPECT_EQ(TextBlock("LineInterval=-1\r\nFont=F,0,0,0,0,0,40,0\r\n").at(3), 0);
    EXPECT_EQ(TextBlock("LineInterval=50\r\nFont=F,0,0,0,0,0,40,0\r\n", "0").at(3), 255);
}

TEST_F(Formats, ResidentAndInstalledFaces)
{
    InstallFonts({{L"Roman Face", 0x10}, {L"Modern Face", 0x30}, {L"Swiss Face", 0x20}, {L"Modern Face", 0x10}});
    struct Case {
        const char* face;
        uint16_t code, nonResident;
    } cases[] = {
        {"Kestrila", 3, 0},    {"Morvelle", 2, 0},  {"Letter Gothic", 1, 0}, {"Roman Face", 2, 1},
        {"Modern Face", 1, 1}, {"Swiss Face", 3, 1}, {"morvelle", 3, 1},     {"Not Installed", 3, 1},
        {"", 3, 1},            {"Roman Fac", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        const Words line = TextLine(std::string("Font=") + c.face + ",0,0,0,0,0,24,0\r\n");
        EXPECT_EQ(line.at(2), c.code);
        EXPECT_EQ(line.at(6), c.nonResident);
    }
    // Only the rows the table counts are searched.
    g_FontTable.count = 1;
    EXPECT_EQ(TextLine("Font=Modern Face\r\n").at(2), 3);
    // A table count outside its rows reads no row beyond them.
    g_FontTable.count = 100000;
    EXPECT_EQ(TextLine("Font=Swiss Face\r\n").at(2), 3);
}

TEST_F(Formats, TextLineWords)
{
    InstallFonts({{L"Arial", 0x20}});
    // Size 24 units at 300 per inch in a 300-dpi build; bold (value 3) and value 1 give weight 3;
    // style from value 7 = 1; alignment 1 sets bit 15.
    EXPECT_EQ(TextLine("Font=Arial,1,0,1,0,0,24,1\r\nAlignment=1\r\n"),
              (Words{0xF710, 24, 3, 0x0011 | 3 << 8 | 3 << 13 | 1 << 15, 0, 24, 1, 0xF711}));
    // Alignment 2 sets bit 0 of the next word instead; value 2 = 1 without value 7 gives style 1.
    EXPECT_EQ(TextLine("Font=Kestrila,0,1,0,0,0,10,0\r\nAlignment=2\r\n", "150"),
              (Words{0xF710, 20, 3, 0x0011 | 1 << 8, 1, 20, 0, 0xF711}));
    const std::pair<int, int> styles[] = {{1, 3}, {2, 4}, {4, 2}, {3, 0}, {7, 0}};
    for (const auto& [value7, style] : styles) {
        SCOPED_TRACE(value7);
        EXPECT_EQ((TextLine("Font=Kestrila,0,0,0,0,0,0," + std::to_string(value7) + "\r\n").at(3) >> 8) & 7, style);
    }
    // Sizes are rounded to the nearest dot; Unit 0 gives 0xFFFF.
    EXPECT_EQ(TextLine("Font=Kestrila,0,0,0,0,0,10,0\r\n", "203").at(1), 15);
    EXPECT_EQ(TextLine("Font=Kestrila,0,0,0,0,0,10,0\r\n", "0").at(1), 0xFFFF);
    // A Font without values, and no Font at all.
    EXPECT_EQ(TextLine("Font=Kestrila\r\n"), (Words{0xF710, 0, 3, 0x0011, 0, 0, 0, 0xF711}));
    EXPECT_EQ(TextLine(""), (Words{0xF710, 0, 3, 0x0011, 0, 0, 1, 0xF711}));
}

TEST_F(Formats, SkippedTextsAreReadButNotWritten)
{
    Open(TemplateHead("TextNum=1\r\n") + "[Text1]\r\nFont=Arial,1,2,3,4,5,6,7\r\nRect=1,2,3,4\r\n");
    CCnvTlqBF::SkipText(*reader, 0);
    CCnvTlqLF::SkipText(*reader, 0);
    EXPECT_TRUE(Contents().empty());
    EXPECT_EQ(reader->GetTextNumber(), 1);
}

TEST_F(Formats, LeadingSpaceAndLabelLength)
{
    InstallPapers({{3, 500, 0, 30, 40}});
    auto length = [&](const std::string& text, uint16_t* leading = nullptr) {
        Open(text);
        const uint16_t space = CCnvTlqGF::ComputeLeadingSpace(*reader);
        if (leading)
            *leading = space;
        return CCnvTlqGF::ComputeLabelLength(*reader, space);
    };
    uint16_t leading = 0;
    // Size gives the length: leading space 0, both margins off.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=3\r\nSize=1200,600\r\nTextNum=1\r\n[Text1]\r\nRect=100,0,999,10\r\n"),
                     &leading),
              600 - 30 - 40);
    EXPECT_EQ(leading, 0);
    // Without a length the objects decide: no paper row, no image: 999 + 1 + the leading space 100.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=9\r\nSize=1200,0\r\nTextNum=1\r\nBarcodeNum=1\r\n"
                                  "[Text1]\r\nRect=100,0,999,10\r\n[Barcode1]\r\nRect=150,0,500,10\r\n"),
                     &leading),
              1100);
    EXPECT_EQ(leading, 100);
    // The leading space is at least margin A; the margins are taken off again.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=3\r\nSize=1200,0\r\nTextNum=1\r\n[Text1]\r\nRect=10,0,999,10\r\n"),
                     &leading),
              1000 + 30 - 30 - 40);
    EXPECT_EQ(leading, 30);
    // The widest image wins when it is longer; only image 1 counts for the leading space.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=9\r\nSize=1200,100\r\nTextNum=1\r\nImageNum=2\r\n"
                                  "[Text1]\r\nRect=500,0,600,10\r\n[Image1]\r\nRect=400,0,450,10\r\n"
                                  "[Image2]\r\nRect=0,0,799,10\r\n"),
                     &leading),
              800);
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=9\r\nSize=1200,0\r\nTextNum=1\r\nImageNum=2\r\n"
                                  "[Text1]\r\nRect=500,0,600,10\r\n[Image1]\r\nRect=400,0,450,10\r\n"
                                  "[Image2]\r\nRect=50,0,60,10\r\n"),
                     &leading),
              601 + 400);
    EXPECT_EQ(leading, 400);
    // Limits: 3000 mm, and never below 0.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nSize=1200,40000\r\nTextNum=1\r\n")), 35433);
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nSize=1200,35432\r\nTextNum=1\r\n")), 35432);
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nPaperID=3\r\nSize=1200,50\r\nTextNum=1\r\n")), 0);
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nSize=1200,-5\r\nTextNum=1\r\n")), 0);
    // Unit 0: every MulDiv gives -1.
    EXPECT_EQ(length(TemplateHead("Unit=0\r\nSize=1200,0\r\nTextNum=1\r\n[Text1]\r\nRect=1,1,1,1\r\n"), &leading), 0);
    EXPECT_EQ(leading, 0);
    // A right edge at the top of 32 bits does not overflow.
    EXPECT_EQ(length(TemplateHead("Unit=300\r\nSize=1200,0\r\nTextNum=1\r\n[Text1]\r\nRect=0,0,2147483647,1\r\n")),
              0);
}
