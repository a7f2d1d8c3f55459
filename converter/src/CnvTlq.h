// The template conversion driver: the body of a template transfer file (data kind 0x100), from
// the header placeholder to the template's time, and the print area that every object is clipped
// to.
#pragma once

#include <cstdint>

class CPaperTbl;
class CTlqFile;
class CWx3File;

class CCnvTlq {
public:
    static constexpr int32_t kSizeWordsBytes = 16;  // text buffer, format, image, data text
    static constexpr int32_t kPaperRowBytes = 126;

    // Writes the whole body; leaves the writer positioned after the four size words.
    CCnvTlq(CTlqFile& tlq, CWx3File& file);
    virtual ~CCnvTlq() = default;

    // Sets PrintArea (template units) from the template's Size, Unit and objects and the paper.
    static void ComputePrintArea(CTlqFile& tlq, const CPaperTbl& paper);
};
