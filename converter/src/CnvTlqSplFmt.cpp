/*
 * Builds and writes the 72-byte format section record of object n, with each word stored low byte
 * first. The record holds the position in dots, name, database column, anchor code, order entry
 * and field flag. Every reader calls Select again, which rereads the counts and resets the current
 * number of the object's kind, so the readers can run in any order. WriteRecord stores in
 * g_ImageOffsets where each image record's data offset field lies in the file. Those entries
 * persist until ClearImageOffsets.
 */
#include "CnvTlqSplFmt.h"

#include <array>

#include "CnvChar.h"
#include "CnvTlqFmt.h"
#include "CnvTlqHooks.h"
#include "CnvTlqKeys.h"
#include "CnvTlqText.h"
#include "CsvFile.h"
#include "MakeUniFile.h"
#include "ModelConfig.h"
#include "PaperTable.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
std::array<uint32_t, CCnvTlqFmt::kTableSize> g_ImageOffsets{};

// The object's kind and number, with the reader's current number of the kind set.
TlqObjectRef Select(CTlqFile& tlq, int32_t n)
{
    return SelectObject(tlq, TlqObjectCounts::Read(), n);
}
}  // namespace

uint16_t CTlqDatabaseColumns::Find(const std::wstring& databasePath, const std::wstring& fieldName)
{
    // The header is loaded on first use, and again only when the path changes; m_loads counts the
    // loads.
    if (!m_loaded || m_path != databasePath) {
        m_loaded = true;
        m_path = databasePath;
        m_header.clear();
        ++m_loads;
        CMakeUniFile view(databasePath, CMakeUniFile::copyWhenAsked);
        CCsvFile database(view);
        const int32_t fields = database.GetFieldCount();
        for (int32_t f = 0; f < fields; ++f)
            m_header.emplace_back(database.GetCell(static_cast<size_t>(f)));
    }
    // The match is exact and case-sensitive, and the first equal column wins among duplicates. The
    // search stops before 0xFFFF, so a found column never equals kNoColumn.
    for (size_t f = 0; f < m_header.size() && f < CCnvTlqSplFmt::kNoColumn; ++f) {
        if (m_header[f] == fieldName)
            return static_cast<uint16_t>(f);
    }
    return CCnvTlqSplFmt::kNoColumn;
}

void CCnvTlqSplFmt::ClearImageOffsets()
{
    g_ImageOffsets.fill(0);
}

uint32_t CCnvTlqSplFmt::GetImageOffset(int32_t k)
{
    // An out-of-range k, including a negative one, gives 0 instead of indexing the table.
    return k >= 0 && k < CCnvTlqFmt::kTableSize ? g_ImageOffsets[static_cast<size_t>(k)] : 0;
}

CCnvTlqSplFmt::Position CCnvTlqSplFmt::GetObjectPosition(CTlqFile& tlq, int32_t n)
{
    const TlqObjectRef object = Select(tlq, n);
    // The rectangle is clipped to the print area before conversion to dots. Example: top 10,
    // bottom 30, left 40, right 140 with the area's bottom at 100 give height 20, bottom gap 70
    // and width 100.
    const QuadValue rect = IntersectWithPrintArea(ReadObjectRect(tlq, object.kind));
    const int32_t unit = ReadTemplateUnit();
    // Differences of dots taken wide, then kept as their low 16 bits.
    const int64_t left = UnitsToDots(rect.left, unit);
    const int64_t top = UnitsToDots(rect.top, unit);
    const int64_t right = UnitsToDots(rect.right, unit);
    const int64_t bottom = UnitsToDots(rect.bottom, unit);
    const int64_t areaBottom = UnitsToDots(PrintArea.bottom, unit);
    return {static_cast<uint16_t>(left), static_cast<uint16_t>(bottom - top), static_cast<uint16_t>(areaBottom - bottom),
            static_cast<uint16_t>(right - left)};
}

uint16_t CCnvTlqSplFmt::GetObjectLeft(CTlqFile& tlq, CWx3File&, int32_t n)
{
    // Each of these getters recomputes the whole position and ignores the file.
    return GetObjectPosition(tlq, n).left;
}

uint16_t CCnvTlqSplFmt::GetObjectHeight(CTlqFile& tlq, CWx3File&, int32_t n)
{
    return GetObjectPosition(tlq, n).height;
}

uint16_t CCnvTlqSplFmt::GetObjectBottomGap(CTlqFile& tlq, CWx3File&, int32_t n)
{
    return GetObjectPosition(tlq, n).bottomGap;
}

uint16_t CCnvTlqSplFmt::GetObjectWidth(CTlqFile& tlq, CWx3File&, int32_t n)
{
    return GetObjectPosition(tlq, n).width;
}

void CCnvTlqSplFmt::NameWords(const std::wstring& name, uint16_t (&words)[kNameWords])
{
    // Unused words stay 0x20; an empty name puts 0 in the first word instead.
    std::fill(std::begin(words), std::end(words), uint16_t{0x20});
    if (name.empty()) {
        words[0] = 0;
        return;
    }
    int32_t at = 0;
    for (wchar_t ch : name) {
        uint8_t bytes[4] = {};
        // Each narrow byte takes a word of its own, and characters that convert to no bytes are
        // skipped.
        const int produced = CCnvChar::CharToNarrow(ch, bytes, 4);
        if (produced <= 0)
            continue;
        // A character is written whole or not at all. Example: with 19 words used, a 2-byte
        // character ends the loop and word 19 stays 0x20.
        if (at + produced > kNameWords)
            break;
        for (int i = 0; i < produced; ++i)
            words[at++] = bytes[i];
    }
}

std::wstring CCnvTlqSplFmt::ReadObjectName(CTlqFile& tlq, int32_t n)
{
    const TlqObjectRef object = Select(tlq, n);
    switch (object.kind) {
    case TlqObjectKind::text: return ReadTextObjectName(tlq);
    case TlqObjectKind::barcode: return ReadBarcodeObjectName(tlq);
    case TlqObjectKind::twoDBarcode: return Read2DBarcodeObjectName(tlq);
    default: return std::wstring();  // images have no name
    }
}

void CCnvTlqSplFmt::WriteObjectName(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    uint16_t words[kNameWords];
    NameWords(ReadObjectName(tlq, n), words);
    for (uint16_t word : words)
        file.WriteWord(word);
}

uint16_t CCnvTlqSplFmt::FindFieldColumn(CTlqFile& tlq, int32_t n, CTlqDatabaseColumns& database)
{
    const std::wstring databaseFile = ReadDatabaseFile();
    // No database file, an image, or an empty field name each give kNoColumn without opening the
    // database.
    if (databaseFile.empty())
        return kNoColumn;
    const TlqObjectRef object = Select(tlq, n);
    std::wstring field;
    switch (object.kind) {
    case TlqObjectKind::text: field = ReadTextFieldName(tlq); break;
    case TlqObjectKind::barcode: field = ReadBarcodeFieldName(tlq); break;
    case TlqObjectKind::twoDBarcode: field = Read2DBarcodeFieldName(tlq); break;
    default: break;
    }
    if (field.empty())
        return kNoColumn;
    // A name without a backslash is taken relative to the source folder; any other name is used as
    // given.
    const std::wstring path = databaseFile.find(L'\\') == std::wstring::npos
                                  ? CMyIniFile::GetSourceFolder() + databaseFile
                                  : databaseFile;
    return database.Find(path, field);
}

uint16_t CCnvTlqSplFmt::FindFieldColumn(CTlqFile& tlq, CWx3File&, int32_t n)
{
    // A fresh cache is made per call, so the header is read from the file every time.
    CTlqDatabaseColumns database;
    return FindFieldColumn(tlq, n, database);
}

uint8_t CCnvTlqSplFmt::ReadAlignment(CTlqFile& tlq, int32_t n)
{
    tlq.SetTextNumber(n + 1);
    const int32_t horizontal = ReadTextInt(tlq, L"Alignment");
    const int32_t vertical = ReadTextInt(tlq, L"VerticalAlignment");
    // Horizontal picks the row (1, 2, other) and vertical picks the column (0, 1, other). Example:
    // horizontal 2 with vertical 1 gives kAnchors[1][1] = 5.
    const int column = vertical == 0 ? 0 : vertical == 1 ? 1 : 2;
    static constexpr uint8_t kAnchors[3][3] = {{2, 9, 7}, {3, 5, 8}, {1, 4, 6}};
    const int row = horizontal == 1 ? 0 : horizontal == 2 ? 1 : 2;
    return kAnchors[row][column];
}

uint8_t CCnvTlqSplFmt::GetAnchorCode(CTlqFile& tlq, CWx3File&, int32_t n)
{
    return GetAnchorCode(tlq, n);
}

uint8_t CCnvTlqSplFmt::GetAnchorCode(CTlqFile& tlq, int32_t n)
{
    const TlqObjectRef object = Select(tlq, n);
    switch (object.kind) {
    // object.number is the 0-based text index, which ReadAlignment turns back into text number +
    // 1.
    case TlqObjectKind::text: return ReadAlignment(tlq, object.number);
    case TlqObjectKind::barcode: return static_cast<uint8_t>(ReadBarcodeAnchor(tlq));
    case TlqObjectKind::twoDBarcode: return static_cast<uint8_t>(Read2DBarcodeAnchor(tlq));
    default: return static_cast<uint8_t>(ReadImageAnchor(tlq));
    }
}

uint16_t CCnvTlqSplFmt::GetFieldFlag(CTlqFile& tlq, int32_t n)
{
    const TlqObjectRef object = Select(tlq, n);
    std::wstring text;
    switch (object.kind) {
    case TlqObjectKind::text: text = ReadTextObjectBody(tlq); break;
    case TlqObjectKind::barcode: text = TlqObjectHooks().ReadBarcodeData(tlq, object.number); break;
    case TlqObjectKind::twoDBarcode: text = TlqObjectHooks().Read2DBarcodeData(tlq, object.number); break;
    default: break;
    }
    FieldPositions starts;
    FieldPositions ends;
    CCnvTlqText::ExpandFields(text, starts, ends);
    // Only whether ExpandFields found a numbering field matters; images read no text, so they
    // always give 0.
    return starts.empty() ? 0 : 1;
}

CCnvTlqSplFmt::Record CCnvTlqSplFmt::BuildRecord(CTlqFile& tlq, int32_t n, CTlqDatabaseColumns& database)
{
    Record record{};
    size_t at = 0;
    // The put calls fill bytes 0 to 59 in order, and the last 12 bytes stay zero from the
    // value-initialized array.
    auto put = [&](uint16_t word) {
        record[at++] = static_cast<uint8_t>(word);
        record[at++] = static_cast<uint8_t>(word >> 8);
    };
    const Position position = GetObjectPosition(tlq, n);
    const CPaperTbl paper(ReadPaperId());
    // A BottomToTop of 0 takes margin A, and any other value takes margin B. Example: left 50 with
    // margin 20 gives 30; a left at or below the margin gives 0.
    const uint16_t margin = static_cast<uint16_t>(ReadBottomToTop() == 0 ? paper.GetMarginA() : paper.GetMarginB());
    put(position.left > margin ? static_cast<uint16_t>(position.left - margin) : 0);
    put(position.height);
    put(position.bottomGap);
    put(position.width);

    uint16_t name[kNameWords];
    NameWords(ReadObjectName(tlq, n), name);
    for (uint16_t word : name)
        put(word);
    put(FindFieldColumn(tlq, n, database));
    // The anchor lands in the high byte of this word, which makes it byte 51 of the record.
    put(static_cast<uint16_t>(GetAnchorCode(tlq, n) << 8));
    put(0);  // the image data offset, filled in by the image section
    put(0);
    put(CCnvTlqFmt::GetOrderEntry(n));
    put(GetFieldFlag(tlq, n));
    return record;  // six zero words follow
}

void CCnvTlqSplFmt::WriteRecord(CWx3File& file, const TlqImageSlot& object, const Record& record)
{
    if (object.image && object.imageIndex >= 0 && object.imageIndex < CCnvTlqFmt::kTableSize)
        g_ImageOffsets[static_cast<size_t>(object.imageIndex)] =
            static_cast<uint32_t>(file.GetPosition() + kImageOffsetField);
    file.Write(record.data(), static_cast<UINT>(record.size()));
}

CCnvTlqSplFmt::CCnvTlqSplFmt(CTlqFile& tlq, CWx3File& file, int32_t n)
{
    // This cache is local to the record, so each record built this way loads the header row again.
    CTlqDatabaseColumns database;
    const TlqObjectRef object = Select(tlq, n);
    // The object's number within its kind serves as the image index k.
    WriteRecord(file, {object.kind == TlqObjectKind::image, object.number}, BuildRecord(tlq, n, database));
}

CCnvTlqSplFmt::CCnvTlqSplFmt(CTlqFile& tlq, CWx3File& file, int32_t n, CTlqDatabaseColumns& database)
{
    const TlqObjectRef object = Select(tlq, n);
    WriteRecord(file, {object.kind == TlqObjectKind::image, object.number}, BuildRecord(tlq, n, database));
}
