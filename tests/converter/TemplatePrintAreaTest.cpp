// The print area of a template: the band of the paper across the head and the extent of the
// objects along the label (a 300-dpi build, head width 1280 dots).
#include "TemplateTestSupport.h"

#include "CnvTlq.h"

namespace {
struct Area {
    int32_t left, top, right, bottom;
    bool operator==(const Area&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Area& a)
{
    return out << a.left << ", " << a.top << ", " << a.right << ", " << a.bottom;
}

class PrintAreaTest : public TemplateTest {
protected:
    void SetUp() override
    {
        TemplateTest::SetUp();
        InstallPapers({{5, 560, 40, 36, 48}});
    }
    Area Compute(const std::string& text)
    {
        Open(text);
        const CPaperTbl paper(CTlqFile::ReadTemplateInt(L"PaperID"));
        CCnvTlq::ComputePrintArea(*reader, paper);
        return {PrintArea.left, PrintArea.top, PrintArea.right, PrintArea.bottom};
    }
};

const std::string kHead = TemplateHead("Unit=300\r\nPaperID=5\r\nSize=1200,600\r\n");
const std::string kText = "[Text1]\r\nRect=100,50,700,150\r\n";
}  // namespace

TEST_F(PrintAreaTest, WorkedExampleTopToBottomAndBottomToTop)
{
    // W = 560, H = 1280, O = 40, A = 36, B = 48; L = max(100, 36), X = min(700, 600 - 48);
    // bottom = (1280 + 1 + 1200) / 2 - 40, top = bottom - 560.
    EXPECT_EQ(Compute(kHead + "BottomToTop=0\r\nTextNum=1\r\n" + kText), (Area{100, 640, 552, 1200}));
    // top = 40 - (1280 - 1200 + 1) / 2 = 0, bottom = top + 560.
    EXPECT_EQ(Compute(kHead + "BottomToTop=1\r\nTextNum=1\r\n" + kText), (Area{100, 0, 552, 560}));
}

TEST_F(PrintAreaTest, ImagesWidenTheAreaAlongTheLabel)
{
    const std::string head = kHead + "TextNum=1\r\nImageNum=1\r\n" + kText;
    EXPECT_EQ(Compute(head + "[Image1]\r\nRect=20,50,300,150\r\n"), (Area{20, 640, 552, 1200}));
    EXPECT_EQ(Compute(head + "[Image1]\r\nRect=200,50,900,150\r\n"), (Area{100, 640, 900, 1200}));
    // Several images: the smallest left and the largest right of the images count.
    EXPECT_EQ(Compute(kHead + "TextNum=1\r\nImageNum=2\r\n" + kText +
                      "[Image1]\r\nRect=60,0,70,10\r\n[Image2]\r\nRect=30,0,800,10\r\n"),
              (Area{30, 640, 800, 1200}));
}

TEST_F(PrintAreaTest, LengthsAreClampedAndLeftIsNeverNegative)
{
    // Without a length in Size the objects decide; a right edge beyond the clamp becomes 85039.
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nSize=1200,0\r\nTextNum=1\r\n") +
                      "[Text1]\r\nRect=100,50,90000,150\r\n"),
              (Area{100, 640, 85039, 1200}));
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nSize=1200,0\r\nTextNum=1\r\n") +
                      "[Text1]\r\nRect=100,50,85038,150\r\n"),
              (Area{100, 640, 85038, 1200}));
    // An image left of 0 pulls the left edge below 0: it is raised to 0.
    EXPECT_EQ(Compute(kHead + "TextNum=1\r\nImageNum=1\r\n" + kText + "[Image1]\r\nRect=-50,0,10,10\r\n"),
              (Area{0, 640, 552, 1200}));
}

TEST_F(PrintAreaTest, MissingPaperRowUnitAndSize)
{
    // No row for the paper: the band is 0 wide and centred on the head.
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=6\r\nSize=1200,600\r\nTextNum=1\r\n") + kText),
              (Area{100, 1240, 600, 1240}));
    // Unit 0 makes every converted paper value 0.
    EXPECT_EQ(Compute(TemplateHead("Unit=0\r\nPaperID=5\r\nSize=1200,600\r\nTextNum=1\r\n") + kText),
              (Area{100, 600, 600, 600}));
    // No Size: 9999 both ways.
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nTextNum=1\r\n") + kText),
              (Area{100, (1280 + 1 + 9999) / 2 - 40 - 560, 700, (1280 + 1 + 9999) / 2 - 40}));
}

TEST_F(PrintAreaTest, OrientationTurnsTheRectanglesFirst)
{
    // Size 400,250 turned: the text 10,20,110,60 reads as 20,290,60,390.
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nSize=400,250\r\nOrientation=1\r\nTextNum=1\r\n") +
                      "[Text1]\r\nRect=10,20,110,60\r\n"),
              (Area{36, (1280 + 1 + 400) / 2 - 40 - 560, 60, (1280 + 1 + 400) / 2 - 40}));
}

TEST_F(PrintAreaTest, CountsThatAreNegativeOrHugeScanTheObjectsWithoutSections)
{
    // -1 texts is 65535 of them: the ones without a section read 9999 for every edge.
    EXPECT_EQ(Compute(kHead + "TextNum=-1\r\n" + kText), (Area{100, 640, 552, 1200}));
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nSize=1200,0\r\nTextNum=-1\r\n") + kText),
              (Area{100, 640, 9999, 1200}));
    // Objects that all lie right of 2048 leave the left edge at 2048.
    EXPECT_EQ(Compute(TemplateHead("Unit=300\r\nPaperID=5\r\nSize=1200,0\r\nBarcodeNum=99999\r\n")),
              (Area{2048, 640, 9999, 1200}));
}

TEST_F(PrintAreaTest, HugeValuesAreComputedWide)
{
    // Unit x width passes 32 bits: the band is still width x Unit / R, rounded up, narrowed to 32 bits.
    const Area area = Compute(TemplateHead("Unit=2000000000\r\nPaperID=5\r\nSize=0,0\r\nBottomToTop=1\r\nTextNum=1\r\n") +
                              "[Text1]\r\nRect=0,0,10,10\r\n");
    // Each of W, H and O is computed in 64 bits and kept as its signed 32 bits.
    const int64_t unit = 2000000000;
    const int64_t width = Narrow32((560 * unit + 299) / 300);
    const int64_t head = Narrow32(unit * 1280 / 300);
    const int64_t offset = Narrow32(40 * unit / 300);
    const int64_t top = offset - (head - 0 + 1) / 2;
    EXPECT_EQ(area.top, top > 0 ? Narrow32(top) : 0);
    EXPECT_GT(area.top, 0);
    EXPECT_EQ(area.bottom, Narrow32(int64_t{area.top} + width));
}

TEST_F(PrintAreaTest, ObjectsAreClippedToTheAreaWithThePlatformsIntersection)
{
    PrintArea = {100, 640, 552, 1200};
    auto clip = [](QuadValue r) {
        QuadValue c = IntersectWithPrintArea(r);
        return Area{c.left, c.top, c.right, c.bottom};
    };
    EXPECT_EQ(clip({0, 600, 300, 700}), (Area{100, 640, 300, 700}));
    EXPECT_EQ(clip({0, 0, 50, 50}), (Area{0, 0, 0, 0}));          // disjoint
    EXPECT_EQ(clip({200, 700, 200, 800}), (Area{0, 0, 0, 0}));    // empty
    PrintArea = {100, 1240, 600, 1240};                            // a band of 0
    EXPECT_EQ(clip({200, 700, 300, 1300}), (Area{0, 0, 0, 0}));
}
