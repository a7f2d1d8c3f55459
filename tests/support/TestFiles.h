// Files for tests: a fresh folder per test, and whole-file reads and writes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

void WriteBytes(const std::wstring& path, const Bytes& bytes);
void WriteText(const std::wstring& path, const std::string& text);
// UTF-16 little-endian with a byte-order mark.
void WriteUtf16(const std::wstring& path, const std::wstring& text);
Bytes ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
uint64_t FileSize(const std::wstring& path);
void RemoveTree(const std::wstring& path);
FILETIME LastWriteTime(const std::wstring& path);

uint16_t Le16(const Bytes& bytes, size_t offset);
uint32_t Le32(const Bytes& bytes, size_t offset);
// The low `count` bytes of value, low byte first.
Bytes LeBytes(uint64_t value, int count);
// 16-bit words as their little-endian bytes.
Bytes BytesOfWords(const std::vector<uint16_t>& words);
Bytes Slice(const Bytes& bytes, size_t offset, size_t count);
Bytes Concat(std::initializer_list<Bytes> parts);
Bytes AsBytes(const std::string& text);
std::string Narrow(const std::wstring& text);

// The folder of the running test program (where the built libraries lie too).
std::wstring ProgramFolder();
// The printer driver directory and its folder 3\ that the converter reads paper tables from.
std::wstring PrinterDriverDirectory();

// A white 1-bit BMP picture of the given size, as a picture file holds it.
Bytes BlankBmp(int32_t width, int32_t height);
