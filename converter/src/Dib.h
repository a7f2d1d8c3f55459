// Pictures as one-bit bitmaps: BMP files decoded by our own reader, and their rotation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CTemplateNameSearch;

// A one-bit bitmap as the converters read it: stored rows, bottom row first, each padded to a
// whole number of 32-bit words, the most significant bit of a byte the leftmost pixel.
struct DibImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerRow = 0;
    const uint8_t* bits = nullptr;
    uint8_t blackBit = 1;  // 1 when a set bit is a black dot, 0 when a clear bit is

    const uint8_t* StoredRow(int32_t row) const { return bits + static_cast<size_t>(row) * bytesPerRow; }
    bool IsBlack(int32_t x, int32_t storedRow) const
    {
        const uint8_t bit = (StoredRow(storedRow)[x >> 3] >> (7 - (x & 7))) & 1;
        return bit == blackBit;
    }
    // The bottom rows of the picture only (rows above are left out).
    DibImage BottomRows(int32_t rows) const
    {
        DibImage view = *this;
        if (rows < view.height)
            view.height = rows < 0 ? 0 : rows;
        return view;
    }
};

// Columns of a one-bit bitmap as rows: destination row a (a < rows <= source.width) holds the
// source's column a, its bit b (b < bitCount <= source.height) the source's bit in stored row b,
// or in row b counted from the top when fromTop is set; each bit inverted when invert is set.
// Writes destBytes bytes of each destination row, 0 past bitCount.
void TransposeBits(const DibImage& source, bool fromTop, bool invert, int32_t rows, int32_t bitCount,
                   uint8_t* destination, int32_t destStride, int32_t destBytes);

class CDib {
public:
    // The reader refuses larger pictures: their one-bit bits would pass this size.
    static constexpr int32_t kMaxSide = 65535;
    static constexpr uint64_t kMaxBitmapBytes = uint64_t(64) << 20;

    CDib() = default;
    virtual ~CDib() = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // 1 when the file was read as a picture, else 0 (the object then holds no picture). A search
    // given sees the bytes read from the start of the file on (CFileUtil::MayHoldTemplateSection
    // goes on from there).
    virtual int32_t Load(const std::wstring& path, CTemplateNameSearch* search = nullptr);
    // How many times Load opened a picture file in this process.
    static uint64_t FilesOpened() { return s_filesOpened; }
    // Makes the rotated bitmap: its stored row j is the picture's column j, and bit i of that
    // row the picture's pixel in row i counted from the top. Returns 1.
    int32_t CreateRotated();
    // The rotation copy of CreateRotated for a bitmap of width x height: destination has
    // width' = height and height' = width, with rows of BytesPerRow(height) bytes.
    static void RotateBits(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination);

    static int32_t BytesPerRow(int32_t width) { return static_cast<int32_t>((int64_t(width) + 31) / 32 * 4); }

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetBytesPerRow() const { return m_bytesPerRow; }
    const uint8_t* GetBits() const { return m_bits.data(); }
    int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }  // of the file as loaded
    uint8_t GetBlackBit() const { return m_blackBit; }

    bool HasRotated() const { return !m_rotated.empty(); }
    int32_t GetRotatedWidth() const { return m_rotatedWidth; }
    int32_t GetRotatedHeight() const { return m_rotatedHeight; }
    int32_t GetRotatedBytesPerRow() const { return m_rotatedBytesPerRow; }
    const uint8_t* GetRotatedBits() const { return m_rotated.data(); }

    DibImage Loaded() const { return {m_width, m_height, m_bytesPerRow, m_bits.data(), m_blackBit}; }
    DibImage Rotated() const
    {
        return {m_rotatedWidth, m_rotatedHeight, m_rotatedBytesPerRow, m_rotated.data(), m_blackBit};
    }

private:
    void Clear();
    void FreeRotated();

    std::vector<uint8_t> m_bits;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerRow = 0;
    int32_t m_bitsPerPixel = 0;
    uint8_t m_blackBit = 0;

    static inline uint64_t s_filesOpened = 0;

    std::vector<uint8_t> m_rotated;
    int32_t m_rotatedWidth = 0;
    int32_t m_rotatedHeight = 0;
    int32_t m_rotatedBytesPerRow = 0;
};
