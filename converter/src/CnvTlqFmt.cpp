/*
 * Writes the format section: six header words, then one record per object built by CCnvTlqSplFmt.
 * It also keeps a 1-based order rank for each of the first 255 objects in process-wide tables.
 * BuildOrder fills those tables from the number that ends each object's name, and GetOrderEntry
 * serves them afterwards. The constructor clears the image offsets and rebuilds the ranks before
 * it writes any record.
 */
#include "CnvTlqFmt.h"

#include <array>
#include <optional>

#include "CnvTlqGF.h"
#include "CnvTlqKeys.h"
#include "CnvTlqSplFmt.h"
#include "Globals.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
// Shared by all instances and rebuilt by each BuildOrder call.
std::array<uint16_t, CCnvTlqFmt::kTableSize> g_SortKeys{};
std::array<uint8_t, CCnvTlqFmt::kTableSize> g_Order{};

constexpr size_t kNameLimit = 19;  // a name is judged by its first 19 characters

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
}  // namespace

// Counts come from TlqObjectCounts; the reader argument is not consulted.
uint16_t CountObjects(CTlqFile&)
{
    return TlqObjectCounts::Read().Count16();
}

uint16_t CCnvTlqFmt::CountRecords(CTlqFile& tlq)
{
    return CountObjects(tlq);
}

void CCnvTlqFmt::ClearOrder()
{
    g_SortKeys.fill(0);
    g_Order.fill(0);
}

uint16_t CCnvTlqFmt::KeyOfName(const std::wstring& fullName)
{
    const std::wstring name = fullName.substr(0, kNameLimit);
    if (name.empty() || !IsDigit(name.back()))
        return kNoKey;
    uint16_t key = 0;
    uint16_t weight = 1;
    // For example, "Text0012" gives 12, "Item123456" gives 3456 (the last four digits), and "Name"
    // gives 0xFFFF through the test above.
    for (size_t k = 0; k < 4 && k < name.size(); ++k) {
        const wchar_t c = name[name.size() - 1 - k];
        if (!IsDigit(c))
            break;
        key = static_cast<uint16_t>(key + (c - L'0') * weight);
        weight = static_cast<uint16_t>(weight * 10);
    }
    return key;
}

uint16_t CCnvTlqFmt::GetObjectKey(CTlqFile& tlq, int32_t n)
{
    const TlqObjectRef object = SelectObject(tlq, TlqObjectCounts::Read(), n);
    switch (object.kind) {
    case TlqObjectKind::text: return KeyOfName(ReadTextObjectName(tlq));
    case TlqObjectKind::barcode: return KeyOfName(ReadBarcodeObjectName(tlq));
    case TlqObjectKind::twoDBarcode: return KeyOfName(Read2DBarcodeObjectName(tlq));
    default: return kNoKey;  // images have no name
    }
}

void CCnvTlqFmt::BuildOrder(CTlqFile& tlq)
{
    ClearOrder();
    const int32_t count = std::min<int32_t>(CountObjects(tlq), kTableSize);
    for (int32_t n = 0; n < count; ++n)
        g_SortKeys[static_cast<size_t>(n)] = GetObjectKey(tlq, n);
    // A rank is 1 plus the number of objects with a smaller key, or an equal key at a lower index,
    // so the ranks run 1..count without repeats. For example, keys 5, 0xFFFF, 5 give ranks 1, 3,
    // 2.
    for (int32_t i = 0; i < count; ++i) {
        int32_t rank = 1;
        for (int32_t j = 0; j < count; ++j) {
            if (j == i)
                continue;
            const uint16_t a = g_SortKeys[static_cast<size_t>(j)];
            const uint16_t b = g_SortKeys[static_cast<size_t>(i)];
            if (a < b || (a == b && j < i))
                ++rank;
        }
        g_Order[static_cast<size_t>(i)] = static_cast<uint8_t>(rank);
    }
}

uint8_t CCnvTlqFmt::GetOrderEntry(int32_t n)
{
    return n >= 0 && n < kTableSize ? g_Order[static_cast<size_t>(n)] : 0;
}

CCnvTlqFmt::CCnvTlqFmt(CTlqFile& tlq, CWx3File& file)
{
    const uint16_t leadingSpace = CCnvTlqGF::ComputeLeadingSpace(tlq);
    const uint16_t labelLength = CCnvTlqGF::ComputeLabelLength(tlq, leadingSpace);
    const int32_t paperId = ReadPaperId();
    const TlqObjectCounts counts = TlqObjectCounts::Read();
    int32_t records = counts.Count16();
    // Never more records than the file reports.
    if (file.GetRecordCount() < records)
        records = file.GetRecordCount();

    // Six words, the 12-byte header.
    file.WriteWord(static_cast<uint16_t>(paperId));
    file.WriteWord(labelLength);
    file.WriteWord(0);
    file.WriteWord(static_cast<uint16_t>(records));
    file.WriteWord(0);
    file.WriteWord(static_cast<uint16_t>(ReadBottomToTop()));

    CCnvTlqSplFmt::ClearImageOffsets();
    BuildOrder(tlq);

    // The images that the count admits first, then every other object. Objects without a section
    // and without a rank or image field of their own all have the same record, built once per kind.
    CTlqDatabaseColumns database;
    std::optional<CCnvTlqSplFmt::Record> missing[4];
    auto write = [&](int32_t n) {
        const TlqObjectRef object = SelectObject(tlq, counts, n);
        const TlqImageSlot which{object.kind == TlqObjectKind::image, object.number};
        // A record of its own goes to objects with a rank, to images numbered below 255 and to
        // objects that exist; the rest reuse one record per kind, built on first need.
        if (n < kTableSize || (which.image && object.number < kTableSize) || !IsMissingObject(object)) {
            CCnvTlqSplFmt::WriteRecord(file, which, CCnvTlqSplFmt::BuildRecord(tlq, n, database));
            return;
        }
        std::optional<CCnvTlqSplFmt::Record>& record = missing[static_cast<int>(object.kind)];
        if (!record)
            record = CCnvTlqSplFmt::BuildRecord(tlq, n, database);
        CCnvTlqSplFmt::WriteRecord(file, which, *record);
    };
    const int32_t nonImages = counts.NonImages();
    for (int32_t n = nonImages; n < records; ++n)
        write(n);
    for (int32_t n = 0; n < nonImages; ++n)
        write(n);

    // The section is still written in full before the error is set.
    if (records >= 256)
        LastErrorCode = 8;
}
