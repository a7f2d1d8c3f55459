// Capability queries, storage key names and the constant flag.
#include <gtest/gtest.h>

#include "ConverterLibrary.h"

// Drives ConverterLibrary's query methods through tables of cases, where each row gives the inputs
// and the one answer expected. QueryInfo is checked per query number. GetKeyInfo and GetKeyInfoW
// are checked for the name they write and the maximum they report, and GetTLQFlag for its fixed
// value. Every test builds its own library, so no state passes from one test to the next.
TEST(QueryInfo, AnswersEachQuery)
{
    ConverterLibrary library;
    // Among the kinds listed, query 1 answers 1 only for 0x100, 0x200, 0x800, 0xA00 and 0xB00.
    // Query 2 is 10 whatever the value, and query 3 maps 0 and 2 to 15, 1 to 64 and 3 to 0.
    // Queries 0, 9 and -1 answer 0.
    struct Case {
        int32_t query, value, expected;
    } cases[] = {
        {1, 0x100, 1}, {1, 0x200, 1}, {1, 0x800, 1}, {1, 0xA00, 1}, {1, 0xB00, 1}, {1, 0x900, 0},
        {1, 0x300, 0}, {1, 0, 0},     {2, 0, 10},    {2, 77, 10},   {3, 0, 15},    {3, 2, 15},
        {3, 1, 64},    {3, 3, 0},     {4, 1, 1},     {4, 0, 0},     {4, 2, 0},     {5, 0, 1},
        {7, 9, 1},     {8, -1, 1},    {6, 0x30, 1},  {0, 0, 0},     {9, 0, 0},     {-1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(library.QueryInfo(c.query, c.value, 12345), c.expected)
            << "query " << c.query << " value " << c.value;
    EXPECT_EQ(library.GetTLQFlag(), 0xF00);
}

TEST(GetKeyInfo, NamesKeysByKind)
{
    ConverterLibrary library;
    // Kind 0x100 names indexes up to 255 and refuses 256. Kind 0x900 fails with maximum 10, and
    // 0x200 succeeds only when no buffer is passed.
    struct Case {
        uint32_t index;
        int32_t kind;
        bool buffer;
        const char* name;
        uint32_t maximum;
        int32_t result;
    } cases[] = {
        {0, 0x100, true, "-", 255, 1},     {255, 0x100, true, "255", 255, 1}, {256, 0x100, true, "-", 255, 0},
        {3, 0x900, true, "-", 10, 0},      {3, 0x900, false, nullptr, 10, 0}, {3, 0x200, false, nullptr, 255, 1},
        {3, 0x200, true, "-", 255, 0},     {12, 0x800, true, "12", 255, 1},   {7, 0, true, "7", 255, 1},
        {7, 0x10000, true, "7", 255, 1},   {7, 0x1B00, true, "-", 255, 0},    {1, 0x1100, true, "-", 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " kind 0x" << std::hex << c.kind);
        // Prefilled so that a skipped write would still read "unchanged".
        char name[12] = "unchanged";
        // Starts at 1, so each row proves the maximum is written.
        uint32_t maximum = 1;
        EXPECT_EQ(library.GetKeyInfo(c.index, c.kind, c.buffer ? name : nullptr, &maximum), c.result);
        EXPECT_EQ(maximum, c.maximum);
        if (c.buffer) {
            EXPECT_STREQ(name, c.name);
        }
    }
}

TEST(GetKeyInfo, WideVariantAlwaysAsksWithABuffer)
{
    ConverterLibrary library;
    uint32_t maximum = 0;
    // The narrow call with no buffer says 1 for 0x200; the wide one reports the buffered answer.
    EXPECT_EQ(library.GetKeyInfoW(7, 0x800, nullptr, &maximum), 1);
    EXPECT_EQ(maximum, 255u);
    EXPECT_EQ(library.GetKeyInfoW(3, 0x200, nullptr, &maximum), 0);

    // Filled with x so that characters past the terminator can be seen untouched.
    wchar_t name[8] = L"xxxxxxx";
    EXPECT_EQ(library.GetKeyInfoW(200, 0x100, name, &maximum), 1);
    EXPECT_STREQ(name, L"200");
    EXPECT_EQ(name[4], L'x');  // at most the name and its terminator are written
    EXPECT_EQ(library.GetKeyInfoW(3, 0x900, name, &maximum), 0);
    EXPECT_STREQ(name, L"-");
    EXPECT_EQ(maximum, 10u);
}

TEST(GetKeyInfo, NullMaximumIsTolerated)
{
    ConverterLibrary library;
    char name[12] = {};
    // A null maximum pointer still lets the name be written and the call succeed.
    EXPECT_EQ(library.GetKeyInfo(5, 0x100, name, nullptr), 1);
    EXPECT_STREQ(name, "5");
}
