// MyDeviceCapabilities: the driver's private paper capability queries, answered from the lists
// built at load and scaled to the resolution of the caller's device mode.
#include <cstring>

#include "PaperLists.h"
#include "krw589gmf.h"

namespace {
// Holds the factors for dot values in the returned records and whether offsets and clips count
// from the opposite edges. The defaults change nothing.
struct Scale {
    float x = 1.0f;
    float y = 1.0f;
    bool oppositeEdges = false;
};

// A public field counts only when the device mode's own size covers it.
bool ReadField16(const DEVMODEA& devMode, size_t offset, int16_t& value)
{
    // dmSize covers only the public part. A field beyond it, as in a shorter device mode, counts
    // as absent.
    if (devMode.dmSize < offset + sizeof value)
        return false;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&devMode) + offset, sizeof value);
    return true;
}

// A Y resolution of exactly twice the model's gives 2, exactly half gives 0.5, and anything else
// gives 1. For X only doubling is recognised, and it is read from dmPrintQuality. With a model
// resolution of 300, a dmYResolution of 600 gives y = 2 and 150 gives 0.5.
Scale ScaleOf(const DEVMODEA& devMode)
{
    Scale scale;
    const float resolutionX = g_ModelValues.resolutionX;
    const float resolutionY = g_ModelValues.resolutionY;
    int16_t value = 0;
    // An unknown model resolution (0) would match a device mode's 0 and scale for nothing.
    if (resolutionY != 0 && ReadField16(devMode, offsetof(DEVMODEA, dmYResolution), value)) {
        if (value == resolutionY * 2.0f)
            scale.y = 2.0f;
        if (value == resolutionY / 2.0f)
            scale.y = 0.5f;
    }
    if (resolutionX != 0 && ReadField16(devMode, offsetof(DEVMODEA, dmPrintQuality), value)) {
        if (value == resolutionX * 2.0f)
            scale.x = 2.0f;
    }
    // The flag lies in the driver's private part, which must be long enough to hold it.
    if (devMode.dmDriverExtra >= kOppositeEdgesOffset + sizeof(uint32_t)) {
        uint32_t bits = 0;
        // The private part starts right after the public one, at dmSize, so the flag sits at
        // dmSize + 22. memcpy reads it at any alignment.
        std::memcpy(&bits, reinterpret_cast<const uint8_t*>(&devMode) + devMode.dmSize + kOppositeEdgesOffset,
                    sizeof bits);
        scale.oppositeEdges = (bits & kOppositeEdgesFlag) != 0;
    }
    return scale;
}

// The cast truncates toward zero, so 301 dots at 0.5 become 150.
int32_t Scaled(int32_t value, float factor)
{
    return static_cast<int32_t>(static_cast<float>(value) * factor);
}

// Narrows the result to the 16-bit fields of a PaperCapsEntry.
int16_t Scaled16(int32_t value, float factor)
{
    return static_cast<int16_t>(Scaled(value, factor));
}

// Sums the group counts, with a negative count counting as none. This equals the number of records
// ForEachPaper writes, and it is returned whether or not a buffer is given.
uint32_t PaperCount()
{
    uint32_t count = 0;
    for (const PaperGroup& group : g_PaperGroups)
        count += static_cast<uint32_t>(group.count > 0 ? group.count : 0);
    return count;
}

// Dots are scaled, while tenths and names are copied unchanged. For opposite edges the offset
// becomes the gap on the far side: 1000 dots with offset 40 and 900 printable dots give 60.
PaperCapsEntry CapsEntryOf(const PaperInfo& info, PaperGroupIndex group, const Scale& scale)
{
    PaperCapsEntry entry = {};
    entry.paperSize = info.paperSize;
    entry.secondDots = Scaled16(info.secondDots, scale.y);
    entry.secondTenths = info.secondTenths;
    entry.secondOffset = Scaled16(scale.oppositeEdges ? info.secondDots - info.secondOffset - info.secondPrintDots
                                                      : info.secondOffset,
                                  scale.y);
    entry.secondPrintDots = Scaled16(info.secondPrintDots, scale.y);
    std::memcpy(entry.mmName, info.mmName, sizeof entry.mmName);
    std::memcpy(entry.inchName, info.inchName, sizeof entry.inchName);
    entry.firstDots = Scaled16(info.firstDots, scale.x);
    entry.firstTenths = info.firstTenths;
    entry.firstOffset = Scaled16(
        scale.oppositeEdges ? info.firstDots - info.firstOffset - info.firstPrintDots : info.firstOffset, scale.x);
    entry.firstPrintDots = Scaled16(info.firstPrintDots, scale.x);
    entry.firstPrintTenths = info.firstPrintTenths;
    entry.secondPrintTenths = info.secondPrintTenths;
    entry.flags = info.flags;
    // Only group C papers carry their own split group and count. Every other paper forms a group
    // of one under its own paper size.
    if (group == kGroupC) {
        entry.splitGroup = info.splitGroup;
        entry.splitCount = info.splitCount;
    } else {
        entry.splitGroup = info.paperSize;
        entry.splitCount = 1;
    }
    return entry;
}

// For opposite edges, left and right trade places, as do top and bottom, before scaling.
PaperClipRecord ClipRecordOf(const PaperClip& clip, const Scale& scale)
{
    PaperClipRecord record = {};
    record.flags = clip.flags;
    if (scale.oppositeEdges) {
        record.left = Scaled(clip.right, scale.x);
        record.top = Scaled(clip.bottom, scale.y);
        record.right = Scaled(clip.left, scale.x);
        record.bottom = Scaled(clip.top, scale.y);
    } else {
        record.left = Scaled(clip.left, scale.x);
        record.top = Scaled(clip.top, scale.y);
        record.right = Scaled(clip.right, scale.x);
        record.bottom = Scaled(clip.bottom, scale.y);
    }
    return record;
}

// Groups A, B, C, each in file order: a paper has the same index in every list.
template <typename Write>
void ForEachPaper(Write write)
{
    // The index keeps counting across groups, so each paper lands at the same position in the
    // paper list and the clip list.
    size_t index = 0;
    for (int group = kGroupA; group < kGroupCount; ++group) {
        const PaperGroup& papers = g_PaperGroups[group];
        for (int16_t i = 0; i < papers.count; ++i)
            write(index++, static_cast<PaperGroupIndex>(group), papers.infos[i], papers.clips[i]);
    }
}

uint32_t PaperList(char* output, const Scale& scale)
{
    // A null output asks only for the count, so a caller can size its buffer first. Records are
    // laid 138 bytes apart.
    if (output) {
        ForEachPaper([&](size_t index, PaperGroupIndex group, const PaperInfo& info, const PaperClip&) {
            const PaperCapsEntry entry = CapsEntryOf(info, group, scale);
            // The record's last bytes are the caller's and stay as they are.
            std::memcpy(output + index * sizeof entry, &entry, offsetof(PaperCapsEntry, notWritten));
        });
    }
    return PaperCount();
}

uint32_t ClipList(char* output, const Scale& scale)
{
    // Writes 20-byte records, in the same order as the paper list.
    if (output) {
        ForEachPaper([&](size_t index, PaperGroupIndex, const PaperInfo&, const PaperClip& clip) {
            const PaperClipRecord record = ClipRecordOf(clip, scale);
            std::memcpy(output + index * sizeof record, &record, sizeof record);
        });
    }
    return PaperCount();
}

// At most the 50 bytes of the field, the rest zero.
void CopyName(char (&to)[50], const char (&from)[50])
{
    // When the source fills all 50 bytes, the copy has no terminating zero.
    size_t i = 0;
    for (; i < sizeof to && from[i] != '\0'; ++i)
        to[i] = from[i];
    for (; i < sizeof to; ++i)
        to[i] = '\0';
}

uint32_t FeedList(char* output, const Scale& scale)
{
    const int16_t count = g_FeedTable.count;
    if (output) {
        for (int16_t i = 0; i < count; ++i) {
            const FeedEntry& source = g_FeedTable.entries[i];
            FeedEntry entry = {};
            entry.millimetres = source.millimetres;
            // Only the Y factor applies, rounded half up: 15 dots at 0.5 give 7.5 + 0.5, stored as
            // 8.
            entry.dots = static_cast<int16_t>(static_cast<int32_t>(source.dots * scale.y + 0.5f));
            CopyName(entry.name1, source.name1);
            CopyName(entry.name2, source.name2);
            std::memcpy(output + static_cast<size_t>(i) * sizeof entry, &entry, sizeof entry);
        }
    }
    return static_cast<uint32_t>(count);
}
}  // namespace

// Ignores the device and port names.
extern "C" uint32_t WINAPI MyDeviceCapabilities(const char*, const char*, uint32_t capability, char* output,
                                                const DEVMODEA* devMode)
{
    // Only the low 16 bits choose the answer, so codes that differ above bit 15 get the same
    // answer.
    const uint16_t code = static_cast<uint16_t>(capability);
    // Needs no device mode: the model code is shifted left 8 bits and ORed with the series code.
    if (code == kCapsModelCode)
        return static_cast<uint32_t>(g_ModelValues.modelCode) << 8 | g_ModelValues.seriesCode;
    // Without a device mode there is no scale, so the build constant is the only other code still
    // answered.
    if (!devMode)
        return code == kCapsBuildConstant ? kCapsBuildConstantValue : kCapsUnknown;

    const Scale scale = ScaleOf(*devMode);
    switch (code) {
    case kCapsBuildConstant:
        return kCapsBuildConstantValue;
    case kCapsPaperList:
        return PaperList(output, scale);
    case kCapsFeedList:
        return FeedList(output, scale);
    case kCapsClipList:
        return ClipList(output, scale);
    // These codes get fixed answers that depend on neither the papers nor the device mode.
    case 271:
    case 274:
    case 275:
        return 0;
    case 276:
        return 1;
    case 280:
        return 3;
    default:
        return kCapsUnknown;
    }
}
