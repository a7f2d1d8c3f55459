// Exported interface of the paper capability shim krw589gmf.dll: MyDeviceCapabilities, by name
// and ordinal 1, with the Windows API calling convention. It answers private capability queries
// of the printer driver from the model's papers, read when the library was loaded.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

// Capability codes; the shim compares the low 16 bits of the code it is given.
inline constexpr uint16_t kCapsPaperList = 257;    // PaperCapsEntry records
inline constexpr uint16_t kCapsBuildConstant = 269;
inline constexpr uint16_t kCapsFeedList = 270;     // FeedEntry records
inline constexpr uint16_t kCapsModelCode = 278;
inline constexpr uint16_t kCapsClipList = 279;     // PaperClipRecord records

// The answer to capability 269, agreed with the driver package.
inline constexpr uint32_t kCapsBuildConstantValue = 0x00010000;
inline constexpr uint32_t kCapsUnknown = 0xFFFFFFFF;

// Bit of the driver's private device mode data, at dmSize + 22: the paper is fed the other way
// round, so offsets and clips count from the opposite edges.
inline constexpr uint32_t kOppositeEdgesFlag = 0x100000;
inline constexpr size_t kOppositeEdgesOffset = 22;

#pragma pack(push, 1)
// First and second dimension are the paper's width and length, exchanged for papers that are
// turned. Dots are scaled to the device mode's resolution; tenths of a millimetre are not.
struct PaperCapsEntry {
    int16_t paperSize;
    int16_t secondDots;
    int16_t secondTenths;
    int16_t secondOffset;
    int16_t secondPrintDots;
    int16_t reserved10;
    char mmName[50];
    char inchName[50];
    int16_t firstDots;
    int16_t firstTenths;
    int16_t firstOffset;
    int16_t firstPrintDots;
    int16_t firstPrintTenths;
    int16_t secondPrintTenths;
    uint32_t flags;
    int16_t splitGroup;
    uint8_t splitCount;
    uint8_t notWritten[7];
};
static_assert(sizeof(PaperCapsEntry) == 138);
static_assert(offsetof(PaperCapsEntry, firstDots) == 112);
static_assert(offsetof(PaperCapsEntry, flags) == 124);
static_assert(offsetof(PaperCapsEntry, notWritten) == 131);

struct PaperClipRecord {
    uint32_t flags;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(PaperClipRecord) == 20);

struct FeedEntry {
    uint8_t millimetres;
    int16_t dots;
    char name1[50];
    char name2[50];
};
static_assert(sizeof(FeedEntry) == 103);
#pragma pack(pop)

extern "C" uint32_t WINAPI MyDeviceCapabilities(const char* deviceName, const char* portName, uint32_t capability,
                                                char* output, const DEVMODEA* devMode);
