// Label templates through the exported functions: a complete transfer file byte by byte, the
// results of templates with barcodes and images, packages, both resolutions, and bad input.
#include <gtest/gtest.h>


#include "ConverterFixture.h"

namespace {
using Words = std::vector<uint16_t>;

// Each char is cast through uint8_t, so a byte above 0x7F becomes a word from 0x80 to 0xFF rather
// than a sign-extended one; shorter text is padded with 0x20 up to width, and longer text is never
// cut, so Ascii("Name1", 20) gives 5 character words and 15 spaces.
Words Ascii(const std::string& text, size_t width = 0)
{
    Words words;
    for (char c : text)
        words.push_back(static_cast<uint8_t>(c));
    if (words.size() < width)
        words.resize(width, 0x20);
    return words;
}

Words Join(std::initializer_list<Words> parts)
{
    Words all;
    for (const Words& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Reports both sizes and the index of the first differing byte in place of dumping the vectors;
// when one vector is a prefix of the other, that index is the shorter size.
testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at;
}

struct Paper {
    uint16_t key, width, headOffset, marginA, marginB;
};

// Builds a 127-byte paper row: filler 0x5A, first byte 0xEE, and the five fields as little-endian
// words at byte offsets 6, 8, 21, 115 and 122. Offset 21 is odd, so that word is not aligned.
Bytes PaperRecord(const Paper& p)
{
    Bytes record(127, 0x5A);
    record[0] = 0xEE;
    auto put = [&](size_t at, uint16_t v) {
        record[at] = static_cast<uint8_t>(v);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(6, p.headOffset);
    put(8, p.width);
    put(21, p.key);
    put(115, p.marginA);
    put(122, p.marginB);
    return record;
}

// Key 7 matches PaperID=7 in the labels below; margin A 36 and margin B 48 give the expected label
// length 600 - 36 - 48 = 516 and the left edge 100 - 36 = 64.
constexpr Paper kPaper{7, 560, 40, 36, 48};

class TemplateExport : public ConverterTest {
protected:
    // The code picks the build and the driver table's file name; the default 5787 matches
    // PrinterID in kLabel and kPlain.
    explicit TemplateExport(const std::wstring& code = L"5787") : ConverterTest(code), codeText(code) {}

    void SetUp() override
    {
        // The build's paper table file in the printer driver folder, read by InitializeW.
        driverTable = PrinterDriverDirectory() + L"\\3\\ZVt" + codeText + L"a.bin";
        CreateDirectoryW(PrinterDriverDirectory().c_str(), nullptr);
        CreateDirectoryW((PrinterDriverDirectory() + L"\\3").c_str(), nullptr);
        // The table file is four 'E' bytes, five fixed bytes, then the one paper row for kPaper.
        WriteBytes(driverTable, Concat({AsBytes("EEEE"), {0x1B, 0x69, 0x55, 0x77, 1}, PaperRecord(kPaper)}));
        // InitializeW must return 1, having read the table, before any conversion runs.
        ASSERT_EQ(library.InitializeW(nullptr), 1);
        library.QueryInfo(6, '0', 0);
    }
    // The table file is removed so the next test writes its own for its build's code.
    void TearDown() override { DeleteFileW(driverTable.c_str()); }

    int32_t Convert(const std::string& text)
    {
        input = folder / L"label.tlq";
        output = folder / L"label.wx3";
        WriteText(input, text);
        DeleteFileW(output.c_str());
        return library.CnvTlqToWx3W(input.c_str(), output.c_str());
    }

    std::wstring codeText;
    std::wstring driverTable;
    std::wstring input;
    std::wstring output;
};

// The same fixture for code 1387, so its table file is ZVt1387a.bin.
class TemplateExport203 : public TemplateExport {
protected:
    TemplateExport203() : TemplateExport(L"1387") {}
};

// The trailer records the database as "items", the file name cut at its first dot. FieldName Price
// is column 1 of the CSV written in the first test.
const std::string kLabel =
    "[Template]\r\nPrinterID=5787\r\nUnit=300\r\nPaperID=7\r\nSize=1200,600\r\nTextNum=1\r\nTitle=AB\r\n"
    "DatabaseFile=items.v1.csv\r\n"
    "[Text1]\r\nRect=100,700,500,800\r\nFont=Kestrila,0,0,0,0,0,30,0\r\nText=Hi\r\nObjectName=Name1\r\n"
    "FieldName=Price\r\nAlignment=2\r\nVerticalAlignment=1\r\n";

// The same label without a database.
const std::string kPlain =
    "[Template]\r\nPrinterID=5787\r\nUnit=300\r\nPaperID=7\r\nSize=1200,600\r\nTextNum=1\r\nTitle=AB\r\n"
    "[Text1]\r\nRect=100,700,500,800\r\nFont=Kestrila,0,0,0,0,0,30,0\r\nText=Hi\r\nObjectName=Name1\r\n";

std::string WithPrinter(const std::string& code, const std::string& keys)
{
    return "[Template]\r\nPrinterID=" + code + "\r\n" + keys;
}
}  // namespace

TEST_F(TemplateExport, CompleteTransferFileByteByByte)
{
    // Without this CSV the database lookup fails with code 1, as the missing-database test shows.
    // Price is its second column, so the record's column word is 1.
    WriteText(folder / L"items.v1.csv", "Name,Price\r\nApple,1\r\n");
    ASSERT_EQ(Convert(kLabel), 1);
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    const Bytes file = ReadBytes(output);

    // The header keeps the template's raw last-write time; the body's last 8 bytes hold the same
    // time converted to local time.
    FILETIME written = LastWriteTime(input);
    FILETIME local{};
    FileTimeToLocalFileTime(&written, &local);

    // 15 words, 30 bytes: the first size in the body.
    const Words textBuffer = {0xF721, 0, 0, 0, 0xF722, 0xF710, 30, 3, 0x0011, 1, 30, 0, 0xF711, 0x1448, 0x1469};
    // The format section is 6 header words plus one 36-word record, 42 words in all, which is the
    // 84 bytes of the second size. The record position is 64 (left less margin A), 100 (800 -
    // 700), 400 (gap to the area's bottom 1200) and 400 (width).
    const Words format = Join({{7, 600 - 36 - 48, 0, 1, 0, 0},
                               {100 - 36, 100, 1200 - 800, 400},
                               Ascii("Name1", 20),
                               {1, 0x0500, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}});
    // The 20-byte body head holds the text, format, image and data text sizes (4 bytes, the words
    // 'A' and 'B' of Title=AB), then the ANSI code page and a zero word. The paper row goes in
    // without its first byte.
    const Bytes body = Concat({LeBytes(30, 4), LeBytes(84, 4), LeBytes(0, 4), LeBytes(4, 4), LeBytes(GetACP(), 2), LeBytes(0, 2),
                               BytesOfWords(textBuffer), BytesOfWords(format), BytesOfWords({0x41, 0x42}),
                               Slice(PaperRecord(kPaper), 1, 126), LeBytes(local.dwLowDateTime, 4),
                               LeBytes(local.dwHighDateTime, 4)});
    const Bytes source = ReadBytes(input);
    // Length-prefixed word strings for the template's base name and the database name, then the
    // template's byte count, 12 zero bytes and the template bytes themselves.
    Bytes trailer = Concat({LeBytes(5, 2), BytesOfWords(Ascii("label")), LeBytes(5, 2), BytesOfWords(Ascii("items")),
                            LeBytes(source.size(), 4), Bytes(12, 0), source});
    // One zero byte is added when header, body and trailer together come to an odd length, so the
    // file always ends on a word boundary.
    if ((128 + body.size() + trailer.size()) % 2)
        trailer.push_back(0);
    const Bytes wholeBody = Concat({body, trailer});

    // The checksum is the sum of every byte after the header, wrapping at 65536.
    uint16_t sum = 0;
    for (uint8_t byte : wholeBody)
        sum = static_cast<uint16_t>(sum + byte);
    Bytes header(128, 0);
    header[0] = 0x90;
    header[1] = 0x80;
    header[2] = 0x87;
    header[3] = 0x57;
    header[4] = 0x30;
    header[7] = 0x01;  // kind 0x100
    const Bytes sumAndLength = Concat({LeBytes(sum, 2), LeBytes(wholeBody.size(), 4), LeBytes(written.dwLowDateTime, 4),
                                       LeBytes(written.dwHighDateTime, 4)});
    // Bytes 14 to 27 of the header: checksum (2), body length (4) and raw write time (8).
    std::copy(sumAndLength.begin(), sumAndLength.end(), header.begin() + 14);
    // The two names go in as single bytes at offsets 32 and 48; the rest of the header stays zero.
    for (size_t i = 0; i < 5; ++i) {
        header[32 + i] = static_cast<uint8_t>("label"[i]);
        header[48 + i] = static_cast<uint8_t>("items"[i]);
    }
    EXPECT_TRUE(SameBytes(file, Concat({header, wholeBody})));
}

TEST_F(TemplateExport, AnsiNameAndOrdinalGiveTheSameFile)
{
    ASSERT_EQ(Convert(kPlain), 1);
    const Bytes wide = ReadBytes(output);
    const std::string narrowOutput = Narrow(folder / L"ansi.wx3");
    EXPECT_EQ(library.CnvTlqToWx3(Narrow(input).c_str(), narrowOutput.c_str()), 1);
    EXPECT_EQ(ReadBytes(folder / L"ansi.wx3"), wide);
    // Fetching by ordinal 14 with the wide function's type has to give the same file as calling by
    // name.
    auto byOrdinal = library.Get<decltype(::CnvTlqToWx3W)>(14);
    ASSERT_NE(byOrdinal, nullptr);
    EXPECT_EQ(byOrdinal(input.c_str(), (folder / L"ordinal.wx3").c_str()), 1);
    EXPECT_EQ(ReadBytes(folder / L"ordinal.wx3"), wide);
}

TEST_F(TemplateExport, MissingDatabaseGivesCode1AfterItsMessages)
{
    // No CSV exists in this test, so the database lookup fails.
    EXPECT_EQ(Convert(kLabel), 0);
    EXPECT_EQ(library.TcGetLastError(), 1);
    // One look for the whole conversion: the file reader's box and the database reader's box.
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    // Despite result 0, the file holds more than its header.
    EXPECT_GT(FileSize(output), 128u);
}

TEST_F(TemplateExport, ObjectsThatFailStillCompleteTheFile)
{
    struct Case {
        const char* keys;
        int32_t code;
    } cases[] = {
        {"BarcodeNum=1\r\n[Barcode1]\r\nProtocol=10\r\nData=123\r\n", 14},
        {"2DBarcodeNum=1\r\n[2DBarcode1]\r\nProtocol=99\r\nData=abc\r\n", 14},
        {"TextNum=1\r\nImageNum=1\r\n[Image1]\r\nImageFile=logo.bmp\r\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(Convert(WithPrinter("5787", std::string("Unit=300\r\nPaperID=7\r\n") + c.keys)), 0);
        EXPECT_EQ(library.TcGetLastError(), c.code);
        // The transfer file is complete all the same: header, body and trailer.
        ExpectCompleteTemplateFile(output, input);
    }
}

TEST_F(TemplateExport, PackageOfATemplate)
{
    const std::wstring package = folder / L"label.gzn";
    // label.tlq does not exist yet in this test, so the first call returns 0; after kPlain is
    // written the same call returns 1.
    EXPECT_EQ(library.CnvTlqToGznW((folder / L"label.tlq").c_str(), package.c_str()), 0);
    WriteText(folder / L"label.tlq", kPlain);
    EXPECT_EQ(library.CnvTlqToGznW((folder / L"label.tlq").c_str(), package.c_str()), 1);
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_GT(FileSize(package), 0u);
    // Packaging leaves no transfer file named label.WX3 beside the package.
    EXPECT_FALSE(FileExists(folder / L"label.WX3"));
}

TEST_F(TemplateExport, BadInputEndsWithItsResult)
{
    const std::string head = "[Template]\r\nPrinterID=5787\r\nPaperID=7\r\nSize=1200,600\r\n";
    // 150 texts of 1021 characters each make up the case that expects the text buffer to be
    // exactly full and still succeed.
    const std::string longText = std::string(1021, 'x');
    std::string atLimit = head + "Unit=300\r\nTextNum=150\r\n";
    for (int n = 1; n <= 150; ++n)
        atLimit += "[Text" + std::to_string(n) + "]\r\nText=" + longText + "\r\n";
    struct Case {
        const char* what;
        std::string text;
        int32_t result;
        int32_t code;
    } cases[] = {
        {"negative count", head + "Unit=300\r\nTextNum=-1\r\n", 0, 8},
        {"huge count", head + "Unit=300\r\nTextNum=99999\r\n", 0, 8},
        {"count not a number", head + "Unit=300\r\n2DBarcodeNum=many\r\n", 0, 8},
        {"255 objects", head + "Unit=300\r\nTextNum=255\r\n", 1, 0},
        {"256 objects", head + "Unit=300\r\nTextNum=256\r\n", 0, 8},
        {"huge barcode count", head + "Unit=300\r\nBarcodeNum=-1\r\n", 0, 8},
        {"unit of 0", head + "Unit=0\r\nTextNum=1\r\n[Text1]\r\nRect=1,2,3,4\r\nText=x\r\n", 1, 0},
        {"no unit, no size", "[Template]\r\nPrinterID=5787\r\nTextNum=1\r\n[Text1]\r\nText=x\r\n", 1, 0},
        {"no paper row", head + "Unit=300\r\nPaperID=99\r\nTextNum=1\r\n[Text1]\r\nRect=0,0,10,10\r\n", 1, 0},
        {"outside the print area", head + "Unit=300\r\nTextNum=1\r\n[Text1]\r\nRect=-9000,-9000,-10,-10\r\n", 1, 0},
        {"huge rectangle", head + "Unit=300\r\nTextNum=1\r\n[Text1]\r\nRect=-2147483648,0,2147483647,2147483647\r\n", 1,
         0},
        {"huge unit", head + "Unit=2147483647\r\nTextNum=1\r\n[Text1]\r\nRect=1,1,2,2\r\nFont=F,1,1,1,1,1,2147483647,7\r\n",
         1, 0},
        {"text buffer at its limit", atLimit, 1, 0},
        {"unterminated fields", head + "Unit=300\r\nTextNum=3\r\n[Text1]\r\nText={{Num,1,2\r\n[Text2]\r\nText=a{{Date,%Y\r\n"
                                       "[Text3]\r\nText={{Time,}\r\n", 1, 0},
        {"escapes at the end", head + "Unit=300\r\nTextNum=2\r\n[Text1]\r\nText=\\\r\n[Text2]\r\nText=\\n\r\n", 1, 0},
        {"runs of braces", head + "Unit=300\r\nTextNum=1\r\n[Text1]\r\nText=" + std::string(1000, '{') + "}}\r\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Convert(c.text), c.result);
        EXPECT_EQ(library.TcGetLastError(), c.code);
        // Huge numbers must not turn into huge work: a count past the limit still writes the
        // format section of every counted object (about 5 MB), and nothing more.
        EXPECT_GT(FileSize(output), 128u);
        EXPECT_LT(FileSize(output), 8u << 20);
    }
    // No case, failing or not, shows a message box.
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TemplateExport203, LimitsOfThe203DpiBuilds)
{
    // Label lengths are limited to 23976 dots, print areas to 85038 units.
    ASSERT_EQ(Convert(WithPrinter("1387", "Unit=203\r\nPaperID=7\r\nSize=1200,0\r\nTextNum=1\r\n"
                                          "[Text1]\r\nRect=0,700,90000,800\r\n")),
              1);
    const Bytes file = ReadBytes(output);
    // The format section starts after the 128-byte header, the 20-byte body head and the text
    // buffer, whose size is the first 32-bit value at offset 128. Offset +2 is the label length
    // word.
    const size_t format = 128 + 20 + Le32(file, 128);
    EXPECT_EQ(Le16(file, format + 2), 23976);
    // The record's width: the print area's right edge, 85038, less its left edge (margin A), in 16 bits.
    EXPECT_EQ(Le16(file, format + 12 + 6), (85038 - 36) & 0xFFFF);
}

TEST_F(TemplateExport, LimitsOfThe300DpiBuilds)
{
    ASSERT_EQ(Convert(WithPrinter("5787", "Unit=300\r\nPaperID=7\r\nSize=1200,0\r\nTextNum=1\r\n"
                                          "[Text1]\r\nRect=0,700,90000,800\r\n")),
              1);
    const Bytes file = ReadBytes(output);
    const size_t format = 128 + 20 + Le32(file, 128);
    // The 300 dpi builds cap the label length at 35433; the width word is (85039 - 36) & 0xFFFF,
    // 85003 - 65536 = 19467.
    EXPECT_EQ(Le16(file, format + 2), 35433);
    EXPECT_EQ(Le16(file, format + 12 + 6), (85039 - 36) & 0xFFFF);
}
