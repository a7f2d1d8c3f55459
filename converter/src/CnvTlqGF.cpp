/*
 * Computes the leading space and the label length for the format section header from the objects'
 * rectangles, [Template] Size and the paper's margins. Both functions read the object counts
 * afresh through a rectangle reader. ComputeLabelLength takes the leading space as input, so the
 * leading space has to be computed first.
 */
#include "CnvTlqGF.h"

#include <algorithm>

#include "CnvTlqKeys.h"
#include "ModelConfig.h"
#include "PaperTable.h"
#include "PrintArea.h"
#include "TlqFile.h"

namespace {
// The second number of [Template] Size (slot 0 of the pair).
int32_t ReadSizeLength()
{
    int32_t size[2];
    CTlqFile::ReadSize(size);
    return size[0];
}
}  // namespace

uint16_t CCnvTlqGF::ComputeLeadingSpace(CTlqFile& tlq)
{
    const TlqObjectCounts counts = TlqObjectCounts::Read();
    int32_t smallest = 2048;
    CTlqRectReader rects;
    // Every text, barcode and two-dimensional barcode counts, but of the images only image 1.
    for (int32_t n = 0; n < counts.NonImages(); ++n)
        smallest = std::min(smallest, rects.Read(tlq, counts, n).left);
    if (counts.images != 0) {
        tlq.SetImageNumber(1);
        smallest = std::min(smallest, tlq.ReadImageRect().left);
    }
    int32_t dots = UnitsToDots(smallest, ReadTemplateUnit());
    // A nonzero Size length sets the leading space to 0 and ignores the objects.
    if (ReadSizeLength() != 0) {
        dots = 0;
    } else {
        const CPaperTbl paper(ReadPaperId());
        dots = std::max(dots, paper.GetMarginA());
    }
    return static_cast<uint16_t>(dots < 0 ? 0 : dots);
}

uint16_t CCnvTlqGF::ComputeLabelLength(CTlqFile& tlq, uint16_t leadingSpace)
{
    const TlqObjectCounts counts = TlqObjectCounts::Read();
    int32_t rightmost = 0;
    int64_t widestImage = 0;
    CTlqRectReader rects;
    for (int32_t n = 0; n < counts.All(); ++n) {
        const QuadValue rect = rects.Read(tlq, counts, n);
        rightmost = std::max(rightmost, rect.right);
        if (n >= counts.NonImages())
            widestImage = std::max(widestImage, int64_t{rect.right} - rect.left + 1);
    }
    const int32_t unit = ReadTemplateUnit();
    const int64_t images = UnitsToDots(Narrow32(widestImage), unit);
    const int32_t sizeLength = ReadSizeLength();
    // Without Size, the extent runs to the rightmost edge plus one; for example, a right edge of
    // 999 units converts 1000 units, and the leading space is added.
    int64_t total = sizeLength != 0 ? UnitsToDots(sizeLength, unit)
                                    : int64_t{UnitsToDots(Narrow32(int64_t{rightmost} + 1), unit)} + leadingSpace;
    const CPaperTbl paper(ReadPaperId());
    int64_t length = total - paper.GetMarginA() - paper.GetMarginB();
    // When the widest image is at least as long as what the margins leave, its width is used
    // instead.
    if (images >= length)
        length = images;
    const int64_t clamp = g_Model.group.labelLengthClamp;
    // Limited to 0 and the model group's clamp.
    length = std::clamp<int64_t>(length, 0, clamp);
    return static_cast<uint16_t>(length);
}
