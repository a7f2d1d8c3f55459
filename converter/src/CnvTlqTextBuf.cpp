/*
 * Builds the text buffer section by appending every image, text, barcode and two-dimensional
 * barcode entry, in that order, at the file's end. One TextBufFill tracks the section's bytes
 * throughout. The text writer brings it up to date itself, while after each barcode hook it is
 * taken again from the file length. Each kind's loop keeps running past its limit, skipping
 * objects without writing them. A separator follows an entry unless it is the last entry of all
 * kinds or the limit has been reached.
 */
#include "CnvTlqTextBuf.h"

#include <optional>
#include <utility>

#include "CnvChar.h"
#include "CnvTlqBF.h"
#include "CnvTlqFmt.h"
#include "CnvTlqGF.h"
#include "CnvTlqHooks.h"
#include "CnvTlqKeys.h"
#include "CnvTlqLF.h"
#include "CnvTlqText.h"
#include "TlqFile.h"
#include "Wx3File.h"

namespace {
void Put(CWx3File& file, TextBufFill& fill, uint16_t word)
{
    file.Write16(&word);
    // The fill counts bytes, so each 16-bit word adds 2.
    fill.used += 2;
}
}  // namespace

CCnvTlqTextBuf::CCnvTlqTextBuf(CTlqFile& tlq, CWx3File& file)
{
    const TlqObjectCounts counts = TlqObjectCounts::Read();
    file.SetRecordCount(CCnvTlqFmt::CountRecords(tlq));
    // Taken before SeekToEnd; resync measures every later length from this point.
    const int64_t sectionStart = static_cast<int64_t>(file.GetLength());
    file.SeekToEnd();
    TextBufFill fill;
    // After a record writer of another Part the file itself says how far the section got.
    auto resync = [&] { fill.used = static_cast<int64_t>(file.GetLength()) - sectionStart; };
    const uint16_t separator = CCnvChar::GetSeparatorCode();

    int32_t images = 0;
    int32_t texts = 0;
    int32_t barcodes = 0;
    int32_t twoDBarcodes = 0;

    CCnvTlqGF::Prepare(tlq, file);
    for (int32_t n = 0; n < counts.images; ++n) {
        // Skipped images are not counted in images, which is what lowers the record count at the
        // end.
        if (fill.used >= kObjectLimit)
            continue;
        CCnvTlqBF::WriteImageBlock(file);
        CCnvTlqLF::WriteImageLine(file);
        fill.used += CCnvTlqBF::kRecordBytes + CCnvTlqLF::kRecordBytes;
        Put(file, fill, kImagePlaceholder);
        // An image is the last entry only when no texts or barcodes follow: with 2 images and
        // nothing else, n = 1 gets no separator.
        const bool last = n == counts.images - 1 && counts.texts == 0 && counts.barcodes == 0 && counts.twoDBarcodes == 0;
        if (!last && fill.used < kObjectLimit)
            Put(file, fill, separator);
        ++images;
    }

    CCnvTlqText writer;
    // A text without a section has the same block and line records as any other, and no text.
    std::optional<std::pair<CCnvTlqBF::Words, CCnvTlqLF::Words>> missingText;
    for (int32_t n = 0; n < counts.texts; ++n) {
        const bool missing = IsMissingObject({TlqObjectKind::text, n});
        // Texts past kTextLimit that are present are still read through by all three readers,
        // without writing; missing ones are not read.
        if (fill.used >= kTextLimit) {
            if (!missing) {
                CCnvTlqBF::SkipText(tlq, n);
                CCnvTlqLF::SkipText(tlq, n);
                writer.SkipText(tlq, file, n);
            }
            continue;
        }
        if (missing) {
            // The block and line words are read from the first missing text only and reused for
            // every later missing text.
            if (!missingText)
                missingText.emplace(CCnvTlqBF::TextBlockWords(tlq, n), CCnvTlqLF::TextLineWords(tlq, n));
            CCnvTlqBF::WriteWords(file, missingText->first);
            CCnvTlqLF::WriteWords(file, missingText->second);
            fill.used += CCnvTlqBF::kRecordBytes + CCnvTlqLF::kRecordBytes;
        } else {
            CCnvTlqBF::WriteTextBlock(tlq, file, n);
            CCnvTlqLF::WriteTextLine(tlq, file, n);
            fill.used += CCnvTlqBF::kRecordBytes + CCnvTlqLF::kRecordBytes;
            // WriteText advances fill itself, so no bytes are added here.
            writer.WriteText(tlq, file, n, fill);
        }
        const bool last = n == counts.texts - 1 && counts.barcodes == 0 && counts.twoDBarcodes == 0;
        if (!last && fill.used < kTextLimit)
            Put(file, fill, separator);
        ++texts;
    }

    CTlqObjectHooks& hooks = TlqObjectHooks();
    for (int32_t n = 0; n < counts.barcodes; ++n) {
        if (fill.used >= kObjectLimit) {
            // Only barcodes that are present go through SkipBarcode; the loop still visits every
            // index.
            if (!IsMissingObject({TlqObjectKind::barcode, n}))
                hooks.SkipBarcode(tlq, n);
            continue;
        }
        CCnvTlqBF::WriteBarcodeBlock(tlq, file, n, 1);
        CCnvTlqLF::WriteBarcodeLine(file);
        hooks.WriteBarcode(tlq, file, n);
        // The hooks write without reporting a size, so the position is moved to the end and the
        // fill recomputed from the file length.
        file.SeekToEnd();
        resync();
        const bool last = n == counts.barcodes - 1 && counts.twoDBarcodes == 0;
        if (!last && fill.used < kObjectLimit)
            Put(file, fill, separator);
        ++barcodes;
    }

    for (int32_t n = 0; n < counts.twoDBarcodes; ++n) {
        if (fill.used >= kObjectLimit)
            continue;
        CCnvTlqBF::WriteBarcodeBlock(tlq, file, n, 2);
        CCnvTlqLF::WriteBarcodeLine(file);
        hooks.Write2DBarcode(tlq, file, n);
        file.SeekToEnd();
        resync();
        const bool last = n == counts.twoDBarcodes - 1;
        if (!last && fill.used < kObjectLimit)
            Put(file, fill, separator);
        ++twoDBarcodes;
    }

    // Any object left out resets the record count to texts + barcodes + twoDBarcodes, leaving
    // images out of it.
    if (images + texts + barcodes + twoDBarcodes != counts.All())
        file.SetRecordCount(texts + barcodes + twoDBarcodes);
}
