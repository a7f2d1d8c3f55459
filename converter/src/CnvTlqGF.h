// The global format values of a template: the leading space and the label length that the format
// section header carries.
#pragma once

#include <cstdint>

class CTlqFile;
class CWx3File;

class CCnvTlqGF {
public:
    virtual ~CCnvTlqGF() = default;

    static void Prepare(CTlqFile&, CWx3File&) {}
    // The smallest left edge of the texts, barcodes, two-dimensional barcodes and image 1, in
    // dots; 0 when Size gives a length, else at least margin A; never negative.
    static uint16_t ComputeLeadingSpace(CTlqFile& tlq);
    // The label length in dots from Size or from the objects' extent, less both margins, at least
    // the widest image, limited to 0 and the build's 3000 mm.
    static uint16_t ComputeLabelLength(CTlqFile& tlq, uint16_t leadingSpace);
};
