// Pictures: the BMP reader, rotation, the raster copies, PackBits and the picture body.
#include <gtest/gtest.h>

#include <windows.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "CnvBmp.h"
#include "CnvPackbits.h"
#include "Dib.h"
#include "Globals.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"
#include "Wx3File.h"

namespace {
// A picture in a test: rows from the top; '#' and 'b' are dark, '.' and 'y' light.
using Art = std::vector<std::string>;

// Appends the low 16 bits of v, low byte first.
void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the two 16-bit halves low half first, which makes a little-endian 32-bit field.
void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP file, laid out field by field so that a test can make any field lie.
struct Bmp {
    int32_t width = 0;
    // In a 12-byte core header only the low 16 bits of width and height are written.
    int32_t height = 0;  // negative: the top row is stored first
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    // 12 selects the core header. Any other size writes the 40-byte layout and then pads or cuts
    // it to this size.
    uint32_t headerSize = 40;
    uint16_t planes = 1;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    std::vector<uint32_t> masks;    // after a 40-byte header, inside a larger one
    // When empty, the colours-used field is the palette's length. A value lets a test claim more
    // or fewer entries than are stored.
    std::optional<uint32_t> colorsUsed;
    // When set, this replaces the offset of the pixels. A larger value leaves a gap of 0xEE; a
    // smaller one only changes the field.
    std::optional<uint32_t> offBits;
    // Written as given; it stays 0 unless a test sets it.
    uint32_t sizeImage = 0;
    char type[2] = {'B', 'M'};
    // Stored after the headers and palette exactly as given, whether compressed or not.
    Bytes pixels;

    Bytes Build() const
    {
        Bytes info;
        // The core header has 16-bit width and height, and no compression, size, resolution or
        // colour fields.
        if (headerSize == 12) {
            Put32(info, 12);
            Put16(info, static_cast<uint32_t>(width));
            Put16(info, static_cast<uint32_t>(height));
            Put16(info, planes);
            Put16(info, bitCount);
        } else {
            Put32(info, headerSize);
            Put32(info, static_cast<uint32_t>(width));
            Put32(info, static_cast<uint32_t>(height));
            Put16(info, planes);
            Put16(info, bitCount);
            Put32(info, compression);
            Put32(info, sizeImage);
            Put32(info, 2835);
            Put32(info, 2835);
            Put32(info, colorsUsed.value_or(static_cast<uint32_t>(palette.size())));
            Put32(info, 0);
            // Headers of 52 bytes or more carry the three masks inside, at bytes 40 to 51. Missing
            // masks are written as 0.
            if (headerSize >= 52)
                for (size_t i = 0; i < 3; ++i)
                    Put32(info, i < masks.size() ? masks[i] : 0);
            // Pads a larger header with zeros, or cuts one shorter than 40 bytes, so exactly
            // headerSize bytes are written.
            info.resize(headerSize, 0);
            // With the 40-byte header, the masks follow it as 12 separate bytes, before any
            // palette.
            if (headerSize == 40)
                for (uint32_t mask : masks)
                    Put32(info, mask);
        }
        // Palette entries are stored blue, green, red. A fourth zero byte follows, except in the
        // core format.
        for (uint32_t colour : palette) {
            info.push_back(static_cast<uint8_t>(colour));
            info.push_back(static_cast<uint8_t>(colour >> 8));
            info.push_back(static_cast<uint8_t>(colour >> 16));
            if (headerSize != 12)
                info.push_back(0);
        }
        // The offset at which pixels land when there is no gap.
        const uint32_t natural = 14 + static_cast<uint32_t>(info.size());
        const uint32_t offset = offBits.value_or(natural);
        Bytes file = {static_cast<uint8_t>(type[0]), static_cast<uint8_t>(type[1])};
        // The size field counts the pixel bytes from the stated offset, so with a smaller offset
        // it no longer matches the file.
        Put32(file, offset + static_cast<uint32_t>(pixels.size()));
        Put32(file, 0);
        Put32(file, offset);
        file.insert(file.end(), info.begin(), info.end());
        // A smaller offset is written, but the pixels are not moved, so the field points inside
        // the headers.
        if (offset > natural)
            file.resize(offset, 0xEE);
        file.insert(file.end(), pixels.begin(), pixels.end());
        return file;
    }
};

// The width is the first row's length, so an Art needs at least one row.
int32_t Width(const Art& art)
{
    return static_cast<int32_t>(art[0].size());
}

int32_t Height(const Art& art)
{
    return static_cast<int32_t>(art.size());
}

// Uncompressed pixels of an Art, each row padded to 32 bits, bottom row first unless topDown.
Bytes Pixels(const Art& art, int bitCount, const std::function<uint32_t(char)>& value, bool topDown = false)
{
    // Rows are padded to 32-bit words. For example, 13 pixels at 4 bits take (52 + 31) / 32 * 4 =
    // 8 bytes.
    const size_t stride = (static_cast<size_t>(Width(art)) * bitCount + 31) / 32 * 4;
    Bytes out;
    for (int32_t i = 0; i < Height(art); ++i) {
        const std::string& row = art[topDown ? i : Height(art) - 1 - i];
        Bytes bytes(stride, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const uint32_t v = value(row[x]);
            // Depths below 8 pack pixels from the high bits. At 4 bits, pixel 0 takes the high
            // nibble (shift 4) and pixel 1 the low one (shift 0).
            if (bitCount < 8) {
                const size_t bit = x * bitCount;
                bytes[bit / 8] |= static_cast<uint8_t>(v << (8 - bitCount - bit % 8));
            } else {
                // Wider pixels are written low byte first, so a 24-bit 0x1020A0 becomes A0 20 10.
                for (int b = 0; b < bitCount / 8; ++b)
                    bytes[x * (bitCount / 8) + b] = static_cast<uint8_t>(v >> (8 * b));
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Runs only, one row at a time, bottom row first.
Bytes RleRuns(const Art& art, bool four, const std::function<uint32_t(char)>& index)
{
    Bytes out;
    for (int32_t i = Height(art) - 1; i >= 0; --i) {
        const std::string& row = art[i];
        for (size_t x = 0; x < row.size();) {
            size_t n = 1;
            // A run stops at 255 pixels, since its count is a single byte.
            while (x + n < row.size() && row[x + n] == row[x] && n < 255)
                ++n;
            const uint32_t v = index(row[x]);
            out.push_back(static_cast<uint8_t>(n));
            // At 4 bits, both nibbles carry the same index, so the run does not alternate colours.
            out.push_back(static_cast<uint8_t>(four ? (v << 4 | v) : v));
            x += n;
        }
        // 00 00 ends each row.
        out.push_back(0);
        out.push_back(0);
    }
    // 00 01 ends the picture.
    out.push_back(0);
    out.push_back(1);
    return out;
}

// The channel sums are 600, 208, 510 and 0. Under the nearer-to-black rule, entries 1 and 3 are
// dark and entries 0 and 2 light, matching 'b' and '#' against '.' and 'y'.
const std::vector<uint32_t> kColours = {0xC8C8C8, 0x1020A0, 0xFFFF00, 0x000000};

uint32_t IndexOf(char c)
{
    // Any character other than '.', 'b' and 'y' maps to 3, which is black; this covers '#' and the
    // 'x' of one-pixel pictures.
    return c == '.' ? 0 : c == 'b' ? 1 : c == 'y' ? 2 : 3;
}

uint32_t RgbOf(char c)
{
    return kColours[IndexOf(c)];
}

uint32_t Rgb555(char c)
{
    const uint32_t v = RgbOf(c);
    // Keeps the top five bits of each channel. For example, red 0xC8 = 200 gives 25.
    return ((v >> 19) & 31) << 10 | ((v >> 11) & 31) << 5 | ((v >> 3) & 31);
}

uint32_t Rgb565(char c)
{
    const uint32_t v = RgbOf(c);
    // Green keeps six bits and lands at bits 5 to 10.
    return ((v >> 19) & 31) << 11 | ((v >> 10) & 63) << 5 | ((v >> 3) & 31);
}

uint32_t Rgb101010(char c)
{
    const uint32_t v = RgbOf(c);
    // Widens 8 bits to 10 by repeating the top two bits. 0xFF gives 0x3FF, and 0xC8 gives 800 + 3
    // = 803.
    auto ten = [](uint32_t x) { return x << 2 | x >> 6; };
    return ten((v >> 16) & 255) << 20 | ten((v >> 8) & 255) << 10 | ten(v & 255);
}

// The picture as the converters see it: '#' where a pixel is black.
Art Render(const DibImage& image)
{
    Art art;
    for (int32_t r = 0; r < image.height; ++r) {
        std::string row;
        for (int32_t x = 0; x < image.width; ++x)
            row += image.IsBlack(x, image.height - 1 - r) ? '#' : '.';
        art.push_back(row);
    }
    return art;
}

Art Darks(const Art& art)
{
    Art out = art;
    for (std::string& row : out)
        for (char& c : row)
            c = (c == '#' || c == 'b') ? '#' : '.';
    return out;
}

// A one-bit bitmap made in memory, stored bottom row first, 32-bit rows.
struct OwnedImage {
    // bits owns the buffer that image points into, so the two belong together. Returning the
    // struct moves the vector, and its buffer moves with it.
    Bytes bits;
    DibImage image;
};

OwnedImage MakeImage(const Art& art, uint8_t blackBit)
{
    OwnedImage owned;
    // Rows use CDib's own stride for this width.
    const int32_t stride = CDib::BytesPerRow(Width(art));
    owned.bits.assign(static_cast<size_t>(stride) * Height(art), 0);
    for (int32_t r = 0; r < Height(art); ++r)
        for (int32_t x = 0; x < Width(art); ++x) {
            const bool black = art[r][x] == '#';
            // With blackBit 1 the bits of dark pixels are set; with 0, those of light pixels are.
            // The same art can therefore be stored either way.
            if (black == (blackBit == 1))
                owned.bits[static_cast<size_t>(Height(art) - 1 - r) * stride + x / 8] |=
                    static_cast<uint8_t>(0x80 >> (x % 8));
        }
    owned.image = {Width(art), Height(art), stride, owned.bits.data(), blackBit};
    return owned;
}

Art RandomArt(int32_t width, int32_t height, uint32_t seed)
{
    // A fixed seed gives the same art on every run, so a failure repeats.
    std::mt19937 random(seed);
    Art art(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '.'));
    for (std::string& row : art)
        for (char& c : row)
            c = (random() & 1) ? '#' : '.';
    return art;
}

bool RasterBit(const Bytes& raster, int32_t rowBytes, int32_t row, int32_t x)
{
    // Reads bit x of the given row; x = 0 is the most significant bit.
    return (raster[static_cast<size_t>(row) * rowBytes + x / 8] >> (7 - x % 8)) & 1;
}

// Unpacks rowCount packed rows of rowBytes bytes from data[offset...]; reports in *used how many
// bytes they took. A packet that crosses a row fails the test.
Bytes Unpack(const Bytes& data, size_t offset, int32_t rowBytes, int32_t rowCount, size_t* used)
{
    Bytes out;
    size_t at = offset;
    for (int32_t r = 0; r < rowCount; ++r) {
        size_t rowStart = out.size();
        while (out.size() - rowStart < static_cast<size_t>(rowBytes)) {
            // If the data runs out mid-row, the failure is reported and whatever was unpacked so
            // far is returned.
            if (at >= data.size()) {
                ADD_FAILURE() << "packed data ends in row " << r;
                return out;
            }
            const int8_t header = static_cast<int8_t>(data[at++]);
            // A header of 0 to 127 starts a literal of header + 1 bytes.
            if (header >= 0) {
                for (int i = 0; i <= header && at < data.size(); ++i)
                    out.push_back(data[at++]);
            } else {
                // A negative header repeats the next byte 1 - header times: -1 gives 2 and -128
                // gives 129.
                const int count = 1 - header;
                out.insert(out.end(), static_cast<size_t>(count), data[at++]);
            }
        }
        // Packets are never split across rows, so a packet that overshoots the row's length ends
        // up here.
        if (out.size() - rowStart != static_cast<size_t>(rowBytes)) {
            ADD_FAILURE() << "a packet crosses the end of row " << r;
            return out;
        }
    }
    *used = at - offset;
    return out;
}

class PictureTest : public testing::Test {
protected:
    // The error code is shared by the converters, so each test starts it at 0.
    void SetUp() override { LastErrorCode = 0; }

    // Writes the bytes to a file in the test folder and loads that file, returning the load's
    // result.
    int32_t Load(CDib& dib, const Bytes& file, const std::wstring& name = L"p.bmp")
    {
        const std::wstring path = folder / name;
        WriteBytes(path, file);
        return dib.Load(path);
    }

    // The body a picture converts to, as written by the picture body converter.
    Bytes ConvertFile(const CDib& dib, int32_t expectedResult = 1)
    {
        const std::wstring path = folder / L"body.wx3";
        {
            CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
            EXPECT_EQ(CCnvBmp().ConvertBitmap(dib, file), expectedResult);
            // The file is closed before its bytes are read back.
            file.Close();
        }
        return ReadBytes(path);
    }

    TempFolder folder;
    MessageBoxRecorder boxes;
};

// Thirteen pixels by five rows, using all four characters. At one bit, a row fills 13 bits and is
// padded to 4 bytes.
const Art kPicture = {
    "..bb..##..yy.",
    ".b..#y..#....",
    "#############",
    "y.y.y.y.y.y.b",
    "b...........#",
};

// An indexed picture with the four kColours entries, whose pixels are their indices.
Bmp Indexed(const Art& art, uint16_t bitCount)
{
    Bmp bmp;
    bmp.width = Width(art);
    bmp.height = Height(art);
    bmp.bitCount = bitCount;
    bmp.palette = kColours;
    bmp.pixels = Pixels(art, bitCount, IndexOf);
    return bmp;
}

// A picture with no palette, whose pixel values come from value.
Bmp Direct(const Art& art, uint16_t bitCount, const std::function<uint32_t(char)>& value)
{
    Bmp bmp;
    bmp.width = Width(art);
    bmp.height = Height(art);
    bmp.bitCount = bitCount;
    bmp.pixels = Pixels(art, bitCount, value);
    return bmp;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// PackBits

TEST(PicturePackbits, RowsPackByteExactly)
{
    // 200 distinct bytes pack as a literal of 128 (header 0x7F) and a literal of 72 (header 0x47 =
    // 71).
    Bytes distinct(200);
    for (size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = static_cast<uint8_t>(i);
    Bytes distinctPacked = {0x7F};
    distinctPacked.insert(distinctPacked.end(), distinct.begin(), distinct.begin() + 128);
    distinctPacked.push_back(0x47);
    distinctPacked.insert(distinctPacked.end(), distinct.begin() + 128, distinct.end());
    const uint8_t A = 0xA, B = 0xB, C = 0xC, D = 0xD;

    // Runs longer than 129 are split: 130 zeros give a run of 129 (0x80) and a literal of one,
    // while 128 gives 0x81. In A B C C D the pair stays inside literals; in A B C C C D the
    // literal takes one C and the other two form a pair.
    struct Case {
        const char* name;
        Bytes row;
        Bytes packed;
    } cases[] = {
        {"run of 129", Bytes(129, 0), {0x80, 0x00}},
        {"run of 130", Bytes(130, 0), {0x80, 0x00, 0x00, 0x00}},
        {"run of 128", Bytes(128, 0), {0x81, 0x00}},
        {"run of 258", Bytes(258, 7), {0x80, 7, 0x80, 7}},
        {"200 distinct", distinct, distinctPacked},
        {"pair", {0, 0}, {0xFF, 0x00}},
        {"single", {0x12}, {0x00, 0x12}},
        {"literal ends with a pair's first byte", {A, B, C, C, D}, {0x02, A, B, C, 0x01, C, D}},
        {"pair after a literal", {A, B, C, C, C, D}, {0x02, A, B, C, 0xFF, C, 0x00, D}},
        {"run then literal", {5, 5, 5, 1, 2}, {0xFE, 5, 0x01, 1, 2}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice the row plus two bytes, filled with 0xEE so that any write past the packed length
        // shows.
        Bytes out(c.row.size() * 2 + 2, 0xEE);
        const int32_t length = CCnvPackbits::PackRow(c.row.data(), static_cast<int32_t>(c.row.size()), out.data());
        ASSERT_EQ(length, static_cast<int32_t>(c.packed.size()));
        EXPECT_EQ(Slice(out, 0, static_cast<size_t>(length)), c.packed);
        EXPECT_EQ(out[static_cast<size_t>(length)], 0xEE);  // nothing written past the packed row
    }
}

TEST(PicturePackbits, CountsStopAtTheirLimitsAndTheEnd)
{
    const Bytes zeros(300, 0);
    // A run stops at 129 bytes or at the end, whichever comes first.
    EXPECT_EQ(CCnvPackbits::CountRun(zeros.data(), zeros.data() + 300), 129);
    EXPECT_EQ(CCnvPackbits::CountRun(zeros.data(), zeros.data() + 5), 5);
    const Bytes pattern = {1, 2, 3, 3, 4};
    // A byte not repeated next counts as a run of one.
    EXPECT_EQ(CCnvPackbits::CountRun(pattern.data(), pattern.data() + 5), 1);
    // The literal ends at the first byte of the pair 3 3 and keeps that byte, as the A B C C D
    // case packs it.
    EXPECT_EQ(CCnvPackbits::CountLiteral(pattern.data(), pattern.data() + 5), 3);
    EXPECT_EQ(CCnvPackbits::CountLiteral(pattern.data(), pattern.data() + 2), 2);
    Bytes rising(300);
    for (size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<uint8_t>(i);
    // A literal stops at 128 bytes.
    EXPECT_EQ(CCnvPackbits::CountLiteral(rising.data(), rising.data() + 300), 128);
}

TEST(PicturePackbits, RowsArePackedApartAndUnpackToThemselves)
{
    // Two rows of 00 00: a pair each, never one run of four across the row boundary.
    const Bytes twoRows = {0, 0, 0, 0};
    Bytes out(8, 0xEE);
    // PackRows returns the total length of all rows.
    ASSERT_EQ(CCnvPackbits::PackRows(twoRows.data(), 2, 2, out.data()), 4);
    EXPECT_EQ(Slice(out, 0, 4), (Bytes{0xFF, 0, 0xFF, 0}));

    std::mt19937 random(7);
    // Widths around the 128-byte literal limit and the 129-byte run limit, both odd and even.
    for (int32_t rowBytes : {1, 2, 3, 127, 128, 129, 130, 160, 320, 777}) {
        SCOPED_TRACE(rowBytes);
        const int32_t rows = 9;
        Bytes raster(static_cast<size_t>(rowBytes) * rows);
        for (size_t i = 0; i < raster.size();) {
            // Stretches of noise and runs of every length.
            const size_t n = std::min<size_t>(raster.size() - i, 1 + random() % 300);
            const uint8_t value = static_cast<uint8_t>(random());
            const bool run = random() & 1;
            for (size_t k = 0; k < n; ++k)
                raster[i + k] = run ? value : static_cast<uint8_t>(random() % 3);
            i += n;
        }
        // Room for the bound of every row, plus one sentinel byte.
        Bytes packed(static_cast<size_t>(CCnvPackbits::MaxPackedLength(rowBytes)) * rows + 1, 0xEE);
        const int32_t length = CCnvPackbits::PackRows(raster.data(), rowBytes, rows, packed.data());
        ASSERT_LE(length, CCnvPackbits::MaxPackedLength(rowBytes) * rows);
        EXPECT_LE(CCnvPackbits::MaxPackedLength(rowBytes), 2 * rowBytes);
        size_t used = 0;
        // The rows round-trip. used equal to length shows the rows lie back to back with nothing
        // between them.
        EXPECT_EQ(Unpack(packed, 0, rowBytes, rows, &used), raster);
        EXPECT_EQ(used, static_cast<size_t>(length));
    }
}

TEST(PicturePackbits, TheLongestPackedRowFitsItsBound)
{
    // A B B C C ...: every literal holds two bytes, the first of a pair ending it, so a row packs
    // to half as long again as itself. The widest rows of both head widths, and short ones.
    for (int32_t rowBytes : {1, 2, 3, 7, 104, 105, 160}) {
        SCOPED_TRACE(rowBytes);
        Bytes row(static_cast<size_t>(rowBytes));
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>((i + 1) / 2);
        const int32_t bound = CCnvPackbits::MaxPackedLength(rowBytes);
        Bytes packed(static_cast<size_t>(bound) + 1, 0xEE);
        const int32_t length = CCnvPackbits::PackRow(row.data(), rowBytes, packed.data());
        // For example, 7 bytes pack into 7 + 4 = 11.
        EXPECT_EQ(length, rowBytes + (rowBytes + 1) / 2);
        EXPECT_LE(length, bound);
        // The byte just past the bound is untouched.
        EXPECT_EQ(packed[static_cast<size_t>(bound)], 0xEE);
        size_t used = 0;
        EXPECT_EQ(Unpack(packed, 0, rowBytes, 1, &used), row);
    }
}

// ---------------------------------------------------------------------------------------------
// The BMP reader

TEST_F(PictureTest, OneBitPictureKeepsItsBitsAndPaletteEntryZeroDecidesBlack)
{
    // 10 x 2; the file's padding bits are set and must not become pixels.
    Bmp bmp;
    bmp.width = 10;
    bmp.height = 2;
    bmp.bitCount = 1;
    // The bottom row C0 7F holds the ten pixels 11 0000 0001, and the six set bits after them are
    // padding.
    bmp.pixels = {0xC0, 0x7F, 0xFF, 0xFF,   // bottom row: ##.......# and padding
                  0x81, 0x80, 0x00, 0x00};  // top row: #......##.
    struct Case {
        uint32_t entry0;
        uint32_t entry1;
        uint8_t blackBit;
    } cases[] = {
        {0xFFFFFF, 0x000000, 1},
        {0x000000, 0xFFFFFF, 0},
        {0x000001, 0xFFFFFF, 1},  // any non-zero channel of entry 0 makes set bits black
        {0x010000, 0x000000, 1},
        {0x000000, 0x000000, 0},
        {0xFF0000, 0x0000FF, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry0);
        bmp.palette = {c.entry0, c.entry1};
        CDib dib;
        ASSERT_EQ(Load(dib, bmp.Build()), 1);
        // In these cases the black bit is 0 only when entry 0 is 0x000000, whatever entry 1 is.
        EXPECT_EQ(dib.GetBlackBit(), c.blackBit);
        EXPECT_EQ(dib.GetBitsPerPixel(), 1);
        EXPECT_EQ(dib.GetWidth(), 10);
        EXPECT_EQ(dib.GetHeight(), 2);
        ASSERT_EQ(dib.GetBytesPerRow(), 4);
        // Bits are kept as stored, but the padding bits of the bottom row are cleared: 7F becomes
        // 40.
        EXPECT_EQ(Bytes(dib.GetBits(), dib.GetBits() + 8), (Bytes{0xC0, 0x40, 0, 0, 0x81, 0x80, 0, 0}));
        // With black bit 0 the clear bits print, so each row's ten pixels invert; the padding
        // never prints.
        const Art printed = c.blackBit ? Art{"#......##.", "##.......#"} : Art{".######..#", "..#######."};
        EXPECT_EQ(Render(dib.Loaded()), printed);
    }
}

TEST_F(PictureTest, EveryDepthAndHeaderReadsAsTheSamePicture)
{
    // Switches to bit fields with the given header size and masks.
    auto withMasks = [](Bmp bmp, uint32_t headerSize, std::vector<uint32_t> masks) {
        bmp.compression = 3;
        bmp.headerSize = headerSize;
        bmp.masks = std::move(masks);
        return bmp;
    };
    // Negates the height and stores the pixels top row first.
    auto topDown = [](Bmp bmp, const Art& art, int bitCount, const std::function<uint32_t(char)>& value) {
        bmp.height = -bmp.height;
        bmp.pixels = Pixels(art, bitCount, value, true);
        return bmp;
    };
    auto header = [](Bmp bmp, uint32_t headerSize) {
        bmp.headerSize = headerSize;
        return bmp;
    };
    Bmp allColours = Indexed(kPicture, 8);
    allColours.palette.resize(256, 0xFFFFFF);
    // With colorsUsed 0, an 8-bit table is taken as 256 entries, so all 256 listed entries must be
    // read.
    allColours.colorsUsed = 0;
    Bmp core8 = Indexed(kPicture, 8);
    // A 12-byte core header, whose 256 palette entries are 3 bytes each.
    core8.headerSize = 12;
    core8.palette.resize(256, 0xFFFFFF);
    Bmp gap = Direct(kPicture, 24, RgbOf);
    // 30 bytes of 0xEE lie between the headers and the pixels at 84.
    gap.offBits = 14 + 40 + 30;  // pixels some way after the headers
    Bmp rle8 = Indexed(kPicture, 8);
    rle8.compression = 1;
    rle8.pixels = RleRuns(kPicture, false, IndexOf);
    Bmp rle4 = Indexed(kPicture, 4);
    rle4.compression = 2;
    rle4.pixels = RleRuns(kPicture, true, IndexOf);
    // The RLE4 case states its data size, while the RLE8 case leaves it 0.
    rle4.sizeImage = static_cast<uint32_t>(rle4.pixels.size());
    Bmp alpha = Direct(kPicture, 32, [](char c) { return RgbOf(c) | 0xAB000000; });

    struct Case {
        const char* name;
        Bmp bmp;
        int32_t bitCount;
    } cases[] = {
        {"4-bit", Indexed(kPicture, 4), 4},
        {"8-bit", Indexed(kPicture, 8), 8},
        {"8-bit, all 256 colours listed", allColours, 8},
        {"16-bit 5-5-5", Direct(kPicture, 16, Rgb555), 16},
        {"16-bit 5-6-5 masks after the header", withMasks(Direct(kPicture, 16, Rgb565), 40, {0xF800, 0x07E0, 0x001F}), 16},
        {"16-bit 5-6-5 in a version 4 header", withMasks(Direct(kPicture, 16, Rgb565), 108, {0xF800, 0x07E0, 0x001F}), 16},
        {"24-bit", Direct(kPicture, 24, RgbOf), 24},
        {"24-bit stored top row first", topDown(Direct(kPicture, 24, RgbOf), kPicture, 24, RgbOf), 24},
        {"24-bit with a gap before the pixels", gap, 24},
        {"24-bit in a version 5 header", header(Direct(kPicture, 24, RgbOf), 124), 24},
        {"32-bit, reserved byte ignored", alpha, 32},
        {"32-bit 10-10-10 masks", withMasks(Direct(kPicture, 32, Rgb101010), 40, {0x3FF00000, 0x000FFC00, 0x3FF}), 32},
        {"32-bit masks in a 56-byte header", withMasks(Direct(kPicture, 32, RgbOf), 56, {0xFF0000, 0xFF00, 0xFF}), 32},
        {"8-bit top row first", topDown(Indexed(kPicture, 8), kPicture, 8, IndexOf), 8},
        {"core header, 8-bit", core8, 8},
        {"core header, 24-bit", header(Direct(kPicture, 24, RgbOf), 12), 24},
        {"RLE8 runs", rle8, 8},
        {"RLE4 runs", rle4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        ASSERT_EQ(Load(dib, c.bmp.Build()), 1);
        EXPECT_EQ(dib.GetBitsPerPixel(), c.bitCount);
        // Every case stores black pixels as set bits.
        EXPECT_EQ(dib.GetBlackBit(), 1);
        // 13 one-bit pixels round up to 4 bytes per row, whatever depth was read.
        EXPECT_EQ(dib.GetBytesPerRow(), 4);
        EXPECT_EQ(Render(dib.Loaded()), Darks(kPicture));
        // The converted bits are set for black: nothing else, not even padding.
        const Bytes expected = MakeImage(Darks(kPicture), 1).bits;
        EXPECT_EQ(Bytes(dib.GetBits(), dib.GetBits() + expected.size()), expected);
    }
}

TEST_F(PictureTest, ColourIsBlackWhenNearerToBlackThanToWhite)
{
    // A colour is black when its channels sum to at most 382. For example, 0x7F7F80 sums to 382
    // and is black, while 0x7F8080 sums to 383 and is white.
    struct Case {
        const char* name;
        uint16_t bitCount;
        uint32_t value;  // 0xRRGGBB, or a 5-6-5 pixel
        bool black;
    } cases[] = {
        {"sum 382", 24, 0x7F7F80, true},
        {"sum 383", 24, 0x7F8080, false},
        {"orange, sum 382", 24, 0xFF7F00, true},
        {"pure blue", 24, 0x0000FF, true},
        {"black", 24, 0x000000, true},
        {"white", 24, 0xFFFFFF, false},
        {"5-6-5 scaled to 123+125+123", 16, 15u << 11 | 31u << 5 | 15u, true},
        {"5-6-5 scaled to 132+125+123", 16, 16u << 11 | 31u << 5 | 15u, true},
        {"5-6-5 scaled to 132+130+123", 16, 16u << 11 | 32u << 5 | 15u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A one-pixel picture whose value is given directly.
        Bmp bmp = Direct({"x"}, c.bitCount, [&](char) { return c.value; });
        if (c.bitCount == 16) {
            // The 16-bit cases are 5-6-5, so they need bit-field compression and masks.
            bmp.compression = 3;
            bmp.masks = {0xF800, 0x07E0, 0x001F};
        }
        CDib dib;
        ASSERT_EQ(Load(dib, bmp.Build()), 1);
        EXPECT_EQ(dib.Loaded().IsBlack(0, 0), c.black);
    }
}

TEST_F(PictureTest, RunLengthPicturesFollowEscapesAndLeaveSkippedPixelsAtColourZero)
{
    // 6 x 4, bottom row first: runs, a literal with its pad byte, end of line, a delta within
    // a row and one across rows, then the end of the picture.
    Bmp rle8;
    rle8.width = 6;
    rle8.height = 4;
    rle8.bitCount = 8;
    rle8.compression = 1;
    rle8.pixels = {0x03, 0x01, 0x00, 0x03, 0x02, 0x03, 0x01, 0x00,  // 1 1 1 | 2 3 1 (pad)
                   0x00, 0x00,                                      // end of line
                   0x02, 0x03, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01,  // 3 3 | skip 1 | 1 1
                   0x00, 0x00,                                      // end of line
                   0x00, 0x02, 0x02, 0x01,                          // to x 2 of the row above
                   0x02, 0x01, 0x00, 0x01};                         // 1 1, end of picture
    // Indices 1 and 2 are dark (sums 0 and 192), and 0 and 3 are light. The bottom row 1 1 1 2 3 1
    // therefore prints ####.#, and skipped pixels take index 0, which is white here.
    rle8.palette = {0xFFFFFF, 0x000000, 0x404040, 0xE0E0E0};
    CDib dib;
    ASSERT_EQ(Load(dib, rle8.Build()), 1);
    // The second row from the bottom skips x = 2 and never writes x = 5. The delta skips the third
    // row entirely, as well as x 0, 1, 4 and 5 of the top row.
    EXPECT_EQ(Render(dib.Loaded()), (Art{"..##..", "......", "...##.", "####.#"}));

    // With a dark colour 0 the skipped pixels print.
    rle8.palette = {0x000000, 0x000000, 0x404040, 0xE0E0E0};
    ASSERT_EQ(Load(dib, rle8.Build()), 1);
    EXPECT_EQ(Render(dib.Loaded()), (Art{"######", "######", "..####", "####.#"}));

    // RLE4: alternating nibbles, a literal of three in two bytes and one of five padded to four;
    // pixels past the row's end are dropped.
    Bmp rle4;
    rle4.width = 7;
    rle4.height = 2;
    rle4.bitCount = 4;
    rle4.compression = 2;
    rle4.palette = {0xFFFFFF, 0x000000};
    rle4.pixels = {0x05, 0x10, 0x00, 0x03, 0x11, 0x10, 0x00, 0x00,
                   0x00, 0x05, 0x01, 0x01, 0x10, 0x00, 0x02, 0x00, 0x00, 0x01};
    ASSERT_EQ(Load(dib, rle4.Build()), 1);
    // Bottom row: 05 10 gives 1 0 1 0 1, then the literal 1 1 1 loses its third pixel at x = 7.
    // Top row: the literal 0 1 0 1 1, then a run of two 0s.
    EXPECT_EQ(Render(dib.Loaded()), (Art{".#.##..", "#.#.###"}));

    // The data may stop after the last row's end of line without an end-of-picture mark.
    rle4.pixels = {0x07, 0x11, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
    ASSERT_EQ(Load(dib, rle4.Build()), 1);
    // Seven pixels of index 1 form the bottom row and seven of index 0 the top. The 00 00 that
    // ends the last row is enough.
    EXPECT_EQ(Render(dib.Loaded()), (Art{".......", "#######"}));
}

TEST_F(PictureTest, MalformedPicturesCannotBeLoaded)
{
    const Bmp good = Indexed(kPicture, 8);
    // A copy of the good 8-bit picture with one change applied.
    auto with = [&](const std::function<void(Bmp&)>& change) {
        Bmp bmp = good;
        change(bmp);
        return bmp.Build();
    };
    // An RLE8 picture of two colours, with the given data and stated size.
    auto rle = [](int32_t width, int32_t height, Bytes data, uint32_t sizeImage = 0) {
        Bmp bmp;
        bmp.width = width;
        bmp.height = height;
        bmp.bitCount = 8;
        bmp.compression = 1;
        bmp.palette = {0xFFFFFF, 0x000000};
        bmp.sizeImage = sizeImage;
        bmp.pixels = std::move(data);
        return bmp.Build();
    };
    // A 16-bit picture with the given masks, or a 24-bit one claiming masks.
    auto masked = [](uint16_t bitCount, std::vector<uint32_t> masks) {
        // A 16-bit picture with the given masks, or a 24-bit one that claims masks.
        Bmp bmp = Direct({"#."}, bitCount, bitCount == 16 ? Rgb565 : RgbOf);
        bmp.compression = 3;
        bmp.masks = std::move(masks);
        return bmp.Build();
    };
    // A one-bit picture with its own palette and pixels.
    auto oneBit = [](int32_t width, int32_t height, std::vector<uint32_t> palette, Bytes pixels) {
        Bmp bmp;
        bmp.width = width;
        bmp.height = height;
        bmp.bitCount = 1;
        bmp.palette = std::move(palette);
        bmp.pixels = std::move(pixels);
        return bmp.Build();
    };
    Bmp fourBit = Indexed(kPicture, 4);
    // Three colours are used, but kPicture uses index 3 for '#'.
    fourBit.colorsUsed = 3;
    fourBit.palette.resize(3);
    Bmp core16 = Direct({"#."}, 16, Rgb555);
    core16.headerSize = 12;
    Bytes truncated = good.Build();
    truncated.pop_back();
    Bytes lyingOffset = good.Build();
    // Byte 10 is the low byte of the pixel offset, and 20 falls inside the 40-byte header.
    lyingOffset[10] = 20;  // pixels said to start inside the header
    Bmp rle4 = Indexed(kPicture, 4);
    rle4.compression = 2;
    rle4.colorsUsed = 2;
    rle4.palette.resize(2);
    // A literal of three 4-bit indices, 1 2 0, in which 2 is past the two colours.
    rle4.pixels = {0x00, 0x03, 0x01, 0x20, 0x00, 0x01};  // literal index 2 of two colours

    // The oversize RLE cases carry only an end-of-picture mark, so nothing but their size can make
    // them fail.
    struct Case {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty file", {}},
        {"only the file header", Slice(good.Build(), 0, 14)},
        {"header cut short", Slice(good.Build(), 0, 30)},
        {"pixels one byte short", truncated},
        {"not a BMP", with([](Bmp& b) { b.type[1] = 'A'; })},
        {"zero width", with([](Bmp& b) { b.width = 0; })},
        {"zero height", with([](Bmp& b) { b.height = 0; })},
        {"negative width", with([](Bmp& b) { b.width = -13; })},
        {"lowest height", with([](Bmp& b) { b.height = INT_MIN; })},
        {"large, pixels missing", with([](Bmp& b) { b.width = 8000; b.height = 8000; })},
        {"wider than any picture", rle(100000, 1, {0x00, 0x01})},
        {"bits would pass the limit", rle(60000, 60000, {0x00, 0x01})},
        {"one bit, tall, no pixels", oneBit(8, 60000, {0, 0xFFFFFF}, {})},
        {"two planes", with([](Bmp& b) { b.planes = 2; })},
        {"header of 20 bytes", with([](Bmp& b) { b.headerSize = 20; })},
        {"header of 64 bytes", with([](Bmp& b) { b.headerSize = 64; })},
        {"2 bits per pixel", with([](Bmp& b) { b.bitCount = 2; })},
        {"0 bits per pixel", with([](Bmp& b) { b.bitCount = 0; })},
        {"JPEG inside", with([](Bmp& b) { b.compression = 4; })},
        {"PNG inside", with([](Bmp& b) { b.compression = 5; })},
        {"RLE4 on 8 bits", with([](Bmp& b) { b.compression = 2; })},
        {"bit fields on 8 bits", with([](Bmp& b) { b.compression = 3; })},
        {"more colours than 8 bits hold", with([](Bmp& b) { b.colorsUsed = 300; })},
        {"colour table past the end", with([](Bmp& b) { b.colorsUsed = 256; b.pixels.clear(); })},
        {"index past the colours used", with([](Bmp& b) { b.colorsUsed = 3; b.palette.resize(3); })},
        {"4-bit index past the colours used", fourBit.Build()},
        {"pixels start past the end", with([](Bmp& b) { b.offBits = 100000; b.pixels.clear(); })},
        {"pixels start inside the header", lyingOffset},
        {"one-bit table of one colour with a set bit", oneBit(3, 1, {0xFFFFFF}, {0x20, 0, 0, 0})},
        {"bit fields on 24 bits", masked(24, {0xFF0000, 0xFF00, 0xFF})},
        {"zero mask", masked(16, {0xF800, 0, 0x1F})},
        {"mask with a gap", masked(16, {0xF0F0, 0x0F00, 0x000F})},
        {"overlapping masks", masked(16, {0xFF00, 0x0FF0, 0x000F})},
        {"16-bit mask past the pixel", masked(16, {0xF8000, 0x07E0, 0x001F})},
        {"core header, 16 bits", core16.Build()},
        {"RLE stored top row first", rle(2, -2, {0x00, 0x01})},
        {"RLE index past the colours", rle(2, 1, {0x02, 0x02, 0x00, 0x01})},
        {"RLE4 literal index past the colours", rle4.Build()},
        {"RLE ends inside an escape", rle(3, 1, {0x03, 0x01, 0x00})},
        {"RLE ends before the last row", rle(3, 2, {0x03, 0x01, 0x00, 0x00})},
        {"RLE literal without its pad byte", rle(3, 1, {0x00, 0x03, 0x01, 0x01, 0x01})},
        {"RLE size past the end of the file", rle(2, 1, {0x02, 0x00, 0x00, 0x01}, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDib dib;
        // A picture loaded before must not survive a failed load.
        ASSERT_EQ(Load(dib, good.Build(), L"good.bmp"), 1);
        // A rotated copy is made as well, so the check below shows that it goes with the picture.
        dib.CreateRotated();
        EXPECT_EQ(Load(dib, c.file), 0);
        // A failed load leaves a size of 0, not the previous picture's size.
        EXPECT_EQ(dib.GetWidth(), 0);
        EXPECT_EQ(dib.GetHeight(), 0);
        EXPECT_EQ(dib.GetRotatedWidth(), 0);
    }
    CDib dib;
    EXPECT_EQ(dib.Load(folder / L"missing.bmp"), 0);
    // An empty path fails too.
    EXPECT_EQ(dib.Load(L""), 0);
}

TEST_F(PictureTest, MutatedPicturesNeverCrashTheReader)
{
    Bmp rle8 = Indexed(kPicture, 8);
    rle8.compression = 1;
    rle8.pixels = RleRuns(kPicture, false, IndexOf);
    Bmp rle4 = Indexed(kPicture, 4);
    rle4.compression = 2;
    rle4.pixels = RleRuns(kPicture, true, IndexOf);
    Bmp oneBit = Direct(Darks(kPicture), 1, [](char c) { return c == '#' ? 1u : 0u; });
    oneBit.palette = {0xFFFFFF, 0};
    Bmp masks = Direct(kPicture, 16, Rgb565);
    masks.compression = 3;
    masks.masks = {0xF800, 0x07E0, 0x001F};
    Bmp core = Indexed(kPicture, 4);
    core.headerSize = 12;
    // A 4-bit core picture with all 16 palette entries of 3 bytes each.
    core.palette.resize(16);

    struct Base {
        const char* name;
        Bytes file;
        bool compressed;
    } bases[] = {
        {"1-bit", oneBit.Build(), false},
        {"4-bit core", core.Build(), false},
        {"8-bit", Indexed(kPicture, 8).Build(), false},
        {"16-bit masks", masks.Build(), false},
        {"32-bit", Direct(kPicture, 32, RgbOf).Build(), false},
        {"RLE8", rle8.Build(), true},
        {"RLE4", rle4.Build(), true},
    };
    // Seeded, so every run mutates the same bytes.
    std::mt19937 random(11);
    for (const Base& base : bases) {
        SCOPED_TRACE(base.name);
        CDib dib;
        ASSERT_EQ(Load(dib, base.file), 1);
        // Every cut of an uncompressed picture loses pixels it promised.
        for (size_t length = 0; length < base.file.size(); length += 3) {
            const int32_t loaded = Load(dib, Slice(base.file, 0, length));
            if (!base.compressed) {
                EXPECT_EQ(loaded, 0) << "cut to " << length;
            }
        }
        for (int i = 0; i < 150; ++i) {
            Bytes file = base.file;
            // One to three bytes are overwritten with random values.
            for (int k = 0; k < 1 + static_cast<int>(random() % 3); ++k)
                file[random() % file.size()] = static_cast<uint8_t>(random());
            // A picture that still loads must have a width of at least 1 and bits within the
            // reader's byte limit.
            if (Load(dib, file)) {
                EXPECT_GE(dib.GetWidth(), 1);
                EXPECT_LE(uint64_t(dib.GetBytesPerRow()) * dib.GetHeight(), CDib::kMaxBitmapBytes);
            }
        }
    }
}

TEST_F(PictureTest, BlackBitBelongsToEachPicture)
{
    // Dark pixels are stored as clear bits, with entry 0 black.
    Bmp swapped = Direct(Darks(kPicture), 1, [](char c) { return c == '#' ? 0u : 1u; });
    swapped.palette = {0x000000, 0xFFFFFF};
    CDib dib;
    ASSERT_EQ(Load(dib, swapped.Build()), 1);
    EXPECT_EQ(dib.GetBlackBit(), 0);
    EXPECT_EQ(Render(dib.Loaded()), Darks(kPicture));
    // Loading a 24-bit picture into the same object sets the black bit back to 1.
    ASSERT_EQ(Load(dib, Direct(kPicture, 24, RgbOf).Build()), 1);
    EXPECT_EQ(dib.GetBlackBit(), 1);
    EXPECT_EQ(Render(dib.Loaded()), Darks(kPicture));
}

// ---------------------------------------------------------------------------------------------
// Rotation and the raster copies

TEST_F(PictureTest, RotationTurnsColumnsIntoStoredRows)
{
    const Art art = {
        "#..",
        "##.",
        "...",
        "..#",
        "#.#",
    };
    // '#' is bit 1 and entry 1 is white, so the picture's black bit is 0.
    Bmp bmp = Direct(art, 1, [](char c) { return c == '#' ? 1u : 0u; });
    bmp.palette = {0x000000, 0xFFFFFF};  // set bits are white here: the bits are copied as they are
    CDib dib;
    ASSERT_EQ(Load(dib, bmp.Build()), 1);
    ASSERT_EQ(dib.CreateRotated(), 1);
    // The rotated width is the picture's height, and the rotated height is its width.
    EXPECT_EQ(dib.GetRotatedWidth(), 5);
    EXPECT_EQ(dib.GetRotatedHeight(), 3);
    ASSERT_EQ(dib.GetRotatedBytesPerRow(), 4);
    // Stored row j is column j, read from the top: 11001, 01000, 00011.
    EXPECT_EQ(Bytes(dib.GetRotatedBits(), dib.GetRotatedBits() + 12),
              (Bytes{0xC8, 0, 0, 0, 0x40, 0, 0, 0, 0x18, 0, 0, 0}));
    // The rotated image keeps the picture's black bit.
    EXPECT_EQ(dib.Rotated().blackBit, 0);
}

TEST_F(PictureTest, RotationOfOddSizesMatchesThePixels)
{
    struct Size {
        int32_t width;
        int32_t height;
    } sizes[] = {{1, 1}, {7, 9}, {8, 8}, {9, 17}, {33, 65}, {100, 3}, {3, 100}, {64, 31}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        // The seed comes from the size, so each size gets its own art.
        const OwnedImage picture = MakeImage(RandomArt(size.width, size.height, size.width * 131 + size.height), 1);
        // A rotated row holds one column, so its stride follows the height.
        const int32_t stride = CDib::BytesPerRow(size.height);
        // Filled with 0xEE so that any padding bits the rotation leaves alone would show.
        Bytes rotated(static_cast<size_t>(stride) * size.width, 0xEE);
        CDib::RotateBits(size.width, size.height, picture.bits.data(), rotated.data());
        for (int32_t j = 0; j < size.width; ++j)
            for (int32_t i = 0; i < stride * 8; ++i) {
                // Stored row j is column j read from the top: bit i is art row i, and bits past
                // the height are 0.
                const bool expected = i < size.height && picture.image.IsBlack(j, size.height - 1 - i);
                ASSERT_EQ(RasterBit(rotated, stride, j, i), expected) << "row " << j << " bit " << i;
            }
    }
}

TEST_F(PictureTest, RowsTopDownCopyBlackPixelsOnly)
{
    const Art art = {
        "#.#.#.#.#.#",
        "...........",
        "###########",
    };
    for (uint8_t blackBit : {1, 0}) {
        SCOPED_TRACE(blackBit);
        // Both black bits store the same art, so the copies must match.
        const OwnedImage picture = MakeImage(art, blackBit);
        // 11 dots into rows of 4 bytes: the bits past the dots stay 0 whatever the black bit.
        Bytes raster(3 * 4, 0);
        // Rows of 4 bytes, 3 rows, 11 dots. The first row #.#.#.#.#.# gives AA A0 and the third
        // gives FF E0.
        CCnvBmp::CopyRowsTopDown(picture.image, 4, 3, 11, raster.data());
        EXPECT_EQ(raster, (Bytes{0xAA, 0xA0, 0, 0, 0, 0, 0, 0, 0xFF, 0xE0, 0, 0}));
        // Fewer dots and rows than the picture has: the rest is not copied.
        Bytes part(3 * 2, 0);
        // 2 rows of 2 bytes and 9 dots give AA 80 and an empty row.
        CCnvBmp::CopyRowsTopDown(picture.image, 2, 2, 9, part.data());
        EXPECT_EQ(part, (Bytes{0xAA, 0x80, 0, 0, 0, 0}));
    }
}

TEST_F(PictureTest, ColumnsRotatedRunAlongColumnsFromTheBottomAndStayWhitePastThePicture)
{
    const Art art = RandomArt(5, 9, 3);
    for (uint8_t blackBit : {1, 0}) {
        SCOPED_TRACE(blackBit);
        const OwnedImage picture = MakeImage(art, blackBit);
        // 12 rows of 20 dots: the picture has 5 columns and 9 stored rows.
        const int32_t rowBytes = 4;
        Bytes raster(static_cast<size_t>(rowBytes) * 12, 0);
        // 20 dots in each of 12 rows.
        CCnvBmp::CopyColumnsRotated(picture.image, rowBytes, 20, 12, raster.data());
        for (int32_t i = 0; i < 12; ++i)
            for (int32_t j = 0; j < rowBytes * 8; ++j) {
                // Raster row i is column i, and its bit j is the pixel j rows from the bottom, art
                // row 8 - j. Beyond 5 columns or 9 rows the raster is white.
                const bool expected = i < 5 && j < 9 && art[static_cast<size_t>(8 - j)][static_cast<size_t>(i)] == '#';
                ASSERT_EQ(RasterBit(raster, rowBytes, i, j), expected) << "row " << i << " bit " << j;
            }
    }
}

TEST_F(PictureTest, RotatedPictureGivesItsOwnRowsTopFirst)
{
    // Read as columns, the rotated picture is the picture body's raster of the same picture.
    const Art art = RandomArt(37, 21, 5);
    Bmp bmp = Direct(art, 1, [](char c) { return c == '#' ? 0u : 1u; });
    // Clear bits are dark and entry 0 is black, so the black bit is 0.
    bmp.palette = {0, 0xFFFFFF};
    CDib dib;
    ASSERT_EQ(Load(dib, bmp.Build()), 1);
    ASSERT_EQ(dib.CreateRotated(), 1);
    // Rows are rounded up to 16 dots: 37 dots take (37 + 15) / 16 * 2 = 6 bytes.
    const int32_t rowBytes = (37 + 15) / 16 * 2;
    Bytes fromRows(static_cast<size_t>(rowBytes) * 21, 0);
    Bytes fromColumns(fromRows.size(), 0);
    CCnvBmp::CopyRowsTopDown(dib.Loaded(), rowBytes, 21, 37, fromRows.data());
    CCnvBmp::CopyColumnsRotated(dib.Rotated(), rowBytes, 37, 21, fromColumns.data());
    // The rotated picture copied as columns equals the picture copied as rows.
    EXPECT_EQ(fromColumns, fromRows);
    // The loaded picture matches the art drawn directly in memory.
    EXPECT_EQ(Render(MakeImage(art, 1).image), Render(dib.Loaded()));
}

// ---------------------------------------------------------------------------------------------
// The picture body and image objects

TEST_F(PictureTest, PictureBodyIsTheSizeWordsAndThePackedRows)
{
    const Art art = {"####....####", "#.#.#.#.#.#."};
    Bmp bmp = Direct(art, 24, RgbOf);
    CDib dib;
    ASSERT_EQ(Load(dib, bmp.Build()), 1);
    const Bytes file = ConvertFile(dib);
    // 128 header bytes, four 16-bit size words and 5 packed bytes.
    ASSERT_EQ(file.size(), 128u + 8 + 5);
    EXPECT_EQ(Slice(file, 0, 5), (Bytes{0x90, 0x80, 0x87, 0x57, 0x30}));
    // The rest of the header is zero.
    EXPECT_EQ(Slice(file, 5, 123), Bytes(123, 0));
    // 0, 12, 0, 2, then rows of two bytes: FF F0 (a pair) and AA A0 (a literal).
    EXPECT_EQ(Slice(file, 128, 13), (Bytes{0, 0, 12, 0, 0, 0, 2, 0, 0xFF, 0xF0, 0x01, 0xAA, 0xA0}));
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PictureTest, PictureBodyKeepsTheLeftColumnsAndTheBottomRows)
{
    struct Case {
        int32_t width;
        int32_t height;
    } cases[] = {{3000, 100}, {10, 2600}, {17, 3}, {2560, 2}};
    // Sizes over 2560 are cut. 3000 x 100 keeps the left 2560 columns, and 10 x 2600 keeps the
    // bottom 2560 rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Art art = RandomArt(c.width, c.height, static_cast<uint32_t>(c.width + c.height));
        Bmp bmp = Direct(art, 1, [](char ch) { return ch == '#' ? 1u : 0u; });
        bmp.palette = {0xFFFFFF, 0};
        CDib dib;
        ASSERT_EQ(Load(dib, bmp.Build()), 1);
        const Bytes file = ConvertFile(dib);
        const int32_t w = std::min(c.width, 2560);
        const int32_t h = std::min(c.height, 2560);
        // Row bytes are rounded up to 16 dots, so 17 dots take 4 bytes.
        const int32_t rowBytes = (w + 15) / 16 * 2;
        // The size words read 0, width, 0, height.
        ASSERT_EQ(Le16(file, 128), 0);
        ASSERT_EQ(Le16(file, 130), w);
        ASSERT_EQ(Le16(file, 132), 0);
        ASSERT_EQ(Le16(file, 134), h);
        size_t used = 0;
        const Bytes raster = Unpack(file, 136, rowBytes, h, &used);
        // The packed rows run to the file's end.
        ASSERT_EQ(136 + used, file.size());
        ASSERT_EQ(raster.size(), static_cast<size_t>(rowBytes) * h);
        for (int32_t r = 0; r < h; ++r)
            for (int32_t x = 0; x < rowBytes * 8; ++x) {
                // Raster row r is art row height - h + r, so the rows that are cut are the top
                // ones. For 2600 rows, raster row 0 is art row 40.
                const bool expected = x < w && art[static_cast<size_t>(c.height - h + r)][static_cast<size_t>(x)] == '#';
                ASSERT_EQ(RasterBit(raster, rowBytes, r, x), expected) << "row " << r << " dot " << x;
            }
    }
}

TEST_F(PictureTest, ImageObjectRasterPatchesItsPositionAndClamps)
{
    const Art art = RandomArt(5, 9, 9);
    // Black bit 0, so set bits are light.
    const OwnedImage picture = MakeImage(art, 0);
    // 5000 dots are clamped to 1280 and 40000 rows to 35433. Negative rows or dots become 0.
    struct Case {
        const char* name;
        int32_t rows;
        int32_t dots;
        int32_t rasterRows;   // after the build's limits
        int32_t rasterDots;
        // The offset at which the raster's file position is written as a 32-bit value.
        uint64_t field;
    } cases[] = {
        {"narrower picture than its rectangle", 12, 20, 12, 20, 132},
        {"wider than the head", 3, 5000, 3, 1280, 140},
        {"longer than the longest label", 40000, 16, 35433, 16, 136},
        {"field not recorded", 4, 8, 4, 8, 0},
        {"empty rectangle", -7, 30, 0, 30, 132},
        {"no dots", 6, -3, 6, 0, 132},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = folder / L"image.wx3";
        // Twenty 0xEE bytes after the header put the raster at 148. The fields 132, 136 and 140
        // lie among these bytes.
        const Bytes format(20, 0xEE);
        {
            CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
            file.WriteHeader();
            file.Write(format.data(), static_cast<UINT>(format.size()));
            // Returns 1 in every case, even when the rectangle is empty.
            EXPECT_EQ(CCnvBmp().ConvertImageObject(picture.image, c.rows, c.dots, file, c.field), 1);
            file.Close();
        }
        const Bytes bytes = ReadBytes(path);
        const uint32_t position = 128 + 20;
        ASSERT_GE(bytes.size(), position);
        // The field holds the raster's file position, 148.
        EXPECT_EQ(Le32(bytes, static_cast<size_t>(c.field)), position);
        const int32_t rowBytes = (c.rasterDots + 15) / 16 * 2;
        size_t used = 0;
        const Bytes raster = Unpack(bytes, position, rowBytes, c.rasterRows, &used);
        // The raster runs to the file's end.
        EXPECT_EQ(position + used, bytes.size());
        ASSERT_EQ(raster.size(), static_cast<size_t>(rowBytes) * c.rasterRows);
        for (int32_t i = 0; i < c.rasterRows; ++i)
            for (int32_t j = 0; j < rowBytes * 8; ++j) {
                // The same mapping as CopyColumnsRotated: row i is column i, and bit j is art row
                // 8 - j, cut at the clamped dots.
                const bool expected =
                    i < 5 && j < 9 && j < c.rasterDots && art[static_cast<size_t>(8 - j)][static_cast<size_t>(i)] == '#';
                ASSERT_EQ(RasterBit(raster, rowBytes, i, j), expected) << "row " << i << " bit " << j;
            }
    }
    // No error or message appears, even when sizes were clamped.
    EXPECT_EQ(LastErrorCode, 0);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PictureTest, LargestPicturesConvert)
{
    const Art art = RandomArt(2560, 2560, 1);
    const OwnedImage picture = MakeImage(art, 1);
    const std::wstring path = folder / L"big.wx3";

    // A rotated 2560 x 2560 copy made directly with RotateBits.
    Bytes rotated(static_cast<size_t>(CDib::BytesPerRow(2560)) * 2560);
    CDib::RotateBits(2560, 2560, picture.bits.data(), rotated.data());
    {
        CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        const DibImage turned{2560, 2560, CDib::BytesPerRow(2560), rotated.data(), 1};
        // 2560 rows and 1280 dots.
        EXPECT_EQ(CCnvBmp().ConvertImageObject(turned, 2560, 1280, file, 0), 1);
        file.Close();
    }
    // Only checks that something past the header was written.
    EXPECT_GT(FileSize(path), 128u);

    // A 24-bit file of 2560 x 2560 pixels: 19.7 MB read and converted to one bit.
    WriteBytes(folder / L"big.bmp", Direct(art, 24, RgbOf).Build());
    CDib dib;
    // 2560 x 2560 x 3 = 19660800 pixel bytes.
    ASSERT_EQ(dib.Load(folder / L"big.bmp"), 1);
    ConvertFile(dib);
    // With RgbOf, '#' is black and '.' light grey, so the one-bit result matches the art exactly.
    EXPECT_TRUE(Render(dib.Loaded()) == art);
}
