// The image section of a template body: rasters sized to the image objects' rectangles within
// the print area, rotated with the template, limited to the head width, and their offset fields.
#include "TemplateTestSupport.h"

#include <functional>
#include <random>

#include "CnvTlqImg.h"
#include "CnvTlqSplFmt.h"
#include "Dib.h"
#include "ModelConfig.h"
#include "Vexlor.h"

namespace {
// A picture in a test: rows from the top; '#' is black.
using Art = std::vector<std::string>;

void Put32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A one-bit BMP, stored bottom row first, palette entry 0 white and entry 1 black.
Bytes OneBitBmp(const Art& art)
{
    const uint32_t width = static_cast<uint32_t>(art[0].size());
    const uint32_t height = static_cast<uint32_t>(art.size());
    const uint32_t stride = (width + 31) / 32 * 4;
    Bytes info;
    Put32(info, 40);
    Put32(info, width);
    Put32(info, height);
    Put32(info, 1 | (1u << 16));  // planes, bit count
    for (uint32_t v : {0u, stride * height, 2835u, 2835u, 2u, 0u})
        Put32(info, v);
    Put32(info, 0xFFFFFF);
    Put32(info, 0);
    Bytes file = {'B', 'M'};
    Put32(file, 14 + 40 + 8 + stride * height);
    Put32(file, 0);
    Put32(file, 14 + 40 + 8);
    file.insert(file.end(), info.begin(), info.end());
    for (uint32_t r = height; r-- > 0;) {
        Bytes row(stride, 0);
        for (uint32_t x = 0; x < width; ++x)
            if (art[r][x] == '#')
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

Art RandomArt(int32_t width, int32_t height, uint32_t seed)
{
    std::mt19937 random(seed);
    Art art(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    // Runs of a few to a few hundred pixels, so that rows pack into runs and literals.
    for (std::string& row : art)
        for (size_t x = 0; x < row.size();) {
            const size_t length = 1 + random() % (random() % 2 ? 8 : 400);
            const char c = random() % 2 ? '#' : '.';
            for (size_t i = 0; i < length && x < row.size(); ++i)
                row[x++] = c;
        }
    return art;
}

// PackBits as the printer takes it, written from the rule: runs of 2 to 129, literals up to 128
// that end before a pair of equal bytes.
Bytes PackRow(const Bytes& row)
{
    Bytes out;
    size_t at = 0;
    while (at < row.size()) {
        size_t run = 1;
        while (at + run < row.size() && row[at + run] == row[at] && run < 129)
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
            out.push_back(row[at]);
            at += run;
            continue;
        }
        size_t literal = 1;
        while (at + literal < row.size() && literal < 128 && row[at + literal] != row[at + literal - 1])
            ++literal;
        out.push_back(static_cast<uint8_t>(literal - 1));
        out.insert(out.end(), row.begin() + static_cast<std::ptrdiff_t>(at),
                   row.begin() + static_cast<std::ptrdiff_t>(at + literal));
        at += literal;
    }
    return out;
}

// The packed rows of a raster whose row i has bit j set when black(i, j).
Bytes PackedRaster(int32_t rows, int32_t dots, const std::function<bool(int32_t, int32_t)>& black)
{
    const size_t rowBytes = static_cast<size_t>(dots + 15) / 16 * 2;
    Bytes out;
    for (int32_t i = 0; i < rows; ++i) {
        Bytes row(rowBytes, 0);
        for (int32_t j = 0; j < dots; ++j)
            if (black(i, j))
                row[static_cast<size_t>(j) / 8] |= static_cast<uint8_t>(0x80 >> (j % 8));
        const Bytes packed = PackRow(row);
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

const Bytes kZeroWords = {0, 0, 0, 0};

// Three columns, two rows: the columns from the bottom up are 11, 10, 01.
const Art kSmall = {
    "#.#",
    "##.",
};

constexpr size_t kPlaceholder = 128;

class TemplateImage : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        CCnvTlqSplFmt::ClearImageOffsets();
    }
    void TearDown() override
    {
        CCnvTlqSplFmt::ClearImageOffsets();
        TemplateTest::TearDown();
    }

    // Template units equal to dots, so that rectangles read as rasters.
    static std::string Head(const std::string& keys)
    {
        return TemplateHead("Unit=" + std::to_string(g_Model.group.resolution) + "\r\n" + keys);
    }

    void Picture(const wchar_t* name, const Art& art) { WriteBytes(folder / name, OneBitBmp(art)); }

    // Opens the template behind a 128-byte placeholder and records offset fields in format records
    // for images 0 .. records - 1; returns the file with the section after them.
    Bytes Section(const std::string& text, const QuadValue& area, int32_t records = 0)
    {
        Open(text);
        PrintArea = area;
        const Bytes placeholder(kPlaceholder, 0xCC);
        file->Write(placeholder.data(), static_cast<UINT>(placeholder.size()));
        for (int32_t k = 0; k < records; ++k)
            CCnvTlqSplFmt::WriteRecord(*file, {true, k}, CCnvTlqSplFmt::Record{});
        sectionAt = static_cast<size_t>(file->GetPosition());
        CCnvTlqImg(*reader, *file);
        return Contents();
    }
    Bytes SectionBytes(const Bytes& all) const
    {
        return Bytes(all.begin() + static_cast<std::ptrdiff_t>(sectionAt), all.end());
    }

    size_t sectionAt = 0;
};
}  // namespace

// Each case: one image of kSmall, its Rect (and the template's orientation), the print area, and
// the raster rows expected, each as the bits of a row from the left.
TEST_F(TemplateImage, SmallPictureIsSizedRotatedAndClipped)
{
    struct Case {
        const char* name;
        bool turned;  // Orientation=1 with Size's first number 400
        const char* rect;
        QuadValue area;
        std::vector<std::string> rows;  // '1' black, '0' white, one string per raster row
    } cases[] = {
        // Rows run along the picture's columns from the bottom up; widened to its 3 columns; the
        // rectangle's 10 dots across leave white beyond the picture's 2 rows.
        {"plain", false, "10,20,11,30", {0, 0, 1000, 1000}, {"1100000000", "1000000000", "0100000000"}},
        // The print area cuts a column off the left and the dots below 25; the copy still starts
        // at the picture's first column.
        {"clipped", false, "10,20,11,30", {11, 0, 1000, 25}, {"11000", "10000"}},
        // Top below bottom leaves nothing of the rectangle.
        {"inverted", false, "10,30,11,20", {0, 0, 1000, 1000}, {}},
        // Orientation: Size's first number 400 turns Rect into 60,347,62,350; the rows are the
        // picture's own rows, top first.
        {"rotated", true, "50,60,53,62", {0, 0, 1000, 1000}, {"101", "110"}},
        // With the orientation, top and bottom are put in order first.
        {"rotated inverted", true, "53,60,50,62", {0, 0, 1000, 1000},
         {"101", "110"}},
        // The print area's band keeps a dot of it.
        {"rotated clipped", true, "50,60,53,62", {0, 348, 1000, 349},
         {"1", "1"}},
    };
    Picture(L"small.bmp", kSmall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes all = Section(Head(std::string(c.turned ? "Orientation=1\r\nSize=400,200\r\n" : "") +
                                       "ImageNum=1\r\n[Image1]\r\nImageFile=small.bmp\r\nRect=" + c.rect + "\r\n"),
                                  c.area);
        const int32_t dots = c.rows.empty() ? 0 : static_cast<int32_t>(c.rows[0].size());
        const Bytes expected =
            Concat({kZeroWords, PackedRaster(static_cast<int32_t>(c.rows.size()), dots,
                                             [&](int32_t i, int32_t j) { return c.rows[size_t(i)][size_t(j)] == '1'; })});
        EXPECT_TRUE(SameBytes(SectionBytes(all), expected));
        EXPECT_EQ(LastErrorCode, 0);
        EXPECT_TRUE(boxes.Boxes().empty());
        // No format record asked for the field: the position lands in the header placeholder.
        EXPECT_EQ(Le32(all, 0), sectionAt + 4);
    }
}

TEST_F(TemplateImage, SmallPictureBytesAreExact)
{
    Picture(L"small.bmp", kSmall);
    const Bytes all = Section(Head("ImageNum=1\r\n[Image1]\r\nImageFile=small.bmp\r\nRect=10,20,11,30\r\n"),
                              {0, 0, 1000, 1000});
    // Columns 11, 10, 01 in rows of 2 bytes: each row a literal of two bytes.
    EXPECT_TRUE(SameBytes(SectionBytes(all), {0, 0, 0, 0, 0x01, 0xC0, 0x00, 0x01, 0x80, 0x00, 0x01, 0x40, 0x00}));
}

TEST_F(TemplateImage, WidePictureIsLimitedToTheHeadWidth)
{
    const Art art = RandomArt(3000, 4, 7);
    Picture(L"wide.bmp", art);
    // Turned, Rect spans 3000 dots across (100 to 3100) and 4 rows along.
    const Bytes all = Section(Head("Orientation=1\r\nSize=5000,100\r\nImageNum=1\r\n[Image1]\r\nImageFile=wide.bmp\r\n"
                                   "Rect=1900,10,4900,14\r\n"),
                              {0, 0, 5000, 5000});
    const int32_t head = g_Model.group.headWidth;
    ASSERT_LT(head, 3000);
    const Bytes expected = Concat(
        {kZeroWords, PackedRaster(4, head, [&](int32_t i, int32_t j) { return art[size_t(i)][size_t(j)] == '#'; })});
    EXPECT_TRUE(SameBytes(SectionBytes(all), expected));
    EXPECT_EQ(LastErrorCode, 0);
}

TEST_F(TemplateImage, MissingPictureEndsTheSectionWithCode2)
{
    Picture(L"small.bmp", kSmall);
    const std::string text = Head("ImageNum=3\r\n[Image1]\r\nImageFile=small.bmp\r\nRect=10,20,11,22\r\n"
                                  "[Image2]\r\nImageFile=gone.bmp\r\nRect=10,20,11,22\r\n"
                                  "[Image3]\r\nImageFile=small.bmp\r\nRect=10,20,11,22\r\n");
    const Bytes all = Section(text, {0, 0, 1000, 1000}, 3);
    // Only the first image: its zero words and three rows of two dots.
    const Bytes first = Concat({kZeroWords, PackedRaster(3, 2, [](int32_t i, int32_t j) {
                                    return (i == 0) || (i == 1 && j == 0) || (i == 2 && j == 1);
                                })});
    EXPECT_TRUE(SameBytes(SectionBytes(all), first));
    EXPECT_EQ(LastErrorCode, 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(folder / L"gone.bmp"), std::wstring::npos);
    // The later images' fields stay as the format section left them.
    EXPECT_EQ(Le32(all, CCnvTlqSplFmt::GetImageOffset(0)), sectionAt + 4);
    EXPECT_EQ(Le32(all, CCnvTlqSplFmt::GetImageOffset(1)), 0u);
    EXPECT_EQ(Le32(all, CCnvTlqSplFmt::GetImageOffset(2)), 0u);
}

TEST_F(TemplateImage, EachImageOffsetFieldHoldsItsRowsPosition)
{
    const Art tall = RandomArt(40, 30, 3);
    Picture(L"small.bmp", kSmall);
    Picture(L"tall.bmp", tall);
    const std::string text = Head("ImageNum=2\r\n[Image1]\r\nImageFile=tall.bmp\r\nRect=0,0,40,30\r\n"
                                  "[Image2]\r\nImageFile=" + Narrow(folder / L"small.bmp") +
                                  "\r\nRect=100,0,103,2\r\n");
    const Bytes all = Section(text, {0, 0, 1000, 1000}, 2);
    const Bytes tallRows =
        PackedRaster(40, 30, [&](int32_t i, int32_t j) { return tall[size_t(29 - j)][size_t(i)] == '#'; });
    const Bytes smallRows = PackedRaster(3, 2, [](int32_t i, int32_t j) {
        return (i == 0) || (i == 1 && j == 0) || (i == 2 && j == 1);
    });
    EXPECT_TRUE(SameBytes(SectionBytes(all), Concat({kZeroWords, tallRows, kZeroWords, smallRows})));
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_EQ(Le32(all, CCnvTlqSplFmt::GetImageOffset(0)), sectionAt + 4);
    EXPECT_EQ(Le32(all, CCnvTlqSplFmt::GetImageOffset(1)), sectionAt + 4 + tallRows.size() + 4);
    // The placeholder is left alone when every field was recorded.
    EXPECT_EQ(all[0], 0xCC);
}

TEST_F(TemplateImage, EachPictureIsOpenedOncePerConversion)
{
    // Six images over two pictures, laid flat and turned: the print area, the format section and
    // the image section all look at every picture, and the export reads each file once.
    Picture(L"small.bmp", kSmall);
    Picture(L"tall.bmp", RandomArt(40, 30, 3));
    const std::wstring path = folder / L"many.tlq";
    const std::wstring output = folder / L"many.wx3";
    for (const char* orientation : {"0", "1"}) {
        SCOPED_TRACE(orientation);
        std::string keys = "Size=1200,600\r\nOrientation=" + std::string(orientation) + "\r\nImageNum=6\r\n";
        for (int n = 1; n <= 6; ++n)
            keys += "[Image" + std::to_string(n) + "]\r\nImageFile=" + (n % 2 ? "small.bmp" : "tall.bmp") +
                    "\r\nRect=" + std::to_string(10 * n) + ",20," + std::to_string(10 * n + 50) + ",90\r\n";
        WriteText(path, Head(keys));
        const uint64_t before = CDib::FilesOpened();
        EXPECT_EQ(CnvTlqToWx3W(path.c_str(), output.c_str()), 1);
        EXPECT_EQ(CDib::FilesOpened() - before, 2u);
    }
}
