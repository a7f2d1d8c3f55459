// The records of a template body that the object converters write: one-dimensional barcodes
// (CCnvTlqBc), two-dimensional barcodes (CCnvTlq2dBc) and the image section (CCnvTlqImg).
// The text buffer section, the format section and the conversion driver reach them only through
// these hooks, so tests can put their own in place.
#pragma once

#include <cstdint>
#include <string>

class CTlqFile;
class CWx3File;

class CTlqObjectHooks {
public:
    virtual ~CTlqObjectHooks() = default;

    // CCnvTlqBc::Convert: the barcode record of barcode n (from 0), after its block and line
    // format records, at the end of the file.
    virtual void WriteBarcode(CTlqFile& tlq, CWx3File& file, int32_t n) = 0;
    // The reads of a barcode that the text buffer leaves out (CCnvTlqBc::SkipRect ...
    // CCnvTlqBc::SkipData); writes nothing.
    virtual void SkipBarcode(CTlqFile& tlq, int32_t n) = 0;
    // CCnvTlqBc::ReadData: the barcode's Data, for the format section's field flag.
    virtual std::wstring ReadBarcodeData(CTlqFile& tlq, int32_t n) = 0;

    // CCnvTlq2dBc::Convert: the two-dimensional barcode record of object n (from 0).
    virtual void Write2DBarcode(CTlqFile& tlq, CWx3File& file, int32_t n) = 0;
    // CCnvTlq2dBc::ReadData.
    virtual std::wstring Read2DBarcodeData(CTlqFile& tlq, int32_t n) = 0;

    // CCnvTlqImg: the image section, at the end of the file, after the data text section; the
    // offset field of image k is at CCnvTlqSplFmt::GetImageOffset(k).
    virtual void WriteImageSection(CTlqFile& tlq, CWx3File& file) = 0;
};

// The hooks in force.
CTlqObjectHooks& TlqObjectHooks();
// Replaces the hooks (null restores the default ones); returns the ones replaced. For tests.
CTlqObjectHooks* SetTlqObjectHooks(CTlqObjectHooks* hooks);
