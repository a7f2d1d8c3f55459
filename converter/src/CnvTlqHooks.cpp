#include "CnvTlqHooks.h"

#include "CnvTlqKeys.h"
#include "Globals.h"
#include "TlqFile.h"

namespace {
// Stands in until the barcode and image Parts provide their writers.
class CUnconvertedObjects : public CTlqObjectHooks {
public:
    void WriteBarcode(CTlqFile& tlq, CWx3File&, int32_t n) override
    {
        tlq.SetBarcodeNumber(n + 1);
        ObjectFailedFlag = 1;  // as for an unsupported protocol: no record
    }

    void SkipBarcode(CTlqFile& tlq, int32_t n) override
    {
        tlq.SetBarcodeNumber(n + 1);
        tlq.ReadBarcodeRect();
        CTlqFile::ReadObjectHex(kBarcodeSection, n + 1, L"Protocol");
        for (const wchar_t* key : {L"Width", L"Ratio", L"CheckDigit", L"UnderChar"})
            CTlqFile::ReadObjectInt(kBarcodeSection, n + 1, key);
        tlq.ReadBarcodeRotate();
        ReadBarcodeData(tlq, n);
    }

    std::wstring ReadBarcodeData(CTlqFile& tlq, int32_t n) override
    {
        tlq.SetBarcodeNumber(n + 1);
        return CTlqFile::ReadObjectText(kBarcodeSection, n + 1, L"Data");
    }

    void Write2DBarcode(CTlqFile& tlq, CWx3File&, int32_t n) override
    {
        tlq.Set2DBarcodeNumber(n + 1);
        ObjectFailedFlag = 1;
    }

    std::wstring Read2DBarcodeData(CTlqFile& tlq, int32_t n) override
    {
        tlq.Set2DBarcodeNumber(n + 1);
        return CTlqFile::ReadObjectText(k2DBarcodeSection, n + 1, L"Data");
    }

    void WriteImageSection(CTlqFile&, CWx3File&) override
    {
        if (TlqObjectCounts::Read().images != 0)
            LastErrorCode = 6;
    }
};

CUnconvertedObjects g_defaultHooks;
CTlqObjectHooks* g_hooks = &g_defaultHooks;
}  // namespace

CTlqObjectHooks& TlqObjectHooks()
{
    return *g_hooks;
}

CTlqObjectHooks* SetTlqObjectHooks(CTlqObjectHooks* hooks)
{
    CTlqObjectHooks* previous = g_hooks;
    g_hooks = hooks ? hooks : &g_defaultHooks;
    return previous;
}
