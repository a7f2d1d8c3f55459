/*
 * Reads the template's values through the shared CMyIniFile paths: Template-section values by key,
 * and object values from sections named by a format such as Text%d and an object number. The
 * per-object readers use the numbers set on the instance. When Orientation reads non-zero, they
 * turn rectangles by Size's first number and step rotations back by 90 degrees. Image rectangles
 * are widened to their picture's width, read through CPictureCache, and font reads fill
 * g_FontValues as a side effect.
 */
#include "TlqFile.h"

#include <cwchar>

#include "Dib.h"
#include "ModelConfig.h"
#include "PictureCache.h"
#include "classlib/File.h"

int32_t g_FontValues[7] = {};

namespace {
constexpr const wchar_t* kTemplate = L"Template";

std::wstring SectionName(const wchar_t* format, int32_t number)
{
    wchar_t name[64] = {};
    swprintf(name, 64, format, number);
    return name;
}
}  // namespace

CTlqFile::CTlqFile(const std::wstring& readPath, const std::wstring& sourcePath)
    : CMyIniFile(readPath, sourcePath), m_sourcePath(sourcePath)
{
}

std::wstring CTlqFile::ReadTemplateText(const wchar_t* key)
{
    std::wstring value;
    ReadText(kTemplate, key, value);
    return value;
}

int32_t CTlqFile::ReadTemplateInt(const wchar_t* key)
{
    // Only text that does not parse keeps -1; a missing key reads as the default "0" and gives 0.
    int32_t value = -1;
    ReadInt(kTemplate, key, value);
    return value;
}

void CTlqFile::ReadTemplatePair(const wchar_t* key, int32_t (&pair)[2])
{
    // A value with one number keeps -1 in slot 0; a missing key gives 9999 in both slots.
    pair[0] = pair[1] = -1;
    ReadPair(kTemplate, key, pair);
}

int32_t CTlqFile::ReadTextNum() { return ReadTemplateInt(L"TextNum"); }
int32_t CTlqFile::ReadBarcodeNum() { return ReadTemplateInt(L"BarcodeNum"); }
int32_t CTlqFile::Read2DBarcodeNum() { return ReadTemplateInt(L"2DBarcodeNum"); }
int32_t CTlqFile::ReadImageNum() { return ReadTemplateInt(L"ImageNum"); }
void CTlqFile::ReadSize(int32_t (&size)[2]) { ReadTemplatePair(L"Size", size); }
int32_t CTlqFile::ReadOrientation() { return ReadTemplateInt(L"Orientation"); }

std::wstring CTlqFile::ReadTemplatePrinterID()
{
    std::wstring value;
    ReadString(kTemplate, L"PrinterID", L"", value);
    return value;
}

std::wstring ReadHqrPrinterID()
{
    std::wstring value;
    // Section Message is read through the same shared paths as every other read.
    CMyIniFile::ReadString(L"Message", L"PrinterID", L"", value);
    return value;
}

std::wstring CTlqFile::ReadObjectText(const wchar_t* sectionFormat, int32_t number, const wchar_t* key, bool* valid)
{
    std::wstring value;
    // ok is false for an empty value as well as for one that may be cut short.
    bool ok = ReadText(SectionName(sectionFormat, number).c_str(), key, value);
    if (valid)
        *valid = ok;
    return value;
}

int32_t CTlqFile::ReadObjectInt(const wchar_t* sectionFormat, int32_t number, const wchar_t* key)
{
    // A value that is not a number reads as 0, as a missing key does.
    int32_t value = 0;
    ReadInt(SectionName(sectionFormat, number).c_str(), key, value);
    return value;
}

int32_t CTlqFile::ReadObjectHex(const wchar_t* sectionFormat, int32_t number, const wchar_t* key)
{
    int32_t value = 0;
    ReadHex(SectionName(sectionFormat, number).c_str(), key, value);
    return value;
}

QuadValue CTlqFile::ReadObjectRect(const wchar_t* sectionFormat, int32_t number, const wchar_t* key)
{
    QuadValue rect{-1, -1, -1, -1};
    ReadQuad(SectionName(sectionFormat, number).c_str(), key, rect);
    return rect;
}

QuadValue CTlqFile::TurnRect(const QuadValue& rect, int32_t sizeFirst)
{
    // With Size's first number 100, (10, 20, 30, 40) turns to (20, 70, 40, 90).
    return {rect.top, sizeFirst - rect.right, rect.bottom, sizeFirst - rect.left};
}

int32_t CTlqFile::TurnRotate(int32_t rotate)
{
    switch (rotate) {
    case 90: return 0;
    case 180: return 90;
    case 270: return 180;
    // Every other value, 0 included, becomes 270.
    default: return 270;
    }
}

QuadValue CTlqFile::OrientedRect(const wchar_t* sectionFormat, int32_t number) const
{
    QuadValue rect = ReadObjectRect(sectionFormat, number, L"Rect");
    // Orientation is read again for each rectangle and each rotation.
    if (ReadOrientation() == 0)
        return rect;
    int32_t size[2];
    ReadSize(size);
    return TurnRect(rect, size[1]);  // slot 1 holds Size's first number
}

int32_t CTlqFile::OrientedRotate(const wchar_t* sectionFormat, int32_t number) const
{
    int32_t rotate = ReadObjectInt(sectionFormat, number, L"Rotate");
    return ReadOrientation() == 0 ? rotate : TurnRotate(rotate);
}

QuadValue CTlqFile::ReadTextRect() const { return OrientedRect(L"Text%d", m_text); }
QuadValue CTlqFile::ReadBarcodeRect() const { return OrientedRect(L"Barcode%d", m_barcode); }
QuadValue CTlqFile::Read2DBarcodeRect() const { return OrientedRect(L"2DBarcode%d", m_2dBarcode); }
int32_t CTlqFile::ReadTextRotate() const { return OrientedRotate(L"Text%d", m_text); }
int32_t CTlqFile::ReadBarcodeRotate() const { return OrientedRotate(L"Barcode%d", m_barcode); }
int32_t CTlqFile::Read2DBarcodeRotate() const { return OrientedRotate(L"2DBarcode%d", m_2dBarcode); }

QuadValue CTlqFile::ReadImageRect() const
{
    QuadValue rect = OrientedRect(L"Image%d", m_image);
    std::wstring file = ReadObjectText(L"Image%d", m_image, L"ImageFile");
    // Only a backslash marks a path; a name with forward slashes is still joined to the source
    // folder.
    if (file.find(L'\\') == std::wstring::npos)
        file = GetSourceFolder() + file;

    int32_t dots = 0;
    if (const std::shared_ptr<CDib> picture = CPictureCache::Load(file))
        dots = ReadOrientation() != 0 ? picture->GetHeight() : picture->GetWidth();
    // The picture's dots become template units: 600 dots with Unit 254 at 300 dpi give 508 units;
    // an unreadable picture gives 0 and leaves the rectangle as read.
    const int32_t units = MulDiv(dots, ReadTemplateInt(L"Unit"), g_Model.group.resolution);
    if (rect.right < rect.left + units)
        rect.right = rect.left + units;
    return rect;
}

std::wstring CTlqFile::ReadFont() const
{
    std::fill(std::begin(g_FontValues), std::end(g_FontValues), 0);
    std::wstring value = ReadObjectText(L"Text%d", m_text, L"Font");
    const size_t comma = value.find(L',');
    // Without a comma, the whole value is the face name and all seven integers stay 0.
    if (comma == std::wstring::npos)
        return value;
    // Integers missing from the list, or after one that does not parse, stay 0 from the reset
    // above.
    swscanf(value.c_str() + comma + 1, L"%d,%d,%d,%d,%d,%d,%d", &g_FontValues[0], &g_FontValues[1],
            &g_FontValues[2], &g_FontValues[3], &g_FontValues[4], &g_FontValues[5], &g_FontValues[6]);
    return value.substr(0, comma);
}

void CTlqFile::ReadFrame(int32_t (&frame)[3]) const
{
    frame[0] = frame[1] = frame[2] = 0;
    std::wstring value = ReadObjectText(L"Text%d", m_text, L"Frame");
    if (!value.empty())
        swscanf(value.c_str(), L"%d,%d,%d", &frame[0], &frame[1], &frame[2]);
}

FILETIME CTlqFile::GetTemplateTime() const
{
    CFile source(m_sourcePath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    FILETIME written = source.GetLastWriteTime();
    FILETIME local{};
    FileTimeToLocalFileTime(&written, &local);
    return local;
}
