/*
 * Tests for ModelRecord, which reads a model's limits from an INI-style file named by a tool
 * prefix plus "ct.ini" in a given folder. The section named after the driver supplies the omit
 * code, the width-sensor flag and an optional model type. The type picks the "Model" or
 * "Model_<type>" section that supplies the numeric limits and texts. The tests also cover
 * hexadecimal code parsing, the media-type list chosen from the driver name, and the rule that
 * ReadModelSection succeeds only when every text key is present.
 */
#include "ModelRecord.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Used both as the section header in the test files and as the default driver that LoadFrom asks
// for, so the two have to match for anything to be read.
constexpr wchar_t kDriver[] = L"Qorvane KW-589GM";

class ModelRecordTest : public ::testing::Test {
protected:
    // Writes the text as "krw77hct.ini", which is the "krw77h" prefix passed to Load plus
    // "ct.ini", then loads it from the fixture's temporary folder.
    ModelRecord LoadFrom(const std::string& iniText, const std::wstring& driver = kDriver)
    {
        WriteText(m_folder / L"krw77hct.ini", iniText);
        ModelRecord model;
        model.Load(driver, m_folder.Path(), L"krw77h");
        return model;
    }
    // Each test gets its own folder, so a file written by one test is never read by another.
    TempFolder m_folder;
};

// Has no section header of its own: callers append it after "[Model]" so its keys land in the
// limits section. The 0x10 value checks hexadecimal reading and the negative millimetre length
// checks that signs are kept.
const char kLimits[] =
    "nResolution=300\r\nnPinAll=1232\r\nnMaxEnergyRank=10\r\nnAbsSensitivityLimit=0x10\r\n"
    "nMaxWidth_mm_100=11800\r\nnMinWidth_mm_100=2500\r\nnMaxAreaWidth_mm_100=10400\r\n"
    "nMaxFeedWU_mm_100=5000\r\nnMaxFeedWD_mm_100=4000\r\nnMaxAreaWidth_inch_100=409\r\n"
    "nMaxWidth_inch_100=465\r\nnMinWidth_inch_100=99\r\nstrVersionNum=1.0.0.3\r\n"
    "strCopyRightYear=2024\r\nnMinLength_inch_100=40\r\nnMinLength_mm_100=-1000\r\n";

}  // namespace

// The driver section and the default "Model" section are both read, and each key is taken from the
// section it belongs to.
TEST_F(ModelRecordTest, ReadsDriverSectionAndDefaultLimitsSection)
{
    const ModelRecord model = LoadFrom(std::string("[Qorvane KW-589GM]\r\nstrModelOmitCode=KRW589GM\r\n"
                                                   "bWidthSensor=1\r\n[Model]\r\nbCalibration=1\r\n") +
                                       kLimits);
    EXPECT_EQ(model.GetDriverName(), kDriver);
    EXPECT_EQ(model.GetModelOmitCode(), L"KRW589GM");
    EXPECT_EQ(model.GetToolPrefix(), L"krw77h");
    EXPECT_EQ(model.GetLimitsSection(), L"Model");
    EXPECT_TRUE(model.bWidthSensor);
    EXPECT_TRUE(model.bCalibration);
    EXPECT_EQ(model.nResolution, 300);
    EXPECT_EQ(model.nPinAll, 1232);
    EXPECT_EQ(model.nMaxEnergyRank, 10);
    // The value 0x10 in the file is read as 16.
    EXPECT_EQ(model.nAbsSensitivityLimit, 16);
    EXPECT_EQ(model.nMaxWidth_mm_100, 11800);
    EXPECT_EQ(model.nMinWidth_mm_100, 2500);
    EXPECT_EQ(model.nMaxAreaWidth_mm_100, 10400);
    EXPECT_EQ(model.nMaxFeedWU_mm_100, 5000);
    EXPECT_EQ(model.nMaxFeedWD_mm_100, 4000);
    EXPECT_EQ(model.nMaxAreaWidth_inch_100, 409);
    EXPECT_EQ(model.nMaxWidth_inch_100, 465);
    EXPECT_EQ(model.nMinWidth_inch_100, 99);
    EXPECT_EQ(model.nMinLength_inch_100, 40);
    EXPECT_EQ(model.nMinLength_mm_100, -1000);
    EXPECT_EQ(model.strVersionNum, L"1.0.0.3");
    EXPECT_EQ(model.strCopyRightYear, L"2024");
}

// An absent or empty type uses "Model", and a type T uses "Model_T". The last case shows that key
// and section names match without case, since "b" finds "[MODEL_B]", while the reported section
// name is built from the value as written.
TEST_F(ModelRecordTest, ModelTypeChoosesTheLimitsSection)
{
    const struct {
        const char* typeLine;
        const wchar_t* section;
        int32_t resolution;
    } cases[] = {
        {"", L"Model", 300},
        {"strModelType=\r\n", L"Model", 300},
        {"strModelType=A\r\n", L"Model_A", 203},
        {"strmodeltype=b\r\n", L"Model_b", 600},  // names match without case
    };
    for (const auto& c : cases) {
        const ModelRecord model =
            LoadFrom(std::string("[Qorvane KW-589GM]\r\nstrModelOmitCode=KRW589GM\r\n") + c.typeLine +
                     "[Model]\r\nnResolution=300\r\n[Model_A]\r\nnResolution=203\r\n[MODEL_B]\r\nnResolution=600\r\n");
        EXPECT_EQ(model.GetLimitsSection(), c.section) << c.typeLine;
        EXPECT_EQ(model.nResolution, c.resolution) << c.typeLine;
    }
}

// Flags are stored as integers and count as set only when the value parses to 1. Here "0x1"
// qualifies, while "2", "yes" and an empty value do not.
TEST_F(ModelRecordTest, FlagsAreTrueOnlyForOne)
{
    const struct {
        const char* value;
        bool expected;
    } cases[] = {{"1", true}, {"2", false}, {"yes", false}, {"0", false}, {"0x1", true}, {"", false}};
    for (const auto& c : cases) {
        const ModelRecord model = LoadFrom(std::string("[Qorvane KW-589GM]\r\nstrModelOmitCode=K\r\nbWidthSensor=") +
                                           c.value + "\r\n[Model]\r\nbCalibration=" + c.value + "\r\n");
        // The flags are compared through "!= 0" because the fields are integers, not bools.
        EXPECT_EQ(model.bWidthSensor != 0, c.expected) << c.value;
        EXPECT_EQ(model.bCalibration != 0, c.expected) << c.value;
    }
}

// A bWidthSensor key in the limits section is ignored, while bCalibration is taken from there.
TEST_F(ModelRecordTest, WidthSensorIsReadFromTheDriverSectionOnly)
{
    const ModelRecord model =
        LoadFrom("[Qorvane KW-589GM]\r\nstrModelOmitCode=K\r\n[Model]\r\nbWidthSensor=1\r\nbCalibration=1\r\n");
    EXPECT_FALSE(model.bWidthSensor);
    EXPECT_TRUE(model.bCalibration);
}

// Without a non-empty omit code, nothing else is kept, even when a model type is given. The omit
// code, the limits section, the limits, the flags and the texts all stay reset, while the tool
// prefix passed to Load is still stored.
TEST_F(ModelRecordTest, MissingOmitCodeLeavesEverythingReset)
{
    for (const char* line : {"", "strModelOmitCode=\r\n", "strModelType=A\r\n"}) {
        const ModelRecord model =
            LoadFrom(std::string("[Qorvane KW-589GM]\r\n") + line + "bWidthSensor=1\r\n[Model]\r\n" + kLimits);
        EXPECT_EQ(model.GetModelOmitCode(), L"") << line;
        EXPECT_EQ(model.GetLimitsSection(), L"") << line;
        EXPECT_EQ(model.nResolution, 0) << line;
        EXPECT_EQ(model.nMaxWidth_mm_100, 0) << line;
        EXPECT_FALSE(model.bWidthSensor) << line;
        EXPECT_EQ(model.strVersionNum, L"") << line;
        EXPECT_EQ(model.GetToolPrefix(), L"krw77h") << line;
    }
}

// Text keys that are absent hold the one-character marker L"\x0001" rather than an empty string,
// while absent integer keys read as 0.
TEST_F(ModelRecordTest, MissingTextsKeepTheMarkerAndMissingLimitsAreZero)
{
    const ModelRecord model = LoadFrom("[Qorvane KW-589GM]\r\nstrModelOmitCode=K\r\n[Model]\r\nnPinAll=1232\r\n");
    EXPECT_EQ(model.strVersionNum, L"\x0001");
    EXPECT_EQ(model.strCopyRightYear, L"\x0001");
    EXPECT_EQ(model.nPinAll, 1232);
    EXPECT_EQ(model.nResolution, 0);
}

// A file that only names another driver, a folder with no file, and an empty driver name all leave
// the omit code empty.
TEST_F(ModelRecordTest, OtherDriverMissingFileOrEmptyNameGiveAnEmptyRecord)
{
    EXPECT_EQ(LoadFrom("[Qorvane KW-589GM]\r\nstrModelOmitCode=K\r\n", L"Qorvane KW-000").GetModelOmitCode(), L"");
    ModelRecord model;
    model.Load(kDriver, m_folder / L"nowhere", L"krw77h");
    EXPECT_EQ(model.GetModelOmitCode(), L"");
    // An empty driver name also clears the prefix and the driver name, unlike the
    // missing-omit-code case above.
    model.Load(L"", m_folder.Path(), L"krw77h");
    EXPECT_EQ(model.GetToolPrefix(), L"");
    EXPECT_EQ(model.GetDriverName(), L"");
}

// Load first resets everything it owns: the section fields set by hand and the media list built
// before are gone after loading another driver.
TEST_F(ModelRecordTest, ReloadResetsEveryField)
{
    ModelRecord model = LoadFrom(std::string("[Qorvane KW-589GM]\r\nstrModelOmitCode=K\r\n[Model]\r\n") + kLimits);
    model.Section().dmDeviceName = L"old";
    model.Section().nMaxMargin = 5;
    model.BuildMediaTypeList();
    model.Load(L"Other", m_folder.Path(), L"krw77h");
    EXPECT_EQ(model.nResolution, 0);
    EXPECT_EQ(model.GetDeviceName(), L"");
    EXPECT_EQ(model.Section().nMaxMargin, 0);
    EXPECT_TRUE(model.MediaTypes().empty());
}

// With only a driver name, Load looks in the program's own folder and uses the program's name as
// the prefix. The file is deleted before the checks, so a failed expectation does not leave it
// behind.
TEST_F(ModelRecordTest, ProgramFolderLimitsFile)
{
    // The test program's prefix is its own name: papertool_testsct.ini beside it.
    const std::wstring path = ToolConfigPath(ToolProgramFolder(), L"papertool_tests");
    WriteText(path, "[Qorvane KW-589GM]\r\nstrModelOmitCode=KRW589GM\r\n[Model]\r\nnResolution=300\r\n");
    ModelRecord model;
    model.Load(kDriver);
    DeleteFileW(path.c_str());
    EXPECT_EQ(model.GetModelOmitCode(), L"KRW589GM");
    EXPECT_EQ(model.nResolution, 300);
}

// Reads the limits file kept beside the sources, whose folder comes in as a narrow-string macro.
// The macro is widened one char at a time, which is correct only for ASCII paths.
TEST_F(ModelRecordTest, ShippedLimitsFile)
{
    const std::string folder = LABELSUITE_PAPERTOOL_SOURCE;
    const std::wstring shipped = L"Z:" + std::wstring(folder.begin(), folder.end());
    ModelRecord model;
    model.Load(kDriver, shipped, L"krw77h");
    ASSERT_EQ(model.GetModelOmitCode(), L"KRW589GM");
    EXPECT_EQ(model.nResolution, 300);
    // The head and width limits agree with each other at the resolution.
    EXPECT_NEAR(model.nPinAll * 2540.0 / model.nResolution, model.nMaxAreaWidth_mm_100, 60);
    EXPECT_LE(model.nMaxAreaWidth_mm_100, model.nMaxWidth_mm_100);
    EXPECT_LT(model.nMinWidth_mm_100, model.nMaxAreaWidth_mm_100);
    // Inch and millimetre limits must agree: for example, 465 hundredths of an inch * 25.4 =
    // 11811, which is within 30 of 11800.
    EXPECT_NEAR(model.nMaxWidth_inch_100 * 25.4, model.nMaxWidth_mm_100, 30);
    EXPECT_NEAR(model.nMinLength_inch_100 * 25.4, model.nMinLength_mm_100, 30);
    EXPECT_NE(model.strVersionNum, L"\x0001");
}

// ParseHexCode reads hexadecimal even without a "0x" prefix ("  57" gives 0x57). It skips leading
// spaces, takes a sign and an optional 0x or 0X, stops at the first non-hex character ("+1fz"
// gives 0x1f), and gives 0 when no digit follows.
TEST(ModelRecord, CodesReadAsHexadecimal)
{
    const struct {
        const wchar_t* text;
        int32_t value;
    } cases[] = {{L"0x87", 0x87}, {L"  57", 0x57}, {L"0X4a", 0x4a}, {L"-0x10", -16}, {L"+1fz", 0x1f},
                 {L"zz", 0},      {L"", 0},        {L"0x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseHexCode(c.text), c.value) << Narrow(c.text);
    ModelRecord model;
    model.Section().byModelCode = L"0x57";
    model.Section().bySeriesCode = L"0x87";
    EXPECT_EQ(model.GetModelCodeValue(), 0x57);
    EXPECT_EQ(model.GetSeriesCodeValue(), 0x87);
}

// The list depends on the exact driver name, with case counted. The two ZW names get no 0x4b
// entry, while the same name in capitals gets all three codes.
TEST(ModelRecord, MediaTypeList)
{
    const struct {
        const wchar_t* driver;
        std::vector<int32_t> codes;
    } cases[] = {
        {L"Qorvane ZW-7686", {0x4a, 0x4c}},
        {L"Qorvane ZW-7616", {0x4a, 0x4c}},
        {L"QORVANE ZW-7686", {0x4a, 0x4b, 0x4c}},
        {L"Qorvane KW-589GM", {0x4a, 0x4b, 0x4c}},
    };
    for (const auto& c : cases) {
        ModelRecord model;
        model.m_strDriverName = c.driver;
        model.BuildMediaTypeList();
        std::vector<int32_t> codes;
        for (const MediaTypeEntry& entry : model.MediaTypes())
            codes.push_back(entry.code);
        EXPECT_EQ(codes, c.codes) << Narrow(c.driver);
        // No string table in the test program: the texts are empty, the entries stay.
        EXPECT_EQ(model.GetMediaTexts(), std::vector<std::wstring>(c.codes.size()));
    }
}

// FindMediaIndex returns the list size for a code it does not find: 0 on an empty list, and 3 for
// 0x4d on a three-entry list. GetMediaCode returns 0 for any index outside the list.
TEST(ModelRecord, MediaLookups)
{
    ModelRecord model;
    EXPECT_EQ(model.FindMediaIndex(0x4a), 0);
    EXPECT_EQ(model.GetMediaCode(0), 0);
    model.m_strDriverName = L"Qorvane KW-589GM";
    model.BuildMediaTypeList();
    EXPECT_EQ(model.FindMediaIndex(0x4a), 0);
    EXPECT_EQ(model.FindMediaIndex(0x4c), 2);
    EXPECT_EQ(model.FindMediaIndex(0x4d), 3);
    EXPECT_EQ(model.GetMediaCode(1), 0x4b);
    EXPECT_EQ(model.GetMediaCode(-1), 0);
    EXPECT_EQ(model.GetMediaCode(3), 0);
    // Copies carry the list.
    const ModelRecord copy = model;
    EXPECT_EQ(copy.GetMediaCode(2), 0x4c);
}

// Builds a [Model] section with every text key set to "v<i>", plus three integer keys, one of them
// in hexadecimal (0x7530 is read as 30000).
TEST(ModelRecord, ReadModelSectionNeedsAllFifteenTexts)
{
    TempFolder folder;
    std::string all;
    for (int i = 0; i < ModelSection::kTextCount; ++i)
        all += Narrow(ModelSection::kTextKeys[i]) + "=v" + std::to_string(i) + "\r\n";
    const std::wstring full = folder / L"full.txt";
    WriteText(full, "[Model]\r\n" + all + "nMinPaperLength=100\r\nnMaxPaperLength=0x7530\r\nnMaxMargin=50\r\n");
    ModelRecord model;
    ASSERT_TRUE(model.ReadModelSection(full));
    for (int i = 0; i < ModelSection::kTextCount; ++i)
        EXPECT_EQ(*model.Section().Texts(i), L"v" + std::to_wstring(i));
    EXPECT_EQ(model.Section().nMinPaperLength, 100);
    EXPECT_EQ(model.Section().nMaxPaperLength, 30000);
    EXPECT_EQ(model.Section().nMaxMargin, 50);

    // Without wResolutions (the last key): the texts before it are taken, the integers stay.
    const std::wstring partial = folder / L"partial.txt";
    // Cuts the text off at the last key, so every key before wResolutions is still present.
    std::string withoutLast = all.substr(0, all.find("wResolutions="));
    // Rewrites each "=v" value to "=w" (++at moves to the 'v'), so values from the second read can
    // be told apart from those of the first.
    for (size_t at = withoutLast.find("=v"); at != std::string::npos; at = withoutLast.find("=v", at))
        withoutLast[++at] = 'w';
    WriteText(partial, "[Model]\r\n" + withoutLast + "nMinPaperLength=1\r\nnMaxPaperLength=2\r\nnMaxMargin=3\r\n");
    // The read fails, yet it has already stored every text before the missing key. The last text
    // keeps its old "v14" and the integers keep the values from the first read.
    EXPECT_FALSE(model.ReadModelSection(partial));
    EXPECT_EQ(model.Section().bySeriesCode, L"w0");
    EXPECT_EQ(model.Section().wResolutionNum, L"w13");
    EXPECT_EQ(model.Section().wResolutions, L"v14");
    EXPECT_EQ(model.Section().nMinPaperLength, 100);
    EXPECT_EQ(model.Section().nMaxMargin, 50);

    // An empty value counts as missing.
    const std::wstring empty = folder / L"empty.txt";
    // The first key has an empty value, so the read stops before storing anything and bySeriesCode
    // keeps "w0".
    WriteText(empty, "[Model]\r\nbySeriesCode=\r\n");
    EXPECT_FALSE(model.ReadModelSection(empty));
    EXPECT_EQ(model.Section().bySeriesCode, L"w0");
}

// Text values are not cut to a fixed buffer length. The key at index 2 is the one GetDeviceName
// returns.
TEST(ModelRecord, LongModelTextsAreKeptWhole)
{
    TempFolder folder;
    std::string all;
    const std::string longName(400, 'N');
    for (int i = 0; i < ModelSection::kTextCount; ++i)
        all += Narrow(ModelSection::kTextKeys[i]) + "=" + (i == 2 ? longName : "1") + "\r\n";
    WriteText(folder / L"long.txt", "[Model]\r\n" + all);
    ModelRecord model;
    ASSERT_TRUE(model.ReadModelSection(folder / L"long.txt"));
    EXPECT_EQ(model.GetDeviceName().size(), 400u);
}
