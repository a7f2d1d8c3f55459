// One paper of a model, as a ZKV source section holds it, and the helpers that pick fields out of
// its comma-separated `reserved_12_` text.
#pragma once

#include <cstdint>
#include <string>

struct PaperRecord {
    wchar_t szPaperName_mm[32] = {};
    wchar_t szPaperName_inch[32] = {};
    wchar_t szPaperWidthString_inch[16] = {};
    wchar_t szPaperLengthString_inch[16] = {};
    int16_t nType = 0;
    int16_t nPaperSize = 0;
    int16_t nPaperWidth = 0;
    int16_t nImageAreaWidth = 0;
    int16_t nPaperWidthRes = 0;
    int16_t nImageAreaWidthRes = 0;
    int16_t nPaperLength = 0;
    int16_t nImageAreaLength = 0;
    int16_t nPaperLengthRes = 0;
    int16_t nImageAreaLengthRes = 0;
    float nPhysicalOffsetX = 0;
    float nPhysicalOffsetY = 0;
    uint16_t wPinOffsetLeft = 0;
    uint16_t wPinOffsetRight = 0;
    int16_t nMaxFeed = 0;
    int16_t nMaxLength = 0;
    int16_t nMinLength = 0;
    uint16_t wSplit = 0;
    int16_t nClipInfoLeft = 0;
    int16_t nClipInfoTop = 0;
    int16_t nClipInfoRight = 0;
    int16_t nClipInfoBottom = 0;
    int16_t nVirtualOffsetX = 0;
    int16_t nVirtualOffsetY = 0;
    std::wstring byReserved001;
    int32_t bProtected = 0;
    int32_t bUserDefined = 0;
    int16_t nReservedLengthA = 0;
    int16_t nReservedLengthB = 0;
    wchar_t nCompatiblePaperSizes[255] = {};
    uint32_t dwPaperAbility01 = 0;
    uint32_t dwPaperAbility02 = 0;
    uint8_t byEnergyRank = 0;
    uint16_t lblPitchDot = 0;
    uint16_t markNoChkValu = 0;
    std::wstring nSensorID;
    std::wstring byRollWidMm;
    std::wstring byHeadDivide;
    std::wstring nDieStartPlus;
    std::wstring nDieStartRevPlus;
    std::wstring wDieStartFwdPlus;
    std::wstring nAfterFeedPlus;
    std::wstring wTlqMediaID;
    std::wstring PresetBlkPos1_1;
    std::wstring PresetBlkPos2_1;
    std::wstring PresetBlkPos2_2;
    std::wstring PresetBlkPos3_1;
    std::wstring PresetBlkPos3_2;
    std::wstring PresetBlkPos3_3;
    std::wstring szSizeMM;
    std::wstring szSizeIN;
    std::wstring MediaAtrInfo;
    std::wstring reserved_12_;
};

// Ability bits of `dwPaperAbility01`.
inline constexpr uint32_t kPaperProtected = 0x400;
inline constexpr uint32_t kPaperStandard = 0x8000;  // clear for a paper the user made
inline constexpr uint32_t kPaperHidden = 0x10000;

// Copies a text into a fixed text field, cut to the field's length.
template <size_t N>
void SetFixedText(wchar_t (&field)[N], const std::wstring& text)
{
    const size_t count = text.size() < N - 1 ? text.size() : N - 1;
    text.copy(field, count);
    field[count] = 0;
}

// Fields 2 to 5 of a comma-separated text (counted from 0): first = field 4 + 256 x field 5,
// second = field 2 + 256 x field 3, each kept to 16 bits. Returns 1.
int32_t SplitCommaFields(const std::wstring& text, int16_t& first, int16_t& second);
// Field 6 (counted from 0) as a decimal integer; 0 when the first 100 characters hold fewer than
// six commas.
int32_t GetSeventhCommaField(const std::wstring& text);
// Each non-empty comma-separated field's decimal value, in order, into at most `count` values.
int32_t ParseIntList(const std::wstring& text, int16_t* values, int32_t count);
// The values as decimal numbers separated by commas ("%d,%d,...").
std::wstring FormatIntList(const int16_t* values, int32_t count);
