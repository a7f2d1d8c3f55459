/*
 * Exercises the ZKV source writer and its readers through real files in a temporary folder.
 * ZkvSourceWriter turns a ModelRecord, a list of PaperRecord values, version info and raw [Model]
 * section text into a profile-style text file. ReadZkvHeader, ReadPaperSection and ReadPaperList
 * parse such files back. Some tests write with the writer and then compare the file bytes or the
 * records read back. Others write hand-built UTF-16 sources with SourceText and PaperKeys to probe
 * which sections the reader accepts. The fixture gives each test a fresh path, sample model data
 * and a recorder of message boxes, so the list-limit warning can be counted.
 */
#include "ZkvSource.h"

#include "MessageBoxRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>

namespace {

// A written source as text: narrow text in the ANSI code page, without a byte-order mark.
std::wstring ReadSourceText(const std::wstring& path)
{
    const Bytes bytes = ReadBytes(path);
    // Two leading bytes FF FE (the UTF-16 little-endian mark) or EF BB (the start of the UTF-8
    // mark) give a marker string instead of text, so any comparison against expected text fails
    // visibly.
    if (bytes.size() >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xef && bytes[1] == 0xbb)))
        return L"<byte-order mark>";
    // UTF-16 text of ASCII characters contains zero bytes, so any zero shows the writer did not
    // produce narrow text.
    if (std::find(bytes.begin(), bytes.end(), 0) != bytes.end())
        return L"<zero byte: not narrow text>";
    const int size = static_cast<int>(bytes.size());
    const auto* narrow = reinterpret_cast<const char*>(bytes.data());
    // The first call, with a null buffer, returns the number of wide characters needed; the string
    // is sized to that and the second call fills it. An empty file gives an empty string.
    std::wstring text(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, narrow, size, nullptr, 0)), L'\0');
    MultiByteToWideChar(CP_ACP, 0, narrow, size, text.data(), static_cast<int>(text.size()));
    return text;
}

// Model fields hold their values as strings, exactly as they appear after the equals sign; the
// writer puts them after the saved section entries in [Model], as the expected text of
// WritesTheSourceText shows.
ModelRecord SampleModel()
{
    ModelRecord model;
    ModelSection& s = model.Section();
    s.bySeriesCode = L"0x87";
    s.byModelCode = L"0x57";
    s.dmDeviceName = L"Qorvane KW-589GM";
    s.dwHeadPinNum = L"1232";
    s.dwDeviceAbility01 = L"0x00000001";
    s.dwDeviceAbility02 = L"0x00000000";
    s.wMinCopies = L"1";
    s.wMaxCopies = L"999";
    s.wMinCutEveryNum = L"1";
    s.wMaxCutEveryNum = L"99";
    s.nDefaultPaperSize = L"259";
    s.nDefaultPaperLength = L"1000";
    s.nDefaultPaperLengthRes = L"1181";
    s.wResolutionNum = L"1";
    s.wResolutions = L"300";
    return model;
}

// The saved [Model] text as the profile section read gives it: entries each ended by a zero.
std::wstring SampleModelSectionText()
{
    // Embedded zeros separate the entries; nMinPaperLength, nMaxPaperLength and nMaxMargin come
    // only from this text, not from SampleModel.
    static const wchar_t text[] = L"bySeriesCode=0x87\0byModelCode=0x57\0nMinPaperLength=100\0"
                                  L"nMaxPaperLength=30000\0nMaxMargin=50\0";
    // The length form of the constructor is needed because the pointer form would stop at the
    // first zero; subtracting one drops only the literal's own terminator, so the last entry keeps
    // its ending zero.
    return std::wstring(text, std::size(text) - 1);
}

// Fills every field with a distinct value so a swapped or dropped key shows up. Several values
// probe the writer's conversions: 23.6 is written as 24, 65535 and -35 test the unsigned and
// signed ranges, and dwPaperAbility01 is recomputed from bProtected and bUserDefined.
PaperRecord SamplePaper(const std::wstring& name, int16_t type)
{
    PaperRecord p;
    SetFixedText(p.szPaperName_mm, name);
    SetFixedText(p.szPaperName_inch, name + L" in");
    SetFixedText(p.szPaperWidthString_inch, L"2.44\"");
    SetFixedText(p.szPaperLengthString_inch, L"1.14\"");
    p.nType = type;
    p.nPaperSize = 513;
    p.nPaperWidth = 620;
    p.nImageAreaWidth = 580;
    p.nPaperWidthRes = 732;
    p.nImageAreaWidthRes = 685;
    p.nPaperLength = 290;
    p.nImageAreaLength = 260;
    p.nPaperLengthRes = 342;
    p.nImageAreaLengthRes = 307;
    p.nPhysicalOffsetX = 23.6f;
    p.nPhysicalOffsetY = -12.0f;
    p.wPinOffsetLeft = 250;
    p.wPinOffsetRight = 65535;
    p.nMaxFeed = -35;
    p.nMaxLength = 11811;
    p.nMinLength = 150;
    p.wSplit = 1;
    p.nClipInfoLeft = 1;
    p.nClipInfoTop = 2;
    p.nClipInfoRight = 3;
    p.nClipInfoBottom = 4;
    p.nVirtualOffsetX = -5;
    p.nVirtualOffsetY = 6;
    p.byReserved001 = L"0";
    // An empty compatible-size list is still written as a key with no value; the reader rejects a
    // section where this key is missing.
    SetFixedText(p.nCompatiblePaperSizes, L"");
    p.dwPaperAbility01 = 0x00010000;
    p.bProtected = 0;
    p.bUserDefined = 1;
    p.dwPaperAbility02 = 0xa0000001;
    p.byEnergyRank = 7;
    p.lblPitchDot = 390;
    p.markNoChkValu = 0;
    p.nSensorID = L"1";
    p.byRollWidMm = L"62";
    p.byHeadDivide = L"0";
    p.nDieStartPlus = L"10";
    p.nDieStartRevPlus = L"-10";
    p.wDieStartFwdPlus = L"0";
    p.nAfterFeedPlus = L"0";
    p.wTlqMediaID = L"400";
    p.PresetBlkPos1_1 = L"0";
    p.PresetBlkPos2_1 = L"0";
    p.PresetBlkPos2_2 = L"0";
    p.PresetBlkPos3_1 = L"0";
    p.PresetBlkPos3_2 = L"0";
    p.PresetBlkPos3_3 = L"0";
    p.szSizeMM = L"62 mm x 29 mm";
    p.szSizeIN = L"";
    p.MediaAtrInfo = L"0x0000";
    // The seventh entry is 2 for type 0x4c and 1 otherwise. For 0x4c the written nType line is
    // 0x4b, yet the record read back has 0x4c, so this list carries the difference.
    p.reserved_12_ = type == 0x4c ? L"1,0,3,4,5,6,2,0,0,0,0,0" : L"1,0,3,4,5,6,1,0,0,0,0,0";
    return p;
}


// The lines of a source, each ended by CR LF.
std::wstring Lines(std::initializer_list<std::wstring> lines)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += line + L"\r\n";
    return text;
}

// A source in the layout the writer leaves, for the reader tests.
std::wstring SourceText(const std::vector<std::wstring>& paperSections)
{
    // Mirrors the writer's layout without the banner: a lone "0" line closes [Version], and each
    // paper section also ends with a "0" line.
    std::wstring text = Lines({L"[Version]", L"FormatVersion=1.00", L"ModelVersion=2.3",
                               L"OutputFileName=KRW589GMad.zkv", L"0", L"[Model]", L"bySeriesCode=0x87"});
    for (size_t i = 0; i < paperSections.size(); ++i) {
        wchar_t name[32];
        // %02u gives two digits, so index 3 becomes "[Paper03]"; the header line carries its own
        // CR LF.
        swprintf(name, 32, L"[Paper%02u]\r\n", static_cast<unsigned>(i));
        text += name + paperSections[i] + L"0\r\n";
    }
    return text;
}

// Each test gets a new temporary folder; m_path is declared after m_folder, so it is initialized
// from the folder that already exists.
class ZkvSourceTest : public ::testing::Test {
protected:
    // Writes papers through the writer and reads them back.
    ZkvPaperList RoundTrip(const std::vector<PaperRecord>& papers, bool showHidden = true)
    {
        ZkvSourceWriter writer(m_model, papers, m_version, m_section);
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function returning
        // a value; a failed write still lets the read run and report.
        EXPECT_TRUE(writer.WriteSourceAllPapers(m_path, static_cast<int32_t>(papers.size())));
        return ReadPaperList(m_path, showHidden);
    }

    TempFolder m_folder;
    std::wstring m_path = m_folder / L"KRW589GMad.txt";
    ModelRecord m_model = SampleModel();
    ZkvVersionInfo m_version{L"1.00", L"2.3", L"KRW589GMad.zkv"};
    std::wstring m_section = SampleModelSectionText();
    // Records message boxes instead of showing them, so tests can count them and check their icon.
    MessageBoxRecorder m_recorder;
};

}  // namespace

TEST_F(ZkvSourceTest, WritesTheSourceText)
{
    // Type 0x4c together with bProtected shows two writer rewrites in the expected text: nType
    // becomes 0x4b, and dwPaperAbility01 0x00010000 becomes 0x00010400.
    std::vector<PaperRecord> papers = {SamplePaper(L"Label 62 x 29", 0x4c)};
    papers[0].bProtected = 1;
    ZkvSourceWriter writer(m_model, papers, m_version, m_section);
    // Index 0 selects papers[0], which is written as section [Paper00].
    ASSERT_TRUE(writer.WriteSourceOnePaper(m_path, 0));
    // Under this platform the profile functions rewrite the file on every write and keep no
    // blank lines; only the last appended blank line stays.
    const std::wstring expected = Lines({
        L";******************************************************",
        L";",
        L";\tQorvane KW-589GM ZKV Source File",
        L";",
        std::wstring(L";\t") + ZkvSourceWriter::kNotice,
        L";",
        L";******************************************************",
        L"[Version]",
        L"FormatVersion=1.00",
        L"ModelVersion=2.3",
        L"OutputFileName=KRW589GMad.zkv",
        L"0",
        L"[Model]",
        L"bySeriesCode=0x87",
        L"byModelCode=0x57",
        L"nMinPaperLength=100",
        L"nMaxPaperLength=30000",
        L"nMaxMargin=50",
        L"dmDeviceName=Qorvane KW-589GM",
        L"dwHeadPinNum=1232",
        L"dwDeviceAbility01=0x00000001",
        L"dwDeviceAbility02=0x00000000",
        L"wMinCopies=1",
        L"wMaxCopies=999",
        L"wMinCutEveryNum=1",
        L"wMaxCutEveryNum=99",
        L"nDefaultPaperSize=259",
        L"nDefaultPaperLength=1000",
        L"nDefaultPaperLengthRes=1181",
        L"wResolutionNum=1",
        L"wResolutions=300",
        L"[Paper00]",
        L"szPaperName_mm=\"Label 62 x 29\"",
        L"szPaperName_inch=\"Label 62 x 29 in\"",
        L"szPaperWidthString_inch=\"2.44\"\"",
        L"szPaperLengthString_inch=\"1.14\"\"",
        L"nType=0x4b",
        L"nPaperSize=513",
        L"nPaperWidth=620",
        L"nImageAreaWidth=580",
        L"nPaperWidthRes=732",
        L"nImageAreaWidthRes=685",
        L"nPaperLength=290",
        L"nImageAreaLength=260",
        L"nPaperLengthRes=342",
        L"nImageAreaLengthRes=307",
        L"nPhysicalOffsetX=24",
        L"nPhysicalOffsetY=-12",
        L"wPinOffsetLeft=250",
        L"wPinOffsetRight=65535",
        L"nMaxFeed=-35",
        L"nMaxLength=11811",
        L"nMinLength=150",
        L"wSplit=1",
        L"nClipInfoLeft=1",
        L"nClipInfoRight=3",
        L"nClipInfoTop=2",
        L"nClipInfoBottom=4",
        L"nVirtualOffsetX=-5",
        L"nVirtualOffsetY=6",
        L"nCompatiblePaperSizes=",
        L"dwPaperAbility01=0x00010400",
        L"dwPaperAbility02=0xa0000001",
        L"byReserved001=0",
        L"byEnergyRank=7",
        L"lblPitchDot=390",
        L"markNoChkValu=0",
        L"nSensorID=1",
        L"byRollWidMm=62",
        L"byHeadDivide=0",
        L"nDieStartPlus=10",
        L"nDieStartRevPlus=-10",
        L"wDieStartFwdPlus=0",
        L"nAfterFeedPlus=0",
        L"wTlqMediaID=400",
        L"PresetBlkPos1_1=0",
        L"PresetBlkPos2_1=0",
        L"PresetBlkPos2_2=0",
        L"PresetBlkPos3_1=0",
        L"PresetBlkPos3_2=0",
        L"PresetBlkPos3_3=0",
        L"szSizeMM=\"62 mm x 29 mm\"",
        L"szSizeIN=\"\"",
        L"MediaAtrInfo=0x0000",
        L"reserved_12_=1,0,3,4,5,6,2,0,0,0,0,0",
        L"0",
        L"",
    });
    // The trailing empty entry means the file ends with one blank CR LF line. Key order in the
    // paper section is the writer's own, e.g. nClipInfoRight before nClipInfoTop, so the expected
    // text must follow it.
    EXPECT_EQ(ReadSourceText(m_path), expected);
}

TEST_F(ZkvSourceTest, PapersRoundTripFieldByField)
{
    std::vector<PaperRecord> papers = {SamplePaper(L"Label 62 x 29", 0x4b), SamplePaper(L"Roll", 0x4a)};
    // 0.4 is written as 0, while 23.6 of the first paper becomes 24; both are checked below as
    // read back.
    papers[1].nPhysicalOffsetX = 0.4f;
    papers[1].nReservedLengthA = 99;  // derived from reserved_12_ on reading
    const ZkvPaperList list = RoundTrip(papers);
    ASSERT_EQ(list.papers.size(), 2u);
    const PaperRecord& a = papers[0];
    const PaperRecord& b = list.papers[0];
    EXPECT_STREQ(b.szPaperName_mm, a.szPaperName_mm);
    EXPECT_STREQ(b.szPaperName_inch, a.szPaperName_inch);
    EXPECT_STREQ(b.szPaperWidthString_inch, a.szPaperWidthString_inch);
    EXPECT_STREQ(b.szPaperLengthString_inch, a.szPaperLengthString_inch);
    EXPECT_EQ(b.nType, a.nType);
    EXPECT_EQ(b.nPaperSize, a.nPaperSize);
    EXPECT_EQ(b.nPaperWidth, a.nPaperWidth);
    EXPECT_EQ(b.nImageAreaWidth, a.nImageAreaWidth);
    EXPECT_EQ(b.nPaperWidthRes, a.nPaperWidthRes);
    EXPECT_EQ(b.nImageAreaWidthRes, a.nImageAreaWidthRes);
    EXPECT_EQ(b.nPaperLength, a.nPaperLength);
    EXPECT_EQ(b.nImageAreaLength, a.nImageAreaLength);
    EXPECT_EQ(b.nPaperLengthRes, a.nPaperLengthRes);
    EXPECT_EQ(b.nImageAreaLengthRes, a.nImageAreaLengthRes);
    EXPECT_EQ(b.nPhysicalOffsetX, 24.0f);  // written without decimals
    EXPECT_EQ(b.nPhysicalOffsetY, -12.0f);
    EXPECT_EQ(b.wPinOffsetLeft, a.wPinOffsetLeft);
    EXPECT_EQ(b.wPinOffsetRight, 65535);
    EXPECT_EQ(b.nMaxFeed, -35);
    EXPECT_EQ(b.nMaxLength, a.nMaxLength);
    EXPECT_EQ(b.nMinLength, a.nMinLength);
    EXPECT_EQ(b.wSplit, a.wSplit);
    EXPECT_EQ(b.nClipInfoLeft, 1);
    EXPECT_EQ(b.nClipInfoTop, 2);
    EXPECT_EQ(b.nClipInfoRight, 3);
    EXPECT_EQ(b.nClipInfoBottom, 4);
    EXPECT_EQ(b.nVirtualOffsetX, -5);
    EXPECT_EQ(b.nVirtualOffsetY, 6);
    EXPECT_EQ(b.byReserved001, a.byReserved001);
    EXPECT_STREQ(b.nCompatiblePaperSizes, L"");
    EXPECT_EQ(b.dwPaperAbility01, 0x00010000u);
    EXPECT_EQ(b.bProtected, 0);
    EXPECT_EQ(b.bUserDefined, 1);
    EXPECT_EQ(b.dwPaperAbility02, 0xa0000001u);
    EXPECT_EQ(b.byEnergyRank, 7);
    EXPECT_EQ(b.lblPitchDot, 390);
    EXPECT_EQ(b.markNoChkValu, 0);
    // These fields are strings kept verbatim, so one pointer-to-member loop compares them all.
    for (auto field : {&PaperRecord::nSensorID, &PaperRecord::byRollWidMm, &PaperRecord::byHeadDivide,
                       &PaperRecord::nDieStartPlus, &PaperRecord::nDieStartRevPlus, &PaperRecord::wDieStartFwdPlus,
                       &PaperRecord::nAfterFeedPlus, &PaperRecord::wTlqMediaID, &PaperRecord::PresetBlkPos1_1,
                       &PaperRecord::PresetBlkPos2_1, &PaperRecord::PresetBlkPos2_2, &PaperRecord::PresetBlkPos3_1,
                       &PaperRecord::PresetBlkPos3_2, &PaperRecord::PresetBlkPos3_3, &PaperRecord::szSizeMM,
                       &PaperRecord::szSizeIN, &PaperRecord::MediaAtrInfo, &PaperRecord::reserved_12_})
        EXPECT_EQ(b.*field, a.*field);
    // The reader derives both lengths from reserved_12_ "1,0,3,4,5,6,…": entries 3 and 4 give
    // 0x0403, and 5 and 6 give 0x0605. This replaces the 99 set on the second paper before
    // writing.
    EXPECT_EQ(b.nReservedLengthB, 0x0403);
    EXPECT_EQ(b.nReservedLengthA, 0x0605);
    // The second paper's type 0x4a, with seventh reserved entry 1, comes back unchanged.
    EXPECT_EQ(list.papers[1].nType, 0x4a);
    EXPECT_EQ(list.papers[1].nPhysicalOffsetX, 0.0f);
    EXPECT_EQ(list.papers[1].nReservedLengthA, 0x0605);
    // Two papers are far below the listing limit.
    EXPECT_FALSE(list.paperLimit);
}

TEST_F(ZkvSourceTest, MediaCode4cLivesOnlyInReserved12)
{
    const ZkvPaperList list = RoundTrip({SamplePaper(L"Die cut", 0x4c)});
    ASSERT_EQ(list.papers.size(), 1u);
    EXPECT_EQ(list.papers[0].nType, 0x4c);
    // The file holds 0x4b for nType, while the record read back holds 0x4c.
    EXPECT_NE(ReadSourceText(m_path).find(L"\r\nnType=0x4b\r\n"), std::wstring::npos);
}

// The four cases give these rules: bit 0x400 is written set exactly when bProtected is 1, bit
// 0x8000 exactly when bUserDefined is 0, and other bits such as 0x10000 pass through. E.g. 0x8000
// with both flags 1 loses 0x8000 and gains 0x400, giving 0x400; reading maps the bits back to the
// same flags.
TEST_F(ZkvSourceTest, AbilityBitsFollowTheFlags)
{
    const struct {
        uint32_t ability;
        int32_t bProtected, bUserDefined;
        uint32_t written;
    } cases[] = {
        {0x400, 1, 0, 0x8400}, {0x400, 0, 1, 0x0000}, {0x8000, 1, 1, 0x0400}, {0x18000, 0, 0, 0x18000},
    };
    std::vector<PaperRecord> papers;
    for (const auto& c : cases) {
        papers.push_back(SamplePaper(L"P", 0x4b));
        papers.back().dwPaperAbility01 = c.ability;
        papers.back().bProtected = c.bProtected;
        papers.back().bUserDefined = c.bUserDefined;
    }
    const ZkvPaperList list = RoundTrip(papers);
    ASSERT_EQ(list.papers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(list.papers[i].dwPaperAbility01, cases[i].written) << i;
        EXPECT_EQ(list.papers[i].bProtected, cases[i].bProtected) << i;
        EXPECT_EQ(list.papers[i].bUserDefined, cases[i].bUserDefined) << i;
    }
    // The writer changes only its own copy.
    EXPECT_EQ(papers[0].dwPaperAbility01, 0x400u);
}

TEST_F(ZkvSourceTest, NamesOfTheCodePageAndQuotesSurvive)
{
    // This program runs with the ANSI code page 1252; the code page tests run others.
    ASSERT_EQ(GetACP(), 1252u);
    // Covers non-ASCII characters that code page 1252 has, surrounding spaces that a trimming read
    // would lose, inner quotes that need the outer pair stripped exactly once, '=' and ';' that
    // look like profile syntax, and an empty name.
    const std::vector<std::wstring> names = {L"Étiquette ÄÖ ß", L"Prix 5 € ½", L"  padded  ", L"\"quoted\"",
                                             L"a=b;c", L""};
    std::vector<PaperRecord> papers;
    for (const std::wstring& name : names)
        papers.push_back(SamplePaper(name, 0x4b));
    const ZkvPaperList list = RoundTrip(papers);
    ASSERT_EQ(list.papers.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::wstring(list.papers[i].szPaperName_mm), names[i]) << i;
    // Each character is one byte of code page 1252 in the file.
    const Bytes bytes = ReadBytes(m_path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("szPaperName_mm=\"\xC9tiquette \xC4\xD6 \xDF\"\r\n"), std::string::npos);
    EXPECT_NE(text.find("szPaperName_mm=\"Prix 5 \x80 \xBD\"\r\n"), std::string::npos);
}

TEST_F(ZkvSourceTest, SectionsAreNumberedConsecutively)
{
    std::vector<PaperRecord> papers;
    // There are 12 papers, but only 11 are asked for, so [Paper10] is the last section written.
    for (int i = 0; i < 12; ++i)
        papers.push_back(SamplePaper(L"P" + std::to_wstring(i), 0x4b));
    ZkvSourceWriter writer(m_model, papers, m_version, m_section);
    ASSERT_TRUE(writer.WriteSourceAllPapers(m_path, 11));
    const std::wstring text = ReadSourceText(m_path);
    EXPECT_NE(text.find(L"[Paper10]"), std::wstring::npos);
    EXPECT_EQ(text.find(L"[Paper11]"), std::wstring::npos);
    // Writing one paper replaces the whole file; P7 becomes the only section, so no [Paper01]
    // remains.
    ASSERT_TRUE(writer.WriteSourceOnePaper(m_path, 7));
    const ZkvPaperList one = ReadPaperList(m_path, true);
    ASSERT_EQ(one.papers.size(), 1u);
    EXPECT_STREQ(one.papers[0].szPaperName_mm, L"P7");
    EXPECT_EQ(ReadSourceText(m_path).find(L"[Paper01]"), std::wstring::npos);
}

TEST_F(ZkvSourceTest, SourceThatCannotBeCreated)
{
    const std::vector<PaperRecord> papers = {SamplePaper(L"P", 0x4b)};
    ZkvSourceWriter writer(m_model, papers, m_version, m_section);
    // The folder "missing" does not exist, so neither write can create the file and both return
    // false.
    EXPECT_FALSE(writer.WriteSourceAllPapers(m_folder / L"missing\\KRW589GMad.txt", 1));
    EXPECT_FALSE(writer.WriteSourceOnePaper(m_folder / L"missing\\KRW589GMad.txt", 0));
    // An existing source is emptied first.
    WriteText(m_path, std::string(100000, 'x'));
    ASSERT_TRUE(writer.WriteSourceOnePaper(m_path, 0));
    EXPECT_EQ(ReadSourceText(m_path).find(L"xxx"), std::wstring::npos);
}

TEST_F(ZkvSourceTest, LongDeviceNameIsCutInTheBanner)
{
    m_model.Section().dmDeviceName = std::wstring(300, L'D');
    const std::vector<PaperRecord> none;
    ZkvSourceWriter writer(m_model, none, m_version, m_section);
    ASSERT_TRUE(writer.WriteSourceAllPapers(m_path, 0));
    const std::wstring text = ReadSourceText(m_path);
    // The banner keeps only the first 238 characters of the 300-character name, followed by the
    // usual suffix and the closing ";" line.
    const std::wstring line = L";\t" + std::wstring(238, L'D') + L" ZKV Source File\r\n;\r\n";
    EXPECT_NE(text.find(line), std::wstring::npos);
    // The full name still stands in [Model].
    EXPECT_NE(text.find(L"dmDeviceName=" + std::wstring(300, L'D') + L"\r\n"), std::wstring::npos);
}

TEST_F(ZkvSourceTest, HeaderRoundTripKeepsALongModelSection)
{
    // A [Model] section longer than 13000 characters comes back whole.
    std::wstring section = SampleModelSectionText();
    // Each added entry is 48 to 50 characters with its zero ("Extra0=" plus 40 x plus zero is 48),
    // so 400 entries add about 19,900 characters, well beyond 13000.
    for (int i = 0; i < 400; ++i)
        section += L"Extra" + std::to_wstring(i) + L"=" + std::wstring(40, L'x') + L'\0';
    const std::vector<PaperRecord> none;
    ZkvSourceWriter writer(m_model, none, m_version, section);
    ASSERT_TRUE(writer.WriteSourceAllPapers(m_path, 0));
    ZkvVersionInfo version;
    std::wstring readSection;
    ModelRecord model;
    ASSERT_TRUE(ReadZkvHeader(m_path, version, readSection, model));
    EXPECT_EQ(version.FormatVersion, L"1.00");
    EXPECT_EQ(version.ModelVersion, L"2.3");
    EXPECT_EQ(version.OutputFileName, L"KRW589GMad.zkv");
    EXPECT_GT(readSection.size(), 13000u);
    EXPECT_NE(readSection.find(L"Extra399=" + std::wstring(40, L'x')), std::wstring::npos);
    // nMaxPaperLength 30000 appears only in the section text, so the model is filled from all
    // section keys; GetModelCodeValue turns "0x57" into the number 0x57.
    EXPECT_EQ(model.GetDeviceName(), L"Qorvane KW-589GM");
    EXPECT_EQ(model.Section().nMaxPaperLength, 30000);
    EXPECT_EQ(model.GetModelCodeValue(), 0x57);
}

TEST_F(ZkvSourceTest, HeaderNeedsVersionKeysAndModelSection)
{
    // Each case lacks one required part; the last has a [Model] section but only a key the reader
    // does not count as a model key.
    const struct {
        const wchar_t* text;
        const char* why;
    } cases[] = {
        {L"[Version]\r\nFormatVersion=1\r\nModelVersion=\r\nOutputFileName=x\r\n[Model]\r\na=1\r\n", "empty key"},
        {L"[Version]\r\nFormatVersion=1\r\nOutputFileName=x\r\n[Model]\r\na=1\r\n", "missing key"},
        {L"[Version]\r\nFormatVersion=1\r\nModelVersion=2\r\nOutputFileName=x\r\n", "no model section"},
        {L"[Version]\r\nFormatVersion=1\r\nModelVersion=2\r\nOutputFileName=x\r\n[Model]\r\na=1\r\n",
         "model keys missing"},
    };
    for (const auto& c : cases) {
        // Sources here are written as UTF-16, so the reader is shown to accept that encoding as
        // well as the writer's narrow text.
        WriteUtf16(m_path, c.text);
        ZkvVersionInfo version;
        std::wstring section;
        ModelRecord model;
        EXPECT_FALSE(ReadZkvHeader(m_path, version, section, model)) << c.why;
    }
}

namespace {
// A complete paper section's keys, with one key replaced or left out.
std::wstring PaperKeys(const std::wstring& key = L"", const wchar_t* value = nullptr)
{
    // The default empty key matches no name, so every standard line is kept. A named key with a
    // null value is left out; with a non-null value it gets that value, possibly empty.
    // dwPaperAbility01 0x8000 makes papers read as not user defined, and 12.75 tests decimal
    // reading.
    const std::pair<const wchar_t*, const wchar_t*> keys[] = {
        {L"szPaperName_mm", L"\"Name\""}, {L"szPaperName_inch", L"\"Name in\""},
        {L"szPaperWidthString_inch", L"\"1.00\"\""}, {L"szPaperLengthString_inch", L"\"2.00\"\""},
        {L"nType", L"0x4b"}, {L"nPhysicalOffsetX", L"12.75"}, {L"nCompatiblePaperSizes", L"1,2"},
        {L"byReserved001", L"0"}, {L"dwPaperAbility01", L"0x8000"}, {L"nSensorID", L"1"},
        {L"byRollWidMm", L"62"}, {L"byHeadDivide", L"0"}, {L"nDieStartPlus", L"0"}, {L"nDieStartRevPlus", L"0"},
        {L"wDieStartFwdPlus", L"0"}, {L"nAfterFeedPlus", L"0"}, {L"wTlqMediaID", L"1"},
        {L"PresetBlkPos1_1", L"0"}, {L"PresetBlkPos2_1", L"0"}, {L"PresetBlkPos2_2", L"0"},
        {L"PresetBlkPos3_1", L"0"}, {L"PresetBlkPos3_2", L"0"}, {L"PresetBlkPos3_3", L"0"},
        {L"szSizeMM", L"\"62 mm\""}, {L"szSizeIN", L"\"2.44\"\""}, {L"MediaAtrInfo", L"0"},
        {L"reserved_12_", L"0,0,0,0,0,0,1,0,0,0,0,0"},
    };
    std::wstring text;
    for (const auto& [name, standard] : keys) {
        if (name != key)
            text += std::wstring(name) + L"=" + standard + L"\r\n";
        else if (value)
            text += std::wstring(name) + L"=" + value + L"\r\n";
    }
    return text;
}
}  // namespace

TEST_F(ZkvSourceTest, RejectedSectionsEndTheList)
{
    // A section the reader rejects stops reading, so a bad middle section of three leaves one
    // paper. Missing keys reject, except nType and szSizeIN. Empty values reject for nSensorID,
    // byReserved001 and MediaAtrInfo, but not for szPaperName_mm, nCompatiblePaperSizes or
    // szSizeIN. An empty quoted szSizeMM is rejected.
    const struct {
        const wchar_t* key;
        const wchar_t* value;  // null: key left out
        bool accepted;
    } cases[] = {
        {L"szPaperName_mm", L"", true},
        {L"szPaperName_mm", nullptr, false},
        {L"szPaperLengthString_inch", nullptr, false},
        {L"nSensorID", L"", false},
        {L"PresetBlkPos3_3", nullptr, false},
        {L"byReserved001", L"", false},
        {L"nCompatiblePaperSizes", nullptr, false},
        {L"nCompatiblePaperSizes", L"", true},
        {L"szSizeMM", L"\"\"", false},
        {L"szSizeIN", nullptr, true},
        {L"szSizeIN", L"", true},
        {L"MediaAtrInfo", L"", false},
        {L"reserved_12_", nullptr, false},
        {L"nType", nullptr, true},
    };
    for (const auto& c : cases) {
        WriteUtf16(m_path, SourceText({PaperKeys(), PaperKeys(c.key, c.value), PaperKeys()}));
        const ZkvPaperList list = ReadPaperList(m_path, true);
        EXPECT_EQ(list.papers.size(), c.accepted ? 3u : 1u) << Narrow(c.key);
    }
    // Rejected sections end the list without any message box.
    EXPECT_TRUE(m_recorder.Boxes().empty());
}

TEST_F(ZkvSourceTest, ReaderDetails)
{
    // szSizeIN is left out, and a second szPaperName_inch line follows the first one from
    // PaperKeys.
    WriteUtf16(m_path, SourceText({PaperKeys(L"szSizeIN", nullptr) +
                                   L"szPaperName_inch=\"" + std::wstring(40, L'n') + L"\"\r\n"}));
    PaperRecord paper;
    // Starts true to show that the call resets it to false for the first listed paper.
    bool limit = true;
    ASSERT_TRUE(ReadPaperSection(paper, 0, m_path, 0, limit));
    EXPECT_FALSE(limit);
    EXPECT_STREQ(paper.szPaperName_mm, L"Name");
    // The outer quotes are stripped and the inner quote is kept.
    EXPECT_STREQ(paper.szPaperWidthString_inch, L"1.00\"");
    EXPECT_EQ(paper.nPhysicalOffsetX, 12.75f);
    // nPhysicalOffsetY is not among PaperKeys' keys, so it reads as 0.
    EXPECT_EQ(paper.nPhysicalOffsetY, 0.0f);
    EXPECT_EQ(paper.szSizeIN, L"");
    EXPECT_STREQ(paper.nCompatiblePaperSizes, L"1,2");
    // PaperKeys writes dwPaperAbility01=0x8000, and a set 0x8000 bit reads as not user defined.
    EXPECT_TRUE(paper.bUserDefined == 0);
    // Only one section exists, so index 1 fails.
    EXPECT_FALSE(ReadPaperSection(paper, 1, m_path, 0, limit));
}

TEST_F(ZkvSourceTest, NamesAreCutToTheirFields)
{
    const std::wstring keys = PaperKeys(L"szPaperName_mm", (L"\"" + std::wstring(40, L'm') + L"\"").c_str());
    WriteUtf16(m_path, SourceText({keys}));
    PaperRecord paper;
    bool limit = false;
    ASSERT_TRUE(ReadPaperSection(paper, 0, m_path, 0, limit));
    // The 40 characters come back as the first 31; the rest is dropped rather than causing the
    // section to be rejected.
    EXPECT_EQ(std::wstring(paper.szPaperName_mm), std::wstring(31, L'm'));
}

TEST_F(ZkvSourceTest, HiddenPapersAreReadButListedOnlyWhenShown)
{
    std::vector<std::wstring> sections;
    for (int i = 0; i < 5; ++i)
        sections.push_back(PaperKeys(L"dwPaperAbility01", i % 2 ? L"0x00018000" : L"0x8000"));
    WriteUtf16(m_path, SourceText(sections));
    const ZkvPaperList hidden = ReadPaperList(m_path, false);
    EXPECT_EQ(hidden.papers.size(), 5u);
    // With showHidden false, hidden papers still go into papers but get no list row;
    // listRowToPaper maps each row to a paper index, skipping 1 and 3.
    EXPECT_EQ(hidden.listRowToPaper, (std::vector<int32_t>{0, 2, 4}));
    const ZkvPaperList shown = ReadPaperList(m_path, true);
    EXPECT_EQ(shown.listRowToPaper, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(ZkvSourceTest, HundredListedPapersAtMost)
{
    // With 103 sections and 2 hidden, reading stops once 100 papers are listed: 102 papers in all
    // (100 listed plus the 2 hidden ones), and the 103rd section is never taken.
    std::vector<std::wstring> sections(103, PaperKeys());
    // Two hidden papers do not count towards the limit.
    sections[10] = sections[20] = PaperKeys(L"dwPaperAbility01", L"0x18000");
    WriteUtf16(m_path, SourceText(sections));

    const ZkvPaperList list = ReadPaperList(m_path, false);
    EXPECT_EQ(list.listRowToPaper.size(), 100u);
    EXPECT_EQ(list.papers.size(), 102u);
    EXPECT_TRUE(list.paperLimit);
    ASSERT_EQ(m_recorder.Boxes().size(), 1u);
    // Exactly one error box warns about the limit.
    EXPECT_EQ(m_recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));

    m_recorder.Clear();
    PaperRecord paper;
    bool limit = false;
    // The last argument is the count already listed. At 99 the paper is read and fills the last
    // row, setting limit; at 98 it is not the last; at 100 the section is refused and limit stays
    // set. These three calls together show one box.
    EXPECT_TRUE(ReadPaperSection(paper, 0, m_path, 99, limit));
    EXPECT_TRUE(limit);
    EXPECT_TRUE(ReadPaperSection(paper, 0, m_path, 98, limit));
    EXPECT_FALSE(limit);
    EXPECT_FALSE(ReadPaperSection(paper, 0, m_path, 100, limit));
    EXPECT_TRUE(limit);
    EXPECT_EQ(m_recorder.Boxes().size(), 1u);
    // An unreadable section at the limit shows nothing.
    EXPECT_FALSE(ReadPaperSection(paper, 200, m_path, 100, limit));
    EXPECT_EQ(m_recorder.Boxes().size(), 1u);
}

TEST_F(ZkvSourceTest, ProtectedPaperWrittenBackAsStandard)
{
    // Read as protected and made by the user; written back with bUserDefined cleared.
    WriteUtf16(m_path, SourceText({PaperKeys(L"dwPaperAbility01", L"0x400")}));
    ZkvPaperList list = ReadPaperList(m_path, true);
    ASSERT_EQ(list.papers.size(), 1u);
    EXPECT_EQ(list.papers[0].bProtected, 1);
    EXPECT_EQ(list.papers[0].bUserDefined, 1);
    list.papers[0].bUserDefined = 0;
    list = RoundTrip(list.papers);
    ASSERT_EQ(list.papers.size(), 1u);
    // Clearing bUserDefined makes the writer add 0x8000 to the kept 0x400.
    EXPECT_EQ(list.papers[0].dwPaperAbility01, 0x8400u);
}
