// The print area of the template being converted, and the conversions of template units that
// every object Part shares.
#pragma once

#include <cstdint>

#include "MyIniFile.h"

// Left, top, right, bottom in template units; replaced by every template conversion
// (CCnvTlq::ComputePrintArea) before any section is written.
extern QuadValue PrintArea;

// The platform's rectangle intersection with the print area: the empty rectangle 0, 0, 0, 0 when
// either rectangle is empty or they are disjoint.
QuadValue IntersectWithPrintArea(const QuadValue& rect);

// A length in template units as dots: the platform's MulDiv(value, R, unit), rounded to nearest,
// -1 for a unit of 0.
int32_t UnitsToDots(int32_t value, int32_t unit);

// A 64-bit intermediate narrowed to the signed 32 bits these values are kept in (modulo 2^32).
constexpr int32_t Narrow32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}
