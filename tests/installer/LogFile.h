// The log a stand-in of an outside library or program appends its calls to.
#pragma once

#include "TestFiles.h"

#include <string>

// The whole log, or empty when nothing was logged.
inline std::string ReadLog(const std::wstring& path)
{
    if (!FileExists(path))
        return std::string();
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}
