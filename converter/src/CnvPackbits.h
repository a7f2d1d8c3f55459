// Row compression of picture rasters: PackBits with runs of up to 129 bytes.
#pragma once

#include <cstdint>

class CCnvPackbits {
public:
    virtual ~CCnvPackbits() = default;

    // Length of the run of equal bytes that starts at position (at most 129).
    static int32_t CountRun(const uint8_t* position, const uint8_t* end);
    // Length of the literal that starts at position: bytes that each differ from the one before
    // (at most 128).
    static int32_t CountLiteral(const uint8_t* position, const uint8_t* end);
    // Packs one row of length bytes; returns the bytes written (at most MaxPackedLength).
    static int32_t PackRow(const uint8_t* row, int32_t length, uint8_t* destination);
    // Packs rowCount rows of rowLength bytes one after another; returns the total written.
    static int32_t PackRows(const uint8_t* rows, int32_t rowLength, int32_t rowCount, uint8_t* destination);

    // The most PackRow writes for a row of length bytes: every literal but a last one holds at
    // least two bytes (a single byte before a pair starts a run), so literals of two bytes
    // throughout, three bytes out for two in.
    static int32_t MaxPackedLength(int32_t length) { return length + (length + 1) / 2; }
};
