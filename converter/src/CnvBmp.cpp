/*
 * Turns 1-bit pictures into packed printer rasters. Each row is padded to whole 16-bit words,
 * packed row by row with CCnvPackbits and written to the transfer file. ConvertBitmap writes a
 * whole picture body in bands so memory use stays bounded. ConvertImageObject turns the picture's
 * columns into rows, appends the raster and patches a 32-bit offset field to point at it.
 */
#include "CnvBmp.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "CnvPackbits.h"
#include "Globals.h"
#include "ModelConfig.h"
#include "Wx3File.h"

namespace {
// The rows of a picture body are packed in bands of about this many bytes.
constexpr int32_t kBandBytes = 1 << 16;

int32_t RasterRowBytes(int32_t dots)
{
    // Rows are padded to whole 16-bit words. For example, 100 dots gives (115 / 16) * 2 = 14
    // bytes, and 16 dots gives 2.
    return (dots + 15) / 16 * 2;
}

void ReportMemoryFailure()
{
    CMemoryException().ReportError();
    LastErrorCode = 4;
}
}  // namespace

int32_t CCnvBmp::ConvertBitmap(const CDib& picture, CWx3File& file)
{
    try {
        // Wider or taller pictures are cut to kMaxPictureSide.
        const int32_t width = std::min(picture.GetWidth(), kMaxPictureSide);
        const int32_t height = std::min(picture.GetHeight(), kMaxPictureSide);
        const int32_t rowBytes = RasterRowBytes(width);
        // A band of rows at a time: packets never cross rows, so the packed rows are the same as
        // for the whole raster at once.
        const int32_t bandRows = std::max(1, std::min(height, kBandBytes / std::max(rowBytes, 1)));
        std::vector<uint8_t> band(static_cast<size_t>(rowBytes) * bandRows);
        // Sized for the worst-case packed length of every row in a band.
        std::vector<uint8_t> packed(static_cast<size_t>(CCnvPackbits::MaxPackedLength(rowBytes)) * bandRows);

        file.WriteHeader();
        // After the header come four 16-bit words: 0, width, 0, height.
        const uint16_t words[4] = {0, static_cast<uint16_t>(width), 0, static_cast<uint16_t>(height)};
        for (const uint16_t& word : words)
            file.Write16(&word);
        for (int32_t top = 0; top < height; top += bandRows) {
            const int32_t rows = std::min(bandRows, height - top);
            // Cleared on every pass, so the rows of a short last band and any bits past the
            // picture's width stay white.
            std::fill(band.begin(), band.end(), uint8_t{0});
            // A taller picture keeps its bottom rows: its top is the H-th row from the bottom.
            CopyRowsTopDown(picture.Loaded().BottomRows(height - top), rowBytes, rows, width, band.data());
            // The packed length of all the band's rows together.
            const int32_t length = CCnvPackbits::PackRows(band.data(), rowBytes, rows, packed.data());
            file.Write(packed.data(), static_cast<UINT>(length));
        }
        return 1;
    } catch (const CMemoryException&) {
        ReportMemoryFailure();
    } catch (const std::bad_alloc&) {
        ReportMemoryFailure();
    }
    return 0;
}

int32_t CCnvBmp::ConvertImageObject(const DibImage& picture, int32_t rows, int32_t dots, CWx3File& file,
                                    uint64_t offsetField)
{
    // A negative size counts as 0, and larger sizes are held to the build's head width and label
    // length.
    dots = std::clamp(dots, 0, g_Model.group.headWidth);
    rows = std::clamp(rows, 0, g_Model.group.labelLengthClamp);
    const int32_t rowBytes = RasterRowBytes(dots);
    std::vector<uint8_t> packed;
    int32_t length = 0;
    try {
        std::vector<uint8_t> raster(static_cast<size_t>(rowBytes) * rows);
        CopyColumnsRotated(picture, rowBytes, dots, rows, raster.data());
        // Each row's buffer space is at least the build's packedRowBytes.
        const int32_t perRow = std::max(g_Model.group.packedRowBytes, CCnvPackbits::MaxPackedLength(rowBytes));
        packed.resize(static_cast<size_t>(rows) * perRow);
        length = CCnvPackbits::PackRows(raster.data(), rowBytes, rows, packed.data());
    } catch (const CMemoryException&) {
        ReportMemoryFailure();
        return 0;
    } catch (const std::bad_alloc&) {
        ReportMemoryFailure();
        return 0;
    }
    // The raster goes at the current position. That offset is written into offsetField, the file
    // returns to the same position, and the raster is written there.
    const uint64_t position = file.GetPosition();
    const uint32_t position32 = static_cast<uint32_t>(position);
    file.SeekTo(offsetField);
    file.Write32(&position32);
    file.Seek(static_cast<int64_t>(position), CFile::begin);
    file.Write(packed.data(), static_cast<UINT>(length));
    return 1;
}

void CCnvBmp::CopyRowsTopDown(const DibImage& picture, int32_t rowBytes, int32_t rowCount, int32_t dots,
                              uint8_t* destination)
{
    const int32_t pixels = std::clamp(dots, 0, picture.width);
    const int32_t rows = std::clamp(rowCount, 0, picture.height);
    const int32_t bytes = std::min((pixels + 7) / 8, rowBytes);
    if (bytes <= 0)
        return;
    // When blackBit is set the bits pass through unchanged; otherwise they are inverted. Either
    // way, a set bit means a black pixel.
    const uint8_t flip = picture.blackBit ? 0x00 : 0xFF;
    // For example, 13 pixels gives 13 & 7 = 5 and a mask of 0xFF << 3 = 0xF8, which clears the
    // last byte's three padding bits.
    const uint8_t lastMask = (pixels & 7) ? static_cast<uint8_t>(0xFF << (8 - (pixels & 7))) : 0xFF;
    for (int32_t r = 0; r < rows; ++r) {
        // Rows are stored bottom-up, so row r from the top is stored row height - 1 - r.
        const uint8_t* source = picture.StoredRow(picture.height - 1 - r);
        uint8_t* out = destination + static_cast<size_t>(r) * rowBytes;
        for (int32_t i = 0; i < bytes; ++i)
            out[i] = source[i] ^ flip;
        // The mask applies only when the last copied byte is the picture's partial last byte, not
        // when rowBytes cut the row short.
        if (bytes == (pixels + 7) / 8)
            out[bytes - 1] &= lastMask;
    }
}

void CCnvBmp::CopyColumnsRotated(const DibImage& picture, int32_t rowBytes, int32_t dots, int32_t rowCount,
                                 uint8_t* destination)
{
    const int32_t rows = std::clamp(rowCount, 0, picture.width);
    const int32_t bits = std::clamp(dots, 0, picture.height);
    const int32_t bytes = std::min((bits + 7) / 8, rowBytes);
    if (rows == 0 || bytes <= 0)
        return;
    // The bits are inverted when blackBit is 0, and the bit count is limited to what the copied
    // bytes hold.
    TransposeBits(picture, false, picture.blackBit == 0, rows, std::min(bits, bytes * 8), destination, rowBytes,
                  bytes);
}
