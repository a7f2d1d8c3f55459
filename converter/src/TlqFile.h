// The label template reader: section Template and the object sections Text<n>, Image<n>,
// Barcode<n> and 2DBarcode<n>, with the layout turned by 90 degrees when Orientation is set.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "MyIniFile.h"

// The seven integers after the face name of a text's Font value, zeroed before each read.
extern int32_t g_FontValues[7];

class CTlqFile : public CMyIniFile {
public:
    CTlqFile(const std::wstring& readPath, const std::wstring& sourcePath);
    ~CTlqFile() override = default;

    // Object numbers count from 1, as in the section names.
    void SetTextNumber(int32_t n) { m_text = n; }
    void SetImageNumber(int32_t n) { m_image = n; }
    void SetBarcodeNumber(int32_t n) { m_barcode = n; }
    void Set2DBarcodeNumber(int32_t n) { m_2dBarcode = n; }
    int32_t GetTextNumber() const { return m_text; }
    int32_t GetImageNumber() const { return m_image; }
    int32_t GetBarcodeNumber() const { return m_barcode; }
    int32_t Get2DBarcodeNumber() const { return m_2dBarcode; }

    static std::wstring ReadTemplateText(const wchar_t* key);
    // -1 where nothing parses.
    static int32_t ReadTemplateInt(const wchar_t* key);
    static void ReadTemplatePair(const wchar_t* key, int32_t (&pair)[2]);
    static int32_t ReadTextNum();
    static int32_t ReadBarcodeNum();
    static int32_t Read2DBarcodeNum();
    static int32_t ReadImageNum();
    static void ReadSize(int32_t (&size)[2]);
    static int32_t ReadOrientation();
    static std::wstring ReadTemplatePrinterID();

    static std::wstring ReadObjectText(const wchar_t* sectionFormat, int32_t number, const wchar_t* key,
                                       bool* valid = nullptr);
    static int32_t ReadObjectInt(const wchar_t* sectionFormat, int32_t number, const wchar_t* key);
    static int32_t ReadObjectHex(const wchar_t* sectionFormat, int32_t number, const wchar_t* key);
    static QuadValue ReadObjectRect(const wchar_t* sectionFormat, int32_t number, const wchar_t* key);

    QuadValue ReadTextRect() const;
    QuadValue ReadBarcodeRect() const;
    QuadValue Read2DBarcodeRect() const;
    QuadValue ReadImageRect() const;
    int32_t ReadTextRotate() const;
    int32_t ReadBarcodeRotate() const;
    int32_t Read2DBarcodeRotate() const;
    // The face name; the seven integers go to g_FontValues.
    std::wstring ReadFont() const;
    void ReadFrame(int32_t (&frame)[3]) const;

    // The source file's last-write time as local file time.
    FILETIME GetTemplateTime() const;

    // Orientation rules, applied when Orientation is non-zero.
    static QuadValue TurnRect(const QuadValue& rect, int32_t sizeFirst);
    static int32_t TurnRotate(int32_t rotate);

private:
    QuadValue OrientedRect(const wchar_t* sectionFormat, int32_t number) const;
    int32_t OrientedRotate(const wchar_t* sectionFormat, int32_t number) const;

    int32_t m_text = 1;
    int32_t m_image = 1;
    int32_t m_barcode = 1;
    int32_t m_2dBarcode = 1;
    std::wstring m_sourcePath;
};

// The message template's model code, from section Message.
std::wstring ReadHqrPrinterID();
