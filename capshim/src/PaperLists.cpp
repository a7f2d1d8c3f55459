/*
 * Turns the paper records of the model's file into three groups of fixed-size entries, a PaperInfo
 * array and a PaperClip array of equal length per group, kept in globals until FreePaperLists.
 * BuildPaperLists makes two passes over the records. The first counts the kept records of each
 * group, so that AllocPaperLists can size the arrays. The second converts each kept record into
 * the next free slot of its group and lowers the minimum feed. ConvertPaperInfo and
 * UpdateMinimumFeed read g_ModelValues, so StoreModelHeader has to run before the papers are
 * built.
 */
#include "PaperLists.h"

#include <cstring>

// Each group owns its two arrays and releases them only through FreePaperLists; count is the
// length of both arrays.
PaperGroup g_PaperGroups[kGroupCount] = {};
// Its first entry holds the minimum feed that UpdateMinimumFeed lowers; BuildPaperLists does not
// reset it.
FeedTable g_FeedTable = {2, {{3, 35, {}, {}}, {127, 1500, {}, {}}, {}, {}, {}}};
ModelValues g_ModelValues = {};

namespace {
template <typename T>
T* HeapArray(int16_t count)
{
    // Zeroed memory, so a clip entry that ConvertPaperClip leaves untouched keeps zero
    // coordinates.
    return static_cast<T*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(T) * static_cast<size_t>(count)));
}

template <typename T>
void HeapRelease(T*& array)
{
    if (array)
        HeapFree(GetProcessHeap(), 0, array);
    // The null makes a second release a no-op, so FreePaperLists may run on the refused-load path
    // and again at detach.
    array = nullptr;
}

bool IsLeftOut(const ZkvPaperRecord& record)
{
    // Both passes of BuildPaperLists use this test, so the first pass counts exactly the records
    // the second converts.
    return IsHiddenPaper(record) || HasAbilityBit17(record);
}

// A name of at most 32 units, zero-terminated unless it fills them all, into the code page of
// the process. It is cut before the first character that would not leave room for the
// terminating zero, never inside one.
void ConvertName(char (&out)[50], const char16_t (&name)[32])
{
    // char16_t and wchar_t are both 16-bit UTF-16 units on Windows, so the name goes straight to
    // WideCharToMultiByte.
    const auto* units = reinterpret_cast<const wchar_t*>(name);
    size_t length = 0;
    while (length < 32 && units[length] != L'\0')
        ++length;
    size_t used = 0;
    for (size_t at = 0; at < length;) {
        size_t take = 1;
        // A surrogate pair is converted as one character, so neither half reaches the code page
        // alone; a lone surrogate goes by itself.
        if (IS_HIGH_SURROGATE(units[at]) && at + 1 < length && IS_LOW_SURROGATE(units[at + 1]))
            take = 2;
        char bytes[8];
        const int size = WideCharToMultiByte(CP_ACP, 0, units + at, static_cast<int>(take), bytes, sizeof bytes,
                                             nullptr, nullptr);
        // There are 49 bytes of room, one being kept for the zero: with 48 used, a two-byte
        // character stops the copy and the name ends at 48 bytes.
        if (size <= 0 || used + static_cast<size_t>(size) > sizeof out - 1)
            break;
        std::memcpy(out + used, bytes, static_cast<size_t>(size));
        used += static_cast<size_t>(size);
        at += take;
    }
    // Zeroes the rest, so the name is terminated and no stale bytes follow it.
    std::memset(out + used, 0, sizeof out - used);
}

uint32_t FlagsOfType(int16_t type)
{
    uint32_t flags = 0;
    // The bits are ORed independently: type 139 gets 0x10 and 0x40, type 19 gets 0x10 and 0x20000,
    // and an unlisted type gets 0.
    if (type == 8 || type == 11 || type == 139 || type == 75 || type == 19)
        flags |= 0x10;
    if (type == 138 || type == 139)
        flags |= 0x40;
    if (type == 17)
        flags |= 0x10000;
    if (type == 19)
        flags |= 0x20000;
    if (type == 18)
        flags |= 0x80000 | 0x100000;
    return flags;
}
}  // namespace

PaperGroupIndex GroupOfType(int16_t type)
{
    // Types 138 and 139 go to group A and 8 and 11 to group B; every other type, negative ones
    // included, goes to group C.
    if (type == 138 || type == 139)
        return kGroupA;
    if (type == 8 || type == 11)
        return kGroupB;
    return kGroupC;
}

bool IsHiddenPaper(const ZkvPaperRecord& record)
{
    return (record.dwPaperAbility01 & kAbilityHidden) != 0;
}

bool HasAbilityBit17(const ZkvPaperRecord& record)
{
    return (record.dwPaperAbility01 & kAbilityBit17) != 0;
}

void FreePaperLists()
{
    for (PaperGroup& group : g_PaperGroups) {
        HeapRelease(group.infos);
        HeapRelease(group.clips);
        // A zero count makes AllocPaperLists skip the group on the next build.
        group.count = 0;
    }
}

int32_t AllocPaperLists()
{
    static constexpr PaperGroupIndex kAllocationOrder[] = {kGroupC, kGroupB, kGroupA};
    for (PaperGroupIndex index : kAllocationOrder) {
        PaperGroup& group = g_PaperGroups[index];
        // Empty groups keep null arrays, so anything reading a group has to check count before
        // indexing.
        if (group.count <= 0)
            continue;
        group.infos = HeapArray<PaperInfo>(group.count);
        group.clips = HeapArray<PaperClip>(group.count);
        // On the first failure, FreePaperLists releases the groups that already got memory and
        // zeroes every count.
        if (!group.infos || !group.clips) {
            FreePaperLists();
            return 0;
        }
    }
    return 1;
}

int32_t BuildPaperLists(const ZkvPaperRecord* records, int32_t count)
{
    // Clears the previous lists first, because the counting pass below adds to the existing
    // counts.
    FreePaperLists();
    // The group counts are 16-bit, and so is the count of one file's papers.
    if (count > INT16_MAX)
        count = INT16_MAX;
    for (int32_t i = 0; i < count; ++i) {
        if (!IsLeftOut(records[i]))
            ++g_PaperGroups[GroupOfType(records[i].nType)].count;
    }
    if (!AllocPaperLists())
        return 0;

    // Fill positions per group: because both passes pick the same records and groups, filled[i]
    // ends equal to g_PaperGroups[i].count.
    int16_t filled[kGroupCount] = {};
    for (int32_t i = 0; i < count; ++i) {
        const ZkvPaperRecord& record = records[i];
        if (IsLeftOut(record))
            continue;
        const PaperGroupIndex index = GroupOfType(record.nType);
        ConvertPaperInfo(g_PaperGroups[index].infos[filled[index]], record);
        ConvertPaperClip(g_PaperGroups[index].clips[filled[index]], record);
        ++filled[index];
        // Only kept records can lower the minimum feed.
        UpdateMinimumFeed(g_FeedTable, record);
    }
    return 1;
}

int32_t StoreModelHeader(const ZkvModelHeader& header)
{
    // Copies only the header values the shim keeps; this never fails.
    g_ModelValues.seriesCode = header.seriesCode;
    g_ModelValues.modelCode = header.modelCode;
    g_ModelValues.defaultLengthRes = header.defaultLengthRes;
    g_ModelValues.defaultLength = header.defaultLength;
    g_ModelValues.resolutionX = header.resolutionX;
    g_ModelValues.resolutionY = header.resolutionY;
    return 1;
}

int32_t ConvertPaperInfo(PaperInfo& entry, const ZkvPaperRecord& record)
{
    entry.paperSize = record.nPaperSize;

    // The length's slots get the defaults, wherever the turn puts them.
    int16_t length = record.nPaperLengthRes ? record.nPaperLengthRes : g_ModelValues.defaultLengthRes;
    // A zero in the record means the model's default: nPaperLength 0 with defaultLength 2970 gives
    // 2970 tenths.
    const int16_t lengthTenths = record.nPaperLength ? record.nPaperLength : g_ModelValues.defaultLength;
    int16_t printLength = record.nImageAreaLengthRes;
    // Without an image-area length, the printable part is the length less the offset at both ends:
    // 3300 dots with offsetY 50 gives 3200.
    if (printLength == 0)
        printLength = static_cast<int16_t>(length - 2 * record.nPhysicalOffsetY);
    int16_t printLengthTenths = record.nImageAreaLength;
    // Converts dots to tenths of a millimetre at resolutionY dots per inch, truncated: 3200 * 254
    // / 360 = 2257.7, stored as 2257. With resolutionY 0 the value stays 0.
    if (printLengthTenths == 0 && g_ModelValues.resolutionY != 0)
        printLengthTenths = static_cast<int16_t>(static_cast<int32_t>(printLength * 254.0 / g_ModelValues.resolutionY));

    // The turned bit only decides which slot gets the width and which gets the length; the values
    // are the same either way.
    if (record.dwPaperAbility01 & kAbilityTurned) {
        entry.firstDots = length;
        entry.secondDots = record.nPaperWidthRes;
        entry.firstTenths = lengthTenths;
        entry.secondTenths = record.nPaperWidth;
        entry.firstOffset = record.nPhysicalOffsetY;
        entry.secondOffset = record.nPhysicalOffsetX;
        entry.firstPrintDots = printLength;
        entry.secondPrintDots = record.nImageAreaWidthRes;
        entry.firstPrintTenths = printLengthTenths;
        entry.secondPrintTenths = record.nImageAreaWidth;
    } else {
        entry.firstDots = record.nPaperWidthRes;
        entry.secondDots = length;
        entry.firstTenths = record.nPaperWidth;
        entry.secondTenths = lengthTenths;
        entry.firstOffset = record.nPhysicalOffsetX;
        entry.secondOffset = record.nPhysicalOffsetY;
        entry.firstPrintDots = record.nImageAreaWidthRes;
        entry.secondPrintDots = printLength;
        entry.firstPrintTenths = record.nImageAreaWidth;
        entry.secondPrintTenths = printLengthTenths;
    }

    ConvertName(entry.mmName, record.szPaperName_mm);
    ConvertName(entry.inchName, record.szPaperName_inch);

    entry.flags = FlagsOfType(record.nType);
    // The type's flags are set first; the ability bit can only add 0x40000 to them.
    if (record.dwPaperAbility01 & kAbilityEntryFlag)
        entry.flags |= 0x40000;

    entry.reserved22 = 0;
    entry.reserved124 = 0xFFFF;
    entry.reserved130 = 0;
    entry.pinOffsetRight = record.wPinOffsetRight;
    entry.splitGroup = record.wSplit != 0 ? record.nVirtualOffsetX : record.nPaperSize;
    // Stored as a byte: wSplit 0 gives 1, and wSplit 255 wraps to 0.
    entry.splitCount = static_cast<uint8_t>(record.wSplit + 1);
    return 1;
}

int32_t ConvertPaperClip(PaperClip& entry, const ZkvPaperRecord& record)
{
    const bool clip = (record.dwPaperAbility01 & kAbilityClip) != 0;
    // The clip bit alone gives 0x200; a non-zero rectangle adds 0x1000, plus 0x400 when the clip
    // bit is set.
    entry.flags = clip ? 0x200 : 0;
    // An all-zero rectangle leaves the coordinates as zeroed by the allocation.
    if (record.clipLeft || record.clipTop || record.clipRight || record.clipBottom) {
        entry.flags |= (clip ? 0x400 : 0) | 0x1000;
        entry.left = record.clipLeft;
        entry.top = record.clipTop;
        entry.right = record.clipRight;
        entry.bottom = record.clipBottom;
    }
    return 1;
}

int32_t UpdateMinimumFeed(FeedTable& table, const ZkvPaperRecord& record)
{
    FeedEntry& first = table.entries[0];
    // Keeps the smallest nPhysicalOffsetY among records with the minimum-feed bit: a record
    // replaces the first entry only when its offset is below the current dots.
    if ((record.dwPaperAbility01 & kAbilityMinimumFeed) && record.nPhysicalOffsetY < first.dots) {
        const int16_t dots = record.nPhysicalOffsetY;
        // Without the model's Y resolution the offset has no length in millimetres.
        const int16_t resolution = g_ModelValues.resolutionY;
        // Converts dots to tenths of a millimetre, then rounds to whole millimetres: 36 dots at
        // 180 gives 50.8, and (50.8 + 5) / 10 = 5.58, stored as 5.
        first.millimetres =
            resolution != 0 ? static_cast<uint8_t>(static_cast<int32_t>((dots * 254.0 / resolution + 5.0) / 10.0)) : 0;
        first.dots = dots;
    }
    return 1;
}
