// The model's papers as the shim keeps them from load to unload: three groups of fixed-size
// entries, the minimum feed table and the model values of the file's header.
#pragma once

#include <cstdint>

#include "ZkvReader.h"
#include "krw589gmf.h"

#pragma pack(push, 1)
// First and second dimension: width and length, exchanged for turned papers.
struct PaperInfo {
    int16_t paperSize;
    int16_t firstDots;
    int16_t secondDots;
    int16_t firstTenths;
    int16_t secondTenths;
    int16_t firstOffset;
    int16_t secondOffset;
    int16_t firstPrintDots;
    int16_t secondPrintDots;
    int16_t firstPrintTenths;
    int16_t secondPrintTenths;
    int16_t reserved22;
    char mmName[50];
    char inchName[50];
    uint16_t reserved124;
    uint32_t flags;
    int16_t reserved130;
    uint16_t pinOffsetRight;
    int16_t splitGroup;
    uint8_t splitCount;
};
static_assert(sizeof(PaperInfo) == 137);
static_assert(offsetof(PaperInfo, mmName) == 24);
static_assert(offsetof(PaperInfo, flags) == 126);
static_assert(offsetof(PaperInfo, splitCount) == 136);

struct PaperClip {
    uint32_t flags;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(PaperClip) == 20);

struct FeedTable {
    int16_t count;
    FeedEntry entries[5];
};
static_assert(sizeof(FeedTable) == 2 + 5 * 103);
#pragma pack(pop)

struct PaperGroup {
    int16_t count;
    PaperInfo* infos;
    PaperClip* clips;
};

struct ModelValues {
    uint8_t seriesCode;
    uint8_t modelCode;
    int16_t defaultLengthRes;
    int16_t defaultLength;
    int16_t resolutionX;
    int16_t resolutionY;
};

// The groups in the order the export reports them.
enum PaperGroupIndex { kGroupA, kGroupB, kGroupC, kGroupCount };

extern PaperGroup g_PaperGroups[kGroupCount];
extern FeedTable g_FeedTable;
extern ModelValues g_ModelValues;

int32_t BuildPaperLists(const ZkvPaperRecord* records, int32_t count);
int32_t AllocPaperLists();
void FreePaperLists();
int32_t StoreModelHeader(const ZkvModelHeader& header);
int32_t ConvertPaperInfo(PaperInfo& entry, const ZkvPaperRecord& record);
int32_t ConvertPaperClip(PaperClip& entry, const ZkvPaperRecord& record);
int32_t UpdateMinimumFeed(FeedTable& table, const ZkvPaperRecord& record);
bool IsHiddenPaper(const ZkvPaperRecord& record);
bool HasAbilityBit17(const ZkvPaperRecord& record);
PaperGroupIndex GroupOfType(int16_t type);
