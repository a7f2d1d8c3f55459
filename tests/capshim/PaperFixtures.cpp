/*
 * Supplies the hand-worked fixtures that the list, load and end-to-end tests share. StandardPapers
 * gives ten input records in file order, StandardEntries the eight records the shim must report
 * for them, and StandardClips the clip records at the same indexes as those entries. The entries
 * follow the model from TestModel: a paper with no length (continuous, or turned) takes its
 * default of 1181 dots and 1000 tenths. Printable tenths come from dots as dots × 254 / 300 with
 * the fraction dropped. The hidden paper (500) and the left-out paper (501) appear in neither
 * expected list.
 */
#include "PaperFixtures.h"

// Split papers differ in what the entries expect. Papers 259 (split 2, virtualX 7) and 602 (split
// 5, virtualX −2) report their virtual offset as the group. Papers 400 and 700 also carry split
// and virtualX values, but they report their own ids. Paper 600's negative clipLeft and paper
// 601's pinRight of 300 also come back unchanged in StandardClips and StandardEntries.
std::vector<PaperRecord> StandardPapers()
{
    return {
        PaperOf({.mm = L"62mm x 100mm", .inch = L"2.4\" x 3.9\"", .type = 75, .id = 259,
                 .width = 620, .printWidth = 580, .widthRes = 732, .printWidthRes = 685,
                 .length = 1000, .printLength = 960, .lengthRes = 1181, .printLengthRes = 1134,
                 .offsetX = 23, .offsetY = 20, .pinRight = 12, .split = 2, .virtualX = 7,
                 .clipLeft = 5, .clipTop = 6, .clipRight = 7, .clipBottom = 8, .ability = 0x9}),
        // Continuous: every length from the model's defaults.
        PaperOf({.mm = L"62mm continuous", .inch = L"2.4\" continuous", .type = 139, .id = 300,
                 .width = 620, .printWidth = 580, .widthRes = 732, .printWidthRes = 685,
                 .offsetX = 23, .offsetY = 12, .ability = 0x801}),
        // Turned, and continuous too.
        PaperOf({.mm = L"29mm turned", .inch = L"1.1\" turned", .type = 8, .id = 400,
                 .width = 339, .printWidth = 310, .widthRes = 400, .printWidthRes = 366,
                 .offsetX = 17, .offsetY = 30, .split = 1, .virtualX = 44, .ability = 0xB}),
        PaperOf({.mm = L"hidden", .inch = L"hidden", .type = 138, .id = 500,
                 .width = 620, .printWidth = 580, .widthRes = 732, .printWidthRes = 685,
                 .length = 1000, .printLength = 960, .lengthRes = 1181, .printLengthRes = 1134,
                 .offsetX = 3, .offsetY = 3, .ability = 0x10001}),
        PaperOf({.mm = L"left out", .inch = L"left out", .type = 11, .id = 501,
                 .width = 620, .printWidth = 580, .widthRes = 732, .printWidthRes = 685,
                 .length = 1000, .printLength = 960, .lengthRes = 1181, .printLengthRes = 1134,
                 .offsetX = 3, .offsetY = 3, .ability = 0x20001}),
        PaperOf({.mm = L"18mm x 30mm", .inch = L"0.7\" x 1.2\"", .type = 18, .id = 600,
                 .width = 180, .printWidth = 160, .widthRes = 213, .printWidthRes = 189,
                 .length = 300, .printLength = 280, .lengthRes = 354, .printLengthRes = 330,
                 .offsetX = 12, .offsetY = 5, .clipLeft = -3, .clipBottom = 4}),
        PaperOf({.mm = L"50mm x 70mm", .inch = L"2\" x 2.8\"", .type = 19, .id = 601,
                 .width = 500, .printWidth = 480, .widthRes = 591, .printWidthRes = 567,
                 .length = 700, .printLength = 680, .lengthRes = 827, .printLengthRes = 803,
                 .offsetX = 12, .offsetY = 12, .pinRight = 300}),
        PaperOf({.mm = L"103mm x 150mm", .inch = L"4\" x 6\"", .type = 17, .id = 602,
                 .width = 1030, .printWidth = 1000, .widthRes = 1216, .printWidthRes = 1181,
                 .length = 1500, .printLength = 1460, .lengthRes = 1772, .printLengthRes = 1724,
                 .offsetX = 18, .offsetY = 24, .split = 5, .virtualX = -2, .ability = 0x1}),
        // Printable length in 0.1 mm from its dots.
        PaperOf({.mm = L"38mm x 50mm", .inch = L"1.5\" x 2\"", .type = 138, .id = 700,
                 .width = 380, .printWidth = 350, .widthRes = 449, .printWidthRes = 413,
                 .length = 500, .lengthRes = 591, .printLengthRes = 543,
                 .offsetX = 18, .offsetY = 24, .split = 3, .virtualX = 9,
                 .clipLeft = 1, .clipTop = 2, .clipRight = 3, .clipBottom = 4}),
        PaperOf({.mm = L"23mm x 64mm", .inch = L"0.9\" x 2.5\"", .type = 11, .id = 701,
                 .width = 230, .printWidth = 200, .widthRes = 272, .printWidthRes = 236,
                 .length = 640, .printLength = 600, .lengthRes = 756, .printLengthRes = 709,
                 .offsetX = 18, .offsetY = 23, .ability = 0x800}),
    };
}

// Worked traces. Paper 259 reports group 7 with count 3, which is split 2 + 1. Paper 602 reports
// group −2 with count 6. Papers 400 and 700 report group = id and count 1. For the turned paper
// 400, the printable length is 1121 dots, and 1121 × 254 / 300 = 949.07 gives 949. Where a
// printable length in tenths is given (259: 960, 701: 600), it is copied, not derived. Paper 700
// has none, so its value comes from 543 dots.
std::vector<CapsEntry> StandardEntries()
{
    // id, second: dots, 0.1 mm, offset, printable dots; names; first: dots, 0.1 mm, offset,
    // printable dots, printable 0.1 mm; printable second 0.1 mm; flags; split group and count.
    return {
        // 1181 - 2 x 12 = 1157 dots; 1157 x 254 / 300 = 979.6 tenths.
        {300, 1181, 1000, 12, 1157, "62mm continuous", "2.4\" continuous", 732, 620, 23, 685, 580, 979,
         0x40050, 300, 1},
        // 543 x 254 / 300 = 459.7 tenths.
        {700, 591, 500, 24, 543, "38mm x 50mm", "1.5\" x 2\"", 449, 380, 18, 413, 350, 459, 0x40, 700, 1},
        // Turned: the length (1181 dots by default, printable 1181 - 60) comes first.
        {400, 400, 339, 17, 366, "29mm turned", "1.1\" turned", 1181, 1000, 30, 1121, 949, 310, 0x10, 400, 1},
        {701, 756, 640, 23, 709, "23mm x 64mm", "0.9\" x 2.5\"", 272, 230, 18, 236, 200, 600, 0x40010, 701, 1},
        {259, 1181, 1000, 20, 1134, "62mm x 100mm", "2.4\" x 3.9\"", 732, 620, 23, 685, 580, 960, 0x10, 7, 3},
        {600, 354, 300, 5, 330, "18mm x 30mm", "0.7\" x 1.2\"", 213, 180, 12, 189, 160, 280, 0x180000, 600, 1},
        {601, 827, 700, 12, 803, "50mm x 70mm", "2\" x 2.8\"", 591, 500, 12, 567, 480, 680, 0x20010, 601, 1},
        {602, 1772, 1500, 24, 1724, "103mm x 150mm", "4\" x 6\"", 1216, 1030, 18, 1181, 1000, 1460, 0x10000, -2, 6},
    };
}

// Each row lines up with the StandardEntries row of the same index. Row 1 is 700 (clips 1,2,3,4),
// row 4 is 259 (5,6,7,8), and row 5 is 600 (−3,0,0,4). These are the rows with non-zero clips, and
// each of them carries 0x1000 in its flags. Row 2 (400) has no clips and still carries flags, so
// flags also depend on the paper's ability bits, not on the clips alone.
std::vector<ClipEntry> StandardClips()
{
    return {
        {0, 0, 0, 0, 0},          {0x1000, 1, 2, 3, 4},  {0x200, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
        {0x1600, 5, 6, 7, 8},     {0x1000, -3, 0, 0, 4}, {0, 0, 0, 0, 0},     {0, 0, 0, 0, 0},
    };
}
