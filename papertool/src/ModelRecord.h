// The description of the printer model the paper tool works for: limits from <prefix>ct.ini, the
// stem of the model's paper file names, the [Model] keys of every ZKV source, and the media types
// offered for a paper.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The [Model] keys of a ZKV source: carried as read and written back unchanged.
struct ModelSection {
    std::wstring bySeriesCode;
    std::wstring byModelCode;
    std::wstring dmDeviceName;
    std::wstring dwHeadPinNum;
    std::wstring dwDeviceAbility01;
    std::wstring dwDeviceAbility02;
    std::wstring wMinCopies;
    std::wstring wMaxCopies;
    std::wstring wMinCutEveryNum;
    std::wstring wMaxCutEveryNum;
    std::wstring nDefaultPaperSize;
    std::wstring nDefaultPaperLength;
    std::wstring nDefaultPaperLengthRes;
    std::wstring wResolutionNum;
    std::wstring wResolutions;
    int32_t nMinPaperLength = 0;
    int32_t nMaxPaperLength = 0;
    int32_t nMaxMargin = 0;

    static constexpr int kTextCount = 15;
    // Key names in field order, and the matching members.
    static const wchar_t* const kTextKeys[kTextCount];
    std::wstring* Texts(int index);
    const std::wstring* Texts(int index) const;

    void CopyFrom(const ModelSection& other) { *this = other; }
};

struct MediaTypeEntry {
    std::wstring text;
    int32_t code = 0;
};

class ModelRecord {
public:
    // Loads the limits for a driver name from <prefix>ct.ini in the running program's folder.
    void Load(const std::wstring& driverName);
    // The same from the limits file "<folder>\<prefix>ct.ini".
    void Load(const std::wstring& driverName, const std::wstring& folder, const std::wstring& prefix);

    const std::wstring& GetDriverName() const { return m_strDriverName; }
    const std::wstring& GetDeviceName() const { return m_modelSection.dmDeviceName; }
    const std::wstring& GetModelOmitCode() const { return strModelOmitCode; }
    int32_t GetModelCodeValue() const;
    int32_t GetSeriesCodeValue() const;

    bool ReadModelSection(const std::wstring& zkvPath);
    void WriteModelSection(const std::wstring& zkvPath) const;

    void BuildMediaTypeList();
    std::vector<std::wstring> GetMediaTexts() const;
    int32_t FindMediaIndex(int32_t code) const;
    int32_t GetMediaCode(int32_t position) const;

    const std::wstring& GetToolPrefix() const { return m_strToolPrefix; }
    const std::wstring& GetLimitsSection() const { return m_strLimitsSection; }
    ModelSection& Section() { return m_modelSection; }
    const ModelSection& Section() const { return m_modelSection; }
    const std::vector<MediaTypeEntry>& MediaTypes() const { return m_mediaTypes; }

    std::wstring m_strDriverName;
    int32_t bCalibration = 0;
    int32_t bWidthSensor = 0;
    int32_t nResolution = 0;
    int32_t nPinAll = 0;
    int32_t nMaxEnergyRank = 0;
    int32_t nAbsSensitivityLimit = 0;
    int32_t nMaxWidth_mm_100 = 0;
    int32_t nMinWidth_mm_100 = 0;
    int32_t nMaxAreaWidth_mm_100 = 0;
    int32_t nMaxWidth_inch_100 = 0;
    int32_t nMinWidth_inch_100 = 0;
    int32_t nMaxAreaWidth_inch_100 = 0;
    int32_t nMaxFeedWU_mm_100 = 0;
    int32_t nMaxFeedWD_mm_100 = 0;
    int32_t nMinLength_inch_100 = 0;
    int32_t nMinLength_mm_100 = 0;
    std::wstring strVersionNum;
    std::wstring strCopyRightYear;
    std::wstring m_strToolPrefix;
    ModelSection m_modelSection;
    std::wstring strModelOmitCode;
    std::wstring m_strLimitsSection;
    std::vector<MediaTypeEntry> m_mediaTypes;

private:
    void Reset(const std::wstring& driverName);
    void ReadToolConfig(const std::wstring& folder, const std::wstring& prefix);
};

// "%s\\%sct.ini" of a folder and a prefix.
std::wstring ToolConfigPath(const std::wstring& folder, const std::wstring& prefix);
// The running program's folder: its file name cut before the last "\", "/" or ":".
std::wstring ToolProgramFolder();
// A number read the way the model and series codes are: leading blanks, sign and "0x" skipped,
// hexadecimal digits up to the first other character.
int32_t ParseHexCode(const std::wstring& text);
