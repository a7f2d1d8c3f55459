/*
 * Packs raster rows in PackBits form, each row on its own, so no run crosses a row's end. A header
 * byte 1 - n comes before a run of n equal bytes (2 to 129), and n - 1 comes before n literal
 * bytes (1 to 128).
 */
#include "CnvPackbits.h"

#include <cstring>

namespace {
constexpr int32_t kLongestRun = 129;  // header 0x80: runs reach one byte further than literals
constexpr int32_t kLongestLiteral = 128;
}  // namespace

int32_t CCnvPackbits::CountRun(const uint8_t* position, const uint8_t* end)
{
    int32_t count = 1;
    while (count < kLongestRun && position + count < end && position[count] == position[0])
        ++count;
    return count;
}

int32_t CCnvPackbits::CountLiteral(const uint8_t* position, const uint8_t* end)
{
    int32_t count = 1;
    // The literal ends after a byte that the next one repeats.
    while (count < kLongestLiteral && position + count < end && position[count] != position[count - 1])
        ++count;
    return count;
}

int32_t CCnvPackbits::PackRow(const uint8_t* row, int32_t length, uint8_t* destination)
{
    const uint8_t* end = row + length;
    uint8_t* out = destination;
    while (row < end) {
        const int32_t run = CountRun(row, end);
        if (run >= 2) {
            *out++ = static_cast<uint8_t>(1 - run);
            *out++ = *row;
            row += run;
        } else {
            const int32_t literal = CountLiteral(row, end);
            *out++ = static_cast<uint8_t>(literal - 1);
            std::memcpy(out, row, static_cast<size_t>(literal));
            out += literal;
            row += literal;
        }
    }
    return static_cast<int32_t>(out - destination);
}

int32_t CCnvPackbits::PackRows(const uint8_t* rows, int32_t rowLength, int32_t rowCount, uint8_t* destination)
{
    int32_t total = 0;
    for (int32_t r = 0; r < rowCount; ++r)
        total += PackRow(rows + static_cast<size_t>(r) * rowLength, rowLength, destination + total);
    return total;
}
