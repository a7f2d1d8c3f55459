#include "GznFile.h"

#include <cstring>
#include <vector>

#include "FileUtil.h"
#include "ModelConfig.h"

namespace {
constexpr char kPreamble[] = "\x1B%-12345X@PJL ENTER LANGUAGE=PCL\x0A\x1B\x0D!12355F";
static_assert(sizeof(kPreamble) - 1 == 42);
constexpr uint8_t kBlockMarker[8] = {0x1B, 0x69, 0x46, 0x49, 0x1B, 0x69, 0x46, 0x44};  // ESC i F I ESC i F D
constexpr uint64_t kTransferHeaderSize = 128;

// Appends count input bytes as whole 16-bit words: an odd count ends in a zero byte.
void AppendWords(std::vector<uint8_t>& out, const uint8_t* from, uint64_t count)
{
    out.insert(out.end(), from, from + count);
    if (count % 2)
        out.push_back(0);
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

    CMemAlloc input;
    const uint64_t length = CFileUtil::ReadWholeFile(transferPath, input);
    const uint8_t* bytes = input.Get();

    // The blocks are gathered and written in one go; lengths stay 64-bit so that a lying
    // length field can neither wrap nor reach past the input.
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(length) + 256);
    uint64_t position = 0;
    while (position < length) {
        const uint64_t remaining = length - position;
        out.insert(out.end(), kBlockMarker, kBlockMarker + sizeof kBlockMarker);

        const uint64_t headerBytes = remaining < kTransferHeaderSize ? remaining : kTransferHeaderSize;
        const size_t headerStart = out.size();
        AppendWords(out, bytes + position, headerBytes);
        // The body length is the header's words at offsets 16 and 18, each 0 when not there.
        auto word = [&](size_t offset) -> uint32_t {
            if (headerStart + offset + 2 > out.size())
                return 0;
            return static_cast<uint32_t>(out[headerStart + offset] | out[headerStart + offset + 1] << 8);
        };
        const uint32_t bodyLength = word(16) | word(18) << 16;
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(bodyLength >> shift));

        const uint64_t bodyStart = position + headerBytes;
        const uint64_t available = length - bodyStart;
        AppendWords(out, bytes + bodyStart, bodyLength < available ? bodyLength : available);

        if (remaining <= kTransferHeaderSize + bodyLength)
            break;
        position += kTransferHeaderSize + bodyLength;
    }
    input.Free();
    if (!out.empty())
        package.Write(out.data(), static_cast<UINT>(out.size()));
    package.Close();
}
