/*
 * Storage for the converter's shared state; every value starts at zero.
 */
#include "Globals.h"

int32_t LastErrorCode = 0;
int32_t CharacterMode = 0;
uint16_t RecordedAnsiCodePage = 0;
int32_t ObjectFailedFlag = 0;

uint16_t GetAnsiCodePage()
{
    return RecordedAnsiCodePage;
}
