// Package files: a printer preamble with the model name, then each transfer file behind a marker.
#pragma once

#include <string>

#include "classlib/File.h"

class CGznFile : public CFile {
public:
    CGznFile(const std::wstring& path, UINT openFlags);
    ~CGznFile() override = default;

    void WriteHeader();
    int WritePreamble();
    int WriteModelName();
    void WriteBlockMarker();
};

class CCnvGzn {
public:
    CCnvGzn(const std::wstring& transferPath, const std::wstring& packagePath);
    virtual ~CCnvGzn() = default;
};
