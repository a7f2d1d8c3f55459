#include "CnvChar.h"

#include <windows.h>

#include "Globals.h"

unsigned CCnvChar::NarrowCodePage()
{
    switch (CharacterMode) {
    case 1: return 932;
    case 2: return 54936;
    default: return GetAnsiCodePage() == 1250 ? 1250 : 1252;
    }
}

int CCnvChar::WideToNarrow(const wchar_t* text, int length, uint8_t* out, int capacity)
{
    if (length <= 0 || capacity <= 0)
        return 0;
    return WideCharToMultiByte(NarrowCodePage(), 0, text, length, reinterpret_cast<char*>(out),
                               capacity, nullptr, nullptr);
}

int CCnvChar::NarrowToWide(const char* text, int length, wchar_t* out, int capacity)
{
    if (length <= 0 || capacity <= 0)
        return 0;
    return MultiByteToWideChar(CP_ACP, 0, text, length, out, capacity);
}

int CCnvChar::CharToNarrow(wchar_t ch, uint8_t* out, int capacity)
{
    return WideToNarrow(&ch, 1, out, capacity);
}
