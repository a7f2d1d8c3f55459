/*
 * Tests for the paper record's text helpers: splitting the comma-separated reserved field into two
 * 16-bit lengths, reading its seventh field, parsing integer lists and cutting fixed text fields.
 */
#include "PaperRecord.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

TEST(PaperRecord, Reserved12Fields)
{
    const struct {
        const wchar_t* text;
        int32_t seventh;
        int16_t lengthA, lengthB;
    } cases[] = {
        {L"1,2,3,4,5,6,2,8,9,10,11,12", 2, 0x0605, 0x0403},
        {L"1,2,,,,", 0, 0, 0},
        {L"1,2", 0, 0, 0},
        {L"", 0, 0, 0},
        {L"0,0,255,255,1,0,1,0,0,0,0,0", 1, 1, -1},
        {L"0,0,44x,1,7 ,0,-1", -1, 7, 300},
        {L",,,,,,2", 2, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting at 77 shows the call writes zeros for missing fields rather than leaving the
        // values unchanged.
        int16_t a = 77, b = 77;
        EXPECT_EQ(SplitCommaFields(c.text, a, b), 1);
        EXPECT_EQ(a, c.lengthA) << Narrow(c.text);
        EXPECT_EQ(b, c.lengthB) << Narrow(c.text);
        EXPECT_EQ(GetSeventhCommaField(c.text), c.seventh) << Narrow(c.text);
    }
}

TEST(PaperRecord, Reserved12ScansTheFirstHundredCharacters)
{
    // The sixth comma lies past character 100: there is no seventh field.
    const std::wstring late = L"0,0,0,0,0," + std::wstring(100, L'9') + L",2";
    EXPECT_EQ(GetSeventhCommaField(late), 0);
    const std::wstring early = L"0,0,0,0,0," + std::wstring(80, L'9') + L",2";
    EXPECT_EQ(GetSeventhCommaField(early), 2);
}

TEST(PaperRecord, ParseIntList)
{
    int16_t values[12] = {};
    // Empty fields are skipped, so three values are stored.
    EXPECT_EQ(ParseIntList(L"1,,2,-3,,", values, 12), 3);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], -3);
    int16_t two[2] = {};
    // Parsing stops at the capacity of two.
    EXPECT_EQ(ParseIntList(L"5,6,7", two, 2), 2);
    EXPECT_EQ(two[1], 6);
}

TEST(PaperRecord, FixedTextsAreCut)
{
    PaperRecord paper;
    SetFixedText(paper.szPaperName_mm, std::wstring(40, L'x'));
    EXPECT_EQ(std::wstring(paper.szPaperName_mm).size(), 31u);
    SetFixedText(paper.szPaperWidthString_inch, L"1.00\"");
    EXPECT_STREQ(paper.szPaperWidthString_inch, L"1.00\"");
    // The copy keeps its own text after the original changes.
    PaperRecord copy = paper;
    SetFixedText(paper.szPaperName_mm, L"changed");
    EXPECT_EQ(std::wstring(copy.szPaperName_mm).size(), 31u);
}
