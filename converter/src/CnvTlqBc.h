// One-dimensional barcode records of the text buffer section: symbology, packed options, bar
// height and the data characters in printer codes. The printer draws the symbol; only the
// protocol and the data length are checked here.
#pragma once

#include <cstdint>
#include <string>

#include "CnvTlqText.h"

class CTlqFile;
class CWx3File;

class CCnvTlqBc {
public:
    static constexpr uint16_t kRecordStart = 0xF709;
    static constexpr uint16_t kDataStart = 0xF70B;
    static constexpr uint16_t kRecordEnd = 0xF70A;
    static constexpr uint8_t kUnsupported = 255;
    static constexpr uint16_t kMaxBarHeight = 1164;

    virtual ~CCnvTlqBc() = default;

    // The record of Barcode(n + 1), or nothing (ObjectFailedFlag set) for an unsupported protocol.
    void Convert(CTlqFile& tlq, CWx3File& file, int32_t n);

    uint8_t ReadProtocol(CTlqFile& tlq, int32_t n);
    uint32_t ReadWidth(CTlqFile& tlq, int32_t n);
    uint32_t ReadRatio(CTlqFile& tlq, int32_t n);
    uint32_t ReadMargin(CTlqFile& tlq, int32_t n);
    uint32_t ReadUnderChar(CTlqFile& tlq, int32_t n);
    uint32_t ReadCheckDigit(CTlqFile& tlq, int32_t n);
    uint32_t ReadRemoveParentheses(CTlqFile& tlq, int32_t n);
    uint32_t ReadModel(CTlqFile& tlq, int32_t n);
    uint32_t ReadExpColumn(CTlqFile& tlq, int32_t n);
    uint32_t ReadBearerBar(CTlqFile& tlq, int32_t n);
    uint32_t ReadEqualLengthBar(CTlqFile& tlq, int32_t n);
    uint16_t ComputeBarHeight(CTlqFile& tlq, int32_t n);
    std::wstring ReadData(CTlqFile& tlq, int32_t n);

    // The options word with the data word count (bits 9-15) at 0.
    uint32_t BuildOptions(CTlqFile& tlq, int32_t n, uint8_t protocol);
    void WriteData(CTlqFile& tlq, CWx3File& file, int32_t n);
    // The data words of an expanded text: the numbering field's marker words at its listed
    // positions, a backslash and the next character as one escape, any other character as barcode
    // bytes (a comma after a backslash of its own when escapeCommas). Gives the words written.
    static int WriteDataWords(CWx3File& file, const std::wstring& text, const FieldPositions& starts,
                              const FieldPositions& ends, bool escapeCommas = false);
    // One escaped character: its printer code from the escape table, else the key written as if
    // it were one code unit. Gives the words written.
    static int WriteDataChar(CWx3File& file, uint16_t key);

    static uint16_t GetMaxDataWords(uint8_t protocol, uint32_t checkDigit);
    static uint16_t GetMinDataWords(uint8_t protocol, uint32_t checkDigit);

    // The width code of a Width value in the given resolution group (300 or 203 dpi).
    static uint32_t WidthCode(int32_t width, int32_t resolution);
    // The protocol code of a Protocol value; 255 when unsupported.
    static uint8_t ProtocolCode(int32_t protocol, int32_t removeParentheses);

    // Reads of a barcode that the text buffer leaves out; write nothing.
    void SkipRect(CTlqFile& tlq, int32_t n);
    void SkipProtocol(CTlqFile& tlq, int32_t n);
    void SkipWidth(CTlqFile& tlq, int32_t n);
    void SkipRatio(CTlqFile& tlq, int32_t n);
    void SkipCheckDigit(CTlqFile& tlq, int32_t n);
    void SkipUnderChar(CTlqFile& tlq, int32_t n);
    void SkipRotate(CTlqFile& tlq, int32_t n);
    void SkipData(CTlqFile& tlq, int32_t n);
};
