/*
 * Builds a printer model's description. ReadToolConfig reads limits from <prefix>ct.ini: first
 * under the driver name's section, then under a [Model] or [Model_<type>] section.
 * ReadModelSection and WriteModelSection carry a ZKV source's [Model] keys as text through
 * ModelSection's paired key and pointer tables. BuildMediaTypeList appends the media choices with
 * their codes, and the lookups translate between list positions and codes. Both Load overloads
 * reset the record first, so nothing from an earlier driver survives.
 */
#include "ModelRecord.h"

#include "ProcessHelpers.h"
#include "ProfileText.h"
#include "ValueHelpers.h"

#include <windows.h>

// The order must match the pointer array in Texts, because index i pairs key kTextKeys[i] with the
// i-th text member.
const wchar_t* const ModelSection::kTextKeys[ModelSection::kTextCount] = {
    L"bySeriesCode",    L"byModelCode",       L"dmDeviceName",           L"dwHeadPinNum",
    L"dwDeviceAbility01", L"dwDeviceAbility02", L"wMinCopies",           L"wMaxCopies",
    L"wMinCutEveryNum", L"wMaxCutEveryNum",   L"nDefaultPaperSize",      L"nDefaultPaperLength",
    L"nDefaultPaperLengthRes", L"wResolutionNum", L"wResolutions",
};

std::wstring* ModelSection::Texts(int index)
{
    // The array is rebuilt on each call from this object's own members, so the returned pointer
    // refers into this record.
    std::wstring* const fields[kTextCount] = {
        &bySeriesCode,    &byModelCode,       &dmDeviceName,        &dwHeadPinNum,       &dwDeviceAbility01,
        &dwDeviceAbility02, &wMinCopies,      &wMaxCopies,          &wMinCutEveryNum,    &wMaxCutEveryNum,
        &nDefaultPaperSize, &nDefaultPaperLength, &nDefaultPaperLengthRes, &wResolutionNum, &wResolutions,
    };
    // An index outside 0 to 14 gives nullptr.
    return index >= 0 && index < kTextCount ? fields[index] : nullptr;
}

const std::wstring* ModelSection::Texts(int index) const
{
    // The const overload reuses the non-const one, and its caller only reads through the const
    // pointer it returns.
    return const_cast<ModelSection*>(this)->Texts(index);
}

namespace {
constexpr UINT kStringMediaFirst = 2000;
constexpr int32_t kMedia4a = 0x4a;
constexpr int32_t kMedia4b = 0x4b;
constexpr int32_t kMedia4c = 0x4c;

int32_t ReadInt(const std::wstring& section, const wchar_t* key, const std::wstring& file)
{
    // A key or file that is missing reads as the default of 0.
    return static_cast<int32_t>(GetPrivateProfileIntW(section.c_str(), key, 0, file.c_str()));
}

bool ReadFlag(const std::wstring& section, const wchar_t* key, const std::wstring& file)
{
    return ReadIniFlag(section.c_str(), key, 0, file.c_str());
}
}  // namespace

std::wstring ToolConfigPath(const std::wstring& folder, const std::wstring& prefix)
{
    return folder + L"\\" + prefix + L"ct.ini";
}

std::wstring ToolProgramFolder()
{
    std::wstring folder;
    // Returns an empty string when the module folder cannot be found; ToolConfigPath then gives a
    // path that starts with a backslash.
    return GetModuleDirectory(folder) ? folder : std::wstring();
}

int32_t ParseHexCode(const std::wstring& text)
{
    // Example: " -0x1F" skips the blank, takes the minus sign, skips "0x", reads 1 and F to 31,
    // and returns -31. "12g" stops at the g and gives 0x12, which is 18.
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X'))
        i += 2;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        uint32_t digit;
        if (c >= L'0' && c <= L'9')
            digit = static_cast<uint32_t>(c - L'0');
        else if (c >= L'a' && c <= L'f')
            digit = static_cast<uint32_t>(c - L'a' + 10);
        else if (c >= L'A' && c <= L'F')
            digit = static_cast<uint32_t>(c - L'A' + 10);
        else
            break;
        // Digits past the eighth wrap in 32 bits, so only the last eight hexadecimal digits count.
        value = value * 16u + digit;
    }
    // The negation is done in unsigned arithmetic and wraps, so "-1" becomes 0xFFFFFFFF and reads
    // back as -1.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

void ModelRecord::Reset(const std::wstring& driverName)
{
    *this = ModelRecord();
    m_strDriverName = driverName;
}

void ModelRecord::Load(const std::wstring& driverName)
{
    Reset(driverName);
    // An empty driver name leaves the record reset, with no tool prefix either.
    if (driverName.empty())
        return;
    ReadToolConfig(ToolProgramFolder(), ::GetToolPrefix());
}

void ModelRecord::Load(const std::wstring& driverName, const std::wstring& folder, const std::wstring& prefix)
{
    Reset(driverName);
    if (driverName.empty())
        return;
    ReadToolConfig(folder, prefix);
}

void ModelRecord::ReadToolConfig(const std::wstring& folder, const std::wstring& prefix)
{
    m_strToolPrefix = prefix;
    // The prefix is kept even when empty, but without it there is no file name, so every limit
    // stays 0.
    if (prefix.empty())
        return;
    const std::wstring file = ToolConfigPath(folder, prefix);
    const std::wstring& driver = m_strDriverName;

    const std::wstring omitCode = ReadProfileText(driver, L"strModelOmitCode", file);
    // When the driver's section has no omit code, the flags, limits and limits section all keep
    // their reset values; only the prefix has been set.
    if (IsMissingText(omitCode))
        return;
    strModelOmitCode = omitCode;

    const std::wstring modelType = ReadProfileText(driver, L"strModelType", file);
    // Example: a strModelType of 3 reads the limits from section Model_3, and a missing type reads
    // them from Model.
    m_strLimitsSection = IsMissingText(modelType) ? L"Model" : L"Model_" + modelType;
    const std::wstring& limits = m_strLimitsSection;

    // The width sensor flag is read under the driver's own section, and every other limit under
    // the limits section.
    bWidthSensor = ReadFlag(driver, L"bWidthSensor", file);
    bCalibration = ReadFlag(limits, L"bCalibration", file);
    nResolution = ReadInt(limits, L"nResolution", file);
    nPinAll = ReadInt(limits, L"nPinAll", file);
    nMaxEnergyRank = ReadInt(limits, L"nMaxEnergyRank", file);
    nAbsSensitivityLimit = ReadInt(limits, L"nAbsSensitivityLimit", file);
    nMaxWidth_mm_100 = ReadInt(limits, L"nMaxWidth_mm_100", file);
    nMinWidth_mm_100 = ReadInt(limits, L"nMinWidth_mm_100", file);
    nMaxAreaWidth_mm_100 = ReadInt(limits, L"nMaxAreaWidth_mm_100", file);
    nMaxFeedWU_mm_100 = ReadInt(limits, L"nMaxFeedWU_mm_100", file);
    nMaxFeedWD_mm_100 = ReadInt(limits, L"nMaxFeedWD_mm_100", file);
    nMaxAreaWidth_inch_100 = ReadInt(limits, L"nMaxAreaWidth_inch_100", file);
    nMaxWidth_inch_100 = ReadInt(limits, L"nMaxWidth_inch_100", file);
    nMinWidth_inch_100 = ReadInt(limits, L"nMinWidth_inch_100", file);
    strVersionNum = ReadProfileText(limits, L"strVersionNum", file);
    strCopyRightYear = ReadProfileText(limits, L"strCopyRightYear", file);
    nMinLength_inch_100 = ReadInt(limits, L"nMinLength_inch_100", file);
    nMinLength_mm_100 = ReadInt(limits, L"nMinLength_mm_100", file);
}

int32_t ModelRecord::GetModelCodeValue() const
{
    return ParseHexCode(m_modelSection.byModelCode);
}

int32_t ModelRecord::GetSeriesCodeValue() const
{
    return ParseHexCode(m_modelSection.bySeriesCode);
}

bool ModelRecord::ReadModelSection(const std::wstring& zkvPath)
{
    // Stops at the first missing key and returns false; the keys before it are already
    // overwritten, and the three numbers keep their old values.
    for (int i = 0; i < ModelSection::kTextCount; ++i) {
        // Read whole: the value goes back into the file beside the saved section text.
        const std::wstring text = ReadProfileTextWhole(L"Model", ModelSection::kTextKeys[i], zkvPath);
        if (IsMissingText(text))
            return false;
        *m_modelSection.Texts(i) = text;
    }
    // These three numbers are read only; WriteModelSection writes back just the 15 text keys.
    m_modelSection.nMinPaperLength = ReadInt(L"Model", L"nMinPaperLength", zkvPath);
    m_modelSection.nMaxPaperLength = ReadInt(L"Model", L"nMaxPaperLength", zkvPath);
    m_modelSection.nMaxMargin = ReadInt(L"Model", L"nMaxMargin", zkvPath);
    return true;
}

void ModelRecord::WriteModelSection(const std::wstring& zkvPath) const
{
    for (int i = 0; i < ModelSection::kTextCount; ++i)
        WritePrivateProfileStringW(L"Model", ModelSection::kTextKeys[i], m_modelSection.Texts(i)->c_str(),
                                   zkvPath.c_str());
}

void ModelRecord::BuildMediaTypeList()
{
    // Three strings from consecutive ids starting at kStringMediaFirst are paired with codes 0x4a,
    // 0x4b and 0x4c in list order.
    const std::wstring first = LoadToolString(kStringMediaFirst);
    const std::wstring second = LoadToolString(kStringMediaFirst + 1);
    const std::wstring third = LoadToolString(kStringMediaFirst + 2);
    m_mediaTypes.push_back({first, kMedia4a});
    // Two models have no media of code 0x4b.
    if (m_strDriverName != L"Qorvane ZW-7616" && m_strDriverName != L"Qorvane ZW-7686")
        m_mediaTypes.push_back({second, kMedia4b});
    // For the two drivers without code 0x4b this entry sits at position 1 instead of 2, which is
    // why callers go through FindMediaIndex and GetMediaCode rather than fixed positions.
    m_mediaTypes.push_back({third, kMedia4c});
}

std::vector<std::wstring> ModelRecord::GetMediaTexts() const
{
    std::vector<std::wstring> texts;
    for (const MediaTypeEntry& entry : m_mediaTypes)
        texts.push_back(entry.text);
    return texts;
}

int32_t ModelRecord::FindMediaIndex(int32_t code) const
{
    for (size_t i = 0; i < m_mediaTypes.size(); ++i)
        if (m_mediaTypes[i].code == code)
            return static_cast<int32_t>(i);
    // An absent code gives the list size, one past the last position; with three entries that is
    // 3.
    return static_cast<int32_t>(m_mediaTypes.size());
}

int32_t ModelRecord::GetMediaCode(int32_t position) const
{
    // An out-of-range position, including -1 from a combo box with no selection, gives code 0.
    if (position < 0 || static_cast<size_t>(position) >= m_mediaTypes.size())
        return 0;
    return m_mediaTypes[static_cast<size_t>(position)].code;
}
