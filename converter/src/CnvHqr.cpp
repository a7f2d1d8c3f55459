/*
 * Writes the message template body: a count word, then for each message its selected flag, a print
 * block and a display block. Each block is a length word, patched once the text is written,
 * followed by codes padded with zero words to a fixed slot count, so a block's size never depends
 * on its text. The message number is set before the block writers read from the reader.
 */
#include "CnvHqr.h"

#include <string>

#include "CnvChar.h"
#include "HqrFile.h"
#include "Wx3File.h"

namespace {
void WriteWord(CWx3File& file, uint16_t word)
{
    file.Write16(&word);
}

// Fills the slots left after count words with zeros, then puts the byte length of the count
// words into the placeholder at lengthPosition.
void CloseSlots(CWx3File& file, uint64_t lengthPosition, int32_t count, int32_t slots)
{
    for (int32_t i = count; i < slots; ++i)
        WriteWord(file, 0);
    file.Seek(static_cast<int64_t>(lengthPosition), CFile::begin);
    // The length is in bytes, two per word: five codes give 10; the seek back to the end lets the
    // next block follow.
    WriteWord(file, static_cast<uint16_t>(2 * count));
    file.SeekToEnd();
}
}  // namespace

CCnvHqr::CCnvHqr(CHqrFile& reader, CWx3File& file)
{
    file.WriteHeader();
    WriteWord(file, CHqrFile::kMessageCount);
    for (int32_t i = 1; i <= CHqrFile::kMessageCount; ++i) {
        reader.SetMessageNumber(i);
        WriteWord(file, reader.IsSelected() ? 1 : 0);
        WritePrintMsg(reader, file);
        WriteDispMsg(reader, file);
    }
}

void CCnvHqr::WritePrintMsg(const CHqrFile& reader, CWx3File& file)
{
    const uint64_t lengthPosition = file.GetPosition();
    WriteWord(file, 0);
    const std::wstring text = reader.ReadPrintMsg();
    int32_t count = 0;
    // One word per unit, so units past the 64th are dropped.
    for (size_t i = 0; i < text.size() && count < kPrintSlots; ++i) {
        uint16_t code = 0;
        CCnvChar::ToPrinterCode(text[i], &code);
        WriteWord(file, code);
        ++count;
    }
    CloseSlots(file, lengthPosition, count, kPrintSlots);
}

void CCnvHqr::WriteDispMsg(const CHqrFile& reader, CWx3File& file)
{
    const uint64_t lengthPosition = file.GetPosition();
    WriteWord(file, 0);
    const std::wstring text = reader.ReadDispMsg();
    int32_t count = 0;
    for (wchar_t unit : text) {
        uint16_t pair[2] = {};
        CCnvChar::ToDisplayCode(unit, pair);
        if (count >= kDisplaySlots)
            break;
        WriteWord(file, pair[0]);
        ++count;
        // A second code of 0x20 marks a character of one code, which takes a single slot.
        if (pair[1] != 0x20) {
            // A character of two codes that meets the last slot keeps its first.
            if (count >= kDisplaySlots)
                break;
            WriteWord(file, pair[1]);
            ++count;
        }
    }
    CloseSlots(file, lengthPosition, count, kDisplaySlots);
}
