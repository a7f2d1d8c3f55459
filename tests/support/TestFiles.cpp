/*
 * Gives each test a fresh, uniquely numbered folder under the temporary directory, and removes it
 * with everything inside when the folder object goes. Also provides whole-file reads and writes,
 * little-endian byte readers and builders, and a blank BMP file built by hand. Read and query
 * failures give empty or zero values, while failures to create a folder or file throw.
 */
#include "TestFiles.h"

#include <winspool.h>

#include <atomic>
#include <stdexcept>

namespace {
// Atomic, so folders made on different threads of one process never share a number.
std::atomic<int> g_folderCount{0};
}

TempFolder::TempFolder()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    for (;;) {
        // The temporary path already ends in a backslash, giving names such as
        // C:\Temp\lstest-1234-0.
        m_path = std::wstring(temp) + L"lstest-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(g_folderCount++);
        if (CreateDirectoryW(m_path.c_str(), nullptr))
            break;
        // A folder of that name may be left over from an earlier process with the same id; the
        // next number is tried.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create a test folder");
    }
}

TempFolder::~TempFolder()
{
    RemoveTree(m_path);
}

// Depth first: the files and subfolders go before the folder itself. Every failure is ignored, and
// a missing path does nothing.
void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(child);
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

void WriteBytes(const std::wstring& path, const Bytes& bytes)
{
    // CREATE_ALWAYS truncates any existing file, and empty data leaves an empty file.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot write a test file");
    DWORD written = 0;
    if (!bytes.empty())
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

void WriteText(const std::wstring& path, const std::string& text)
{
    WriteBytes(path, AsBytes(text));
}

// The units are written low byte first after the mark: L"A" gives FF FE 41 00.
void WriteUtf16(const std::wstring& path, const std::wstring& text)
{
    Bytes bytes = {0xFF, 0xFE};
    for (wchar_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    WriteBytes(path, bytes);
}

Bytes ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    // A missing file reads as empty, the same as an empty file.
    if (file == INVALID_HANDLE_VALUE)
        return {};
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    Bytes bytes(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    // Trimmed to the bytes actually read.
    bytes.resize(got);
    return bytes;
}

bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Returns 0 for a missing file.
uint64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FILETIME LastWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // On failure, the zeroed FILETIME is returned.
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

uint16_t Le16(const Bytes& bytes, size_t offset)
{
    // at() throws std::out_of_range past the end; bytes 34 12 give 0x1234.
    return static_cast<uint16_t>(bytes.at(offset) | bytes.at(offset + 1) << 8);
}

uint32_t Le32(const Bytes& bytes, size_t offset)
{
    return Le16(bytes, offset) | static_cast<uint32_t>(Le16(bytes, offset + 2)) << 16;
}

Bytes LeBytes(uint64_t value, int count)
{
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    return bytes;
}

Bytes BytesOfWords(const std::vector<uint16_t>& words)
{
    Bytes bytes;
    for (uint16_t word : words) {
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    return bytes;
}

Bytes Slice(const Bytes& bytes, size_t offset, size_t count)
{
    // An offset past the end gives an empty result, and the count is clipped: size 10, offset 8,
    // count 5 gives bytes 8 and 9.
    if (offset > bytes.size())
        return {};
    size_t end = offset + count < bytes.size() ? offset + count : bytes.size();
    return Bytes(bytes.begin() + static_cast<ptrdiff_t>(offset), bytes.begin() + static_cast<ptrdiff_t>(end));
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes AsBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::string Narrow(const std::wstring& text)
{
    // The first call counts the UTF-8 bytes and the second fills them; the explicit length means
    // no terminator is counted, and empty text gives an empty string.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                   nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // Drops the last backslash and the file name after it.
    return folder.substr(0, folder.rfind(L'\\'));
}

std::wstring PrinterDriverDirectory()
{
    wchar_t directory[MAX_PATH] = {};
    DWORD needed = 0;
    // The buffer size is given in bytes; if the call fails, the zeroed buffer yields an empty
    // string.
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory,
                               &needed);
    return directory;
}

Bytes BlankBmp(int32_t width, int32_t height)
{
    // One bit per pixel, with rows padded to a multiple of 4 bytes: width 10 gives (41 / 32) * 4 =
    // 4 bytes per row.
    const uint32_t stride = (static_cast<uint32_t>(width) + 31) / 32 * 4;
    const uint32_t pixels = stride * static_cast<uint32_t>(height);
    // The 14-byte file header, the 40-byte info header, and two 4-byte palette entries.
    const uint32_t offset = 14 + 40 + 8;
    Bytes file = AsBytes("BM");
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    put32(offset + pixels);
    put32(0);
    put32(offset);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(1);
    put32(0);
    put32(pixels);
    put32(2835);
    put32(2835);
    put32(2);
    put32(0);
    put32(0x000000);  // entry 0 black
    put32(0xFFFFFF);  // entry 1 white
    // Every bit set selects palette entry 1, so each pixel is white.
    file.insert(file.end(), pixels, 0xFF);
    return file;
}
