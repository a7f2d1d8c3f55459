// Pictures into printer rasters: the body of a picture transfer file, and the raster of one
// image object of a template.
#pragma once

#include <cstdint>

#include "Dib.h"

class CWx3File;

class CCnvBmp {
public:
    // The picture body keeps at most this many columns (the left ones) and rows (the bottom ones).
    static constexpr int32_t kMaxPictureSide = 2560;

    virtual ~CCnvBmp() = default;

    // Writes the header placeholder and the picture body. 1, or 0 after a memory failure (shown
    // in a message box, last error 4).
    int32_t ConvertBitmap(const CDib& picture, CWx3File& file);

    // Writes one image object's raster of rows x dots (limited to the build's label length and
    // head width; a negative size counts as 0) from the picture's columns, at the end of the file,
    // after patching its file position, as 32 bits, into the field at offsetField (0 when the
    // format section recorded none). 1, or 0 after a memory failure (shown in a message box, last
    // error 4), when nothing is written.
    int32_t ConvertImageObject(const DibImage& picture, int32_t rows, int32_t dots, CWx3File& file,
                               uint64_t offsetField);

    // Destination row r gets the picture's row r counted from the top, with a bit set for each
    // black pixel; only the first dots pixels of rowCount rows are copied.
    static void CopyRowsTopDown(const DibImage& picture, int32_t rowBytes, int32_t rowCount, int32_t dots,
                                uint8_t* destination);
    // Destination row i gets the picture's column i, its bit j the pixel in stored row j; columns
    // and rows the picture does not have stay white. The destination must be zero-filled.
    static void CopyColumnsRotated(const DibImage& picture, int32_t rowBytes, int32_t dots, int32_t rowCount,
                                   uint8_t* destination);
};
