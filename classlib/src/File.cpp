/*
 * Wraps binary files in Win32 handles. Open flags are split into access, sharing and creation
 * values for CreateFileW. Each later call works on the stored handle and turns a failure into a
 * CFileException built from GetLastError and the stored path. The handle is INVALID_HANDLE_VALUE
 * whenever no file is open.
 */
#include "classlib/File.h"

namespace {
DWORD AccessOf(UINT flags)
{
    // The low two bits choose access; modeRead, 0, reads only.
    switch (flags & 3) {
    case CFile::modeWrite: return GENERIC_WRITE;
    case CFile::modeReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
    }
}

DWORD ShareOf(UINT flags)
{
    // For example, shareDenyWrite (0x20) lets others read only, and shareExclusive shares nothing.
    switch (flags & 0x70) {
    case CFile::shareDenyWrite: return FILE_SHARE_READ;
    case CFile::shareDenyRead: return FILE_SHARE_WRITE;
    case CFile::shareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: return 0;  // exclusive
    }
}

DWORD DispositionOf(UINT flags)
{
    // modeCreateNew wins over modeCreate. modeCreate with modeNoTruncate keeps an existing file as
    // it is, modeCreate alone empties it, and with neither flag the file must already exist.
    if (flags & CFile::modeCreateNew)
        return CREATE_NEW;
    if (flags & CFile::modeCreate)
        return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    return OPEN_EXISTING;
}
}  // namespace

CFile::CFile(const std::wstring& path, UINT openFlags)
{
    CFileException error;
    if (!Open(path, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    Abort();
}

bool CFile::Open(const std::wstring& path, UINT openFlags, CFileException* error)
{
    // Any file already open is closed quietly first. The path is kept even on failure, so later
    // errors name it.
    Abort();
    m_strFileName = path;
    m_hFile = CreateFileW(path.c_str(), AccessOf(openFlags), ShareOf(openFlags), nullptr,
                          DispositionOf(openFlags), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_hFile != INVALID_HANDLE_VALUE)
        return true;
    if (error) {
        LONG os = static_cast<LONG>(GetLastError());
        *error = CFileException(CFileException::OsErrorToCause(os), os, path);
    }
    return false;
}

void CFile::ThrowLastError() const
{
    CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (!IsOpen())
        CFileException::Throw(CFileException::invalidFile, m_strFileName, ERROR_INVALID_HANDLE);
    auto* out = static_cast<BYTE*>(buffer);
    UINT total = 0;
    // Loops until count bytes arrive or a read returns none at end of file. For example, count 100
    // with 30 bytes left returns 30.
    while (total < count) {
        DWORD got = 0;
        if (!ReadFile(m_hFile, out + total, count - total, &got, nullptr))
            ThrowLastError();
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

void CFile::Write(const void* buffer, UINT count)
{
    if (!IsOpen())
        CFileException::Throw(CFileException::invalidFile, m_strFileName, ERROR_INVALID_HANDLE);
    const auto* in = static_cast<const BYTE*>(buffer);
    UINT total = 0;
    while (total < count) {
        DWORD put = 0;
        if (!WriteFile(m_hFile, in + total, count - total, &put, nullptr))
            ThrowLastError();
        // A write that moves no bytes is reported as a full disk, which ends the loop.
        if (put == 0)
            CFileException::Throw(CFileException::diskFull, m_strFileName, ERROR_DISK_FULL);
        total += put;
    }
}

uint64_t CFile::Seek(int64_t offset, UINT from)
{
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position{};
    // Returns the new absolute position; Seek(-4, end) on a 100-byte file gives 96.
    DWORD method = from == end ? FILE_END : from == current ? FILE_CURRENT : FILE_BEGIN;
    if (!SetFilePointerEx(m_hFile, distance, &position, method))
        ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

uint64_t CFile::GetLength() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_hFile, &size))
        ThrowLastError();
    return static_cast<uint64_t>(size.QuadPart);
}

uint64_t CFile::GetPosition() const
{
    LARGE_INTEGER zero{};
    LARGE_INTEGER position{};
    // Moving zero bytes from the current position reads it without changing it.
    if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT))
        ThrowLastError();
    return static_cast<uint64_t>(position.QuadPart);
}

FILETIME CFile::GetLastWriteTime() const
{
    FILETIME written{};
    if (!GetFileTime(m_hFile, nullptr, nullptr, &written))
        ThrowLastError();
    return written;
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    HANDLE handle = m_hFile;
    // The member is cleared before CloseHandle, so a throw still leaves the object closed for the
    // destructor.
    m_hFile = INVALID_HANDLE_VALUE;
    if (!CloseHandle(handle))
        ThrowLastError();
}

void CFile::Abort()
{
    if (IsOpen()) {
        // The result is ignored, so Abort never throws; the destructor relies on this.
        CloseHandle(m_hFile);
        m_hFile = INVALID_HANDLE_VALUE;
    }
}

void CFile::Remove(const std::wstring& path)
{
    if (!DeleteFileW(path.c_str()))
        CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), path);
}
