/*
 * Defines the shared print area, along with the intersection and unit conversion done by platform
 * calls.
 */
#include "PrintArea.h"

#include <windows.h>

#include "ModelConfig.h"

QuadValue PrintArea{0, 0, 0, 0};

QuadValue IntersectWithPrintArea(const QuadValue& rect)
{
    const RECT a{rect.left, rect.top, rect.right, rect.bottom};
    const RECT b{PrintArea.left, PrintArea.top, PrintArea.right, PrintArea.bottom};
    RECT both{};
    if (!IntersectRect(&both, &a, &b))
        return {0, 0, 0, 0};
    return {both.left, both.top, both.right, both.bottom};
}

int32_t UnitsToDots(int32_t value, int32_t unit)
{
    // At 300 dpi, 100 units of unit 254 give MulDiv(100, 300, 254) = 118.
    return MulDiv(value, g_Model.group.resolution, unit);
}
