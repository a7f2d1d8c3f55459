#include "Wx3File.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CnvChar.h"
#include "FileUtil.h"
#include "Globals.h"
#include "MemAlloc.h"
#include "ModelConfig.h"

namespace {
constexpr size_t kFlushThreshold = 1 << 16;

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value)
{
    Put16(at, static_cast<uint16_t>(value));
    Put16(at + 2, static_cast<uint16_t>(value >> 16));
}
// The header step reads [Template] DatabaseFile through the profile reader, which parses the
// whole file: for a large picture or raw data file that costs more than the conversion. A file
// that holds the section name in no encoding the profile reader knows (single bytes, UTF-16
// either way round, any case) gives an empty value, so the read can be left out.
bool MayHoldTemplateSection(const std::wstring& path)
{
    static constexpr char kName[] = "template";
    static constexpr size_t kLength = sizeof kName - 1;
    static constexpr size_t kOverlap = 2 * kLength;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return true;
    auto letter = [](uint8_t byte, size_t k) { return (byte | 0x20) == kName[k]; };
    std::vector<uint8_t> buffer(kOverlap + (1 << 16));
    size_t kept = 0;
    try {
        for (;;) {
            const UINT got = file.Read(buffer.data() + kept, static_cast<UINT>(buffer.size() - kept));
            const size_t size = kept + got;
            for (size_t i = 0; i < size; ++i) {
                if (!letter(buffer[i], 0))
                    continue;
                bool narrow = i + kLength <= size;
                for (size_t k = 1; narrow && k < kLength; ++k)
                    narrow = letter(buffer[i + k], k);
                bool little = i + 2 * kLength <= size;
                for (size_t k = 0; little && k < kLength; ++k)
                    little = letter(buffer[i + 2 * k], k) && buffer[i + 2 * k + 1] == 0;
                bool big = i >= 1 && i - 1 + 2 * kLength <= size;
                for (size_t k = 0; big && k < kLength; ++k)
                    big = buffer[i - 1 + 2 * k] == 0 && letter(buffer[i + 2 * k], k);
                if (narrow || little || big)
                    return true;
            }
            if (got == 0)
                return false;
            // A name may straddle two reads.
            kept = size < kOverlap ? size : kOverlap;
            std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(size - kept),
                      buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.begin());
        }
    } catch (const CFileException&) {
        return true;
    }
}
}  // namespace

CWx3File::CWx3File()
{
    InitHeader();
}

CWx3File::CWx3File(const std::wstring& path, UINT openFlags) : CFile(path, openFlags)
{
    InitHeader();
    Seek(0, begin);
}

CWx3File::~CWx3File()
{
    try {
        Flush();
    } catch (...) {
        // A destructor cannot report; the export that owned the file has already failed.
    }
}

void CWx3File::InitHeader()
{
    m_header.fill(0);
    m_header[0] = 0x90;
    m_header[1] = 0x80;
    Put16(&m_header[2], g_Model.modelCodeWord);
    m_header[4] = 0x30;
}

void CWx3File::WriteHeader()
{
    m_basePosition = static_cast<int32_t>(Seek(0, begin));
    Write(m_header.data(), kHeaderSize);
}

void CWx3File::Write8(const void* value)
{
    Write(value, 1);
}

void CWx3File::Write16(const void* value)
{
    uint8_t bytes[2];
    Put16(bytes, *static_cast<const uint16_t*>(value));
    Write(bytes, 2);
}

void CWx3File::Write32(const void* value)
{
    uint8_t bytes[4];
    Put32(bytes, *static_cast<const uint32_t*>(value));
    Write(bytes, 4);
}

void CWx3File::WriteDword(const void* value)
{
    Write32(value);
}

void CWx3File::Write3Words(const uint16_t* words)
{
    for (int i = 0; i < 3; ++i)
        Write16(&words[i]);
}

void CWx3File::Write6Words(const uint16_t* words)
{
    for (int i = 0; i < 6; ++i)
        Write16(&words[i]);
}

void CWx3File::SeekTo(uint64_t position)
{
    Seek(static_cast<int64_t>(position) + m_basePosition, begin);
}

void CWx3File::Flush() const
{
    if (m_pending.empty())
        return;
    std::vector<uint8_t> pending;
    pending.swap(m_pending);
    // The pending bytes always continue at the handle's position.
    const_cast<CWx3File*>(this)->CFile::Write(pending.data(), static_cast<UINT>(pending.size()));
}

void CWx3File::Write(const void* buffer, UINT count)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_pending.insert(m_pending.end(), bytes, bytes + count);
    if (m_pending.size() >= kFlushThreshold)
        Flush();
}

UINT CWx3File::Read(void* buffer, UINT count)
{
    Flush();
    return CFile::Read(buffer, count);
}

uint64_t CWx3File::Seek(int64_t offset, UINT from)
{
    Flush();
    return CFile::Seek(offset, from);
}

uint64_t CWx3File::GetLength() const
{
    Flush();
    return CFile::GetLength();
}

uint64_t CWx3File::GetPosition() const
{
    Flush();
    return CFile::GetPosition();
}

void CWx3File::Close()
{
    Flush();
    CFile::Close();
}

void CWx3File::PadToEven()
{
    if (GetLength() % 2) {
        SeekToEnd();
        uint8_t zero = 0;
        Write(&zero, 1);
    }
}

void CWx3File::PutNarrowName(const std::wstring& name, size_t count, uint8_t* field)
{
    size_t taken = 0;
    for (size_t i = 0; i < count && i < name.size(); ++i) {
        uint8_t bytes[4] = {};
        int produced = CCnvChar::CharToNarrow(name[i], bytes, 4);
        if (taken + static_cast<size_t>(produced) > 15)
            break;
        std::memcpy(field + taken, bytes, static_cast<size_t>(produced));
        taken += static_cast<size_t>(produced);
    }
    field[taken] = 0;
}

int32_t CWx3File::Finish(uint16_t kind, const std::wstring& sourcePath, const std::wstring& iniViewPath)
{
    try {
        CMemAlloc body;
        Put16(&m_header[6], kind);
        uint64_t length = GetLength();
        int64_t bodyLength = static_cast<int64_t>(length) - kHeaderSize;
        Put32(&m_header[16], static_cast<uint32_t>(bodyLength));
        if (bodyLength <= 0 || static_cast<uint64_t>(bodyLength) >= UINT32_MAX ||
            !body.Allocate(static_cast<uint64_t>(bodyLength)))
            CMemoryException::Throw();

        Seek(kHeaderSize, begin);
        if (Read(body.Get(), static_cast<UINT>(bodyLength)) != static_cast<UINT>(bodyLength)) {
            // The body on disk is not what was written: the header cannot be trusted.
            LastErrorCode = 3;
            return 0;
        }
        uint16_t sum = 0;
        for (int64_t i = 0; i < bodyLength; ++i)
            sum = static_cast<uint16_t>(sum + body.Get()[i]);
        Put16(&m_header[14], sum);

        if (!sourcePath.empty()) {
            if (!iniViewPath.empty() && MayHoldTemplateSection(iniViewPath)) {
                wchar_t database[260] = {};
                GetPrivateProfileStringW(L"Template", L"DatabaseFile", L"", database, 260,
                                         iniViewPath.c_str());
                std::wstring name(database);
                if (!name.empty()) {
                    name = name.substr(0, name.find(L'.'));
                    PutNarrowName(name, name.size(), &m_header[48]);
                }
            }
            CFile source(sourcePath, modeRead | shareDenyWrite | typeBinary);
            FILETIME written = source.GetLastWriteTime();
            Put32(&m_header[20], written.dwLowDateTime);
            Put32(&m_header[24], written.dwHighDateTime);
            std::wstring title = CFileUtil::GetTitle(sourcePath);
            PutNarrowName(title, title.size(), &m_header[32]);
            source.Close();
        }
        body.Free();
        WriteHeader();
        return 1;
    } catch (const CFileException& e) {
        e.ReportError();
        LastErrorCode = 3;
    } catch (const CMemoryException& e) {
        e.ReportError();
        LastErrorCode = 4;
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError();
        LastErrorCode = 4;
    }
    return 0;
}
