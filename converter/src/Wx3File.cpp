/*
 * Writes the output through a pending byte buffer and keeps a kHeaderSize-byte header in memory
 * until Finish completes it. Write adds the body bytes to a sum when m_summing is set and hands
 * them to Append, which gathers small pieces and flushes them before any large piece. Read, Seek,
 * GetLength, GetPosition and Close flush first, so the handle reflects every byte written. The
 * body is expected from offset kHeaderSize on: Finish fills in the kind, body length, 16-bit sum,
 * source time and names, and WriteHeader then seeks to 0 and writes the header over the start.
 */
#include "Wx3File.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "CnvChar.h"
#include "FileUtil.h"
#include "Globals.h"
#include "ModelConfig.h"

namespace {
constexpr size_t kFlushThreshold = 1 << 16;
// Pieces this large are written as they come.
constexpr size_t kDirectWrite = 1 << 12;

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

// The bytes' sum, modulo 2^32 as the header keeps it.
uint32_t SumOfBytes(const uint8_t* bytes, size_t count)
{
    // Sixteen bytes a step: their distances from zero are their values.
    __m128i sums = _mm_setzero_si128();
    size_t i = 0;
    // Twenty bytes take one 16-byte step and then four single ones.
    for (; count - i >= 16; i += 16)
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)),
                                                _mm_setzero_si128()));
    uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    // Each lane holds the sum of its eight bytes; the two lanes are added and cut to 32 bits.
    uint32_t sum = static_cast<uint32_t>(halves[0] + halves[1]);
    for (; i < count; ++i)
        sum += bytes[i];
    return sum;
}
}  // namespace

CWx3File::CWx3File()
{
    InitHeader();
}

CWx3File::CWx3File(const std::wstring& path, UINT openFlags) : CFile(path, openFlags)
{
    InitHeader();
    // Writing starts at offset 0, whatever position the open leaves.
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
    // Offset 2 holds the build's model code word, low byte first.
    Put16(&m_header[2], g_Model.modelCodeWord);
    m_header[4] = 0x30;
}

void CWx3File::WriteHeader()
{
    m_basePosition = static_cast<int32_t>(Seek(0, begin));
    // Append rather than Write, so the header bytes never enter the body sum.
    Append(m_header.data(), kHeaderSize);
}

void CWx3File::Write8(const void* value)
{
    Write(value, 1);
}

void CWx3File::Write16(const void* value)
{
    uint8_t bytes[2];
    // Values go out low byte first, whatever the host order.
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
    // Positions are relative to the offset that WriteHeader last recorded.
    Seek(static_cast<int64_t>(position) + m_basePosition, begin);
}

void CWx3File::Flush() const
{
    if (m_pending.empty())
        return;
    // The pending bytes always continue at the handle's position. They are dropped even when the
    // write fails, so that the destructor does not try them again.
    try {
        const_cast<CWx3File*>(this)->CFile::Write(m_pending.data(), static_cast<UINT>(m_pending.size()));
    } catch (...) {
        m_pending.clear();
        throw;
    }
    m_pending.clear();
}

void CWx3File::Write(const void* buffer, UINT count)
{
    if (m_summing)
        m_bodySum += SumOfBytes(static_cast<const uint8_t*>(buffer), count);
    Append(buffer, count);
}

void CWx3File::Append(const void* buffer, UINT count)
{
    // With 65000 bytes pending, a 600-byte piece flushes them first and then waits in the buffer;
    // a 5000-byte piece flushes the pending bytes and then goes straight to the handle, keeping
    // the order.
    if (m_pending.size() + count >= kFlushThreshold || count >= kDirectWrite) {
        Flush();
        if (count >= kDirectWrite) {
            CFile::Write(buffer, count);  // a block needs no gathering
            return;
        }
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_pending.insert(m_pending.end(), bytes, bytes + count);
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
    // An odd length gets one zero byte at the end, summed like any body byte when summing is on.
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
        // The field takes at most 15 bytes before its terminator and never a split character:
        // eight two-byte characters leave seven, 14 bytes.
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
        Put16(&m_header[6], kind);
        uint64_t length = GetLength();
        int64_t bodyLength = static_cast<int64_t>(length) - kHeaderSize;
        Put32(&m_header[16], static_cast<uint32_t>(bodyLength));
        // An empty body, or one of 4 GiB or more, ends as a memory error with code 4.
        if (bodyLength <= 0 || static_cast<uint64_t>(bodyLength) >= UINT32_MAX)
            CMemoryException::Throw();

        // Unless it was summed as it was written, the body is summed as it is read back, a
        // block at a time.
        uint32_t sum = m_bodySum;
        if (!m_summing) {
            // The block is at most 64 KiB, and reading starts right after the header.
            CKeptBuffer<uint8_t> block(static_cast<size_t>(std::min<int64_t>(bodyLength, kFlushThreshold)));
            Seek(kHeaderSize, begin);
            for (uint64_t left = static_cast<uint64_t>(bodyLength); left > 0;) {
                const UINT want = static_cast<UINT>(std::min<uint64_t>(left, block.size()));
                const UINT got = Read(block.data(), want);
                sum += SumOfBytes(block.data(), got);
                if (got != want) {
                    // The body on disk is not what was written: the header cannot be trusted.
                    LastErrorCode = 3;
                    return 0;
                }
                left -= got;
            }
        }
        // Only the low 16 bits of the sum are kept.
        Put16(&m_header[14], static_cast<uint16_t>(sum));

        if (!sourcePath.empty()) {
            // The database file's name, up to its first dot, goes to offset 48; with no
            // DatabaseFile value, nothing is written there.
            if (!iniViewPath.empty() && CFileUtil::MayHoldTemplateSection(iniViewPath)) {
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
            // The source's last-write time goes in as returned, not turned to local time, at
            // offsets 20 and 24; its title goes at offset 32.
            Put32(&m_header[20], written.dwLowDateTime);
            Put32(&m_header[24], written.dwHighDateTime);
            std::wstring title = CFileUtil::GetTitle(sourcePath);
            PutNarrowName(title, title.size(), &m_header[32]);
            source.Close();
        }
        // This comes last, since WriteHeader seeks to 0 and so must follow every read of the body.
        WriteHeader();
        return 1;
    } catch (const CFileException& e) {
        // File errors give code 3 and memory errors code 4, each reported first.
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
