/*
 * Helpers over CFile and Win32 file calls: whole-file reads that report failures by message box,
 * small queries and removals, splitting of backslash paths, absolute paths and creation of a file
 * under a name not yet taken. MayHoldTemplateSection streams a file in 64 KiB blocks through
 * CTemplateNameSearch::Look. Look keeps the last 16 bytes of each block, so a name split between
 * blocks is still seen, and the scan stops at the first possible match.
 */
#include "FileUtil.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "classlib/File.h"
#include "classlib/MessageBox.h"

namespace {
constexpr UINT kReadShared = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;
}

namespace {
// The length of a file opened for reading whole; 0, after the message box, when it cannot be
// opened or is empty.
uint64_t OpenForWholeRead(const std::wstring& path, CFile& file)
{
    uint64_t length = 0;
    if (file.Open(path, kReadShared)) {
        try {
            length = file.GetLength();
        } catch (const CFileException&) {
            length = 0;
        }
    }
    // An unopenable file and an empty one get the same message box, and a length that cannot be
    // read counts as empty.
    if (length == 0)
        AfxMessageBox(L"ファイル " + path + L" が開けません", MB_OK);
    return length;
}

void ReportNoMemory()
{
    AfxMessageBox(L"必要なメモリが確保できません", MB_OK);
}
}  // namespace

uint64_t CFileUtil::OpenWholeFile(const std::wstring& path, CFile& file)
{
    const uint64_t length = OpenForWholeRead(path, file);
    // A length of UINT32_MAX bytes or more is reported as a lack of memory, since reads take a
    // 32-bit count.
    if (length >= UINT32_MAX) {
        ReportNoMemory();
        return 0;
    }
    return length;
}

uint64_t CFileUtil::ReadWholeFile(const std::wstring& path, CMemAlloc& buffer)
{
    CFile file;
    const uint64_t length = OpenForWholeRead(path, file);
    if (length == 0)
        return 0;
    // The buffer is one byte larger than the file, for the extra byte past its end. On any failure
    // the buffer is freed, so the caller never holds a partial one.
    if (length >= UINT32_MAX || !buffer.Allocate(length + 1)) {
        buffer.Free();
        ReportNoMemory();
        return 0;
    }
    try {
        // A short read fails too: 60 bytes read from a 100-byte file frees the buffer, shows the
        // read error box and returns 0.
        if (file.Read(buffer.Get(), static_cast<UINT>(length)) == length)
            return length;
    } catch (const CFileException&) {
    }
    buffer.Free();
    ReportReadError(path);
    return 0;
}

void CFileUtil::ReportReadError(const std::wstring& path)
{
    AfxMessageBox(L"ファイル " + path + L"の読み込みーエラーです", MB_OK);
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
    // Existence is judged by opening for shared reading, so a file that another process holds open
    // for writing counts as absent.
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
    // A dot inside a folder name is not an extension: C:\v1.2\label stays whole, while a.b.c gives
    // a.b.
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
    // CREATE_NEW fails on an existing name, so no existing file is opened. Names run from stem and
    // stem-1 up to stem-9999, and any other error, such as a missing folder, ends the search with
    // an empty result. The handle is closed at once, leaving an empty file.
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

namespace {
constexpr char kSectionName[] = "template";
constexpr size_t kNameLength = sizeof kSectionName - 1;

// Whether any of the sixteen bytes at p is a "t" or a "T".
bool AnyLetterT(const uint8_t* p)
{
    // OR-ing with 0x20 turns only 0x54 and 0x74 into 0x74, so one compare finds both cases.
    const __m128i folded = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(0x20));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(folded, _mm_set1_epi8('t'))) != 0;
}

// Whether the name, in single bytes or UTF-16 either way round and any case, lies wholly in the
// bytes (as UTF-16 the byte before it counts too).
bool HoldsSectionName(const uint8_t* bytes, size_t size)
{
    auto letter = [](uint8_t byte, size_t k) { return (byte | 0x20) == kSectionName[k]; };
    for (size_t i = 0; i < size; ++i) {
        // Every form of the name has a t or T byte at i, so 16-byte groups without one are skipped
        // whole.
        while (i + 16 <= size && !AnyLetterT(bytes + i))
            i += 16;
        if (i >= size)
            break;
        if (!letter(bytes[i], 0))
            continue;
        bool narrow = i + kNameLength <= size;
        for (size_t k = 1; narrow && k < kNameLength; ++k)
            narrow = letter(bytes[i + k], k);
        // UTF-16 little-endian puts each letter before its zero byte and spans 16 bytes from i;
        // big-endian puts the zero before each letter, so that form starts at i - 1.
        bool little = i + 2 * kNameLength <= size;
        for (size_t k = 0; little && k < kNameLength; ++k)
            little = letter(bytes[i + 2 * k], k) && bytes[i + 2 * k + 1] == 0;
        bool big = i >= 1 && i - 1 + 2 * kNameLength <= size;
        for (size_t k = 0; big && k < kNameLength; ++k)
            big = bytes[i - 1 + 2 * k] == 0 && letter(bytes[i + 2 * k], k);
        if (narrow || little || big)
            return true;
    }
    return false;
}
}  // namespace

static_assert(CTemplateNameSearch::kOverlap == 2 * kNameLength, "a name and the byte before it");

// Once the name is found, later blocks are not examined. The first 16 bytes of the block are
// placed after the tail kept from the last block in joint; since any form spans at most 16 bytes,
// a name across the boundary lies within these 32. The new tail is the block's last 16 bytes. For
// a short block it is the last bytes of joint, so a 16-byte tail followed by a 5-byte block keeps
// the last 16 of 21.
bool CTemplateNameSearch::Look(const uint8_t* bytes, size_t count)
{
    if (m_found || count == 0)
        return m_found;
    // A name that straddles two blocks lies in the end of the one and the start of the other.
    uint8_t joint[2 * kOverlap];
    const size_t head = count < kOverlap ? count : kOverlap;
    std::memcpy(joint + m_tailSize, bytes, head);
    std::memcpy(joint, m_tail, m_tailSize);
    const size_t jointSize = m_tailSize + head;
    m_found = HoldsSectionName(joint, jointSize) || HoldsSectionName(bytes, count);
    const uint8_t* tail = count >= kOverlap ? bytes + count - kOverlap : joint + jointSize - std::min(jointSize, kOverlap);
    m_tailSize = count >= kOverlap ? kOverlap : std::min(jointSize, kOverlap);
    std::memmove(m_tail, tail, m_tailSize);
    return m_found;
}

// The header step reads [Template] DatabaseFile through the profile reader, which parses the
// whole file: for a large picture or raw data file that costs more than the conversion.
bool CFileUtil::MayHoldTemplateSection(const std::wstring& path)
{
    // A file that cannot be opened or read answers true, so the section read is kept whenever the
    // scan cannot decide; reaching the end without a match answers false.
    CFile file;
    if (!file.Open(path, kReadShared))
        return true;
    CTemplateNameSearch search;
    CKeptBuffer<uint8_t> buffer(1 << 16);
    try {
        for (;;) {
            const UINT got = file.Read(buffer.data(), static_cast<UINT>(buffer.size()));
            if (got == 0)
                return false;
            if (search.Look(buffer.data(), got))
                return true;
        }
    } catch (const CFileException&) {
        return true;
    }
}
