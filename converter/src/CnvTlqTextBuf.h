// The text buffer section of a template body: one entry per object (block format record, line
// format record, the object's own record), images, texts, barcodes and two-dimensional barcodes
// in this order, separated by 0xF70F, kept under a fixed size.
#pragma once

#include <cstdint>

class CTlqFile;
class CWx3File;

class CCnvTlqTextBuf {
public:
    // An object is begun only while the section is below its kind's limit.
    static constexpr int64_t kTextLimit = 225970;    // 225996 less the reserves of 10 and 16
    static constexpr int64_t kObjectLimit = 225998;  // images, barcodes, two-dimensional barcodes
    static constexpr uint16_t kImagePlaceholder = 0xF723;

    CCnvTlqTextBuf(CTlqFile& tlq, CWx3File& file);
    virtual ~CCnvTlqTextBuf() = default;
};
