// The transfer file writer: primitives, names in header fields, and the header step's failures.
#include <gtest/gtest.h>

#include "Globals.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"
#include "Wx3File.h"

namespace {
// The fixture resets the globals that CWx3File reads or sets, so each test sees only its own error
// code and the default character mode. Message boxes are recorded rather than shown, and the
// folder holds the files each test writes.
class Wx3FileTest : public testing::Test {
protected:
    void SetUp() override
    {
        LastErrorCode = 0;
        CharacterMode = 0;
        RecordedAnsiCodePage = 0;
    }
    // The name test leaves CharacterMode at 1 after its last case, so it is put back to 0 for
    // whatever runs next.
    void TearDown() override { CharacterMode = 0; }
    TempFolder folder;
    MessageBoxRecorder boxes;
};

// Copies all 16 bytes of a header field, including the terminator and any bytes after it, so the
// caller decides where to cut.
std::string Field(const uint8_t* field)
{
    return std::string(reinterpret_cast<const char*>(field), 16);
}

// Callers pass at most 15 bytes, so the padded result is exactly one 16-byte field ending in at
// least one zero.
std::string Padded(const std::string& text)
{
    return text + std::string(16 - text.size(), '\0');
}

// Reads back one byte less than asked, the way a failing disk would.
class ShortReadFile : public CWx3File {
public:
    using CWx3File::CWx3File;
    // A request for zero bytes stays zero instead of wrapping to a huge count. Every other read
    // returns one byte short, so Finish cannot read the body back in full.
    UINT Read(void* buffer, UINT count) override { return CWx3File::Read(buffer, count ? count - 1 : 0); }
};
}  // namespace

TEST_F(Wx3FileTest, PrimitivesWriteLittleEndianThroughTheBuffer)
{
    const std::wstring path = folder / L"p.wx3";
    {
        CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        uint8_t byte = 0xAB;
        uint16_t word = 0x1234;
        uint32_t dword = 0x89ABCDEF;
        const uint16_t three[3] = {1, 2, 3};
        file.Write8(&byte);
        file.Write16(&word);
        file.Write32(&dword);
        file.WriteDword(&dword);
        file.Write3Words(three);
        // GetLength already counts bytes still held in the buffer: 128 header bytes plus 1 + 2 + 4
        // + 4 + 6 = 17 bytes of primitives. WriteDword writes the same four bytes as Write32.
        EXPECT_EQ(file.GetLength(), 128u + 1 + 2 + 4 + 4 + 6);
        // Past the buffer's size, and a patch of an earlier position.
        std::vector<uint8_t> block(200000, 0x5A);
        file.Write(block.data(), static_cast<UINT>(block.size()));
        // Seeking back to 128 overwrites the first body byte, 0xAB, with 0xCD. SeekToEnd is needed
        // so the final word lands after the 200000-byte block instead of overwriting it.
        file.SeekTo(128);
        uint8_t patched = 0xCD;
        file.Write8(&patched);
        file.SeekToEnd();
        file.Write16(&word);
        file.Close();
    }
    Bytes bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 128u + 17 + 200000 + 2);
    EXPECT_EQ(Slice(bytes, 0, 5), (Bytes{0x90, 0x80, 0x87, 0x57, 0x30}));
    // Little-endian layout: 0x1234 becomes 34 12, 0x89ABCDEF becomes EF CD AB 89 once for each of
    // the two calls, and the three words become 01 00 02 00 03 00.
    EXPECT_EQ(Slice(bytes, 128, 17), (Bytes{0xCD, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xEF, 0xCD, 0xAB, 0x89, 1, 0,
                                            2, 0, 3, 0}));
    EXPECT_EQ(bytes[128 + 17 + 199999], 0x5A);
    EXPECT_EQ(Slice(bytes, bytes.size() - 2, 2), (Bytes{0x34, 0x12}));
    EXPECT_EQ(CWx3File::GetHeaderSize(), 128);
    EXPECT_EQ(CWx3File::GetTextReserve(), 10);
    EXPECT_EQ(CWx3File::GetTextReserve2(), 16);
}

// A name fills at most 15 bytes of the 16-byte field, and a two-byte character in mode 1 is
// dropped whole, never split. Fourteen ASCII letters plus one two-byte character need 16 bytes, so
// that character is dropped. Thirteen letters plus the same character need exactly 15 bytes, so it
// is kept. In mode 0, é is written as a single byte.
TEST_F(Wx3FileTest, NamesAreCutToFifteenBytesAtCharacterBoundaries)
{
    struct Case {
        int mode;
        const wchar_t* name;
        std::string field;
    } cases[] = {
        {0, L"label", Padded("label")},
        {0, L"abcdefghijklmnopqrst", Padded("abcdefghijklmno")},
        {0, L"caf\u00e9", Padded("caf\xE9")},
        {1, L"abcdefghijklmn\u3042", Padded("abcdefghijklmn")},
        {1, L"abcdefghijklm\u3042", Padded("abcdefghijklm\x82\xA0")},
        {1, L"\u30e9\u30d9\u30eb", Padded("\x83\x89\x83\x78\x83\x8B")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        CharacterMode = c.mode;
        uint8_t field[16];
        // The fill value marks bytes that PutNarrowName leaves untouched. The comparison stops at
        // the terminator, so those bytes do not matter.
        std::fill(std::begin(field), std::end(field), 0xEE);
        const std::wstring name = c.name;
        CWx3File::PutNarrowName(name, name.size(), field);
        // Bytes after the terminator are left alone; compare up to it.
        size_t end = c.field.find('\0');
        EXPECT_EQ(Field(field).substr(0, end + 1), c.field.substr(0, end + 1));
    }
}

// The body has 4 bytes but the read-back falls short. Finish returns 0 and sets code 3 without
// showing a box, and the header word at 6 and the length at 16 stay 0. A one-byte source file
// exists so that opening the source is not what fails.
TEST_F(Wx3FileTest, ShortReadBackLeavesThePlaceholderAndCode3)
{
    const std::wstring path = folder / L"short.wx3";
    const std::wstring source = folder / L"src.bin";
    WriteBytes(source, {1});
    {
        ShortReadFile file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        const uint8_t body[4] = {1, 2, 3, 4};
        file.Write(body, 4);
        EXPECT_EQ(file.Finish(0xB00, source, L""), 0);
        file.Close();
    }
    EXPECT_EQ(LastErrorCode, 3);
    EXPECT_TRUE(boxes.Boxes().empty());
    Bytes bytes = ReadBytes(path);
    EXPECT_EQ(Le16(bytes, 6), 0);
    EXPECT_EQ(Le32(bytes, 16), 0u);
}

// Header word 14 holds the low 16 bits of the byte sum of the body. Summing bytes as they are
// written must give the same 128-byte header as reading the body back. The piece sizes fall on
// both sides of the 4096 and 65535 boundaries and past a 200000-byte block.
TEST_F(Wx3FileTest, BodySummedAsWrittenGivesTheSumOfTheBodyReadBack)
{
    // Pieces of every size the writer handles apart: gathered, written at once, past a block.
    const size_t sizes[][3] = {{1, 2, 4}, {4095, 4096, 1}, {65535, 3, 70000}, {200000, 1, 255}};
    const std::wstring source = folder / L"src.bin";
    WriteBytes(source, {1});
    for (const auto& pieces : sizes) {
        SCOPED_TRACE(pieces[0]);
        Bytes headers[2];
        uint32_t sum = 0;
        // Pass 0 reads the body back and pass 1 sums it as written. The expected sum is added up
        // only during pass 0, so it is not counted twice.
        for (int summed = 0; summed < 2; ++summed) {
            const std::wstring path = folder / (summed ? L"summed.wx3" : L"read.wx3");
            {
                CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
                if (summed)
                    file.SumBodyAsWritten();
                file.WriteHeader();
                // Restarting at 0xF3 gives both passes identical bytes. The uint8_t wraps, so the
                // first byte is 0xF3 + 37 = 280 - 256 = 0x18.
                uint8_t value = 0xF3;
                for (size_t size : pieces) {
                    Bytes piece(size);
                    for (uint8_t& byte : piece) {
                        byte = value += 37;
                        sum += summed ? 0 : byte;
                    }
                    file.Write(piece.data(), static_cast<UINT>(piece.size()));
                }
                ASSERT_EQ(file.Finish(0x200, source, L""), 1);
                file.Close();
            }
            headers[summed] = Slice(ReadBytes(path), 0, 128);
        }
        EXPECT_EQ(Le16(headers[0], 14), static_cast<uint16_t>(sum));
        EXPECT_EQ(headers[1], headers[0]);
    }
}

// Three Finish outcomes. An empty body gives code 4 and a box. A source that cannot be opened
// gives code 3 and a box naming the path. No source at all succeeds.
TEST_F(Wx3FileTest, HeaderStepFailures)
{
    const std::wstring path = folder / L"f.wx3";
    {
        // An empty body is reported as exhausted memory.
        CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        EXPECT_EQ(file.Finish(0xB00, L"", L""), 0);
    }
    EXPECT_EQ(LastErrorCode, 4);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Out of memory.");

    boxes.Clear();
    LastErrorCode = 0;
    const std::wstring missing = folder / L"gone.tlq";
    {
        // A source that cannot be opened for its time is a file failure.
        CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        const uint8_t body[2] = {7, 7};
        file.Write(body, 2);
        EXPECT_EQ(file.Finish(0x100, missing, L""), 0);
    }
    EXPECT_EQ(LastErrorCode, 3);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(missing), std::wstring::npos);
    // The word at 6 receives Finish's first argument only on success, so after this failure it is
    // still 0.
    EXPECT_EQ(Le16(ReadBytes(path), 6), 0);

    // Without a source the header is finished with no time and no names.
    LastErrorCode = 0;
    {
        CWx3File file(path, CFile::modeCreate | CFile::modeReadWrite);
        file.WriteHeader();
        const uint8_t body[2] = {7, 8};
        file.Write(body, 2);
        // With body bytes 7 and 8, word 14 holds their sum, 15, and dword 16 holds the body
        // length, 2. Bytes 20 to 127 (108 bytes) stay zero because there is no source to take a
        // time or names from.
        EXPECT_EQ(file.Finish(0x800, L"", L""), 1);
    }
    Bytes bytes = ReadBytes(path);
    EXPECT_EQ(Le16(bytes, 6), 0x800);
    EXPECT_EQ(Le16(bytes, 14), 15);
    EXPECT_EQ(Le32(bytes, 16), 2u);
    EXPECT_EQ(Slice(bytes, 20, 108), Bytes(108, 0));
}
