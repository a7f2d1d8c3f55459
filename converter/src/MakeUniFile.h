// The UTF-16 view of a text input that the profile functions read: the file itself when it
// starts with a byte-order mark, else a temporary UTF-16 copy that lives as long as this object.
#pragma once

#include <cstdint>
#include <string>

#include "classlib/File.h"

class CMakeUniFile : public CFile {
public:
    // When the copy of a narrow source is made: at once, or only when a profile read needs it
    // (a reader that can take the narrow text itself spares writing and reading it again).
    enum CopyTime { copyNow, copyWhenAsked };

    explicit CMakeUniFile(const std::wstring& sourcePath, CopyTime when = copyNow);
    ~CMakeUniFile() override;

    // Empty when no view could be made (an unreadable file or one of two bytes or fewer), and
    // while the copy of a narrow source is put off.
    const std::wstring& GetViewPath() const { return m_viewPath; }
    const std::wstring& GetSourcePath() const { return m_sourcePath; }
    int32_t SourceIsUnicode() const { return m_sourceIsUtf16; }
    // True while the source is narrow text of the ANSI code page whose copy is put off.
    bool HasPendingCopy() const { return m_copyPending; }
    // The view for a read of the section [Template], given whether the file of the view may hold
    // that section (CFileUtil::MayHoldTemplateSection): the copy of a narrow source is made now
    // when it may; empty when there is no view or the read would give nothing.
    std::wstring ViewForTemplateSection(bool mayHoldSection);

private:
    void MakeCopy(const uint8_t* bytes, uint64_t length);

    std::wstring m_sourcePath;
    int32_t m_sourceIsUtf16 = 0;
    std::wstring m_viewPath;
    bool m_madeCopy = false;
    bool m_copyPending = false;
};
