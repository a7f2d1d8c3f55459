// The binary paper table and its 127-byte media records, as the converter stand-in writes them
// from a compiled ZKV file. README.md in ../zkvformat describes the layout.
#pragma once

#include "ZkvFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace papertable {

inline constexpr uint8_t kCommand[4] = {0x1B, 0x69, 0x55, 0x77};  // ESC i U w
inline constexpr size_t kMaxRecords = 255;
inline constexpr uint32_t kHiddenPaper = 0x10000;

#pragma pack(push, 1)
struct MediaRecord {
    uint8_t mark;             // 0
    uint8_t reserved1[5];
    uint16_t headOffset;      // 6: pins left of the paper (wPinOffsetLeft)
    uint16_t printWidth;      // 8: printable width in dots (nImageAreaWidthRes)
    uint16_t printLength;     // 10: printable length in dots (nImageAreaLengthRes), 0 continuous
    uint8_t reserved12[9];
    uint16_t paperKey;        // 21: the paper's nPaperSize
    uint8_t reserved23[92];
    uint16_t marginA;         // 115: feed margin before the printable length, dots
    uint8_t reserved117[4];
    uint8_t mediaKind;        // 121: 1 die-cut (nType 0x4b), 2 marked (nType 0x4c), else 0
    uint16_t marginB;         // 122: feed margin after it, dots
    uint8_t reserved124[3];
};
#pragma pack(pop)
static_assert(sizeof(MediaRecord) == 127);
static_assert(offsetof(MediaRecord, headOffset) == 6);
static_assert(offsetof(MediaRecord, printWidth) == 8);
static_assert(offsetof(MediaRecord, printLength) == 10);
static_assert(offsetof(MediaRecord, paperKey) == 21);
static_assert(offsetof(MediaRecord, marginA) == 115);
static_assert(offsetof(MediaRecord, mediaKind) == 121);
static_assert(offsetof(MediaRecord, marginB) == 122);

inline bool IsShown(const zkvformat::PaperRecord& paper)
{
    return (paper.dwPaperAbility01 & kHiddenPaper) == 0;
}

inline MediaRecord MakeMediaRecord(const zkvformat::PaperRecord& paper)
{
    MediaRecord record{};
    record.headOffset = paper.wPinOffsetLeft;
    record.printWidth = static_cast<uint16_t>(paper.nImageAreaWidthRes > 0 ? paper.nImageAreaWidthRes : 0);
    record.printLength = static_cast<uint16_t>(paper.nImageAreaLengthRes > 0 ? paper.nImageAreaLengthRes : 0);
    record.paperKey = static_cast<uint16_t>(paper.nPaperSize);
    // The paper length less the printable length, split in two (the odd dot goes after), so
    // that the three lengths add up to the paper length.
    const int32_t spare = int32_t{paper.nPaperLengthRes} - paper.nImageAreaLengthRes;
    if (record.printLength != 0 && spare > 0) {
        record.marginA = static_cast<uint16_t>(spare / 2);
        record.marginB = static_cast<uint16_t>(spare - spare / 2);
    }
    record.mediaKind = paper.nType == 0x4b ? 1 : paper.nType == 0x4c ? 2 : 0;
    return record;
}

// No mark, the command, the count and one record per shown paper in file order; nothing when
// more than 255 papers are shown.
inline std::optional<std::vector<uint8_t>> EncodeTable(const zkvformat::CompiledZkv& zkv)
{
    std::vector<MediaRecord> records;
    for (const zkvformat::PaperRecord& paper : zkv.papers) {
        if (IsShown(paper))
            records.push_back(MakeMediaRecord(paper));
    }
    if (records.size() > kMaxRecords)
        return std::nullopt;
    std::vector<uint8_t> bytes(std::begin(kCommand), std::end(kCommand));
    bytes.push_back(static_cast<uint8_t>(records.size()));
    const size_t at = bytes.size();
    bytes.resize(at + records.size() * sizeof(MediaRecord));
    if (!records.empty())
        std::memcpy(bytes.data() + at, records.data(), records.size() * sizeof(MediaRecord));
    return bytes;
}

}  // namespace papertable
