// Block format records: the first record of every object entry of the text buffer section
// (direction, text control, style flag, line interval).
#pragma once

#include <array>
#include <cstdint>

class CTlqFile;
class CWx3File;

class CCnvTlqBF {
public:
    static constexpr int32_t kRecordBytes = 10;
    static constexpr uint16_t kStart = 0xF721;
    static constexpr uint16_t kEnd = 0xF722;

    virtual ~CCnvTlqBF() = default;

    // Text n (from 0): control code from TextControl2, direction from Rotate and Font value 1,
    // style flag from Font value 7, line interval from LineInterval.
    static void WriteTextBlock(CTlqFile& tlq, CWx3File& file, int32_t n);
    // Barcode n (kind 1) or two-dimensional barcode n (kind 2): control code 1, direction from its
    // Rotate.
    static void WriteBarcodeBlock(CTlqFile& tlq, CWx3File& file, int32_t n, int32_t kind);
    static void WriteImageBlock(CWx3File& file);

    using Words = std::array<uint16_t, kRecordBytes / 2>;
    // The words that WriteTextBlock writes.
    static Words TextBlockWords(CTlqFile& tlq, int32_t n);
    static Words BlockWords(uint16_t control, uint16_t direction, uint16_t style, uint16_t interval);
    static void WriteWords(CWx3File& file, const Words& words);

    static uint16_t ReadTextDirection(CTlqFile& tlq, int32_t n);
    static uint16_t ReadBarcodeDirection(CTlqFile& tlq, int32_t n);
    static uint16_t Read2DDirection(CTlqFile& tlq, int32_t n);
    static uint16_t ReadTextControl2(CTlqFile& tlq, int32_t n);
    static uint16_t ReadLineInterval(CTlqFile& tlq, int32_t n);
    static uint16_t ReadTextStyleFlag(CTlqFile& tlq, int32_t n);

    // The reads of a text that the text buffer leaves out; writes nothing.
    static void SkipText(CTlqFile& tlq, int32_t n);
    static void SkipTextFont(CTlqFile& tlq, int32_t n);
    static void SkipTextRect(CTlqFile& tlq, int32_t n);
    static void SkipTextFrame(CTlqFile& tlq, int32_t n);

    // The direction code of a rotation; a rotation other than 0, 90, 180 and 270 takes the code
    // of 0. fontValue1Set applies to texts only.
    static uint16_t DirectionCode(int32_t rotate, bool text, bool fontValue1Set);
};
