// Papers, a model and fixtures for the paper tool's tests that build sources and drive its dialogs.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "DialogDriver.h"
#include "ModelRecord.h"
#include "PaperRecord.h"
#include "TestFiles.h"
#include "classlib/WinApp.h"
#include "classlib/Wnd.h"
#include "resource.h"

namespace papertool_test {
using Names = std::vector<std::wstring>;

inline constexpr wchar_t kOmit[] = L"KRW589GM";

// The driver name the limits file beside the program knows the model by: its section that is not
// a limits section.
inline std::wstring ModelDriverName()
{
    const std::wstring ini = ProgramFolder() + L"\\krw77hct.ini";
    std::vector<wchar_t> names(4096);
    const DWORD length = GetPrivateProfileSectionNamesW(names.data(), static_cast<DWORD>(names.size()), ini.c_str());
    for (const wchar_t* name = names.data(); name < names.data() + length && *name; name += wcslen(name) + 1) {
        const std::wstring section = name;
        if (section.rfind(L"Model", 0) != 0)
            return section;
    }
    return {};
}

inline ModelRecord TestModel(const std::wstring& driverName, const std::wstring& prefix = L"krw77h")
{
    ModelRecord model;
    model.m_strDriverName = driverName;
    model.m_strToolPrefix = prefix;  // the stand-in programs lie beside the test program
    model.strModelOmitCode = kOmit;
    model.strVersionNum = L"2.5.0.1";
    model.strCopyRightYear = L"2031";
    const wchar_t* texts[ModelSection::kTextCount] = {L"0x87", L"0x57", L"Qorvane KW-589GM", L"1232", L"0x1",
                                                       L"0x0",  L"1",    L"999",              L"1",    L"99",
                                                       L"259",  L"1000", L"1181",             L"1",    L"300"};
    for (int i = 0; i < ModelSection::kTextCount; ++i)
        *model.Section().Texts(i) = texts[i];
    return model;
}

enum Kind { user, standard, hiddenStandard, hiddenUser, protectedPaper };

inline PaperRecord Paper(const std::wstring& name, Kind kind, int16_t size, int16_t type = 0x4b)
{
    PaperRecord p;
    SetFixedText(p.szPaperName_mm, name);
    SetFixedText(p.szPaperName_inch, name + L" (in)");
    SetFixedText(p.szPaperWidthString_inch, L"3.94\"");
    SetFixedText(p.szPaperLengthString_inch, L"1.14\"");
    p.nType = type;
    p.nPaperSize = size;
    p.nPaperWidth = 1000;
    p.nImageAreaWidth = 960;
    p.nPaperWidthRes = 1181;
    p.nImageAreaWidthRes = 1134;
    p.nPaperLength = 290;
    p.nImageAreaLength = 260;
    p.nPaperLengthRes = 342;
    p.nImageAreaLengthRes = 307;
    p.wPinOffsetLeft = 20;
    p.wPinOffsetRight = 20;
    p.nMaxLength = 11811;
    p.nMinLength = 150;
    p.byReserved001 = L"0";
    p.dwPaperAbility01 = kind == hiddenStandard || kind == hiddenUser ? kPaperHidden : 0;
    p.bProtected = kind == protectedPaper;
    p.bUserDefined = kind == user || kind == hiddenUser;
    p.dwPaperAbility02 = 0x1;
    p.byEnergyRank = static_cast<uint8_t>(size % 10);
    p.nSensorID = L"1";
    p.byRollWidMm = L"100";
    p.byHeadDivide = L"0";
    p.nDieStartPlus = L"0";
    p.nDieStartRevPlus = L"0";
    p.wDieStartFwdPlus = L"0";
    p.nAfterFeedPlus = L"0";
    p.wTlqMediaID = L"400";
    p.PresetBlkPos1_1 = p.PresetBlkPos2_1 = p.PresetBlkPos2_2 = L"0";
    p.PresetBlkPos3_1 = p.PresetBlkPos3_2 = p.PresetBlkPos3_3 = L"0";
    p.szSizeMM = L"100 mm x 29 mm";
    p.MediaAtrInfo = L"0x0000";
    p.reserved_12_ = L"1,0,3,4,5,6,1,0,0,0,0,0";
    return p;
}

inline std::wstring ModelSectionText()
{
    static const wchar_t text[] = L"bySeriesCode=0x87\0byModelCode=0x57\0nMinPaperLength=100\0"
                                  L"nMaxPaperLength=30000\0nMaxMargin=50\0";
    return std::wstring(text, std::size(text) - 1);
}

// The names of the files in a folder, in order.
inline Names FolderFiles(const std::wstring& folder)
{
    Names names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

inline Names NamesOf(const std::vector<PaperRecord>& papers)
{
    Names names;
    for (const PaperRecord& p : papers)
        names.push_back(p.szPaperName_mm);
    return names;
}
}  // namespace papertool_test

// A model for the new and edit dialog's tests: 300 dots per inch, a head of 640 dots, widths from
// 5 to 104 mm (0.20 to 4.09 in), lengths from 5 mm (0.20 in), margins up to 10 mm.
namespace papertool_test {
inline ModelRecord EditingModel(const std::wstring& driverName = L"Editing test driver")
{
    ModelRecord model = TestModel(driverName);
    model.nResolution = 300;
    model.nPinAll = 640;
    model.nMaxEnergyRank = 5;
    model.nAbsSensitivityLimit = 3;
    model.nMinWidth_mm_100 = 500;
    model.nMaxWidth_mm_100 = 10400;
    model.nMaxAreaWidth_mm_100 = 10400;
    model.nMinWidth_inch_100 = 20;
    model.nMaxWidth_inch_100 = 409;
    model.nMaxAreaWidth_inch_100 = 409;
    model.nMaxFeedWU_mm_100 = 1000;
    model.nMaxFeedWD_mm_100 = 1000;
    model.nMinLength_mm_100 = 500;
    model.nMinLength_inch_100 = 20;
    model.Section().nMinPaperLength = 100;
    model.Section().nMaxPaperLength = 30000;
    model.Section().nMaxMargin = 50;
    return model;
}
}  // namespace papertool_test

namespace papertool_test {
// A test whose dialogs take their resources from the tool's resource library beside the program,
// as the tool's application does; the app's own resources come back before the library goes.
class ToolResourcesTest : public ::testing::Test {
protected:
    explicit ToolResourcesTest(const wchar_t* appName) : m_app(appName) {}
    void SetUp() override
    {
        m_library = LoadLibraryW((ProgramFolder() + L"\\krw77hct.dll").c_str());
        ASSERT_NE(m_library, nullptr);
        m_app.SetResourceHandle(m_library);
    }
    void TearDown() override
    {
        m_app.SetResourceHandle(m_app.GetInstanceHandle());
        if (m_library)
            FreeLibrary(m_library);
    }
    std::wstring Str(UINT id) const { return LoadResourceString(id, m_library); }

    CWinApp m_app;
    HMODULE m_library = nullptr;
};
}  // namespace papertool_test

namespace papertool_test {
// Types the values of a 50 x 30 mm label that the new and edit dialog accepts.
inline void EnterValidLabel(DialogDriver& d)
{
    const struct {
        int id;
        const wchar_t* text;
    } texts[] = {{IDC_WIDTH, L"50.0"},        {IDC_LENGTH, L"30.0"},      {IDC_GAP, L"3.0"},
                 {IDC_LEFT_MARGIN, L"1.5"},   {IDC_RIGHT_MARGIN, L"1.5"}, {IDC_TOP_MARGIN, L"1.5"},
                 {IDC_BOTTOM_MARGIN, L"1.5"}, {IDC_LENGTH_A, L"5.0"},     {IDC_LENGTH_B, L"0.0"}};
    for (const auto& t : texts)
        d.SetText(t.id, t.text);
}
}  // namespace papertool_test
