// Raw data body: the input's bytes, unchanged.
#pragma once

#include <string>

class CWx3File;

class CCnvBin {
public:
    CCnvBin(const std::wstring& rawPath, CWx3File& file);
    virtual ~CCnvBin() = default;
};
