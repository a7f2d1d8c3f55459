// The text buffer section: the order of the objects, their separators, the size limits and the
// format record count after objects were left out.
#include "TemplateTestSupport.h"

#include "CnvTlqTextBuf.h"

namespace {
const Words kImage = {0xF721, 1, 0, 0, 0xF722, 0xF710, 0, 0, 0x0011, 0, 0, 0, 0xF711, 0xF723};
const Words kTextHead = {0xF721, 0, 0, 0, 0xF722, 0xF710, 0, 3, 0x0011, 0, 0, 1, 0xF711};  // no Font
constexpr uint16_t kSeparator = 0xF70F;

Words Barcode(uint16_t n)
{
    return {0xF721, 0x0001, 0, 0, 0xF722, 0xF710, 0, 3, 0x0011, 0, 0, 0, 0xF711, 0xF709, n, 0xF70A};
}

Words TwoD(uint16_t n)
{
    return {0xF721, 0x0001, 0, 0, 0xF722, 0xF710, 0, 3, 0x0011, 0, 0, 0, 0xF711, 0xF730, n, 0xF731};
}

Words Text(const std::string& text)
{
    return JoinWords({kTextHead, Codes(text)});
}

class TextBuffer : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        SetTlqObjectHooks(&hooks);
    }
    // The section written after a 6-byte lead-in, as words.
    Words Section(const std::string& text)
    {
        Open(text);
        const uint16_t lead[3] = {0xAAAA, 0xBBBB, 0xCCCC};
        file->Write(lead, sizeof lead);
        CCnvTlqTextBuf(*reader, *file);
        const Words all = ContentWords();
        return Words(all.begin() + 3, all.end());
    }
    RecordingHooks hooks;
};

// Texts of 1000 characters take 2028 bytes with their separator; 111 of them 225108.
std::string LongTexts(int count, int first = 1)
{
    std::string text;
    for (int n = first; n < first + count; ++n)
        text += "[Text" + std::to_string(n) + "]\r\nText=" + std::string(1000, 'x') + "\r\n";
    return text;
}
}  // namespace

TEST_F(TextBuffer, ObjectsInTheirOrderWithSeparatorsBetween)
{
    EXPECT_EQ(Section(TemplateHead("Unit=300\r\nTextNum=1\r\n[Text1]\r\nText=ab\r\n")), Text("ab"));
    EXPECT_EQ(Section(TemplateHead("Unit=300\r\nImageNum=2\r\nBarcodeNum=1\r\n")),
              JoinWords({kImage, {kSeparator}, kImage, {kSeparator}, Barcode(0)}));
    EXPECT_EQ(Section(TemplateHead("Unit=300\r\n2DBarcodeNum=2\r\nBarcodeNum=1\r\nTextNum=1\r\nImageNum=1\r\n[Text1]\r\nText=t\r\n")),
              JoinWords({kImage, {kSeparator}, Text("t"), {kSeparator}, Barcode(0), {kSeparator}, TwoD(0), {kSeparator},
                         TwoD(1)}));
    EXPECT_EQ(file->GetRecordCount(), 5);
    EXPECT_EQ(Section(TemplateHead("Unit=300\r\nImageNum=1\r\n")), kImage);
}

TEST_F(TextBuffer, NoObjectsNoSection)
{
    EXPECT_EQ(Section(TemplateHead("Unit=300\r\nTextNum=0\r\n")), Words{});
    EXPECT_EQ(file->GetRecordCount(), 0);
}

TEST_F(TextBuffer, ObjectsAreBegunBelowTheirLimits)
{
    // 30 bytes of image, 111 long texts, then a text of 401 characters: the next text begins at
    // 225968, just below the text limit, and takes the section to 225994, between the limits.
    const std::string text = TemplateHead("Unit=300\r\nImageNum=1\r\nTextNum=115\r\nBarcodeNum=1\r\n") + LongTexts(111) +
                             "[Text112]\r\nText=" + std::string(401, 'y') + "\r\n[Text114]\r\nText=left out\r\n";
    const Words section = Section(text);
    EXPECT_EQ(section.size() * 2, 225994u + 32u);
    // No separator after the text that passed the text limit; the next texts are left out; the
    // barcode still fits under the other limit; nothing follows the last object.
    EXPECT_EQ(Words(section.end() - 16 - 13, section.end()), JoinWords({kTextHead, Barcode(0)}));
    EXPECT_EQ(Words(section.end() - 16 - 13 - 2, section.end() - 16 - 13), (Words{0x1479, kSeparator}));
    // The records the format section will write: texts, barcodes and 2D barcodes written, not the image.
    EXPECT_EQ(file->GetRecordCount(), 113 + 1);
}

TEST_F(TextBuffer, ATextBegunBelowTheLimitKeepsTheCharactersRoomAllows)
{
    // A text begun at 225968 gets its block and line records and then characters up to 225998.
    const std::string text = TemplateHead("Unit=300\r\nImageNum=1\r\nTextNum=113\r\n") + LongTexts(111) + "[Text112]\r\nText=" +
                             std::string(401, 'y') + "\r\n[Text113]\r\nText=" + std::string(1000, 'z') + "\r\n";
    const Words section = Section(text);
    EXPECT_EQ(section.size() * 2, 225998u);
    EXPECT_EQ(Words(section.end() - 15, section.end()), JoinWords({kTextHead, Codes("zz")}));
    // Every object was begun: the count stays the template's.
    EXPECT_EQ(file->GetRecordCount(), 114);
}

TEST_F(TextBuffer, SeparatorAfterTheLastTextWrittenWhenLaterTextsAreLeftOut)
{
    // The 112th text ends at 225968: its separator fits, the 113th text is left out.
    const std::string text = TemplateHead("Unit=300\r\nTextNum=113\r\n2DBarcodeNum=0\r\n") + LongTexts(111) + "[Text112]\r\nText=" +
                             std::string(417, 'y') + "\r\n[Text113]\r\nText=never\r\n";
    const Words section = Section(text);
    EXPECT_EQ(section.size() * 2, 225970u);
    EXPECT_EQ(section.back(), kSeparator);
    EXPECT_EQ(file->GetRecordCount(), 112);
}

TEST_F(TextBuffer, BarcodesAndTwoDBarcodesPastTheLimitAreLeftOut)
{
    // 112 long texts fill the section to 225998: every later object is left out.
    const std::string text = TemplateHead("Unit=300\r\nTextNum=112\r\nBarcodeNum=3\r\n2DBarcodeNum=2\r\nImageNum=0\r\n") +
                             LongTexts(112) + "[Barcode1]\r\nData=1\r\n[Barcode3]\r\nData=3\r\n";
    const Words section = Section(text);
    // The 112th text's characters stop at 225998, past the text limit: no separator after it.
    EXPECT_EQ(section.size() * 2, 225998u);
    EXPECT_EQ(section.back(), 0x1478);
    // The barcodes left out are read through the barcode hook (those with a section).
    EXPECT_EQ(hooks.skipped, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(file->GetRecordCount(), 112);
}

TEST_F(TextBuffer, CountsThatAreHugeOrNegative)
{
    // 65535 texts without sections: the section fills to its limit and the rest is left out.
    // Entries of 28 bytes with their separators: the 8071st begins at 225960 and ends past the
    // text limit, without a separator.
    const Words section = Section(TemplateHead("Unit=300\r\nTextNum=-1\r\n"));
    EXPECT_EQ(section.size() * 2, 8071u * 28 - 2);
    EXPECT_EQ(Words(section.begin(), section.begin() + 14), JoinWords({kTextHead, {kSeparator}}));
    EXPECT_EQ(file->GetRecordCount(), 8071);
    // A count that is not a number reads as -1 too: images of 30 bytes up to the other limit.
    const Words images = Section(TemplateHead("Unit=300\r\nImageNum=x\r\n"));
    EXPECT_EQ(images.size() * 2, 7534u * 30 - 2);
    EXPECT_EQ(file->GetRecordCount(), 0);
}
