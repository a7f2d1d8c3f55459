// Text into the printer's codes, by the process-wide character mode.
#pragma once

#include <cstddef>
#include <cstdint>

class CCnvChar {
public:
    virtual ~CCnvChar() = default;

    // UTF-16 into the narrow code page of the character mode; bytes written, 0 on failure.
    static int WideToNarrow(const wchar_t* text, int length, uint8_t* out, int capacity);
    // Narrow text of the process's ANSI code page into UTF-16; code units written.
    static int NarrowToWide(const char* text, int length, wchar_t* out, int capacity);
    // One code unit into at most capacity narrow bytes.
    static int CharToNarrow(wchar_t ch, uint8_t* out, int capacity);

    // The code page that WideToNarrow uses in the current mode.
    static unsigned NarrowCodePage();
};
