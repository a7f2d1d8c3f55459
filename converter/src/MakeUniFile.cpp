#include "MakeUniFile.h"

#include <vector>

#include "FileUtil.h"

CMakeUniFile::CMakeUniFile(const std::wstring& sourcePath)
{
    CMemAlloc data;
    uint64_t length = CFileUtil::ReadWholeFile(sourcePath, data);
    if (length <= 2)
        return;
    const uint8_t* bytes = data.Get();
    if ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
        m_sourceIsUtf16 = 1;
        m_viewPath = sourcePath;
        return;
    }

    wchar_t temp[MAX_PATH + 1] = {};
    DWORD tempLength = GetTempPathW(MAX_PATH + 1, temp);
    std::wstring stem = (tempLength > 0 && tempLength <= MAX_PATH)
                            ? std::wstring(temp) + CFileUtil::GetFileName(sourcePath)
                            : sourcePath;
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
        if (units > 0) {
            std::vector<wchar_t> text(static_cast<size_t>(units) + 1);
            text[0] = 0xFEFF;
            MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes),
                                static_cast<int>(length), text.data() + 1, units);
            Write(text.data(), static_cast<UINT>(text.size() * sizeof(wchar_t)));
        }
        Close();
    } catch (...) {
        // The destructor does not run for a constructor that fails: clean up here.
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
