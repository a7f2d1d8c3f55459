// The data text section of a template body: the template's Title as display codes for the
// printer's display, at most 15 words.
#pragma once

#include <cstdint>

class CTlqFile;
class CWx3File;

class CCnvTlqDTxt {
public:
    static constexpr int32_t kMaxWords = 15;

    CCnvTlqDTxt(CTlqFile& tlq, CWx3File& file);
    virtual ~CCnvTlqDTxt() = default;
};
