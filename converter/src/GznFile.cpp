#include "GznFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "FileUtil.h"
#include "ModelConfig.h"

namespace {
constexpr char kPreamble[] = "\x1B%-12345X@PJL ENTER LANGUAGE=PCL\x0A\x1B\x0D!12355F";
static_assert(sizeof(kPreamble) - 1 == 42);
constexpr uint8_t kBlockMarker[8] = {0x1B, 0x69, 0x46, 0x49, 0x1B, 0x69, 0x46, 0x44};  // ESC i F I ESC i F D
constexpr uint64_t kTransferHeaderSize = 128;
constexpr size_t kBlock = 1 << 18;

// The input, read a block at a time and never past its length.
class BlockReader {
public:
    BlockReader(CFile& file, uint64_t length) : m_file(file), m_left(length), m_buffer(kBlock) {}

    // The next count bytes, handed to take a piece at a time; false when the file gave fewer.
    template <typename Take>
    bool Read(uint64_t count, Take&& take)
    {
        while (count > 0) {
            if (m_position == m_end && !Fill())
                return false;
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(count, m_end - m_position));
            take(m_buffer.data() + m_position, piece);
            m_position += piece;
            count -= piece;
        }
        return true;
    }

private:
    bool Fill()
    {
        const UINT want = static_cast<UINT>(std::min<uint64_t>(m_left, m_buffer.size()));
        UINT got = 0;
        try {
            got = want ? m_file.Read(m_buffer.data(), want) : 0;
        } catch (const CFileException&) {
            return false;
        }
        m_left -= got;
        m_position = 0;
        m_end = got;
        return got != 0 && got == want;
    }

    CFile& m_file;
    uint64_t m_left;
    std::vector<uint8_t> m_buffer;
    size_t m_position = 0;
    size_t m_end = 0;
};

// Copies are made of whole 16-bit words: after an odd count of bytes comes a zero byte.
void PadToWord(CBlockWriter& writer, uint64_t count)
{
    static constexpr uint8_t kZero = 0;
    if (count % 2)
        writer.Append(&kZero, 1);
}
}  // namespace

CGznFile::CGznFile(const std::wstring& path, UINT openFlags) : CFile(path, openFlags)
{
    SeekToBegin();
}

int CGznFile::WritePreamble()
{
    Write(kPreamble, 42);
    return 41;
}

int CGznFile::WriteModelName()
{
    int length = static_cast<int>(strnlen(g_Model.modelName, sizeof g_Model.modelName - 1));
    Write(g_Model.modelName, static_cast<UINT>(length + 1));
    return length;
}

void CGznFile::WriteHeader()
{
    SeekToBegin();
    WritePreamble();
    int length = WriteModelName();
    if ((43 + length) % 2) {
        uint8_t zero = 0;
        Write(&zero, 1);
    }
}

void CGznFile::WriteBlockMarker()
{
    Write(kBlockMarker, sizeof kBlockMarker);
}

CCnvGzn::CCnvGzn(const std::wstring& transferPath, const std::wstring& packagePath)
{
    CGznFile package(packagePath, CFile::modeCreate | CFile::modeReadWrite);
    package.WriteHeader();
    const uint64_t headerEnd = package.GetPosition();

    // The input streams through in blocks, however many transfer files it holds; lengths stay
    // 64-bit so that a lying length field can neither wrap nor reach past the input.
    CFile input;
    const uint64_t length = CFileUtil::OpenWholeFile(transferPath, input);
    BlockReader reader(input, length);
    CBlockWriter writer(package, kBlock);
    auto copy = [&writer](const uint8_t* bytes, size_t count) { writer.Append(bytes, count); };
    bool read = true;
    uint64_t position = 0;
    while (read && position < length) {
        const uint64_t remaining = length - position;
        writer.Append(kBlockMarker, sizeof kBlockMarker);

        // The body length is the header's words at offsets 16 and 18, each 0 when not there.
        uint8_t header[kTransferHeaderSize] = {};
        const size_t headerBytes = static_cast<size_t>(std::min(remaining, kTransferHeaderSize));
        size_t got = 0;
        read = reader.Read(headerBytes, [&](const uint8_t* bytes, size_t count) {
            std::memcpy(header + got, bytes, count);
            got += count;
        });
        writer.Append(header, headerBytes);
        PadToWord(writer, headerBytes);
        const uint32_t bodyLength = static_cast<uint32_t>(header[16] | header[17] << 8 | header[18] << 16) |
                                    static_cast<uint32_t>(header[19]) << 24;
        const uint8_t lengthBytes[4] = {header[16], header[17], header[18], header[19]};
        writer.Append(lengthBytes, sizeof lengthBytes);

        const uint64_t available = remaining - headerBytes;
        const uint64_t bodyBytes = bodyLength < available ? bodyLength : available;
        read = read && reader.Read(bodyBytes, copy);
        PadToWord(writer, bodyBytes);

        if (remaining <= kTransferHeaderSize + bodyLength)
            break;
        position += kTransferHeaderSize + bodyLength;
    }
    if (!read) {
        // As when the input cannot be read whole: the package holds only its header.
        CFileUtil::ReportReadError(transferPath);
        package.Seek(static_cast<int64_t>(headerEnd), CFile::begin);
        SetEndOfFile(package.m_hFile);
    } else {
        writer.Flush();
    }
    package.Close();
}
