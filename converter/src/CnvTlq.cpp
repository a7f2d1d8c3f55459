/*
 * Writes the template body after first setting the print area from the paper, the model's
 * resolution group and the template's objects. The header holds four size words written as zero,
 * then the code page; the text buffer, format, data text and image sections are appended, followed
 * by the paper row and the template time, and the sizes are written over the zeros last.
 */
#include "CnvTlq.h"

#include <windows.h>

#include <algorithm>

#include "CnvTlqDTxt.h"
#include "CnvTlqFmt.h"
#include "CnvTlqHooks.h"
#include "CnvTlqKeys.h"
#include "CnvTlqTextBuf.h"
#include "ModelConfig.h"
#include "PaperTable.h"
#include "PrintArea.h"
#include "TlqFile.h"
#include "Wx3File.h"

void CCnvTlq::ComputePrintArea(CTlqFile& tlq, const CPaperTbl& paper)
{
    const ResolutionGroup& group = g_Model.group;
    const int64_t r = group.resolution;
    int32_t size[2];
    CTlqFile::ReadSize(size);
    const int64_t across = size[1];  // S1: across the head
    const int64_t along = size[0];   // S2: along the label
    const int64_t unit = ReadTemplateUnit();

    // Paper width into template units, rounded up: width 400 at unit 10 and resolution 300 gives
    // (4000 + 299) / 300 = 14.
    const int64_t width = Narrow32((int64_t{paper.GetWidth()} * unit + r - 1) / r);

    const TlqObjectCounts counts = TlqObjectCounts::Read();
    int64_t left = 2048;
    int64_t right = 0;
    bool anyImage = false;
    int64_t imageLeft = 0;
    int64_t imageRight = 0;
    CTlqRectReader rects;
    for (int32_t n = 0; n < counts.All(); ++n) {
        const QuadValue rect = rects.Read(tlq, counts, n);
        left = std::min<int64_t>(left, rect.left);
        right = std::max<int64_t>(right, rect.right);
        // Objects from NonImages() on are images; their extent is kept apart so that images stay
        // whole after the margins clip the others.
        if (n >= counts.NonImages()) {
            imageLeft = anyImage ? std::min<int64_t>(imageLeft, rect.left) : rect.left;
            imageRight = std::max<int64_t>(imageRight, rect.right);
            anyImage = true;
        }
    }

    const int64_t marginA = Narrow32(int64_t{paper.GetMarginA()} * unit / r);
    const int64_t marginB = Narrow32(int64_t{paper.GetMarginB()} * unit / r);
    const int64_t head = Narrow32(unit * group.headWidth / r);
    const int64_t offset = Narrow32(int64_t{paper.GetHeadOffset()} * unit / r);

    left = std::max(left, marginA);
    // An along size of zero leaves the right edge unclipped.
    if (along != 0)
        right = std::min(right, along - marginB);
    if (counts.images != 0) {
        left = std::min(left, imageLeft);
        right = std::max(right, imageRight);
    }

    QuadValue area{};
    area.left = left > 0 ? Narrow32(left) : 0;
    // Past the group's limit, the right edge takes the group's clamp value.
    area.right = right > group.printAreaLengthLimit ? group.printAreaLengthClamp : Narrow32(right);
    if (ReadBottomToTop() == 0) {
        // The head is centred on the across size and shifted by the offset: head 100, across 60
        // and offset 5 give bottom 161 / 2 - 5 = 75.
        area.bottom = Narrow32((head + 1 + across) / 2 - offset);
        area.top = Narrow32(int64_t{area.bottom} - width);
    } else {
        const int64_t top = offset - (head - across + 1) / 2;
        area.top = top > 0 ? Narrow32(top) : 0;
        area.bottom = Narrow32(int64_t{area.top} + width);
    }
    PrintArea = area;
}

CCnvTlq::CCnvTlq(CTlqFile& tlq, CWx3File& file)
{
    const CPaperTbl paper(ReadPaperId());
    ComputePrintArea(tlq, paper);

    file.WriteHeader();
    const uint64_t sizesAt = file.GetPosition();
    const uint32_t zero = 0;
    for (int i = 0; i < 4; ++i)
        file.Write32(&zero);
    const uint16_t codePage = static_cast<uint16_t>(GetACP());
    const uint16_t reserved = 0;
    file.Write16(&codePage);
    file.Write16(&reserved);

    // Each section is appended at the end; its size is the growth of the file.
    auto sectionSize = [&file](auto&& write) {
        file.SeekToEnd();
        const uint64_t before = file.GetLength();
        write();
        return static_cast<uint32_t>(file.GetLength() - before);
    };
    const uint32_t textBuffer = sectionSize([&] { CCnvTlqTextBuf(tlq, file); });
    const uint32_t format = sectionSize([&] { CCnvTlqFmt(tlq, file); });
    const uint32_t dataText = sectionSize([&] { CCnvTlqDTxt(tlq, file); });
    const uint32_t image = sectionSize([&] { TlqObjectHooks().WriteImageSection(tlq, file); });

    file.SeekToEnd();
    uint8_t row[kPaperRowBytes];
    paper.CopyRow(row);
    file.Write(row, kPaperRowBytes);
    const FILETIME time = tlq.GetTemplateTime();
    file.Write32(&time.dwLowDateTime);
    file.Write32(&time.dwHighDateTime);

    file.SeekTo(sizesAt);
    // The sizes go in the order text buffer, format, image, data text, which is not the order the
    // sections were written in.
    for (uint32_t size : {textBuffer, format, image, dataText})
        file.Write32(&size);
}
