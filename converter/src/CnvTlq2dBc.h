// Two-dimensional barcode records of the text buffer section: a start word naming the symbology,
// the symbol block (length word, parameter words, data words) and an end word. The printer
// encodes the symbol; only the template's parameters are mapped to the printer's codes here.
#pragma once

#include <cstdint>
#include <string>

class CTlqFile;
class CWx3File;

class CCnvTlq2dBc {
public:
    static constexpr uint8_t kUnsupported = 255;

    virtual ~CCnvTlq2dBc() = default;

    // The record of 2DBarcode(n + 1), or nothing (ObjectFailedFlag set) for an unsupported protocol.
    void Convert(CTlqFile& tlq, CWx3File& file, int32_t n);

    // 10, 11, 12, 15, 17, or 16 with a DataBar model; 255 otherwise.
    uint8_t ReadProtocol(CTlqFile& tlq, int32_t n);
    static uint16_t GetStartCode(uint8_t protocol);
    static uint16_t GetEndCode(uint8_t protocol);

    void WriteSymbol10(CTlqFile& tlq, CWx3File& file, int32_t n);
    void WriteSymbol11(CTlqFile& tlq, CWx3File& file, int32_t n);
    void WriteSymbol12(CTlqFile& tlq, CWx3File& file, int32_t n);
    void WriteSymbol15(CTlqFile& tlq, CWx3File& file, int32_t n);
    void WriteSymbol16(CTlqFile& tlq, CWx3File& file, int32_t n);
    void WriteSymbol17(CTlqFile& tlq, CWx3File& file, int32_t n);

    // The model code for the object's Protocol.
    uint16_t ReadModel(CTlqFile& tlq, int32_t n);
    uint16_t ReadSize10(CTlqFile& tlq, int32_t n);
    uint16_t ReadSize(CTlqFile& tlq, int32_t n);
    uint16_t ReadEcc10(CTlqFile& tlq, int32_t n);
    uint16_t ReadEcc11(CTlqFile& tlq, int32_t n);
    uint16_t ReadEcc17(CTlqFile& tlq, int32_t n);
    uint16_t ReadColumn(CTlqFile& tlq, int32_t n);
    uint16_t ReadRow(CTlqFile& tlq, int32_t n);
    uint16_t ReadSymbolSize(CTlqFile& tlq, int32_t n);
    uint16_t ReadJointNum(CTlqFile& tlq, int32_t n);
    std::wstring ReadData(CTlqFile& tlq, int32_t n);
    std::wstring ReadMessageID(CTlqFile& tlq, int32_t n);

    // The maps behind the reads, for a value taken as its low 16 bits.
    static uint16_t ModelCode(int32_t protocol, uint16_t model);
    // resolution: 300 or 203, the build's resolution group.
    static uint16_t SizeCode10(uint16_t size, int32_t resolution);
    static uint16_t SizeCode(uint16_t size, int32_t resolution);
    static uint16_t EccCode10(uint16_t ecc);
    static uint16_t EccCode11(uint16_t ecc);
    static uint16_t EccCode17(uint16_t ecc);
    static uint16_t SymbolSizeCode17(uint16_t symbolSize, uint16_t modelCode);
    static void JointWords17(uint16_t jointNum, uint16_t (&words)[2]);
};
