// The compiled ZKV file, as the paper compiler stand-in writes it and the reader stand-in reads
// it. One place for the layout, shared by both sides; README.md beside this file describes it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zkvformat {

static_assert(std::endian::native == std::endian::little, "the file is little-endian");

inline constexpr char kMagic[4] = {'Z', 'K', 'V', 'C'};
// Raised only for a change that old readers cannot take; fields appended to a record keep it.
inline constexpr uint16_t kFormatVersion = 1;
// Far above any model's paper list; keeps a damaged file from asking for a huge allocation.
inline constexpr uint64_t kMaxFileSize = 16u * 1024 * 1024;

#pragma pack(push, 1)
struct FileHeader {
    char magic[4];
    uint16_t formatVersion;
    uint16_t headerSize;
    uint16_t modelRecordSize;
    uint16_t paperRecordSize;
    uint32_t paperCount;
};
static_assert(sizeof(FileHeader) == 16);

// The [Model] section, as the reader library's GetHeader returns it.
struct ModelRecord {
    uint8_t bySeriesCode;
    uint8_t byModelCode;
    char16_t dmDeviceName[32];
    uint32_t dwHeadPinNum;
    uint32_t dwDeviceAbility01;
    uint32_t dwDeviceAbility02;
    uint16_t wMinCopies;
    uint16_t wMaxCopies;
    uint16_t wMinCutEveryNum;
    uint16_t wMaxCutEveryNum;
    int16_t nDefaultPaperSize;
    uint8_t reserved88[4];
    int16_t nDefaultPaperLength;     // 0.1 mm
    int16_t nDefaultPaperLengthRes;  // dots
    uint16_t wResolutionNum;
    // X and Y pairs; the first pair is the model's resolution.
    int16_t wResolutions[10];
};
static_assert(sizeof(ModelRecord) == 118);
static_assert(offsetof(ModelRecord, dwHeadPinNum) == 66);
static_assert(offsetof(ModelRecord, nDefaultPaperSize) == 86);
static_assert(offsetof(ModelRecord, nDefaultPaperLength) == 92);
static_assert(offsetof(ModelRecord, nDefaultPaperLengthRes) == 94);
static_assert(offsetof(ModelRecord, wResolutionNum) == 96);
static_assert(offsetof(ModelRecord, wResolutions) == 98);

// One paper section, as the reader library's GetPapers returns it. Lengths in 0.1 mm unless
// the name ends in Res; offsets, pin offsets and clip values in dots.
struct PaperRecord {
    char16_t szPaperName_mm[32];
    char16_t szPaperName_inch[32];
    char16_t szPaperWidthString_inch[16];
    char16_t szPaperLengthString_inch[16];
    int16_t nType;
    int16_t nPaperSize;
    int16_t nPaperWidth;
    int16_t nImageAreaWidth;
    int16_t nPaperWidthRes;
    int16_t nImageAreaWidthRes;
    int16_t nPaperLength;
    int16_t nImageAreaLength;
    int16_t nPaperLengthRes;
    int16_t nImageAreaLengthRes;
    int16_t nPhysicalOffsetX;
    int16_t nPhysicalOffsetY;
    uint16_t wPinOffsetLeft;
    uint16_t wPinOffsetRight;
    int16_t nMaxFeed;
    int16_t nMaxLength;
    int16_t nMinLength;
    uint16_t wSplit;
    int16_t nClipInfoLeft;
    int16_t nClipInfoTop;
    int16_t nClipInfoRight;
    int16_t nClipInfoBottom;
    int16_t nVirtualOffsetX;
    int16_t nVirtualOffsetY;
    uint8_t reserved240[4];
    uint32_t dwPaperAbility01;
    uint32_t dwPaperAbility02;
};
static_assert(sizeof(PaperRecord) == 252);
static_assert(offsetof(PaperRecord, szPaperWidthString_inch) == 128);
static_assert(offsetof(PaperRecord, nType) == 192);
static_assert(offsetof(PaperRecord, nPhysicalOffsetX) == 212);
static_assert(offsetof(PaperRecord, wPinOffsetLeft) == 216);
static_assert(offsetof(PaperRecord, nMaxFeed) == 220);
static_assert(offsetof(PaperRecord, wSplit) == 226);
static_assert(offsetof(PaperRecord, nClipInfoLeft) == 228);
static_assert(offsetof(PaperRecord, nVirtualOffsetX) == 236);
static_assert(offsetof(PaperRecord, dwPaperAbility01) == 244);
#pragma pack(pop)

struct CompiledZkv {
    ModelRecord model{};
    std::vector<PaperRecord> papers;
};

// Copies text into a fixed field, cut to leave room for the terminating zero.
template <size_t N>
void SetText(char16_t (&field)[N], std::wstring_view text)
{
    std::fill(std::begin(field), std::end(field), u'\0');
    const size_t length = std::min(text.size(), N - 1);
    for (size_t i = 0; i < length; ++i)
        field[i] = static_cast<char16_t>(text[i]);
}

// The text of a fixed field, up to its zero or its end.
template <size_t N>
std::wstring GetText(const char16_t (&field)[N])
{
    std::wstring text;
    for (size_t i = 0; i < N && field[i] != u'\0'; ++i)
        text.push_back(static_cast<wchar_t>(field[i]));
    return text;
}

inline std::vector<uint8_t> EncodeZkv(const CompiledZkv& zkv)
{
    FileHeader header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.formatVersion = kFormatVersion;
    header.headerSize = sizeof(FileHeader);
    header.modelRecordSize = sizeof(ModelRecord);
    header.paperRecordSize = sizeof(PaperRecord);
    header.paperCount = static_cast<uint32_t>(zkv.papers.size());

    std::vector<uint8_t> bytes(sizeof header + sizeof zkv.model + zkv.papers.size() * sizeof(PaperRecord));
    uint8_t* at = bytes.data();
    std::memcpy(at, &header, sizeof header);
    at += sizeof header;
    std::memcpy(at, &zkv.model, sizeof zkv.model);
    at += sizeof zkv.model;
    if (!zkv.papers.empty())
        std::memcpy(at, zkv.papers.data(), zkv.papers.size() * sizeof(PaperRecord));
    return bytes;
}

// Accepts this format version with records at least as large as ours (a longer record carries
// appended fields we do not know, which are skipped); refuses anything else.
inline std::optional<CompiledZkv> DecodeZkv(const uint8_t* data, size_t size)
{
    FileHeader header{};
    if (!data || size < sizeof header)
        return std::nullopt;
    std::memcpy(&header, data, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.formatVersion != kFormatVersion ||
        header.headerSize < sizeof(FileHeader) || header.modelRecordSize < sizeof(ModelRecord) ||
        header.paperRecordSize < sizeof(PaperRecord))
        return std::nullopt;
    const uint64_t needed = uint64_t{header.headerSize} + header.modelRecordSize +
                            uint64_t{header.paperCount} * header.paperRecordSize;
    if (needed > size)
        return std::nullopt;

    CompiledZkv zkv;
    const uint8_t* at = data + header.headerSize;
    std::memcpy(&zkv.model, at, sizeof zkv.model);
    at += header.modelRecordSize;
    zkv.papers.resize(header.paperCount);
    for (PaperRecord& paper : zkv.papers) {
        std::memcpy(&paper, at, sizeof paper);
        at += header.paperRecordSize;
    }
    return zkv;
}

inline bool WriteZkvFile(const std::wstring& path, const CompiledZkv& zkv)
{
    const std::vector<uint8_t> bytes = EncodeZkv(zkv);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    const BOOL closed = CloseHandle(file);
    if (!ok || !closed || written != bytes.size()) {
        DeleteFileW(path.c_str());
        return false;
    }
    return true;
}

inline std::optional<CompiledZkv> ReadZkvFile(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    LARGE_INTEGER size{};
    std::vector<uint8_t> bytes;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 &&
              static_cast<uint64_t>(size.QuadPart) <= kMaxFileSize;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = bytes.empty() ||
             (::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size());
    }
    CloseHandle(file);
    if (!ok)
        return std::nullopt;
    return DecodeZkv(bytes.data(), bytes.size());
}

}  // namespace zkvformat
