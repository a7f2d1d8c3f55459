// The template keys that the template body's sections read, by object kind, and the object
// numbering they share. Each per-object reader reads the section of the reader's current object
// of its kind (set by the caller to n + 1 for object n).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TlqFile.h"

inline constexpr const wchar_t* kTextSection = L"Text%d";
inline constexpr const wchar_t* kBarcodeSection = L"Barcode%d";
inline constexpr const wchar_t* k2DBarcodeSection = L"2DBarcode%d";
inline constexpr const wchar_t* kImageSection = L"Image%d";

// The four object counts of [Template], each taken as an unsigned 16-bit value (a count that is
// negative or not a number wraps, as the text buffer and the format section take it).
struct TlqObjectCounts {
    uint16_t texts = 0;
    uint16_t barcodes = 0;
    uint16_t twoDBarcodes = 0;
    uint16_t images = 0;

    static TlqObjectCounts Read();
    // Texts, barcodes and two-dimensional barcodes: the objects before the images.
    int32_t NonImages() const { return int32_t{texts} + barcodes + twoDBarcodes; }
    int32_t All() const { return NonImages() + images; }
    // The format section's object count: (T + B + D) + I held as 16 bits.
    uint16_t Count16() const { return static_cast<uint16_t>(All()); }
};

enum class TlqObjectKind { text, barcode, twoDBarcode, image };

// Object n of the format section's one sequence (texts, barcodes, two-dimensional barcodes,
// images): its kind and its number within the kind counted from 0. Sets the reader's current
// number of that kind to number + 1.
struct TlqObjectRef {
    TlqObjectKind kind;
    int32_t number;
};
TlqObjectRef SelectObject(CTlqFile& tlq, const TlqObjectCounts& counts, int32_t n);

// The object's rectangle through its kind's reader (orientation-adjusted; images widened to their
// pictures), for the current object of the kind.
QuadValue ReadObjectRect(const CTlqFile& tlq, TlqObjectKind kind);

// True when the object's section is known not to exist in the template. Every key of such an
// object reads as its default, so all objects of a kind without a section give the same results,
// and a walk over a count far beyond the sections need not read them one by one.
bool IsMissingObject(const TlqObjectRef& object);

// Rectangles by object, the rectangle of the objects without a section read once per kind.
class CTlqRectReader {
public:
    // Sets the reader's current object of the kind and reads its rectangle.
    QuadValue Read(CTlqFile& tlq, const TlqObjectCounts& counts, int32_t n);

private:
    std::optional<QuadValue> m_missing[4];
};

// [Template] keys.
int32_t ReadTemplateUnit();
int32_t ReadPaperId();
int32_t ReadBottomToTop();
std::wstring ReadDatabaseFile();
std::wstring ReadTemplateTitle(const CTlqFile& tlq);

// Keys of the current object of a kind.
std::wstring ReadTextObjectBody(const CTlqFile& tlq);
std::wstring ReadTextObjectName(const CTlqFile& tlq);
std::wstring ReadBarcodeObjectName(const CTlqFile& tlq);
std::wstring Read2DBarcodeObjectName(const CTlqFile& tlq);
std::wstring ReadTextFieldName(const CTlqFile& tlq);
std::wstring ReadBarcodeFieldName(const CTlqFile& tlq);
std::wstring Read2DBarcodeFieldName(const CTlqFile& tlq);
int32_t ReadTextInt(const CTlqFile& tlq, const wchar_t* key);
int32_t ReadBarcodeAnchor(const CTlqFile& tlq);
int32_t Read2DBarcodeAnchor(const CTlqFile& tlq);
int32_t ReadImageAnchor(const CTlqFile& tlq);
