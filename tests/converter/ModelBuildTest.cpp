// Each build's constants. This program is linked once per resolution group (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <cstring>

#include "ModelConfig.h"

namespace {
struct Expected {
    uint16_t codeWord;
    const char* name;
    const wchar_t* codeText;
    int32_t resolution, headWidth, lengthLimit, lengthClamp, labelClamp, packedRow;
};

const Expected kExpected[] = {
    {0x5787, "ZH-5886KHAE", L"5787", 300, 1280, 85038, 85039, 35433, 215},
    {0x1387, "ZH-5576KH", L"1387", 203, 832, 85037, 85038, 23976, 140},
};
}  // namespace

TEST(ModelBuild, ConstantsOfThisBuild)
{
    const Expected* expected = nullptr;
    for (const Expected& e : kExpected)
        if (e.codeWord == g_Model.modelCodeWord)
            expected = &e;
    ASSERT_NE(expected, nullptr) << std::hex << g_Model.modelCodeWord;
    EXPECT_STREQ(g_Model.modelName, expected->name);
    EXPECT_STREQ(g_Model.modelCodeText, expected->codeText);
    // The name slot is zero-filled after the name.
    for (size_t i = std::strlen(g_Model.modelName); i < sizeof g_Model.modelName; ++i)
        EXPECT_EQ(g_Model.modelName[i], 0);
    EXPECT_EQ(g_Model.group.resolution, expected->resolution);
    EXPECT_EQ(g_Model.group.headWidth, expected->headWidth);
    EXPECT_EQ(g_Model.group.printAreaLengthLimit, expected->lengthLimit);
    EXPECT_EQ(g_Model.group.printAreaLengthClamp, expected->lengthClamp);
    EXPECT_EQ(g_Model.group.labelLengthClamp, expected->labelClamp);
    EXPECT_EQ(g_Model.group.packedRowBytes, expected->packedRow);
    // Both label length clamps are 3000 mm of paper.
    EXPECT_NEAR(g_Model.group.labelLengthClamp * 25.4 / g_Model.group.resolution, 3000.0, 0.1);
}
