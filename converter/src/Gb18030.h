// GB18030 encoder of our own: the platform's code page 54936 is missing on some systems (Wine),
// so every system encodes through this one.
#pragma once

#include <cstdint>
#include <span>

namespace Gb18030 {

// A run of BMP code points whose four-byte codes have consecutive linear indexes.
struct Range {
    uint32_t index;
    uint16_t codePoint;
};

// The published runs, in ascending order of both fields.
std::span<const Range> FourByteRanges();

// A two-byte code where GB18030 differs from code page 936.
struct TwoByteDifference {
    uint16_t code;
    uint16_t codePoint;
};
std::span<const TwoByteDifference> TwoByteDifferences();

// Index 0 is 81 30 81 30; U+10000 starts at 189000 (90 30 81 30).
void FourBytesOfIndex(uint32_t index, uint8_t* out);
uint32_t IndexOfFourBytes(const uint8_t* bytes);

// One UTF-16 code unit into out (room for 4 bytes); returns 1, 2 or 4. A surrogate on its own has
// no code and becomes the default character '?'.
int EncodeUnit(wchar_t unit, uint8_t* out);

// Text of length code units into out; a surrogate pair is one four-byte character. Returns the
// bytes written, or 0 when they do not fit in capacity (like the platform's conversion).
int Encode(const wchar_t* text, int length, uint8_t* out, int capacity);

}  // namespace Gb18030
