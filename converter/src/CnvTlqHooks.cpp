/*
 * Provides the default object hooks, which forward each call to a newly made barcode,
 * two-dimensional barcode or image converter, so no converter state lasts from one call to the
 * next. A global pointer selects the hooks in force. SetTlqObjectHooks swaps it and returns the
 * previous value so the caller can put it back.
 */
#include "CnvTlqHooks.h"

#include "CnvTlq2dBc.h"
#include "CnvTlqBc.h"
#include "CnvTlqImg.h"
#include "TlqFile.h"

namespace {
// The converters of each object kind.
class CObjectConverters : public CTlqObjectHooks {
public:
    void WriteBarcode(CTlqFile& tlq, CWx3File& file, int32_t n) override
    {
        CCnvTlqBc().Convert(tlq, file, n);
    }

    void SkipBarcode(CTlqFile& tlq, int32_t n) override
    {
        // The skip reads follow the same order as the barcode's own reads.
        CCnvTlqBc barcode;
        barcode.SkipRect(tlq, n);
        barcode.SkipProtocol(tlq, n);
        barcode.SkipWidth(tlq, n);
        barcode.SkipRatio(tlq, n);
        barcode.SkipCheckDigit(tlq, n);
        barcode.SkipUnderChar(tlq, n);
        barcode.SkipRotate(tlq, n);
        barcode.SkipData(tlq, n);
    }

    std::wstring ReadBarcodeData(CTlqFile& tlq, int32_t n) override
    {
        return CCnvTlqBc().ReadData(tlq, n);
    }

    void Write2DBarcode(CTlqFile& tlq, CWx3File& file, int32_t n) override
    {
        CCnvTlq2dBc().Convert(tlq, file, n);
    }

    std::wstring Read2DBarcodeData(CTlqFile& tlq, int32_t n) override { return CCnvTlq2dBc().ReadData(tlq, n); }

    void WriteImageSection(CTlqFile& tlq, CWx3File& file) override { CCnvTlqImg(tlq, file); }
};

CObjectConverters g_defaultHooks;
CTlqObjectHooks* g_hooks = &g_defaultHooks;
}  // namespace

CTlqObjectHooks& TlqObjectHooks()
{
    return *g_hooks;
}

CTlqObjectHooks* SetTlqObjectHooks(CTlqObjectHooks* hooks)
{
    CTlqObjectHooks* previous = g_hooks;
    // Null never stays in force; it brings back the default converters.
    g_hooks = hooks ? hooks : &g_defaultHooks;
    return previous;
}
