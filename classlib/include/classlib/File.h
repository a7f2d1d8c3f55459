// Binary files over Win32 handles. Failures raise CFileException; Open() can report instead.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "classlib/Exceptions.h"

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        modeCreateNew = 0x4000,  // create, failing with fileExists when the file is there
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    CFile(const std::wstring& path, UINT openFlags);  // throws CFileException
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the file; on failure returns false and fills *error when given.
    bool Open(const std::wstring& path, UINT openFlags, CFileException* error = nullptr);
    bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual uint64_t Seek(int64_t offset, UINT from);
    uint64_t SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual uint64_t GetLength() const;
    virtual uint64_t GetPosition() const;
    FILETIME GetLastWriteTime() const;
    virtual void Close();
    // Closes without raising, whatever happened.
    void Abort();

    const std::wstring& GetFilePath() const { return m_strFileName; }
    HANDLE m_hFile = INVALID_HANDLE_VALUE;

    static void Remove(const std::wstring& path);  // throws CFileException

protected:
    [[noreturn]] void ThrowLastError() const;
    std::wstring m_strFileName;
};
