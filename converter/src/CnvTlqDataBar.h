// GS1 DataBar symbols (two-dimensional protocol 16): unlike the other symbologies, the symbol
// block carries the symbol's geometry in dots, derived from the template.
#pragma once

#include <cstdint>
#include <string>

#include "CnvTlqText.h"

class CTlqFile;
class CWx3File;

// A 16-bit value as the two words the printer takes it in: its low byte, then its high byte.
using ByteWords = uint16_t[2];

struct DataBarSymbol {
    uint16_t moduleWidth;
    uint16_t aspect;
    uint16_t aspectFlag;
    uint16_t expandedColumns;
    uint16_t type;
    uint16_t modelCode;
    uint16_t stacked;
    // Output words.
    uint16_t widthTimesAspect;
    ByteWords rowHeight1;
    ByteWords rowHeight2;
    ByteWords height;

    void Init();
    // Loads the parameters of 2DBarcode(n + 1) and computes the output words.
    void Fill(CTlqFile& tlq, int32_t n);
    void Load(CTlqFile& tlq, int32_t n);
    // The 30-byte block, length word first.
    void Write(CWx3File& file, uint16_t length) const;
    void GetRowHeight1(ByteWords& words) const;
    void GetRowHeight2(ByteWords& words) const;
};

// What a Model value names: type 1 to 6 (0 when nothing), model code 8 to 21, stacked flag.
struct DataBarModel {
    uint16_t type;
    uint16_t code;
    uint16_t stacked;
};
DataBarModel DataBarModelOf(int32_t model);
// Modules of the first (row 1) or second (row 2) row of a type.
uint16_t DataBarRowModules(uint16_t type, int row);
uint16_t DataBarExpandedColumns(uint16_t expColumn);
void SplitBytes(uint16_t value, ByteWords& words);

// Reads of the current two-dimensional barcode's section.
uint16_t ReadDataBarType(CTlqFile& tlq);
uint16_t ReadDataBarModelCode(CTlqFile& tlq);
uint16_t ReadDataBarStacked(CTlqFile& tlq);
uint16_t ReadDataBarModuleWidth(CTlqFile& tlq);
bool IsDataBarModelValid(CTlqFile& tlq);
void ComputeDataBarHeight(CTlqFile& tlq, ByteWords& words);

// Each backslash, d, backslash, a (any letter case) that starts an escape becomes one "|"; the
// numbering field's positions move with the characters they mark.
std::wstring ReplaceDataBarSeparators(const std::wstring& text, FieldPositions& starts, FieldPositions& ends);
