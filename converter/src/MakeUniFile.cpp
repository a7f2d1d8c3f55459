/*
 * Gives the profile functions a UTF-16 view of a text input: a source starting with either
 * byte-order mark serves as is, and any other source over two bytes is decoded with the ANSI code
 * page into a copy behind a 0xFEFF mark. With copyWhenAsked the constructor reads only the first
 * two bytes, leaving the copy to ViewForTemplateSection.
 */
#include "MakeUniFile.h"

#include <vector>

#include "FileUtil.h"

namespace {
bool IsByteOrderMark(const uint8_t* bytes)
{
    return (bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF);
}
}  // namespace

CMakeUniFile::CMakeUniFile(const std::wstring& sourcePath, CopyTime when) : m_sourcePath(sourcePath)
{
    if (when == copyWhenAsked) {
        // The checks and message boxes of reading the file whole, without reading it yet.
        CFile source;
        const uint64_t length = CFileUtil::OpenWholeFile(sourcePath, source);
        // Two bytes or fewer give no view: m_viewPath stays empty and nothing is pending.
        if (length <= 2)
            return;
        uint8_t mark[2] = {};
        bool read = false;
        try {
            read = source.Read(mark, sizeof mark) == sizeof mark;
        } catch (const CFileException&) {
        }
        if (!read) {
            CFileUtil::ReportReadError(sourcePath);
            return;
        }
        if (IsByteOrderMark(mark)) {
            m_sourceIsUtf16 = 1;
            m_viewPath = sourcePath;
        } else {
            m_copyPending = true;
        }
        return;
    }

    CMemAlloc data;
    const uint64_t length = CFileUtil::ReadWholeFile(sourcePath, data);
    if (length <= 2)
        return;
    if (IsByteOrderMark(data.Get())) {
        m_sourceIsUtf16 = 1;
        m_viewPath = sourcePath;
        return;
    }
    MakeCopy(data.Get(), length);
}

std::wstring CMakeUniFile::ViewForTemplateSection(bool mayHoldSection)
{
    // While the copy waits, m_viewPath is empty, so the source path is what shows whether a view
    // can be made.
    const std::wstring& view = m_copyPending ? m_sourcePath : m_viewPath;
    if (view.empty() || !mayHoldSection)
        return std::wstring();
    if (m_copyPending) {
        CMemAlloc data;
        const uint64_t length = CFileUtil::ReadWholeFile(m_sourcePath, data);
        if (length <= 2)
            return std::wstring();
        // Cleared only once the whole file was read, so a reread giving two bytes or fewer leaves
        // the copy still waiting.
        m_copyPending = false;
        MakeCopy(data.Get(), length);
    }
    return m_viewPath;
}

void CMakeUniFile::MakeCopy(const uint8_t* bytes, uint64_t length)
{
    wchar_t temp[MAX_PATH + 1] = {};
    DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
    // The copy is named in the temporary folder after the source's file name; when GetTempPathW
    // fails or needs more than MAX_PATH units, it is made from the source path itself instead.
    std::wstring stem = (tempLength > 0 && tempLength <= MAX_PATH)
                            ? std::wstring(temp) + CFileUtil::GetFileName(m_sourcePath)
                            : m_sourcePath;
    std::wstring viewPath = CFileUtil::CreateUniqueFile(stem, L".tmp");
    if (viewPath.empty())
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), stem + L".tmp");
    m_viewPath = viewPath;
    m_madeCopy = true;
    try {
        CFile::Open(viewPath, modeCreate | modeWrite | shareDenyWrite | typeBinary);
        if (!IsOpen())
            CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), viewPath);
        int units = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes),
                                        static_cast<int>(length), nullptr, 0);
        // The first call only measures; if it gives 0 units the copy is left empty, without even
        // the mark.
        if (units > 0) {
            std::vector<wchar_t> text(static_cast<size_t>(units) + 1);
            text[0] = 0xFEFF;
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes),
                                static_cast<int>(length), text.data() + 1, units);
            Write(text.data(), static_cast<UINT>(text.size() * sizeof(wchar_t)));
        }
        Close();
    } catch (...) {
        // Clean up here: the destructor does not run for a constructor that fails.
        Abort();
        DeleteFileW(viewPath.c_str());
        throw;
    }
}

CMakeUniFile::~CMakeUniFile()
{
    Abort();
    if (m_madeCopy)
        DeleteFileW(m_viewPath.c_str());
}
