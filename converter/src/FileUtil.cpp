#include "FileUtil.h"

#include "classlib/File.h"
#include "classlib/MessageBox.h"

namespace {
constexpr UINT kReadShared = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
}

uint64_t CFileUtil::ReadWholeFile(const std::wstring& path, CMemAlloc& buffer)
{
    CFile file;
    uint64_t length = 0;
    if (file.Open(path, kReadShared)) {
        try {
            length = file.GetLength();
        } catch (const CFileException&) {
            length = 0;
        }
    }
    if (length == 0) {
        AfxMessageBox(L"ファイル " + path + L" が開けません", MB_OK);
        return 0;
    }
    if (length >= UINT32_MAX || !buffer.Allocate(length + 1)) {
        buffer.Free();
        AfxMessageBox(L"必要なメモリが確保できません", MB_OK);
        return 0;
    }
    try {
        if (file.Read(buffer.Get(), static_cast<UINT>(length)) == length)
            return length;
    } catch (const CFileException&) {
    }
    buffer.Free();
    AfxMessageBox(L"ファイル " + path + L"の読み込みーエラーです", MB_OK);
    return 0;
}

uint8_t* CFileUtil::ReadFile(const std::wstring& path, uint8_t* buffer, uint64_t capacity)
{
    CFile file;
    if (!file.Open(path, kReadShared))
        return nullptr;
    try {
        uint64_t length = file.GetLength();
        uint64_t count = length < capacity ? length : capacity;
        file.Read(buffer, static_cast<UINT>(count < UINT32_MAX ? count : UINT32_MAX));
    } catch (const CFileException&) {
    }
    return buffer;
}

uint32_t CFileUtil::GetFileLength(const std::wstring& path)
{
    CFile file;
    if (!file.Open(path, kReadShared))
        return 0;
    try {
        return static_cast<uint32_t>(file.GetLength());
    } catch (const CFileException&) {
        return 0;
    }
}

int32_t CFileUtil::FileExists(const std::wstring& path)
{
    CFile file;
    return file.Open(path, kReadShared) ? 1 : 0;
}

int32_t CFileUtil::RemoveFile(const std::wstring& path)
{
    try {
        CFile::Remove(path);
        return 1;
    } catch (const CFileException&) {
        return 0;
    }
}

int32_t CFileUtil::RemoveIfExists(const std::wstring& path)
{
    return FileExists(path) ? RemoveFile(path) : 0;
}

std::wstring CFileUtil::GetFileName(const std::wstring& path)
{
    size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring CFileUtil::ReplaceExtension(const std::wstring& path)
{
    size_t slash = path.rfind(L'\\');
    size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return path;
    return path.substr(0, dot);
}

std::wstring CFileUtil::GetTitle(const std::wstring& path)
{
    std::wstring name = GetFileName(path);
    return name.substr(0, name.find(L'.'));
}

std::wstring CFileUtil::MakeAbsolute(const wchar_t* path)
{
    if (!path || !*path)
        return std::wstring();
    DWORD needed = GetFullPathNameW(path, 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    DWORD written = GetFullPathNameW(path, needed, full.data(), nullptr);
    if (written == 0 || written >= needed)
        return path;
    full.resize(written);
    return full;
}

std::wstring CFileUtil::CreateUniqueFile(const std::wstring& stem, const std::wstring& extension)
{
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::wstring candidate = stem + (attempt ? L"-" + std::to_wstring(attempt) : L"") + extension;
        HANDLE handle = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            return candidate;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            break;
    }
    return std::wstring();
}
