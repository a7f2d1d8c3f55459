// The image section of a template body: for each image object, two zero words and the packed
// rows of its picture, sized to the object's rectangle within the print area.
#pragma once

#include <cstdint>
#include <string>

class CTlqFile;
class CWx3File;

class CCnvTlqImg {
public:
    // The raster of one image object: rows along the label, dots across the head.
    struct RasterBox {
        int32_t rows;
        int32_t dots;
    };

    // Writes the section at the file's position. A picture that cannot be read shows the file
    // exception's message box, sets last error 2 and ends the section.
    CCnvTlqImg(CTlqFile& tlq, CWx3File& file);
    virtual ~CCnvTlqImg() = default;

    // ImageFile of the reader's current image, with the template's folder in front when it
    // names no folder.
    static std::wstring ReadImageFile(const CTlqFile& tlq);
    // The current image's rectangle, widened to a picture pictureWidth dots wide and cut to the
    // print area, in dots (before the build's limits).
    static RasterBox ComputeRasterBox(const CTlqFile& tlq, int32_t pictureWidth);
};
