/*
 * Maps a flat object index onto the template's four object kinds, and reads per-object keys and
 * rectangles. SelectObject turns index n into a kind and a 0-based number within that kind, and
 * makes number + 1 the reader's current number of that kind. The Read... helpers below then read
 * the section of that current object, so SelectObject or a Set...Number call must come first.
 * CTlqRectReader uses IsMissingObject so that objects whose section is known to be absent share
 * one rectangle read per kind.
 */
#include "CnvTlqKeys.h"

#include <cwchar>

#include "IniViewCache.h"

TlqObjectCounts TlqObjectCounts::Read()
{
    // Each count passes through uint16_t, so 65536 reads as 0 and -1 reads as 65535.
    TlqObjectCounts counts;
    counts.texts = static_cast<uint16_t>(CTlqFile::ReadTextNum());
    counts.barcodes = static_cast<uint16_t>(CTlqFile::ReadBarcodeNum());
    counts.twoDBarcodes = static_cast<uint16_t>(CTlqFile::Read2DBarcodeNum());
    counts.images = static_cast<uint16_t>(CTlqFile::ReadImageNum());
    return counts;
}

TlqObjectRef SelectObject(CTlqFile& tlq, const TlqObjectCounts& counts, int32_t n)
{
    // Kinds are laid out in the order text, barcode, 2D barcode, image, and each step subtracts
    // the count of the kind it passed. Example: with counts 2, 3, 1, 4, n = 4 gives barcode 2 and
    // sets barcode number 3.
    if (n < counts.texts) {
        tlq.SetTextNumber(n + 1);
        return {TlqObjectKind::text, n};
    }
    n -= counts.texts;
    if (n < counts.barcodes) {
        tlq.SetBarcodeNumber(n + 1);
        return {TlqObjectKind::barcode, n};
    }
    n -= counts.barcodes;
    if (n < counts.twoDBarcodes) {
        tlq.Set2DBarcodeNumber(n + 1);
        return {TlqObjectKind::twoDBarcode, n};
    }
    n -= counts.twoDBarcodes;
    // Any n at or past NonImages() is taken as an image.
    tlq.SetImageNumber(n + 1);
    return {TlqObjectKind::image, n};
}

QuadValue ReadObjectRect(const CTlqFile& tlq, TlqObjectKind kind)
{
    switch (kind) {
    case TlqObjectKind::text: return tlq.ReadTextRect();
    case TlqObjectKind::barcode: return tlq.ReadBarcodeRect();
    case TlqObjectKind::twoDBarcode: return tlq.Read2DBarcodeRect();
    default: return tlq.ReadImageRect();
    }
}

bool IsMissingObject(const TlqObjectRef& object)
{
    // With no cache for the current read path, the object counts as present and its keys are read
    // normally.
    CIniViewCache* cache = CIniViewCache::ActiveFor(CMyIniFile::GetReadPath());
    if (!cache)
        return false;
    // This table is indexed by TlqObjectKind's value, so its order must stay text, barcode, 2D
    // barcode, image. Example: barcode number 2 formats as Barcode3.
    static constexpr const wchar_t* kFormats[] = {kTextSection, kBarcodeSection, k2DBarcodeSection, kImageSection};
    wchar_t section[64] = {};
    swprintf(section, 64, kFormats[static_cast<int>(object.kind)], object.number + 1);
    const std::optional<bool> exists = cache->HasSection(section);
    // An unknown answer (no value) counts as present; only a definite no makes the object missing.
    return exists.has_value() && !*exists;
}

QuadValue CTlqRectReader::Read(CTlqFile& tlq, const TlqObjectCounts& counts, int32_t n)
{
    const TlqObjectRef object = SelectObject(tlq, counts, n);
    if (!IsMissingObject(object))
        return ReadObjectRect(tlq, object.kind);
    // There is one cached rectangle per kind. The first missing object of a kind reads it, and
    // later missing objects of that kind reuse it without reading.
    std::optional<QuadValue>& missing = m_missing[static_cast<int>(object.kind)];
    if (!missing)
        missing = ReadObjectRect(tlq, object.kind);
    return *missing;
}

int32_t ReadTemplateUnit() { return CTlqFile::ReadTemplateInt(L"Unit"); }
int32_t ReadPaperId() { return CTlqFile::ReadTemplateInt(L"PaperID"); }
int32_t ReadBottomToTop() { return CTlqFile::ReadTemplateInt(L"BottomToTop"); }
std::wstring ReadDatabaseFile() { return CTlqFile::ReadTemplateText(L"DatabaseFile"); }
std::wstring ReadTemplateTitle(const CTlqFile&) { return CTlqFile::ReadTemplateText(L"Title"); }

// These object readers use the current number of their kind, as set by SelectObject or a
// Set...Number call; they set no number themselves.
std::wstring ReadTextObjectBody(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(kTextSection, tlq.GetTextNumber(), L"Text");
}

std::wstring ReadTextObjectName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(kTextSection, tlq.GetTextNumber(), L"ObjectName");
}

std::wstring ReadBarcodeObjectName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(kBarcodeSection, tlq.GetBarcodeNumber(), L"ObjectName");
}

std::wstring Read2DBarcodeObjectName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(k2DBarcodeSection, tlq.Get2DBarcodeNumber(), L"ObjectName");
}

std::wstring ReadTextFieldName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(kTextSection, tlq.GetTextNumber(), L"FieldName");
}

std::wstring ReadBarcodeFieldName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(kBarcodeSection, tlq.GetBarcodeNumber(), L"FieldName");
}

std::wstring Read2DBarcodeFieldName(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectText(k2DBarcodeSection, tlq.Get2DBarcodeNumber(), L"FieldName");
}

int32_t ReadTextInt(const CTlqFile& tlq, const wchar_t* key)
{
    return CTlqFile::ReadObjectInt(kTextSection, tlq.GetTextNumber(), key);
}

int32_t ReadBarcodeAnchor(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectInt(kBarcodeSection, tlq.GetBarcodeNumber(), L"Anchor");
}

int32_t Read2DBarcodeAnchor(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectInt(k2DBarcodeSection, tlq.Get2DBarcodeNumber(), L"Anchor");
}

int32_t ReadImageAnchor(const CTlqFile& tlq)
{
    return CTlqFile::ReadObjectInt(kImageSection, tlq.GetImageNumber(), L"Anchor");
}
