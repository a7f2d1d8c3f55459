// The driver family's ZKV reader library, as the shim calls it: ZKV_InitializeA fills a table
// of four functions, and the records they return.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

using ZkvHandle = uint32_t;

using ZkvOpenFunction = int32_t(WINAPI*)(ZkvHandle* handle, const char* fileName);
using ZkvCloseFunction = int32_t(WINAPI*)(ZkvHandle handle);
using ZkvGetHeaderFunction = int32_t(WINAPI*)(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize,
                                              uint32_t* needed);
using ZkvGetPapersFunction = int32_t(WINAPI*)(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize,
                                              uint32_t* needed, uint32_t* count);

// ZKV_InitializeA fills this table. The caller sets size first, and any function left null makes
// the call that needs it fail.
struct ZkvReaderFunctions {
    uint32_t size;
    ZkvOpenFunction Open;
    ZkvCloseFunction Close;
    ZkvGetHeaderFunction GetHeader;
    ZkvGetPapersFunction GetPapers;
};
// A table of pointers: 20 bytes in the 32-bit build.
static_assert(sizeof(ZkvReaderFunctions) == (sizeof(void*) == 4 ? 20 : 40));

using ZkvInitializeFunction = int32_t(WINAPI*)(ZkvReaderFunctions* functions);

// The same kind is passed to both GetHeader and GetPapers.
inline constexpr int32_t kZkvRecordKind = 1;

#pragma pack(push, 1)
// Read whole into a zeroed 118-byte buffer; only the named fields are copied into ModelValues.
struct ZkvModelHeader {
    uint8_t seriesCode;
    uint8_t modelCode;
    uint8_t unused2[90];
    int16_t defaultLength;     // 0.1 mm
    int16_t defaultLengthRes;  // dots
    uint8_t unused96[2];
    int16_t resolutionX;
    int16_t resolutionY;
    uint8_t unused102[16];
};
static_assert(sizeof(ZkvModelHeader) == 118);
static_assert(offsetof(ZkvModelHeader, defaultLength) == 92);
static_assert(offsetof(ZkvModelHeader, resolutionX) == 98);

// One paper as the reader returns it; GetPapers writes the records back to back, 252 bytes each
// with this packing.
struct ZkvPaperRecord {
    // Up to 32 UTF-16 units, zero-terminated only when shorter; ConvertName reads no further.
    char16_t szPaperName_mm[32];
    char16_t szPaperName_inch[32];
    char16_t widthText[16];
    char16_t lengthText[16];
    // Chooses the paper's group and its type flags.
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
    // Zero means no split; otherwise nVirtualOffsetX becomes the entry's split group.
    uint16_t wSplit;
    // All four at zero means there is no clip rectangle.
    int16_t clipLeft;
    int16_t clipTop;
    int16_t clipRight;
    int16_t clipBottom;
    int16_t nVirtualOffsetX;
    int16_t nVirtualOffsetY;
    uint8_t unused240[4];
    uint32_t dwPaperAbility01;
    uint32_t dwPaperAbility02;
};
static_assert(sizeof(ZkvPaperRecord) == 252);
static_assert(offsetof(ZkvPaperRecord, nType) == 192);
static_assert(offsetof(ZkvPaperRecord, wSplit) == 226);
static_assert(offsetof(ZkvPaperRecord, clipLeft) == 228);
static_assert(offsetof(ZkvPaperRecord, dwPaperAbility01) == 244);
#pragma pack(pop)

// Ability bits of dwPaperAbility01.
inline constexpr uint32_t kAbilityMinimumFeed = 0x1;
// When set, width and length trade slots in PaperInfo.
inline constexpr uint32_t kAbilityTurned = 0x2;
// Adds 0x200 to the clip entry's flags, and 0x400 as well when there is a rectangle.
inline constexpr uint32_t kAbilityClip = 0x8;
inline constexpr uint32_t kAbilityEntryFlag = 0x800;
// Papers with this bit, or with bit 17, are left out of the lists.
inline constexpr uint32_t kAbilityHidden = 0x10000;
inline constexpr uint32_t kAbilityBit17 = 0x20000;

// The model's paper file, opened by name; the reader finds the folder.
inline constexpr char kZkvFileName[] = "KRW589GMad.zkv";
// Loaded from the "3" subfolder of the printer driver directory.
inline constexpr char kReaderLibraryName[] = "krw77hi3.dll";

// Call in this order: OpenZkvFile, ReadZkvModelHeader, ReadZkvPapers, CloseZkvFile; the reads fail
// once the file is closed.
int32_t OpenZkvFile();
int32_t ReadZkvModelHeader();
int32_t ReadZkvPapers();
int32_t CloseZkvFile();
