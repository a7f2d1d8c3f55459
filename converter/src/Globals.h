// Process-wide state of the converter: one set per loaded library, unguarded (calls never overlap).
#pragma once

#include <cstdint>

enum DataKind : uint16_t {
    kKindTemplate = 0x100,
    kKindDatabase = 0x200,
    kKindPicture = 0x800,
    kKindMessage = 0x900,
    kKindRaw = 0xB00,
};

extern int32_t LastErrorCode;
extern int32_t CharacterMode;
extern uint16_t RecordedAnsiCodePage;
extern int32_t ObjectFailedFlag;

// The ANSI code page as of the last QueryInfo(6); 0 before it.
uint16_t GetAnsiCodePage();
