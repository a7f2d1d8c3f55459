// The paper tool's side of the end-to-end check: papers go through the source writer, the
// compiler and the converter stand-ins and are installed into a folder. Kept apart from the shim
// test support, whose record names clash with the paper tool's.
#include "EndToEndPipeline.h"

#include "ZkvBuilder.h"

namespace {

// Turns a compiled record back into the paper tool's record. Each numeric field is copied
// unchanged, and the text fields pass through GetText, so they stop at their first zero.
PaperRecord ToolPaper(const zkvformat::PaperRecord& compiled)
{
    PaperRecord paper;
    SetFixedText(paper.szPaperName_mm, zkvformat::GetText(compiled.szPaperName_mm));
    SetFixedText(paper.szPaperName_inch, zkvformat::GetText(compiled.szPaperName_inch));
    SetFixedText(paper.szPaperWidthString_inch, zkvformat::GetText(compiled.szPaperWidthString_inch));
    SetFixedText(paper.szPaperLengthString_inch, zkvformat::GetText(compiled.szPaperLengthString_inch));
    paper.nType = compiled.nType;
    paper.nPaperSize = compiled.nPaperSize;
    paper.nPaperWidth = compiled.nPaperWidth;
    paper.nImageAreaWidth = compiled.nImageAreaWidth;
    paper.nPaperWidthRes = compiled.nPaperWidthRes;
    paper.nImageAreaWidthRes = compiled.nImageAreaWidthRes;
    paper.nPaperLength = compiled.nPaperLength;
    paper.nImageAreaLength = compiled.nImageAreaLength;
    paper.nPaperLengthRes = compiled.nPaperLengthRes;
    paper.nImageAreaLengthRes = compiled.nImageAreaLengthRes;
    paper.nPhysicalOffsetX = compiled.nPhysicalOffsetX;
    paper.nPhysicalOffsetY = compiled.nPhysicalOffsetY;
    paper.wPinOffsetLeft = compiled.wPinOffsetLeft;
    paper.wPinOffsetRight = compiled.wPinOffsetRight;
    paper.nMaxFeed = compiled.nMaxFeed;
    paper.nMaxLength = compiled.nMaxLength;
    paper.nMinLength = compiled.nMinLength;
    paper.wSplit = compiled.wSplit;
    paper.nClipInfoLeft = compiled.nClipInfoLeft;
    paper.nClipInfoTop = compiled.nClipInfoTop;
    paper.nClipInfoRight = compiled.nClipInfoRight;
    paper.nClipInfoBottom = compiled.nClipInfoBottom;
    paper.nVirtualOffsetX = compiled.nVirtualOffsetX;
    paper.nVirtualOffsetY = compiled.nVirtualOffsetY;
    paper.dwPaperAbility01 = compiled.dwPaperAbility01;
    paper.dwPaperAbility02 = compiled.dwPaperAbility02;
    // The writer sets these two ability bits from the flags; keep them as they are.
    paper.bProtected = (compiled.dwPaperAbility01 & kPaperProtected) != 0;
    // A paper counts as user-defined exactly when the kPaperStandard bit is clear.
    paper.bUserDefined = (compiled.dwPaperAbility01 & kPaperStandard) == 0;
    // Fixed values for the tool's fields that have no counterpart in the compiled record.
    paper.byReserved001 = L"0";
    paper.reserved_12_ = L"1,0,3,4,5,6,1,0,0,0,0,0";
    return paper;
}

}  // namespace

// tableName is set before the build runs, so it is filled even when the build and install fail.
// The result is the builder's result.
bool InstallThroughPipeline(const std::vector<zkvformat::PaperRecord>& papers, const std::wstring& folder,
                            std::wstring& tableName)
{
    ModelRecord model;
    // The tool's model record holds every value as text, so numbers, including the 0x codes, are
    // written as strings.
    model.strModelOmitCode = L"KRW589GM";
    model.m_strToolPrefix = L"krw77h";
    ModelSection& s = model.Section();
    s.bySeriesCode = L"0x87";
    s.byModelCode = L"0x57";
    s.dmDeviceName = L"ZH-5886KHAE";
    s.dwHeadPinNum = L"720";
    s.wMinCopies = L"1";
    s.wMaxCopies = L"999";
    s.nDefaultPaperSize = L"259";
    s.nDefaultPaperLength = L"1000";
    s.nDefaultPaperLengthRes = L"1181";
    s.wResolutionNum = L"2";
    // Two X,Y pairs, matching wResolutionNum of 2; the first pair, 300 by 300, is the model's
    // resolution.
    s.wResolutions = L"300,300,600,600";
    std::vector<PaperRecord> toolPapers;
    // The papers keep their input order.
    for (const zkvformat::PaperRecord& paper : papers)
        toolPapers.push_back(ToolPaper(paper));
    ZkvVersionInfo version{L"1.00", L"1.0", L"KRW589GMad.zkv"};
    const std::wstring section;
    ZkvBuilder builder(model, toolPapers, version, section);
    tableName = builder.TableName();
    // The paper count is narrowed to int32_t for the builder.
    return builder.RebuildAndInstall(nullptr, static_cast<int32_t>(toolPapers.size()), folder);
}
