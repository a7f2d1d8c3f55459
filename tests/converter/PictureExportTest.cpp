// Pictures into transfer files through the exported interface: the file, and the frame's failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "ConverterFixture.h"

namespace {
// Rows from the top; '#' is a dark pixel, '.' a light one.
using Art = std::vector<std::string>;

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so 0x12345 gives 45 23.
void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Writes the two 16-bit halves low half first, which makes a little-endian 32-bit field: 0x0102
// becomes 02 01 00 00.
void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP file with a 40-byte header: one bit per pixel with the given two colours (bit 1 for
// '#'), or 24 bits with the given dark and light colours.
Bytes MakeBmp(const Art& art, int bitCount, uint32_t zero = 0xFFFFFF, uint32_t one = 0x000000, int32_t width = -1)
{
    // With no width given, the width is the first row's length, so art must have at least one row.
    // An explicit width lets the header state a size the pixels do not have, as the zero-width
    // load failure does.
    const int32_t w = width < 0 ? static_cast<int32_t>(art[0].size()) : width;
    const int32_t h = static_cast<int32_t>(art.size());
    // Each stored row is padded to whole 32-bit words. For example, 12 pixels at 1 bit take (12 +
    // 31) / 32 * 4 = 4 bytes, and at 24 bits they take (288 + 31) / 32 * 4 = 36 bytes.
    const size_t stride = (static_cast<size_t>(w) * bitCount + 31) / 32 * 4;
    // Only the one-bit file carries a colour table, which has two entries of 4 bytes each.
    const uint32_t tableSize = bitCount == 1 ? 8 : 0;
    // Pixels begin right after the 14-byte file header, the 40-byte info header and the table.
    // That is 62 for one bit and 54 for 24 bits.
    const uint32_t offset = 14 + 40 + tableSize;
    Bytes file = {'B', 'M'};
    // The file size field. For kLogo at one bit it is 62 + 4 * 2 = 70.
    Put32(file, offset + static_cast<uint32_t>(stride * h));
    Put32(file, 0);
    Put32(file, offset);
    // Header size, width and a positive height, which marks the rows as stored bottom first.
    for (uint32_t v : {40u, static_cast<uint32_t>(w), static_cast<uint32_t>(h)})
        Put32(file, v);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(bitCount));
    // No compression and no image size are given. The colours-used field counts both table entries
    // for one bit and is 0 for 24 bits.
    for (uint32_t v : {0u, 0u, 2835u, 2835u, bitCount == 1 ? 2u : 0u, 0u})
        Put32(file, v);
    if (bitCount == 1)
        for (uint32_t colour : {zero, one})
            Put32(file, colour);
    // Rows go out from the last art row to the first, matching the positive height.
    for (int32_t i = h - 1; i >= 0; --i) {
        Bytes row(stride, 0);
        const std::string& pixels = art[static_cast<size_t>(i)];
        // Pixels past w are dropped, so a zero width writes empty rows even though the art has
        // pixels.
        for (size_t x = 0; x < pixels.size() && x < static_cast<size_t>(w); ++x) {
            const bool dark = pixels[x] == '#';
            if (bitCount == 1) {
                // Dark pixels take bit 1, which selects the table's second entry. Bits are packed
                // from the most significant one: x = 9 sets 0x40 in byte 1.
                if (dark)
                    row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                const uint32_t colour = dark ? one : zero;
                // Each pixel is stored blue, green, red, so 0x1020A0 becomes A0 20 10.
                row[3 * x] = static_cast<uint8_t>(colour);
                row[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(colour >> 16);
            }
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// Builds a 16-byte zero-filled field of the kind the header uses for the picture and database
// names. Every name used here is shorter than 16 bytes, so the tail stays zero.
Bytes NameField(const std::string& name)
{
    Bytes field(16, 0);
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

// The text the tests expect in the single message box raised when a picture cannot be read.
std::wstring NotFoundText(const std::wstring& path)
{
    return path + L" was not found.";
}

// Twelve dots wide and two rows tall. Each row fills 12 bits, so it packs into 2 bytes once
// rounded up to 16 dots; the trailing 0 of the body brings it to an even 14 bytes.
const Art kLogo = {"####....####", "#.#.#.#.#.#."};
// 0, 12, 0, 2, the rows F0 F0 (a pair) and AA A0 (a literal), and the pad byte.
const Bytes kLogoBody = {0, 0, 12, 0, 0, 0, 2, 0, 0xFF, 0xF0, 0x01, 0xAA, 0xA0, 0x00};

// Runs the conversion through the library's exported functions. Write puts a file in the test's
// folder and returns its full path for the calls.
class PictureExport : public ConverterTest {
protected:
    std::wstring Write(const std::wstring& name, const Bytes& content)
    {
        const std::wstring path = folder / name;
        WriteBytes(path, content);
        return path;
    }
};
}  // namespace

TEST_F(PictureExport, SmallPictureGivesAByteExactTransferFile)
{
    // The file is named logo.v1.bmp, yet the header's title field holds logo: the title is the
    // name cut at its first dot.
    const std::wstring picture = Write(L"logo.v1.bmp", MakeBmp(kLogo, 1));
    const std::wstring output = folder / L"logo.wx3";
    using Wide = int32_t(WINAPI*)(const wchar_t*, const wchar_t*);
    // Three ways into the same conversion; each must return 1 and write the same bytes.
    struct Caller {
        const char* name;
        std::function<int32_t()> call;
    } callers[] = {
        {"by name", [&] { return library.CnvBmpToWx3W(picture.c_str(), output.c_str()); }},
        {"by ordinal 16", [&] { return library.Get<std::remove_pointer_t<Wide>>(16)(picture.c_str(), output.c_str()); }},
        {"narrow wrapper, ordinal 7",
         [&] {
             // The narrow entry takes char paths. Both are converted before the call and kept
             // alive across it.
             const std::string in = Narrow(picture);
             const std::string out = Narrow(output);
             return library.Get<decltype(::CnvBmpToWx3)>(7)(in.c_str(), out.c_str());
         }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        // The output is removed before each caller, so the file read back is that caller's own and
        // not one left by the previous caller.
        DeleteFileW(output.c_str());
        ASSERT_EQ(caller.call(), 1);
        // A success leaves the error code at 0 and raises no message box.
        EXPECT_EQ(library.TcGetLastError(), 0);
        EXPECT_TRUE(boxes.Boxes().empty());

        const Bytes file = ReadBytes(output);
        // A 128-byte header followed by the 14-byte body.
        ASSERT_EQ(file.size(), 128u + kLogoBody.size());
        // The expected header is zero except for the fields set below.
        Bytes header(128, 0);
        header[0] = 0x90;
        header[1] = 0x80;
        header[2] = 0x87;
        header[3] = 0x57;
        header[4] = 0x30;
        header[7] = 0x08;  // kind 0x800
        header[14] = 0x48;  // sum 0x348
        header[15] = 0x03;
        // Byte 16 holds the body's length. 14 fits in its low byte; the largest-picture test reads
        // the same field as 32 bits.
        header[16] = static_cast<uint8_t>(kLogoBody.size());
        // Bytes 20 to 27 hold the picture file's last write time: the low 32-bit half, then the
        // high one, each little-endian.
        const FILETIME written = LastWriteTime(picture);
        for (int i = 0; i < 4; ++i) {
            header[20 + i] = static_cast<uint8_t>(written.dwLowDateTime >> (8 * i));
            header[24 + i] = static_cast<uint8_t>(written.dwHighDateTime >> (8 * i));
        }
        const Bytes title = NameField("logo");
        // The title sits at bytes 32 to 47. The database field at 48 to 63 stays zero, since this
        // picture holds no DatabaseFile entry.
        std::copy(title.begin(), title.end(), header.begin() + 32);
        EXPECT_EQ(Slice(file, 0, 128), header);
        EXPECT_EQ(Slice(file, 128, kLogoBody.size()), kLogoBody);
    }
}

TEST_F(PictureExport, DarkPixelsPrintWhateverPictureCameBefore)
{
    // The same picture three ways: the usual palette, the palette swapped (clear bits are dark),
    // and 24-bit colour with dark blue on yellow.
    Art inverted = kLogo;
    // Inverting the art and then swapping the palette leaves the same pixels dark, but they are
    // now stored as clear bits.
    for (std::string& row : inverted)
        for (char& c : row)
            c = c == '#' ? '.' : '#';
    struct Case {
        const char* name;
        Bytes bmp;
    } cases[] = {
        {"swapped palette", MakeBmp(inverted, 1, 0x000000, 0xFFFFFF)},
        {"24-bit", MakeBmp(kLogo, 24, 0xFFFF00, 0x1020A0)},
        {"one bit again", MakeBmp(kLogo, 1)},
    };
    // Each case overwrites the same picture name and must give kLogoBody. The plain one-bit case
    // runs last, so anything carried over from the swapped or 24-bit picture would change its
    // body.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring picture = Write(L"logo.bmp", c.bmp);
        const std::wstring output = folder / L"logo.wx3";
        ASSERT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 1);
        const Bytes file = ReadBytes(output);
        // Only the body is compared, because the header's write time differs from case to case.
        EXPECT_EQ(Slice(file, 128, file.size() - 128), kLogoBody);
    }
}

TEST_F(PictureExport, PictureThatCannotBeLoadedGivesCode2AndAnEmptyOutput)
{
    // The file is one byte short of the pixels the header promises.
    Bytes truncated = MakeBmp(kLogo, 24);
    truncated.resize(truncated.size() - 1);
    // The width field says 0, so MakeBmp writes rows of 0 bytes while the height stays 2.
    Bytes zeroWidth = MakeBmp(kLogo, 1, 0xFFFFFF, 0, 0);
    Bytes huge = MakeBmp({"#"}, 1);
    // Width sits at bytes 18 to 21 and height at 22 to 25. Setting the low two bytes of each turns
    // 1 x 1 into the size below, while the file still holds only one 4-byte row.
    huge[18] = 0xFF;  // width 65535 x 65535
    huge[19] = 0xFF;
    huge[22] = 0xFF;
    huge[23] = 0xFF;
    struct Case {
        const char* name;
        const wchar_t* file;
        std::optional<Bytes> content;
    } cases[] = {
        {"missing", L"missing.bmp", std::nullopt},
        {"truncated", L"cut.bmp", truncated},
        {"zero width", L"zero.bmp", zeroWidth},
        {"huge", L"huge.bmp", huge},
        {"text", L"text.bmp", AsBytes("[Template]\r\nDatabaseFile=a.csv\r\n")},
    };
    // Writes ok.bmp and converts it once. The same file is converted again at the end to show that
    // a success clears the error code.
    library.CnvBmpToWx3W(Write(L"ok.bmp", MakeBmp(kLogo, 1)).c_str(), (folder / L"ok.wx3").c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Message boxes are cleared for each case, so every case must raise exactly one message of
        // its own.
        boxes.Clear();
        const std::wstring picture = folder / c.file;
        if (c.content)
            WriteBytes(picture, *c.content);
        const std::wstring output = folder / L"failed.wx3";
        // The output is given three bytes first, so a size of 0 afterwards shows that the call
        // emptied it.
        WriteBytes(output, {1, 2, 3});
        EXPECT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 0);
        EXPECT_EQ(library.TcGetLastError(), 2);
        // Every case reports the same not-found message with the full picture path, including the
        // files that exist but hold bad data.
        EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{NotFoundText(picture)});
        // The output was created, and so emptied, before the picture was read.
        EXPECT_TRUE(FileExists(output));
        EXPECT_EQ(FileSize(output), 0u);
    }
    // A later success clears the code.
    EXPECT_EQ(library.CnvBmpToWx3W((folder / L"ok.bmp").c_str(), (folder / L"ok.wx3").c_str()), 1);
    EXPECT_EQ(library.TcGetLastError(), 0);
}

TEST_F(PictureExport, OutputThatCannotBeCreatedGivesCode2)
{
    const std::wstring picture = Write(L"logo.bmp", MakeBmp(kLogo, 1));
    // The folder named in the output path does not exist, so the output cannot be created.
    const std::wstring output = folder / L"no such folder\\logo.wx3";
    EXPECT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 2);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The message must name the output path; the rest of its wording is not checked.
    EXPECT_NE(boxes.Boxes()[0].text.find(output), std::wstring::npos);
    // Nothing is left behind on this failure.
    EXPECT_FALSE(FileExists(output));

    boxes.Clear();
    // A null output path fails the same way: 0, code 2 and one message.
    EXPECT_EQ(library.CnvBmpToWx3W(picture.c_str(), nullptr), 0);
    EXPECT_EQ(library.TcGetLastError(), 2);
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    // No picture path: the output is made, then the unnamed picture is not found.
    boxes.Clear();
    const std::wstring empty = folder / L"empty.wx3";
    EXPECT_EQ(library.CnvBmpToWx3W(nullptr, empty.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 2);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{L"an unnamed file was not found."});
    // The output was made before the picture was looked up, and it stays empty.
    EXPECT_EQ(FileSize(empty), 0u);
}

TEST_F(PictureExport, RelativePicturePathIsReadWhereItLies)
{
    Write(L"rel.bmp", MakeBmp(kLogo, 1));
    // The current folder belongs to the whole process, so it is saved here to be put back for the
    // tests that follow.
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // If the switch fails, the test stops before anything needs restoring.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    // Both calls run before the folder is restored, so both relative names resolve in the test
    // folder. The results are checked only after restoring, because a failed ASSERT returns at
    // once and would leave the folder changed.
    const int32_t converted = library.CnvBmpToWx3W(L"rel.bmp", L"rel.wx3");
    const int32_t missing = library.CnvBmpToWx3W(L"gone.bmp", L"gone.wx3");
    SetCurrentDirectoryW(previous);

    ASSERT_EQ(converted, 1);
    const Bytes file = ReadBytes(folder / L"rel.wx3");
    // The title is the relative name without its extension.
    EXPECT_EQ(Slice(file, 32, 16), NameField("rel"));
    EXPECT_EQ(Slice(file, 128, file.size() - 128), kLogoBody);
    EXPECT_EQ(missing, 0);
    // The message names the missing picture by its full path, built from the current folder.
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{NotFoundText(folder / L"gone.bmp")});
}

TEST_F(PictureExport, DatabaseNameIsReadFromThePictureAsProfile)
{
    // The header step reads [Template] DatabaseFile from the picture itself; bytes after the
    // pixels may hold one.
    const Bytes bmp = MakeBmp(kLogo, 1);
    // Copies the picture and resizes it to at bytes, filling with 0xEE past its end. The text is
    // then appended at that point.
    auto withText = [&](const std::string& text, size_t at) {
        Bytes file = bmp;
        file.resize(at, 0xEE);
        const Bytes bytes = AsBytes(text);
        file.insert(file.end(), bytes.begin(), bytes.end());
        return file;
    };
    // In the far case the text starts at 65545, so [Template] spans bytes 65547 to 65556: five
    // bytes on each side of 65552.
    struct Case {
        const char* name;
        Bytes file;
        std::string database;
    } cases[] = {
        {"after the pixels", withText("\r\n[Template]\r\nDatabaseFile=orders.csv\r\n", bmp.size()), "orders"},
        {"any case", withText("\r\n[tEMPLATE]\r\nDatabaseFile=stock.v2.csv\r\n", bmp.size()), "stock"},
        // The section name straddles the reads of 65552 bytes that look for it.
        {"far into the file", withText("\r\n[Template]\r\nDatabaseFile=far.csv\r\n", 65552 - 7), "far"},
        {"other section", withText("\r\n[Other]\r\nDatabaseFile=orders.csv\r\n", bmp.size()), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring picture = Write(L"named.bmp", c.file);
        const std::wstring output = folder / L"named.wx3";
        ASSERT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 1);
        const Bytes file = ReadBytes(output);
        // The database field at bytes 48 to 63 holds the name cut at its first dot, so
        // stock.v2.csv gives stock. The [Other] section leaves the field zero.
        EXPECT_EQ(Slice(file, 48, 16), NameField(c.database));
        // The bytes added after the pixels never change the body.
        EXPECT_EQ(Slice(file, 128, file.size() - 128), kLogoBody);
    }
}

TEST_F(PictureExport, DatabaseNameIsFoundWhereverThePictureHoldsIt)
{
    // The section may lie anywhere in the file: among the pixels the decoder reads in blocks,
    // across the ends of those blocks, or in a gap before the pixels that it skips.
    const Art art(160, std::string(300, '.'));  // 24 bits: 160 rows of 900 bytes, 144000 bytes
    // A 24-bit picture that is light everywhere, 0xEEEEEE, with 0x111111 as the unused dark
    // colour. The file is 54 + 144000 = 144054 bytes.
    const Bytes bmp = MakeBmp(art, 24, 0xEEEEEE, 0x111111);
    // The offset at which pixel data starts in this file, right after the 14-byte and 40-byte
    // headers.
    const size_t pixels = 14 + 40;
    // The section is 38 bytes long.
    const std::string section = "\r\n[Template]\r\nDatabaseFile=found.csv\r\n";
    // Overwrites pixel bytes at offset with the section text. The picture's size must still read
    // as 300 x 160.
    auto at = [&](size_t offset) {
        Bytes file = bmp;
        std::copy(section.begin(), section.end(), file.begin() + static_cast<std::ptrdiff_t>(offset));
        return file;
    };
    // The same pixels behind a gap of 70000 bytes that holds the section at its end.
    auto inGap = [&](const std::string& text) {
        // Starts from the two headers, then adds a 70000-byte gap of 0xEE whose last bytes are the
        // text.
        Bytes file(bmp.begin(), bmp.begin() + static_cast<std::ptrdiff_t>(pixels));
        file.resize(pixels + 70000, 0xEE);
        std::copy(text.begin(), text.end(), file.end() - static_cast<std::ptrdiff_t>(text.size()));
        file.insert(file.end(), bmp.begin() + static_cast<std::ptrdiff_t>(pixels), bmp.end());
        // The pixel offset at bytes 10 to 13 now points past the gap: 54 + 70000 = 70054.
        const uint32_t offset = static_cast<uint32_t>(pixels + 70000);
        for (int i = 0; i < 4; ++i)
            file[10 + i] = static_cast<uint8_t>(offset >> (8 * i));
        return file;
    };
    // The offsets put the section in different places. 65527 spans 65536, and 65534 puts [ exactly
    // at 65536. 131060 spans 131072, and 144016 ends the section at the file's last byte.
    struct Case {
        const char* name;
        Bytes file;
        std::string database;
    } cases[] = {
        {"among the first pixels", at(pixels + 100), "found"},
        {"across the first block's end", at(65536 - 9), "found"},
        {"at the start of the second block", at(65536 - 2), "found"},
        {"across the second block's end", at(2 * 65536 - 12), "found"},
        {"in the last row", at(bmp.size() - section.size()), "found"},
        {"in a gap before the pixels", inGap(section), "found"},
        {"other section in a gap", inGap("\r\n[Other]\r\nDatabaseFile=found.csv\r\n"), ""},
        {"none", bmp, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring picture = Write(L"inside.bmp", c.file);
        const std::wstring output = folder / L"inside.wx3";
        ASSERT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 1);
        const Bytes file = ReadBytes(output);
        // The name is found in every placement except the [Other] and plain cases.
        EXPECT_EQ(Slice(file, 48, 16), NameField(c.database));
        // The body's size words at 130 and 134 still read 300 and 160, so the section bytes did
        // not disturb the picture's size.
        EXPECT_EQ(Le16(file, 130), 300);
        EXPECT_EQ(Le16(file, 134), 160);
    }
}

TEST_F(PictureExport, LargestPictureIsCutToTheLimit)
{
    // 2600 x 2600 in 24 bits: a 20 MB file, cut to 2560 x 2560 dots.
    const int32_t side = 2600;
    // 2600 rows of 2600 pixels at 3 bytes each: 7800 bytes a row and 20280000 pixel bytes in all.
    Art art(side, std::string(side, '.'));
    // Blocks and scattered dots make rows differ, so a row taken from the wrong place would not
    // match.
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            if (((x / 7) + (y / 5)) % 3 == 0 || (x * 31 + y * 17) % 11 == 0)
                art[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    const std::wstring picture = Write(L"big.bmp", MakeBmp(art, 24));
    const std::wstring output = folder / L"big.wx3";

    ASSERT_EQ(library.CnvBmpToWx3W(picture.c_str(), output.c_str()), 1);

    const Bytes file = ReadBytes(output);
    // Width and height are both cut to 2560.
    EXPECT_EQ(Le16(file, 130), 2560);
    EXPECT_EQ(Le16(file, 134), 2560);
    // The 32-bit length at byte 16 counts the whole body after the header.
    EXPECT_EQ(Le32(file, 16), file.size() - 128);
    EXPECT_EQ(file.size() % 2, 0u);
    // The first row is the picture's 2560th row from the bottom: row 40 from the top.
    const std::string& top = art[40];
    // 2560 dots make 320 bytes, most significant bit first, taken from the left 2560 columns.
    Bytes expected(320, 0);
    for (size_t x = 0; x < 2560; ++x)
        if (top[x] == '#')
            expected[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    Bytes row;
    // Unpacks from byte 136, past the four size words, until 320 bytes are out. A header h of 0 to
    // 127 is followed by h + 1 literal bytes. A negative header repeats one byte 1 - h times, so
    // 0x80 gives 129.
    for (size_t at = 136; row.size() < 320 && at < file.size();) {
        const int8_t h = static_cast<int8_t>(file[at++]);
        if (h >= 0) {
            row.insert(row.end(), file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + h + 1);
            at += static_cast<size_t>(h) + 1;
        } else {
            row.insert(row.end(), static_cast<size_t>(1 - h), file[at++]);
        }
    }
    // Only the first row is checked.
    EXPECT_EQ(row, expected);
}
