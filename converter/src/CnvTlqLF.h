// Line format records: the second record of every object entry of the text buffer section (font,
// size, style, alignment), written again after each line break of a text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CTlqFile;
class CWx3File;

class CCnvTlqLF {
public:
    static constexpr int32_t kRecordBytes = 16;
    static constexpr uint16_t kStart = 0xF710;
    static constexpr uint16_t kEnd = 0xF711;

    virtual ~CCnvTlqLF() = default;

    static void WriteTextLine(CTlqFile& tlq, CWx3File& file, int32_t n);
    // Barcodes and two-dimensional barcodes share one record.
    static void WriteBarcodeLine(CWx3File& file);
    static void WriteImageLine(CWx3File& file);

    using Words = std::array<uint16_t, kRecordBytes / 2>;
    // The words that WriteTextLine writes.
    static Words TextLineWords(CTlqFile& tlq, int32_t n);
    static void WriteWords(CWx3File& file, const Words& words);

    // The font code of text n's face; stores 1 in *nonResident for a face that is not one of the
    // printer's three resident faces (the caller presets it to 0).
    static uint16_t GetFontCode(CTlqFile& tlq, int32_t n, uint16_t* nonResident);
    // The code of a face: the resident faces by name, else by its family in the installed font
    // table (g_FontTable), searched from its first row.
    static uint16_t FontCodeOfFace(const std::wstring& face, uint16_t* nonResident);
    // Of the text whose number is current.
    static uint16_t GetFontSize(CTlqFile& tlq, int32_t n);
    static uint16_t GetStyleCode(CTlqFile& tlq, int32_t n);
    static uint16_t GetWeightCode(CTlqFile& tlq, int32_t n);
    static uint16_t ReadAlignment(CTlqFile& tlq, int32_t n);

    // The reads of a text that the text buffer leaves out; writes nothing.
    static void SkipText(CTlqFile& tlq, int32_t n);
    static void SkipFont(CTlqFile& tlq, int32_t n);
    static void SkipAlignment(CTlqFile& tlq, int32_t n);
};
