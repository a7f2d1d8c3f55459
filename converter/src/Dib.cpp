/*
 * Reads BMP files into one-bit bitmaps and turns them a quarter turn. Load wraps the file in a
 * ByteSource, which reads through a buffer up to a limit and passes the bytes it loads in order to
 * an optional search. ReadLayout then checks every header size and offset against the file length
 * and fills a Layout. A Decoder maps the colour table to black, white or no colour, then decodes
 * plain rows or RLE runs into a zero-filled bitmap whose rows are stored bottom first. Only after
 * decoding succeeds does Load swap the bits into the object; RotateBits transposes them through
 * TransposeBits and Transpose8.
 */
#include "Dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "FileUtil.h"
#include "classlib/File.h"

namespace {
// The compression values that ReadLayout accepts; it refuses any other value.
constexpr uint32_t kRgb = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitfields = 3;

// A colour is black when it is nearer to black than to white.
constexpr uint32_t kBlackSum = 382;

// Colour table entries: white, black, or an index the table does not hold.
constexpr uint8_t kWhite = 0;
constexpr uint8_t kBlack = 1;
// The Decoder fills every table slot with this value first, so a pixel whose index lies past the
// colour table makes decoding fail.
constexpr uint8_t kNoColour = 2;

uint16_t Get16(const uint8_t* p)
{
    // Fields are little-endian: the bytes {0x34, 0x12} give 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool IsBlack(uint32_t red, uint32_t green, uint32_t blue)
{
    // The channel sum runs from 0 to 765, and half of 765 is 382.5. So (128, 128, 126), summing to
    // 382, counts as black, and (128, 128, 127), summing to 383, counts as white.
    return red + green + blue <= kBlackSum;
}

void PutPixel(uint8_t* row, int64_t x, bool black)
{
    // Bit 7 of each byte is the leftmost pixel. For x = 10 this writes byte 1 with mask 0x80 >> 2
    // = 0x20.
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
    if (black)
        row[x >> 3] |= mask;
    else
        row[x >> 3] &= static_cast<uint8_t>(~mask);
}

// A row of width blue, green, red pixels, step bytes apart, into the bits of a zero-filled row:
// eight pixels make a byte.
void PackBlackPixels(const uint8_t* in, int32_t step, int32_t width, uint8_t* out)
{
    int32_t x = 0;
    // Each whole group of eight pixels is stored with a plain write, which is correct only because
    // out starts zero-filled. The tail loop then sets the remaining width % 8 pixels one at a
    // time. For width 13, out[0] is written whole and pixels 8..12 land on bits 0x80..0x08 of
    // out[1].
    for (; x + 8 <= width; x += 8) {
        uint8_t byte = 0;
        for (int32_t k = 0; k < 8; ++k, in += step)
            byte = static_cast<uint8_t>(byte << 1 | (IsBlack(in[2], in[1], in[0]) ? 1 : 0));
        out[x >> 3] = byte;
    }
    for (; x < width; ++x, in += step)
        if (IsBlack(in[2], in[1], in[0]))
            PutPixel(out, x, true);
}

// The bits of the last byte of a row of width pixels that are pixels.
uint8_t LastByteMask(int32_t width)
{
    // For width 13, 13 & 7 = 5, and 0xFF << 3 truncates to 0xF8, which keeps the five leftmost
    // bits. A width that is a multiple of 8 keeps the whole byte.
    return (width & 7) ? static_cast<uint8_t>(0xFF << (8 - (width & 7))) : 0xFF;
}

// Reads a file through a buffer, never past a limit. A search given to it sees the file's bytes
// from the start as long as they are read in order, so that they need not be read again for it.
class ByteSource {
public:
    // The buffer starts empty, with m_start and m_size both 0, so the first read at any position
    // triggers a fill. Reads are refused past the limit, which starts as the file length and can
    // later be lowered with SetLimit.
    ByteSource(CFile& file, uint64_t limit, CTemplateNameSearch* search)
        : m_file(file), m_limit(limit), m_buffer(kChunk), m_search(search)
    {
    }

    void Seek(uint64_t position) { m_position = position; }
    void SetLimit(uint64_t limit) { m_limit = limit; }

    bool Read(uint8_t* out, size_t count)
    {
        // The test subtracts rather than adding position and count, so a huge count cannot
        // overflow. A read refused here leaves the position unchanged.
        if (m_position > m_limit || count > m_limit - m_position)
            return false;
        while (count) {
            // A refill is needed only when the position lies outside the buffered window, for
            // example after a Seek elsewhere.
            if (m_position < m_start || m_position >= m_start + m_size) {
                Fill();
                if (m_size == 0)
                    return false;  // the file is shorter than it was
            }
            const size_t offset = static_cast<size_t>(m_position - m_start);
            const size_t take = std::min(count, m_size - offset);
            std::memcpy(out, m_buffer.data() + offset, take);
            out += take;
            count -= take;
            m_position += take;
        }
        return true;
    }

    // The next count bytes (at most a row of the widest picture) where they lie in the buffer;
    // null when the file ends first.
    const uint8_t* Next(size_t count)
    {
        // A block larger than the buffer could never be returned in one piece.
        if (count > kChunk)
            return nullptr;
        if (m_position > m_limit || count > m_limit - m_position)
            return nullptr;
        // The buffer is also refilled when it holds only the front of the requested bytes. Fill
        // moves that front to the start of the buffer and reads the rest after it, so the returned
        // pointer covers count contiguous bytes. The pointer stays valid only until the next call
        // that fills the buffer.
        if (m_position < m_start || m_position + count > m_start + m_size) {
            Fill();
            if (m_size < count)
                return nullptr;  // the file is shorter than it was
        }
        const uint8_t* bytes = m_buffer.data() + (m_position - m_start);
        m_position += count;
        return bytes;
    }

    bool Byte(uint8_t& value)
    {
        // This fast path takes one byte straight from the buffer while it is inside the window and
        // below the limit. Every other case goes through Read, which refills and enforces the
        // limit.
        if (m_position >= m_start && m_position < m_start + m_size && m_position < m_limit) {
            value = m_buffer[static_cast<size_t>(m_position++ - m_start)];
            return true;
        }
        return Read(&value, 1);
    }

private:
    static constexpr size_t kChunk = 1 << 18;
    // A 32-bit row of the widest picture needs 65535 × 4 = 262140 bytes. That fits in the
    // 262144-byte buffer, so Next never has to refuse a row.
    static_assert(kChunk >= 4 * size_t{CDib::kMaxSide}, "a row of the widest picture fits the buffer");

    // Fills the buffer from the position on; what it holds of that already moves to its front.
    void Fill()
    {
        // Callers reach Fill only with the position at or below the limit, so the subtraction for
        // left cannot wrap. Suppose 44 buffered bytes remain after the position: they move to the
        // front, m_start becomes the position, and at most kChunk − 44 more bytes are read from
        // position + 44, never past the limit.
        size_t kept = 0;
        if (m_position >= m_start && m_position < m_start + m_size) {
            kept = static_cast<size_t>(m_start + m_size - m_position);
            std::memmove(m_buffer.data(), m_buffer.data() + (m_position - m_start), kept);
        }
        m_start = m_position;
        const uint64_t left = m_limit - m_position;
        // When the kept bytes already reach the limit, nothing more is read.
        const uint64_t want = kept >= left ? 0 : std::min<uint64_t>(kChunk - kept, left - kept);
        m_file.Seek(static_cast<int64_t>(m_position + kept), CFile::begin);
        // A short read near the end of the file leaves m_size smaller than asked. The callers
        // treat too few bytes as failure.
        m_size = kept + m_file.Read(m_buffer.data() + kept, static_cast<UINT>(want));
        // The search is shown only bytes from the offset its Seen reports, and only when that
        // offset falls inside the newly filled window. A window that starts after that offset is
        // not shown to it.
        if (m_search && m_start <= m_search->Seen() && m_search->Seen() < m_start + m_size) {
            const size_t seen = static_cast<size_t>(m_search->Seen() - m_start);
            m_search->Look(m_buffer.data() + seen, m_size - seen);
        }
    }

    CFile& m_file;
    uint64_t m_limit;
    uint64_t m_position = 0;
    // m_start is the file offset of m_buffer[0], and m_size is the number of valid bytes from
    // there.
    uint64_t m_start = 0;
    size_t m_size = 0;
    CKeptBuffer<uint8_t> m_buffer;
    CTemplateNameSearch* m_search;
};

// One colour channel of a pixel with bit fields, scaled to 0..255.
class Channel {
public:
    // The mask must be nonzero; IsChannelMask ensures this for file masks, and the default masks
    // are fixed. For mask 0x03E0, the shift is 5 and m_max is 31. A table covering every value is
    // built when the channel holds at most 16 bits; wider channels are scaled per pixel.
    explicit Channel(uint32_t mask)
        : m_mask(mask), m_shift(std::countr_zero(mask)), m_max(mask >> m_shift)
    {
        if (m_max <= 0xFFFF) {
            m_table.resize(m_max + 1);
            for (uint32_t v = 0; v <= m_max; ++v)
                m_table[v] = static_cast<uint8_t>(Scale(v));
        }
    }
    uint32_t operator()(uint32_t pixel) const
    {
        const uint32_t value = (pixel & m_mask) >> m_shift;
        return m_table.empty() ? Scale(value) : m_table[value];
    }

private:
    uint32_t Scale(uint32_t value) const
    {
        // This scales with rounding: with m_max 31, the value 16 gives (4080 + 15) / 31 = 132, and
        // 31 gives 255.
        return static_cast<uint32_t>((uint64_t(value) * 255 + m_max / 2) / m_max);
    }

    uint32_t m_mask;
    int m_shift;
    uint32_t m_max;
    std::vector<uint8_t> m_table;
};

// A mask names one channel: some bits, all of them next to each other, inside the pixel.
bool IsChannelMask(uint32_t mask, uint16_t bitCount)
{
    // A 16-bit pixel can hold only masks inside its low 16 bits.
    if (mask == 0 || (bitCount == 16 && mask > 0xFFFF))
        return false;
    const uint32_t shifted = mask >> std::countr_zero(mask);
    // After the trailing zeros are shifted out, a run of ones plus one shares no bit with the run.
    // For 0x03E0 the shifted value is 0x1F, and 0x1F & 0x20 = 0, so it passes. For 0x5, 0x5 & 0x6
    // = 4, so it is refused.
    return (shifted & (shifted + 1)) == 0;
}

// ReadLayout fills this and the Decoder reads it. Every offset and size in it has already been
// checked against the file length.
struct Layout {
    int32_t width = 0;
    int32_t height = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    // Core headers carry no compression field, so they keep kRgb.
    uint32_t compression = kRgb;
    std::array<uint32_t, 3> masks{};  // red, green, blue
    uint64_t paletteOffset = 0;
    uint32_t paletteEntries = 0;
    // Colour-table entries take four bytes after an info header and three after a core header.
    uint32_t entrySize = 4;
    uint64_t dataOffset = 0;
    uint64_t dataSize = 0;
    uint64_t stride = 0;  // bytes per row of uncompressed pixels
};

// Reads and checks the headers: every size and offset must lie inside the file before anything
// is allocated from it.
bool ReadLayout(ByteSource& in, uint64_t fileLength, Layout& layout)
{
    // The file header is 14 bytes and holds the pixel offset at byte 10.
    uint8_t fileHeader[14];
    if (!in.Read(fileHeader, sizeof fileHeader) || fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return false;
    const uint32_t offBits = Get32(fileHeader + 10);

    // The buffer is sized for the largest header accepted (124 bytes) and zeroed, so the mask
    // fields at byte 40 can be read for any header from 52 bytes up.
    uint8_t info[124] = {};
    if (!in.Read(info, 4))
        return false;
    const uint32_t infoSize = Get32(info);
    switch (infoSize) {
    case 12:   // core header
    case 40:   // info header
    case 52:   // info header with colour masks
    case 56:   // ... and an alpha mask
    case 108:  // version 4
    case 124:  // version 5
        break;
    default:
        return false;
    }
    // Because infoSize is at least 12 here, infoSize − 4 cannot wrap.
    if (!in.Read(info + 4, infoSize - 4))
        return false;

    uint16_t planes = 0;
    uint32_t colorsUsed = 0;
    uint32_t sizeImage = 0;
    int64_t width = 0;
    int64_t height = 0;
    // A core header stores unsigned 16-bit sides and has no way to name bit fields, so it refuses
    // 16-bit and 32-bit pixels.
    if (infoSize == 12) {
        width = Get16(info + 4);
        height = Get16(info + 6);
        planes = Get16(info + 8);
        layout.bitCount = Get16(info + 10);
        layout.entrySize = 3;
        if (layout.bitCount == 16 || layout.bitCount == 32)
            return false;
    } else {
        // These fields are read as signed. A negative width fails the check below, and a negative
        // height means the rows are stored top first; since the value is widened to 64 bits,
        // negating it cannot overflow.
        width = static_cast<int32_t>(Get32(info + 4));
        height = static_cast<int32_t>(Get32(info + 8));
        planes = Get16(info + 12);
        layout.bitCount = Get16(info + 14);
        layout.compression = Get32(info + 16);
        sizeImage = Get32(info + 20);
        colorsUsed = Get32(info + 32);
        if (height < 0) {
            layout.topDown = true;
            height = -height;
        }
    }
    if (planes != 1 || width < 1 || height < 1 || width > CDib::kMaxSide || height > CDib::kMaxSide)
        return false;
    layout.width = static_cast<int32_t>(width);
    layout.height = static_cast<int32_t>(height);
    // This caps the decoded one-bit size. A 65535 × 65535 picture needs 8192 × 65535 bytes, about
    // 512 MiB, which is over the 64 MiB cap, so it is refused before any allocation.
    if (uint64_t(CDib::BytesPerRow(layout.width)) * layout.height > CDib::kMaxBitmapBytes)
        return false;

    switch (layout.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // The colour table, or the three masks that follow a plain info header, starts right after the
    // headers.
    uint64_t tableOffset = 14 + uint64_t(infoSize);
    switch (layout.compression) {
    case kRgb:
        // These default 5-5-5 and 8-8-8 masks are used only for 16-bit pixels. The Decoder reads
        // 24-bit and 32-bit RGB rows as blue, green and red bytes.
        layout.masks = layout.bitCount == 16 ? std::array<uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                             : std::array<uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
        break;
    case kRle8:
    case kRle4:
        // Compressed pictures are always stored bottom row first.
        if (layout.bitCount != (layout.compression == kRle8 ? 8 : 4) || layout.topDown)
            return false;
        break;
    case kBitfields: {
        if (layout.bitCount != 16 && layout.bitCount != 32)
            return false;
        const uint8_t* masks = info + 40;
        uint8_t following[12];
        // Headers of 52 bytes and more hold the masks at byte 40. A 40-byte header is instead
        // followed by them, which moves the colour table 12 bytes on.
        if (infoSize == 40) {
            // The plain info header is followed by the three masks.
            if (!in.Read(following, sizeof following))
                return false;
            masks = following;
            tableOffset += sizeof following;
        }
        for (int i = 0; i < 3; ++i) {
            layout.masks[i] = Get32(masks + 4 * i);
            if (!IsChannelMask(layout.masks[i], layout.bitCount))
                return false;
        }
        // Two channels that share a bit are refused.
        if ((layout.masks[0] & layout.masks[1]) || (layout.masks[0] & layout.masks[2]) ||
            (layout.masks[1] & layout.masks[2]))
            return false;
        break;
    }
    default:
        return false;
    }

    uint64_t tableEnd = tableOffset;
    if (layout.bitCount <= 8) {
        // A palette may list at most 2, 16 or 256 colours; 0 in the colorsUsed field means all of
        // them. For example, an 8-bit picture with 0 there gets 256 entries of 4 bytes, so the
        // table is 1024 bytes long.
        const uint32_t most = 1u << layout.bitCount;
        if (colorsUsed > most)
            return false;
        layout.paletteEntries = colorsUsed ? colorsUsed : most;
        tableEnd += uint64_t(layout.paletteEntries) * layout.entrySize;
    }
    // Deeper pictures may carry an unused colour table before their pixels.
    const uint64_t pixelsAfter = tableEnd + (layout.bitCount > 8 ? uint64_t(colorsUsed) * layout.entrySize : 0);
    layout.paletteOffset = tableOffset;
    // An offset of 0 in the file header means the pixels follow the tables directly. Any other
    // offset must still lie between the table's end and the file's end.
    layout.dataOffset = offBits ? offBits : pixelsAfter;
    if (tableEnd > fileLength || layout.dataOffset < tableEnd || layout.dataOffset > fileLength)
        return false;

    const uint64_t available = fileLength - layout.dataOffset;
    if (layout.compression == kRle8 || layout.compression == kRle4) {
        // RLE data takes its size from the header, or runs to the end of the file when that field
        // is 0.
        layout.dataSize = sizeImage ? sizeImage : available;
        if (layout.dataSize > available)
            return false;
    } else {
        // Rows are padded to 4 bytes. For example, 13 pixels of 24 bits give (312 + 31) / 32 × 4 =
        // 40 bytes.
        layout.stride = (uint64_t(layout.width) * layout.bitCount + 31) / 32 * 4;
        layout.dataSize = layout.stride * uint64_t(layout.height);
        if (layout.dataSize > available)
            return false;
    }
    return true;
}

class Decoder {
public:
    // The Decoder keeps references to the source and the layout, so both must outlive it, as they
    // do in Load. Slots past the table stay kNoColour.
    Decoder(ByteSource& in, const Layout& layout)
        : m_in(in), m_layout(layout), m_bytesPerRow(CDib::BytesPerRow(layout.width))
    {
        m_colours.fill(kNoColour);
    }

    // The palette is read first because the pixel decoders consult it. The bitmap starts
    // zero-filled, so the decoders only have to set black pixels.
    bool Decode(std::vector<uint8_t>& bits, uint8_t& blackBit)
    {
        if (!ReadPalette(blackBit))
            return false;
        bits.assign(static_cast<size_t>(m_bytesPerRow) * m_layout.height, 0);
        if (m_layout.compression == kRle8 || m_layout.compression == kRle4)
            return DecodeRle(bits);
        return DecodeRows(bits);
    }

private:
    bool ReadPalette(uint8_t& blackBit)
    {
        // A blackBit of 1 means a set bit is black, which is how every path except the 1-bit copy
        // writes its pixels.
        blackBit = 1;
        if (m_layout.paletteEntries == 0)
            return true;
        std::vector<uint8_t> table(size_t(m_layout.paletteEntries) * m_layout.entrySize);
        m_in.Seek(m_layout.paletteOffset);
        if (!m_in.Read(table.data(), table.size()))
            return false;
        for (uint32_t i = 0; i < m_layout.paletteEntries; ++i) {
            const uint8_t* entry = table.data() + size_t(i) * m_layout.entrySize;  // blue, green, red
            m_colours[i] = IsBlack(entry[2], entry[1], entry[0]) ? kBlack : kWhite;
        }
        // One-bit pictures keep their bits: entry 0 decides which bit value is black.
        if (m_layout.bitCount == 1)
            blackBit = (table[0] || table[1] || table[2]) ? 1 : 0;
        return true;
    }

    bool DecodeRows(std::vector<uint8_t>& bits)
    {
        std::vector<Channel> channels;  // red, green, blue of 16- and 32-bit pixels
        if (m_layout.bitCount == 16 || m_layout.bitCount == 32)
            for (uint32_t mask : m_layout.masks)
                channels.emplace_back(mask);
        std::vector<uint8_t> black16;
        if (m_layout.bitCount == 16) {
            // The table precomputes the answer for every 16-bit pixel value, so each pixel costs
            // one lookup rather than three scalings.
            black16.resize(0x10000);
            for (uint32_t v = 0; v < 0x10000; ++v)
                black16[v] = IsBlack(channels[0](v), channels[1](v), channels[2](v));
        }
        const int32_t width = m_layout.width;
        m_in.Seek(m_layout.dataOffset);
        for (int32_t fileRow = 0; fileRow < m_layout.height; ++fileRow) {
            const uint8_t* in = m_in.Next(static_cast<size_t>(m_layout.stride));
            if (!in)
                return false;
            // Top-down files are written in reverse order, so stored row 0 is always the bottom
            // row.
            const int32_t stored = m_layout.topDown ? m_layout.height - 1 - fileRow : fileRow;
            uint8_t* out = bits.data() + static_cast<size_t>(stored) * m_bytesPerRow;
            switch (m_layout.bitCount) {
            case 1: {
                const int32_t bytes = (width + 7) / 8;
                std::memcpy(out, in, static_cast<size_t>(bytes));
                // Bits past the width are cleared, so padding never reads as pixels.
                out[bytes - 1] &= LastByteMask(width);
                // A table of one colour leaves the bit value 1 without a colour.
                if (m_layout.paletteEntries < 2 &&
                    std::any_of(out, out + bytes, [](uint8_t b) { return b != 0; }))
                    return false;
                break;
            }
            case 4:
                for (int32_t x = 0; x < width; ++x) {
                    // The even pixel takes the high nibble and the odd pixel the low nibble.
                    const uint8_t colour = m_colours[(in[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                    if (colour == kNoColour)
                        return false;
                    if (colour == kBlack)
                        PutPixel(out, x, true);
                }
                break;
            case 8:
                for (int32_t x = 0; x < width; ++x) {
                    const uint8_t colour = m_colours[in[x]];
                    if (colour == kNoColour)
                        return false;
                    if (colour == kBlack)
                        PutPixel(out, x, true);
                }
                break;
            case 16:
                for (int32_t x = 0; x < width; ++x)
                    if (black16[Get16(in + 2 * x)])
                        PutPixel(out, x, true);
                break;
            case 24:
                PackBlackPixels(in, 3, width, out);
                break;
            case 32:
                // 32-bit RGB pixels are read as blue, green, red and one skipped byte; bit-field
                // pixels go through the channels.
                if (m_layout.compression == kRgb) {
                    PackBlackPixels(in, 4, width, out);
                } else {
                    for (int32_t x = 0; x < width; ++x) {
                        const uint32_t pixel = Get32(in + 4 * x);
                        if (IsBlack(channels[0](pixel), channels[1](pixel), channels[2](pixel)))
                            PutPixel(out, x, true);
                    }
                }
                break;
            }
        }
        return true;
    }

    // Pixels the runs skip (end of line, delta, end of picture) keep colour index 0; pixels past
    // the row's end are dropped. The data must reach the end of the picture or its last row.
    bool DecodeRle(std::vector<uint8_t>& bits)
    {
        const int32_t width = m_layout.width;
        const int32_t height = m_layout.height;
        // Pixels that no run reaches keep index 0. When that colour is black, every row is
        // pre-filled with black, apart from the padding bits.
        if (m_colours[0] == kBlack) {
            for (int32_t y = 0; y < height; ++y) {
                uint8_t* row = bits.data() + static_cast<size_t>(y) * m_bytesPerRow;
                std::memset(row, 0xFF, static_cast<size_t>((width + 7) / 8));
                row[(width + 7) / 8 - 1] &= LastByteMask(width);
            }
        }
        const bool four = m_layout.compression == kRle4;
        int64_t x = 0;
        int64_t y = 0;
        // Each call checks the index and writes only inside the picture. It advances x even for
        // pixels it drops, so a run past the row end is clipped rather than wrapped.
        auto put = [&](uint8_t index) {
            const uint8_t colour = m_colours[index];
            if (colour == kNoColour)
                return false;
            if (x < width && y < height)
                PutPixel(bits.data() + static_cast<size_t>(y) * m_bytesPerRow, x, colour == kBlack);
            ++x;
            return true;
        };
        m_in.Seek(m_layout.dataOffset);
        // The limit stops runs from reading past the pixel data.
        m_in.SetLimit(m_layout.dataOffset + m_layout.dataSize);
        // The loop finishes successfully once y passes the last row, even without an
        // end-of-picture code.
        while (y < height) {
            uint8_t count = 0;
            uint8_t value = 0;
            if (!m_in.Byte(count) || !m_in.Byte(value))
                return false;
            if (count) {
                // An encoded run repeats value count times. In RLE4 it alternates the high and low
                // nibble, so count 5 with 0x12 gives 1, 2, 1, 2, 1.
                for (int k = 0; k < count; ++k)
                    if (!put(four ? ((k & 1) ? value & 0x0F : value >> 4) : value))
                        return false;
                continue;
            }
            switch (value) {
            case 0:  // end of line
                x = 0;
                ++y;
                break;
            case 1:  // end of picture
                return true;
            case 2: {  // move right and up
                uint8_t dx = 0;
                uint8_t dy = 0;
                if (!m_in.Byte(dx) || !m_in.Byte(dy))
                    return false;
                x += dx;
                y += dy;
                break;
            }
            // A literal run is padded to an even byte count: 5 RLE4 pixels take 3 bytes plus 1. At
            // most 256 bytes are read, for 255 8-bit pixels plus the pad, which fits data.
            default: {  // a literal run of value pixels, padded to a 16-bit boundary
                const int n = value;
                const int bytes = four ? (n + 1) / 2 : n;
                uint8_t data[256];
                if (!m_in.Read(data, static_cast<size_t>(bytes + (bytes & 1))))
                    return false;
                for (int k = 0; k < n; ++k)
                    if (!put(four ? ((k & 1) ? data[k / 2] & 0x0F : data[k / 2] >> 4) : data[k]))
                        return false;
                break;
            }
            }
        }
        return true;
    }

    ByteSource& m_in;
    const Layout& m_layout;
    const int32_t m_bytesPerRow;
    std::array<uint8_t, 256> m_colours;
};

uint64_t Transpose8(uint64_t x)
{
    // An 8 x 8 bit matrix, row 0 in the top byte, column 0 in each byte's top bit.
    uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAULL;
    // The three steps swap ever larger off-diagonal blocks of the 8 × 8 matrix: first single bits,
    // then 2 × 2 blocks, then 4 × 4 blocks.
    x ^= t ^ (t << 7);
    t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCULL;
    x ^= t ^ (t << 14);
    t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ULL;
    x ^= t ^ (t << 28);
    return x;
}
}  // namespace

// Each group of eight destination rows comes from one byte column of the source. For each
// destination byte, eight source rows are packed into a 64-bit word, transposed, and the first
// rowsHere rows are written out.
void TransposeBits(const DibImage& source, bool fromTop, bool invert, int32_t rows, int32_t bitCount,
                   uint8_t* destination, int32_t destStride, int32_t destBytes)
{
    const uint8_t flip = invert ? 0xFF : 0x00;
    for (int32_t a0 = 0; a0 < rows; a0 += 8) {
        const int32_t column = a0 >> 3;
        const int32_t rowsHere = std::min(8, rows - a0);
        for (int32_t byte = 0; byte < destBytes; ++byte) {
            const int32_t b0 = byte * 8;
            uint64_t x = 0;
            // Source rows past bitCount stay zero, so the matching destination bits are 0 and not
            // inverted.
            for (int32_t k = 0; k < 8 && b0 + k < bitCount; ++k) {
                const int32_t row = fromTop ? source.height - 1 - (b0 + k) : b0 + k;
                x |= uint64_t(uint8_t(source.StoredRow(row)[column] ^ flip)) << (56 - 8 * k);
            }
            x = Transpose8(x);
            // Transposed rows past rows hold source columns beyond the requested ones, so they are
            // not written.
            for (int32_t m = 0; m < rowsHere; ++m)
                destination[static_cast<size_t>(a0 + m) * destStride + byte] = static_cast<uint8_t>(x >> (56 - 8 * m));
        }
    }
}

int32_t CDib::Load(const std::wstring& path, CTemplateNameSearch* search)
{
    // Clearing first means any failure below leaves the object without a picture.
    Clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return 0;
    ++s_filesOpened;
    try {
        const uint64_t length = file.GetLength();
        ByteSource in(file, length, search);
        Layout layout;
        if (!ReadLayout(in, length, layout))
            return 0;
        std::vector<uint8_t> bits;
        uint8_t blackBit = 1;
        if (!Decoder(in, layout).Decode(bits, blackBit))
            return 0;
        // The new bits replace the old ones only after the whole picture has decoded.
        m_bits.swap(bits);
        m_width = layout.width;
        m_height = layout.height;
        m_bytesPerRow = BytesPerRow(layout.width);
        m_bitsPerPixel = layout.bitCount;
        m_blackBit = blackBit;
        return 1;
    } catch (const CFileException&) {
        return 0;
    }
}

int32_t CDib::CreateRotated()
{
    FreeRotated();
    // Width and height swap, and each rotated row holds one bit per source row, padded to a 32-bit
    // word.
    m_rotatedWidth = m_height;
    m_rotatedHeight = m_width;
    m_rotatedBytesPerRow = BytesPerRow(m_height);
    m_rotated.assign(static_cast<size_t>(m_rotatedBytesPerRow) * m_rotatedHeight, 0);
    if (!m_bits.empty())
        RotateBits(m_width, m_height, m_bits.data(), m_rotated.data());
    return 1;
}

void CDib::RotateBits(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination)
{
    // TransposeBits never reads blackBit, so the 1 given here has no effect.
    const DibImage picture{width, height, BytesPerRow(width), source, 1};
    const int32_t destStride = BytesPerRow(height);
    // Reading from the top makes bit i the pixel in row i counted from the top. Passing the full
    // stride as destBytes writes the padding bytes too, as zeros.
    TransposeBits(picture, true, false, width, height, destination, destStride, destStride);
}

void CDib::Clear()
{
    FreeRotated();
    // Swapping with an empty vector gives up the storage, not just the size.
    std::vector<uint8_t>().swap(m_bits);
    m_width = 0;
    m_height = 0;
    m_bytesPerRow = 0;
    m_bitsPerPixel = 0;
    m_blackBit = 0;
}

void CDib::FreeRotated()
{
    std::vector<uint8_t>().swap(m_rotated);
    m_rotatedWidth = 0;
    m_rotatedHeight = 0;
    m_rotatedBytesPerRow = 0;
}
