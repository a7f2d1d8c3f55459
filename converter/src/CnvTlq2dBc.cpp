/*
 * Converts one two-dimensional barcode object into template words: its protocol picks a start
 * word, a block of that protocol's words and an end word one above the start. Each block's length
 * word is patched once the data is written, and holds the fixed words after it plus the data
 * words. Object n is zero-based here and one-based in the template file, and the reads here set
 * the reader's current barcode number to n + 1. An unsupported protocol sets ObjectFailedFlag and
 * writes nothing.
 */
#include "CnvTlq2dBc.h"

#include "CnvChar.h"
#include "CnvTlqBc.h"
#include "CnvTlqDataBar.h"
#include "CnvTlqKeys.h"
#include "CnvTlqText.h"
#include "Globals.h"
#include "ModelConfig.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
int32_t ReadInt(CTlqFile& tlq, int32_t n, const wchar_t* key)
{
    // Reading also moves the reader's current barcode, which Read2DBarcodeText uses.
    tlq.Set2DBarcodeNumber(n + 1);
    return CTlqFile::ReadObjectInt(k2DBarcodeSection, n + 1, key);
}

uint16_t ReadLow16(CTlqFile& tlq, int32_t n, const wchar_t* key)
{
    return static_cast<uint16_t>(ReadInt(tlq, n, key));
}

// Reads a text key of the current two-dimensional barcode's section.
std::wstring Read2DBarcodeText(CTlqFile& tlq, const wchar_t* key)
{
    return CTlqFile::ReadObjectText(k2DBarcodeSection, tlq.Get2DBarcodeNumber(), key);
}

struct DataText {
    std::wstring text;
    FieldPositions starts;
    FieldPositions ends;
};

DataText ExpandedData(CCnvTlq2dBc& symbol, CTlqFile& tlq, int32_t n)
{
    DataText data;
    // Numbering fields are expanded into the text, and their positions go to the data word writer.
    data.text = CCnvTlqText::ExpandFields(symbol.ReadData(tlq, n), data.starts, data.ends);
    return data;
}

int WriteDataText(CWx3File& file, const DataText& data, bool escapeCommas = false)
{
    return CCnvTlqBc::WriteDataWords(file, data.text, data.starts, data.ends, escapeCommas);
}

// The length word comes first but counts the data words, so it is written once they are: the
// protocol's fixed words plus the data words actually written.
class LengthWord {
public:
    // Reserves the word with a zero at the current position.
    explicit LengthWord(CWx3File& file) : m_file(file), m_at(file.GetPosition()) { file.WriteWord(0); }
    // For a length word already written at at.
    LengthWord(CWx3File& file, uint64_t at) : m_file(file), m_at(at) {}

    void Finish(int fixedWords, int dataWords)
    {
        // Back to where writing stopped, so the next words follow the block.
        const uint64_t end = m_file.GetPosition();
        m_file.SeekTo(m_at);
        // The sum is truncated to 16 bits.
        m_file.WriteWord(static_cast<uint16_t>(fixedWords + dataWords));
        m_file.SeekTo(end);
    }

private:
    CWx3File& m_file;
    uint64_t m_at;
};

struct ProtocolWords {
    uint8_t protocol;
    uint16_t start;
};

// Each protocol's end code is its start code plus one.
constexpr ProtocolWords kStartWords[] = {
    {10, 0xF732}, {11, 0xF730}, {12, 0xF734}, {15, 0xF738}, {16, 0xF73C}, {17, 0xF73A},
};

// Size codes of protocol 10 and of protocols 11, 12 and 17, by resolution group; any other Size
// gives 3.
struct SizeCodes {
    uint16_t size;
    uint16_t pdf300, pdf203;
    uint16_t other300, other203;
};

// Size 20 gives 3 for protocol 10 at either resolution, but 8 at 300 dpi or 5 otherwise for the
// other protocols.
constexpr SizeCodes kSizeCodes[] = {
    {6, 2, 2, 3, 3}, {8, 3, 2, 3, 2}, {12, 5, 3, 5, 3}, {16, 6, 4, 6, 4}, {20, 3, 3, 8, 5}, {24, 3, 3, 10, 7},
};

// A linear search over the six rows; null when the size is absent.
const SizeCodes* FindSizeCodes(uint16_t size)
{
    for (const SizeCodes& row : kSizeCodes)
        if (row.size == size)
            return &row;
    return nullptr;
}

bool Is300Dpi(int32_t resolution)
{
    return resolution == 300;
}
}  // namespace

uint8_t CCnvTlq2dBc::ReadProtocol(CTlqFile& tlq, int32_t n)
{
    const int32_t protocol = ReadInt(tlq, n, L"Protocol");
    switch (protocol) {
    case 10:
    case 11:
    case 12:
    case 15:
    case 17: return static_cast<uint8_t>(protocol);
    // Protocol 16 is accepted only when IsDataBarModelValid holds for the template.
    case 16: return IsDataBarModelValid(tlq) ? 16 : kUnsupported;
    default: return kUnsupported;
    }
}

uint16_t CCnvTlq2dBc::GetStartCode(uint8_t protocol)
{
    for (const ProtocolWords& words : kStartWords)
        if (words.protocol == protocol)
            return words.start;
    return 0;
}

uint16_t CCnvTlq2dBc::GetEndCode(uint8_t protocol)
{
    const uint16_t start = GetStartCode(protocol);
    // 0 when the protocol has no start word.
    return start != 0 ? static_cast<uint16_t>(start + 1) : 0;
}

void CCnvTlq2dBc::Convert(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    const uint8_t protocol = ReadProtocol(tlq, n);
    if (protocol == kUnsupported) {
        ObjectFailedFlag = 1;
        return;
    }
    file.WriteWord(GetStartCode(protocol));
    switch (protocol) {
    case 10: WriteSymbol10(tlq, file, n); break;
    case 11: WriteSymbol11(tlq, file, n); break;
    case 12: WriteSymbol12(tlq, file, n); break;
    case 15: WriteSymbol15(tlq, file, n); break;
    case 16: WriteSymbol16(tlq, file, n); break;
    case 17: WriteSymbol17(tlq, file, n); break;
    default: break;
    }
    file.WriteWord(GetEndCode(protocol));
}

void CCnvTlq2dBc::WriteSymbol10(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    LengthWord length(file);
    file.WriteWord(ReadSize10(tlq, n));
    file.WriteWord(ReadModel(tlq, n));
    file.WriteWord(0);
    file.WriteWord(0);
    // The ECC is written as a long here, unlike the word the other protocols use.
    file.WriteLong(ReadEcc10(tlq, n));
    file.WriteWord(ReadColumn(tlq, n));
    file.WriteWord(ReadRow(tlq, n));
    file.WriteLong(50);
    length.Finish(10, WriteDataText(file, ExpandedData(*this, tlq, n)));
}

void CCnvTlq2dBc::WriteSymbol11(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    LengthWord length(file);
    file.WriteWord(ReadSize(tlq, n));
    file.WriteWord(ReadModel(tlq, n));
    for (int i = 0; i < 4; ++i)
        file.WriteWord(0);
    file.WriteWord(ReadEcc11(tlq, n));
    file.WriteWord(0);
    const int dataWords = WriteDataText(file, ExpandedData(*this, tlq, n));
    CCnvChar::WriteBarcodeChar(file, L'\\');  // the fixed words count this one
    length.Finish(9, dataWords);
}

void CCnvTlq2dBc::WriteSymbol12(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    LengthWord length(file);
    file.WriteWord(ReadSize(tlq, n));
    file.WriteWord(ReadModel(tlq, n));
    // Size, model and seven zeros make the nine fixed words.
    for (int i = 0; i < 7; ++i)
        file.WriteWord(0);
    length.Finish(9, WriteDataText(file, ExpandedData(*this, tlq, n)));
}

void CCnvTlq2dBc::WriteSymbol15(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    LengthWord length(file);
    // Protocol 15 has no Size word; its block is the model, a zero and 0x005C.
    file.WriteWord(ReadModel(tlq, n));
    file.WriteWord(0);
    file.WriteWord(0x005C);
    // Only protocol 15 escapes commas in its data.
    length.Finish(3, WriteDataText(file, ExpandedData(*this, tlq, n), true));
}

void CCnvTlq2dBc::WriteSymbol16(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    DataText data = ExpandedData(*this, tlq, n);
    // Separators are replaced in the expanded text, which is passed along with its field
    // positions.
    data.text = ReplaceDataBarSeparators(data.text, data.starts, data.ends);
    DataBarSymbol symbol;
    symbol.Init();
    symbol.Fill(tlq, n);
    const uint64_t at = file.GetPosition();
    // The symbol's words begin with its length word, so its position is taken before them and
    // patched after the data.
    symbol.Write(file, 0);
    LengthWord length(file, at);
    length.Finish(12, WriteDataText(file, data));
}

void CCnvTlq2dBc::WriteSymbol17(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    LengthWord length(file);
    file.WriteWord(ReadSize(tlq, n));
    const uint16_t model = ReadModel(tlq, n);
    file.WriteWord(model);
    file.WriteWord(ReadEcc17(tlq, n));
    file.WriteWord(SymbolSizeCode17(ReadSymbolSize(tlq, n), model));
    // JointWords17 fills both words in every case.
    uint16_t joint[2] = {};
    JointWords17(ReadJointNum(tlq, n), joint);
    file.WriteWord(joint[0]);
    file.WriteWord(joint[1]);
    // The message identifier is written as it stands: no numbering fields.
    const int messageWords = CCnvTlqBc::WriteDataWords(file, ReadMessageID(tlq, n), {}, {});
    // Size, model, ECC, symbol size, the two joint words and this trailing zero make the seven
    // fixed words; the message identifier's words count as data.
    file.WriteWord(0);
    length.Finish(7, messageWords + WriteDataText(file, ExpandedData(*this, tlq, n)));
}

uint16_t CCnvTlq2dBc::ModelCode(int32_t protocol, uint16_t model)
{
    switch (protocol) {
    case 10:
    // Protocols 10 and 17: models above 2 become 2.
    case 17: return model <= 2 ? model : 2;
    case 11: {
        // Models 0 to 2 give 1 to 3.
        const auto code = static_cast<uint16_t>(model + 1);
        return code <= 3 ? code : 3;
    }
    case 12: return model <= 1 ? model : 1;
    // Model 2 gives 0, model 3 gives 1, and any other gives 2.
    case 15: return model == 2 ? 0 : model == 3 ? 1 : 2;
    default: return 0;
    }
}

uint16_t CCnvTlq2dBc::SizeCode10(uint16_t size, int32_t resolution)
{
    const SizeCodes* row = FindSizeCodes(size);
    // Any resolution but 300 takes the 203 column, and a Size missing from the table gives 3.
    return row ? (Is300Dpi(resolution) ? row->pdf300 : row->pdf203) : 3;
}

uint16_t CCnvTlq2dBc::SizeCode(uint16_t size, int32_t resolution)
{
    const SizeCodes* row = FindSizeCodes(size);
    return row ? (Is300Dpi(resolution) ? row->other300 : row->other203) : 3;
}

uint16_t CCnvTlq2dBc::EccCode10(uint16_t ecc)
{
    // 1 to 9 become 0 to 8; 0 and values above 9 pass through unchanged.
    return ecc >= 1 && ecc <= 9 ? static_cast<uint16_t>(ecc - 1) : ecc;
}

uint16_t CCnvTlq2dBc::EccCode11(uint16_t ecc)
{
    // 0 to 3 become 1 to 4; anything else gives 2.
    return ecc <= 3 ? static_cast<uint16_t>(ecc + 1) : 2;
}

uint16_t CCnvTlq2dBc::EccCode17(uint16_t ecc)
{
    // A value outside 1 to 99 gives 0.
    return ecc >= 1 && ecc <= 99 ? ecc : 0;
}

uint16_t CCnvTlq2dBc::SymbolSizeCode17(uint16_t symbolSize, uint16_t modelCode)
{
    // Model code 0 takes sizes 4 to 32 and model code 1 takes sizes 1 to 4; any other case gives
    // 0, as does any size for model code 2.
    if (modelCode == 0 && symbolSize >= 4 && symbolSize <= 32)
        return symbolSize;
    if (modelCode == 1 && symbolSize >= 1 && symbolSize <= 4)
        return symbolSize;
    return 0;
}

void CCnvTlq2dBc::JointWords17(uint16_t jointNum, uint16_t (&words)[2])
{
    // JointNum 0 gives 1, 1; JointNum 1 gives 0, 0; any other, such as 5, gives 2, 5.
    if (jointNum == 0) {
        words[0] = 1;
        words[1] = 1;
    } else if (jointNum == 1) {
        words[0] = 0;
        words[1] = 0;
    } else {
        words[0] = 2;
        words[1] = jointNum;
    }
}

uint16_t CCnvTlq2dBc::ReadModel(CTlqFile& tlq, int32_t n)
{
    // The protocol is read again so that the model code suits it.
    const int32_t protocol = ReadInt(tlq, n, L"Protocol");
    return ModelCode(protocol, ReadLow16(tlq, n, L"Model"));
}

uint16_t CCnvTlq2dBc::ReadSize10(CTlqFile& tlq, int32_t n)
{
    // The resolution comes from the global model's resolution group.
    return SizeCode10(ReadLow16(tlq, n, L"Size"), g_Model.group.resolution);
}

uint16_t CCnvTlq2dBc::ReadSize(CTlqFile& tlq, int32_t n)
{
    return SizeCode(ReadLow16(tlq, n, L"Size"), g_Model.group.resolution);
}

uint16_t CCnvTlq2dBc::ReadEcc10(CTlqFile& tlq, int32_t n) { return EccCode10(ReadLow16(tlq, n, L"ECC")); }
uint16_t CCnvTlq2dBc::ReadEcc11(CTlqFile& tlq, int32_t n) { return EccCode11(ReadLow16(tlq, n, L"ECC")); }
uint16_t CCnvTlq2dBc::ReadEcc17(CTlqFile& tlq, int32_t n) { return EccCode17(ReadLow16(tlq, n, L"ECC")); }
uint16_t CCnvTlq2dBc::ReadColumn(CTlqFile& tlq, int32_t n) { return ReadLow16(tlq, n, L"Column"); }
uint16_t CCnvTlq2dBc::ReadRow(CTlqFile& tlq, int32_t n) { return ReadLow16(tlq, n, L"Row"); }
uint16_t CCnvTlq2dBc::ReadSymbolSize(CTlqFile& tlq, int32_t n) { return ReadLow16(tlq, n, L"SymbolSize"); }
uint16_t CCnvTlq2dBc::ReadJointNum(CTlqFile& tlq, int32_t n) { return ReadLow16(tlq, n, L"JointNum"); }

std::wstring CCnvTlq2dBc::ReadData(CTlqFile& tlq, int32_t n)
{
    // Set2DBarcodeNumber comes first because Read2DBarcodeText reads the current number, not n.
    tlq.Set2DBarcodeNumber(n + 1);
    return Read2DBarcodeText(tlq, L"Data");
}

std::wstring CCnvTlq2dBc::ReadMessageID(CTlqFile& tlq, int32_t n)
{
    tlq.Set2DBarcodeNumber(n + 1);
    return Read2DBarcodeText(tlq, L"MessageID");
}
