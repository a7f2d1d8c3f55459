// The UTF-16 view of a text input that the profile functions read: the file itself when it
// starts with a byte-order mark, else a temporary UTF-16 copy that lives as long as this object.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/File.h"

class CMakeUniFile : public CFile {
public:
    explicit CMakeUniFile(const std::wstring& sourcePath);
    ~CMakeUniFile() override;

    // Empty when no view could be made (an unreadable file or one of two bytes or fewer).
    const std::wstring& GetViewPath() const { return m_viewPath; }
    int32_t SourceIsUnicode() const { return m_sourceIsUtf16; }

private:
    int32_t m_sourceIsUtf16 = 0;
    std::wstring m_viewPath;
    bool m_madeCopy = false;
};
