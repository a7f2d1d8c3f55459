/*
 * Converts a template's GS1 DataBar two-dimensional barcode into the printer's symbol block.
 * DataBarModelOf turns the template's Model value into a type, a model code and a stacked flag.
 * DataBarSymbol::Fill points the reader at one barcode, loads its Model, Width, 2DAspect and
 * ExpColumn, then derives the row heights and the overall height as low/high byte pairs. Write
 * only emits the stored fields in the block's fixed order, so Fill has to come first.
 * ReplaceDataBarSeparators rewrites the data text and moves the numbering field's positions along
 * with it.
 */
#include "CnvTlqDataBar.h"

#include <algorithm>

#include "CnvTlqBc.h"
#include "CnvTlqKeys.h"
#include "ModelConfig.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
// Reads from whichever 2DBarcode section the reader currently points at; Load sets that number
// before any of these reads.
int32_t ReadCurrent(CTlqFile& tlq, const wchar_t* key)
{
    return CTlqFile::ReadObjectInt(k2DBarcodeSection, tlq.Get2DBarcodeNumber(), key);
}

// Low byte word first, in the order SplitBytes stored them.
void PutBytes(CWx3File& file, const ByteWords& words)
{
    file.WriteWord(words[0]);
    file.WriteWord(words[1]);
}

// ASCII-only lowering, so the separator test accepts d/D and a/A and leaves every other character
// as it is.
wchar_t Lower(wchar_t ch)
{
    return ch >= L'A' && ch <= L'Z' ? static_cast<wchar_t>(ch - L'A' + L'a') : ch;
}

// All four characters must lie inside the text, so a separator cut off at the end is copied as
// ordinary characters.
bool SeparatorAt(const std::wstring& text, size_t i)
{
    return i + 3 < text.size() && text[i] == L'\\' && Lower(text[i + 1]) == L'd' && text[i + 2] == L'\\' &&
           Lower(text[i + 3]) == L'a';
}
}  // namespace

// Models pair up on one type: model 5 gives type 5/2+1 = 3, code 13, not stacked; models 12 and 13
// give type 6, codes 20 and 21, stacked 1. Any other value gives type 0, which IsDataBarModelValid
// rejects.
DataBarModel DataBarModelOf(int32_t model)
{
    if (model < 0 || model > 13)
        return {0, 0, 0};
    const auto m = static_cast<uint16_t>(model);
    const uint16_t type = m >= 12 ? 6 : static_cast<uint16_t>(m / 2 + 1);
    return {type, static_cast<uint16_t>(m + 8), static_cast<uint16_t>(m >= 12 ? 1 : 0)};
}

// Type 3 is the only one whose two rows differ; type 0 and unknown types fall to 3 modules.
uint16_t DataBarRowModules(uint16_t type, int row)
{
    switch (type) {
    case 1:
    case 4: return 33;
    case 2: return 13;
    case 3: return row == 1 ? 5 : 7;
    case 5: return 10;
    case 6: return 34;
    default: return 3;
    }
}

uint16_t DataBarExpandedColumns(uint16_t expColumn)
{
    // For example, ExpColumn 2 becomes 4 and 30 becomes 20. Load casts to 16 bits first, so a
    // negative value wraps high and becomes 20.
    return std::clamp<uint16_t>(expColumn, 4, 20);
}

void SplitBytes(uint16_t value, ByteWords& words)
{
    // For example, 300 (0x012C) gives the words 0x2C and 0x01.
    words[0] = value & 0xFF;
    words[1] = value >> 8;
}

uint16_t ReadDataBarType(CTlqFile& tlq) { return DataBarModelOf(ReadCurrent(tlq, L"Model")).type; }
uint16_t ReadDataBarModelCode(CTlqFile& tlq) { return DataBarModelOf(ReadCurrent(tlq, L"Model")).code; }
uint16_t ReadDataBarStacked(CTlqFile& tlq) { return DataBarModelOf(ReadCurrent(tlq, L"Model")).stacked; }
bool IsDataBarModelValid(CTlqFile& tlq) { return ReadDataBarType(tlq) != 0; }

uint16_t ReadDataBarModuleWidth(CTlqFile& tlq)
{
    // The template's Width becomes the printer's width code at the model group's resolution,
    // through the one-dimensional barcode converter.
    return static_cast<uint16_t>(CCnvTlqBc::WidthCode(ReadCurrent(tlq, L"Width"), g_Model.group.resolution));
}

void ComputeDataBarHeight(CTlqFile& tlq, ByteWords& words)
{
    const int32_t rotate = tlq.Read2DBarcodeRotate();
    const QuadValue rect = IntersectWithPrintArea(tlq.Read2DBarcodeRect());
    const int32_t unit = ReadTemplateUnit();
    // At 90 or 270 degrees the symbol's height runs along the rectangle's horizontal extent, so
    // left and right are used instead of top and bottom.
    const bool across = rotate == 90 || rotate == 270;
    const int32_t from = across ? rect.left : rect.top;
    const int32_t to = across ? rect.right : rect.bottom;
    // No upper limit here, unlike the one-dimensional bar height.
    SplitBytes(static_cast<uint16_t>(UnitsToDots(to, unit) - UnitsToDots(from, unit)), words);
}

std::wstring ReplaceDataBarSeparators(const std::wstring& text, FieldPositions& starts, FieldPositions& ends)
{
    std::wstring changed;
    changed.reserve(text.size());
    // newAt[i]: where the character at i lands; a position inside a replaced group lands after
    // its "|", so the markers keep their order.
    std::vector<int32_t> newAt(text.size() + 1);
    for (size_t i = 0; i < text.size();) {
        newAt[i] = static_cast<int32_t>(changed.size());
        if (SeparatorAt(text, i)) {
            changed += L'|';
            for (size_t k = 1; k < 4; ++k)
                newAt[i + k] = static_cast<int32_t>(changed.size());
            i += 4;
        } else if (text[i] == L'\\' && i + 1 < text.size()) {
            // An escape and its character stay together, as the data words take them.
            changed += text[i];
            changed += text[i + 1];
            // The escaped character lands right after its backslash.
            newAt[i + 1] = newAt[i] + 1;
            i += 2;
        } else {
            changed += text[i++];
        }
    }
    // The position one past the end maps to the new length, so an end marker at the text's end
    // stays valid.
    newAt[text.size()] = static_cast<int32_t>(changed.size());
    const auto move = [&newAt](FieldPositions& list) {
        for (int32_t& at : list)
            if (at >= 0 && static_cast<size_t>(at) < newAt.size())
                at = newAt[static_cast<size_t>(at)];
    };
    move(starts);
    move(ends);
    return changed;
}

void DataBarSymbol::Init()
{
    *this = DataBarSymbol{};
}

void DataBarSymbol::Load(CTlqFile& tlq, int32_t n)
{
    // Section numbers start at 1 while n starts at 0; every later read in this method and in Fill
    // depends on this call.
    tlq.Set2DBarcodeNumber(n + 1);
    const DataBarModel model = DataBarModelOf(ReadCurrent(tlq, L"Model"));
    moduleWidth = ReadDataBarModuleWidth(tlq);
    aspect = static_cast<uint16_t>(ReadCurrent(tlq, L"2DAspect"));
    aspectFlag = 1;
    expandedColumns = DataBarExpandedColumns(static_cast<uint16_t>(ReadCurrent(tlq, L"ExpColumn")));
    type = model.type;
    modelCode = model.code;
    stacked = model.stacked;
}

void DataBarSymbol::Fill(CTlqFile& tlq, int32_t n)
{
    Load(tlq, n);
    // The product is truncated to 16 bits.
    widthTimesAspect = static_cast<uint16_t>(moduleWidth * aspect);
    GetRowHeight1(rowHeight1);
    GetRowHeight2(rowHeight2);
    ComputeDataBarHeight(tlq, height);
}

void DataBarSymbol::GetRowHeight1(ByteWords& words) const
{
    SplitBytes(static_cast<uint16_t>(moduleWidth * DataBarRowModules(type, 1)), words);
}

void DataBarSymbol::GetRowHeight2(ByteWords& words) const
{
    SplitBytes(static_cast<uint16_t>(moduleWidth * DataBarRowModules(type, 2)), words);
}

// Fifteen words in all (30 bytes), with the two zero words fixed.
void DataBarSymbol::Write(CWx3File& file, uint16_t length) const
{
    file.WriteWord(length);
    file.WriteWord(moduleWidth);
    file.WriteWord(widthTimesAspect);
    PutBytes(file, rowHeight1);
    PutBytes(file, rowHeight2);
    file.WriteWord(aspectFlag);
    file.WriteWord(modelCode);
    file.WriteWord(expandedColumns);
    file.WriteWord(0);
    file.WriteWord(stacked);
    file.WriteWord(0);
    PutBytes(file, height);
}
