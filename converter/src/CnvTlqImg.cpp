/*
 * Writes the image section for images 1 to count in order. For each image it resolves the file
 * path, loads the picture through the cache and turns it once when the template's orientation is
 * nonzero. It then writes two zero words, computes the raster box and hands the picture to the
 * bitmap converter with the offset slot that the format section reserved. A missing picture
 * throws, and the single catch outside the loop ends the section, so later images are not written.
 */
#include "CnvTlqImg.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "CnvBmp.h"
#include "CnvTlqKeys.h"
#include "CnvTlqSplFmt.h"
#include "Dib.h"
#include "Globals.h"
#include "ModelConfig.h"
#include "PictureCache.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"
#include "classlib/Exceptions.h"

std::wstring CCnvTlqImg::ReadImageFile(const CTlqFile& tlq)
{
    std::wstring path = CTlqFile::ReadObjectText(kImageSection, tlq.GetImageNumber(), L"ImageFile");
    // A path without a backslash is taken as relative to the template's source folder.
    if (path.find(L'\\') == std::wstring::npos)
        path = CMyIniFile::GetSourceFolder() + path;
    return path;
}

CCnvTlqImg::RasterBox CCnvTlqImg::ComputeRasterBox(const CTlqFile& tlq, int32_t pictureWidth)
{
    QuadValue rect = tlq.ReadImageRect();
    const int32_t unit = ReadTemplateUnit();
    if (CTlqFile::ReadOrientation() != 0) {
        // Under rotation the vertical extent is put in order and held inside the print area's band
        // before widening.
        if (rect.top > rect.bottom)
            std::swap(rect.top, rect.bottom);
        // The band is not validated elsewhere; an inverted one must not trip std::clamp.
        const int32_t low = std::min(PrintArea.top, PrintArea.bottom);
        const int32_t high = std::max(PrintArea.top, PrintArea.bottom);
        rect.top = std::clamp(rect.top, low, high);
        rect.bottom = std::clamp(rect.bottom, low, high);
    }
    // The picture's width in dots is converted to template units at the model group's resolution,
    // so the rectangle is never narrower than the picture.
    const int32_t width = MulDiv(pictureWidth, unit, g_Model.group.resolution);
    if (rect.right < rect.left + width)
        rect.right = rect.left + width;
    const QuadValue box = IntersectWithPrintArea(rect);
    return {UnitsToDots(box.right, unit) - UnitsToDots(box.left, unit),
            UnitsToDots(box.bottom, unit) - UnitsToDots(box.top, unit)};
}

CCnvTlqImg::CCnvTlqImg(CTlqFile& tlq, CWx3File& file)
{
    const uint16_t images = TlqObjectCounts::Read().images;
    const bool rotate = CTlqFile::ReadOrientation() != 0;
    try {
        for (int32_t i = 1; i <= images; ++i) {
            tlq.SetImageNumber(i);
            const std::wstring path = ReadImageFile(tlq);
            const std::shared_ptr<CDib> picture = CPictureCache::Load(path);
            if (!picture)
                CFileException::Throw(CFileException::fileNotFound, path, ERROR_FILE_NOT_FOUND);
            // A picture shared by several images is turned once.
            if (rotate && !picture->HasRotated())
                picture->CreateRotated();
            const DibImage used = rotate ? picture->Rotated() : picture->Loaded();

            const uint16_t zero = 0;
            file.Write16(&zero);
            file.Write16(&zero);
            const RasterBox box = ComputeRasterBox(tlq, used.width);
            // A memory failure is reported inside and the next image follows.
            CCnvBmp().ConvertImageObject(used, box.rows, box.dots, file, CCnvTlqSplFmt::GetImageOffset(i - 1));
        }
    } catch (const CFileException& e) {
        e.ReportError();
        LastErrorCode = 2;
    }
}
