// Packages of transfer files, and the packaging exports' reports.
#include <gtest/gtest.h>

#include "ConverterFixture.h"

namespace {
// Every package starts with these bytes, followed by the model name.
const Bytes kPreamble = AsBytes("\x1B%-12345X@PJL ENTER LANGUAGE=PCL\x0A\x1B\x0D!12355F");
// These bytes are written ahead of each transfer file copied into the package.
const Bytes kMarker = {0x1B, 0x69, 0x46, 0x49, 0x1B, 0x69, 0x46, 0x44};

Bytes Le32Bytes(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

// A transfer file whose header claims `claimed` body bytes and that holds `body`.
Bytes TransferFile(uint32_t claimed, const Bytes& body)
{
    // Only the first two bytes and the length at offset 16 are set; the rest of the 128-byte
    // header stays zero.
    Bytes header(128, 0);
    header[0] = 0x90;
    header[1] = 0x80;
    Bytes length = Le32Bytes(claimed);
    std::copy(length.begin(), length.end(), header.begin() + 16);
    return Concat({header, body});
}

// Holds bytes seed, seed+1 and so on, wrapping at 256, so bodies from different seeds can be told
// apart.
Bytes Body(size_t size, uint8_t seed)
{
    Bytes body(size);
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<uint8_t>(seed + i);
    return body;
}

// Preamble, model name and a terminating zero, padded to even length. With "ZH-5886KHAE", 11 name
// bytes plus the zero need no pad and give 54. With "ZH-5896K", 8 plus the zero is odd and is
// padded to 52.
Bytes PackageHeader(const std::string& modelName)
{
    Bytes header = Concat({kPreamble, AsBytes(modelName), {0}});
    if (header.size() % 2)
        header.push_back(0);
    return header;
}

class Package : public ConverterTest {
protected:
    // Writes the input as in.wx3, packages it to out.gzn and returns the package. The result is
    // checked against expected, which defaults to 1.
    Bytes Pack(const Bytes& input, int32_t expected = 1)
    {
        const std::wstring in = folder / L"in.wx3";
        const std::wstring out = folder / L"out.gzn";
        WriteBytes(in, input);
        EXPECT_EQ(library.CnvWx3ToGznW(in.c_str(), out.c_str()), expected);
        return ReadBytes(out);
    }
};
}  // namespace

// Each transfer file becomes the marker, its 128-byte header, its length as four bytes and its
// body. Both bodies are even, so no pad follows.
TEST_F(Package, TwoTransferFilesBecomeTwoBlocks)
{
    const Bytes first = TransferFile(20, Body(20, 1));
    const Bytes second = TransferFile(36, Body(36, 100));
    Bytes package = Pack(Concat({first, second}));
    EXPECT_EQ(package, Concat({PackageHeader("ZH-5886KHAE"), kMarker, Slice(first, 0, 128), Le32Bytes(20),
                               Body(20, 1), kMarker, Slice(second, 0, 128), Le32Bytes(36), Body(36, 100)}));
    EXPECT_EQ(PackageHeader("ZH-5886KHAE").size(), 54u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Package, HeaderCarriesEachModelNameWithEvenLength)
{
    for (const ModelBuild& build : kBuilds) {
        SCOPED_TRACE(build.modelName);
        // Each build's library is loaded separately so that its own model name appears in the
        // header.
        ConverterLibrary other(build.codeText);
        const std::wstring in = folder / L"one.wx3";
        const std::wstring out = folder / L"one.gzn";
        const Bytes transfer = TransferFile(2, {5, 6});
        WriteBytes(in, transfer);
        ASSERT_EQ(other.CnvWx3ToGznW(in.c_str(), out.c_str()), 1);
        const Bytes header = PackageHeader(build.modelName);
        EXPECT_EQ(header.size() % 2, 0u);
        EXPECT_EQ(ReadBytes(out), Concat({header, kMarker, Slice(transfer, 0, 128), Le32Bytes(2), {5, 6}}));
    }
    EXPECT_EQ(PackageHeader("ZH-5896K").size(), 52u);
}

TEST_F(Package, OddBodyGetsAZeroByte)
{
    // Bodies are padded to even length, so 5 bytes become 6.
    const Bytes transfer = TransferFile(5, Body(5, 9));
    EXPECT_EQ(Pack(transfer), Concat({PackageHeader("ZH-5886KHAE"), kMarker, Slice(transfer, 0, 128),
                                      Le32Bytes(5), Body(5, 9), {0}}));
}

TEST_F(Package, LengthsThatLieStopAtTheEndOfTheInput)
{
    struct Case {
        uint32_t claimed;
        size_t present;
    } cases[] = {{1000, 10}, {0xFFFFFFFF, 11}, {0xFFFFFF80, 4}, {7, 0}};
    // The length written is the header's claim, but only the bytes present are copied, padded to
    // even. 1000 claimed with 10 present copies 10 bytes, and 0xFFFFFFFF with 11 copies 11 plus a
    // zero. 7 with none present copies nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claimed);
        const Bytes transfer = TransferFile(c.claimed, Body(c.present, 3));
        Bytes tail = Body(c.present, 3);
        if (tail.size() % 2)
            tail.push_back(0);
        EXPECT_EQ(Pack(transfer), Concat({PackageHeader("ZH-5886KHAE"), kMarker, Slice(transfer, 0, 128),
                                          Le32Bytes(c.claimed), tail}));
    }
}

TEST_F(Package, TruncatedHeaderIsCopiedWithoutUnsetBytes)
{
    // 17 bytes: the word at offset 16 holds the last byte and a zero; the one at 18 is missing.
    Bytes input = Body(17, 0x40);
    // The whole 17-byte input serves as the header, padded to 18. The length is byte 16, 0x40 + 16
    // = 0x50, with zeros above it.
    EXPECT_EQ(Pack(input), Concat({PackageHeader("ZH-5886KHAE"), kMarker, input, {0}, Le32Bytes(0x50)}));

    Bytes shorter = Body(10, 0x40);
    // A 10-byte input has no word at 16, so the length is 0; the input is even and needs no pad.
    EXPECT_EQ(Pack(shorter), Concat({PackageHeader("ZH-5886KHAE"), kMarker, shorter, Le32Bytes(0)}));
}

TEST_F(Package, UnreadableInputGivesHeaderOnlyAndKeepsTheLastError)
{
    // An earlier failure's code survives packaging.
    EXPECT_EQ(library.CnvBinToWx3W(L"C:\\missing\\a.bin", L"C:\\missing\\a.wx3"), 0);
    ASSERT_EQ(library.TcGetLastError(), 6);
    // Cleared so that only the packaging run's box is compared.
    boxes.Clear();

    const std::wstring in = folder / L"absent.wx3";
    const std::wstring out = folder / L"absent.gzn";
    // A missing input still returns 1 and writes a header-only package. It shows one box naming
    // the file and leaves last error 6 unchanged.
    EXPECT_EQ(library.CnvWx3ToGznW(in.c_str(), out.c_str()), 1);
    EXPECT_EQ(library.TcGetLastError(), 6);
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{CannotOpenText(in)});
    EXPECT_EQ(ReadBytes(out), PackageHeader("ZH-5886KHAE"));

    // An empty input gives the same header-only package.
    WriteBytes(in, {});
    EXPECT_EQ(library.CnvWx3ToGznW(in.c_str(), out.c_str()), 1);
    EXPECT_EQ(ReadBytes(out), PackageHeader("ZH-5886KHAE"));
}

TEST_F(Package, PackageThatCannotBeCreatedReportsAndFails)
{
    const std::wstring in = folder / L"ok.wx3";
    WriteBytes(in, TransferFile(2, {1, 2}));
    const std::wstring out = folder / L"no folder\\p.gzn";
    // The output folder does not exist, so the package cannot be created. The call returns 0, sets
    // last error 6 and shows one box naming the path.
    EXPECT_EQ(library.CnvWx3ToGznW(in.c_str(), out.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find(out), std::wstring::npos);
    // Masking with 0xF keeps the button bits of the box type, which must be MB_OK.
    EXPECT_EQ(boxes.Boxes()[0].type & 0xF, static_cast<UINT>(MB_OK));
}

TEST_F(Package, RawConversionPackagesWhole)
{
    const std::wstring raw = folder / L"data.bin";
    const std::wstring transfer = folder / L"data.wx3";
    const std::wstring package = folder / L"data.gzn";
    WriteBytes(raw, Body(33, 7));
    ASSERT_EQ(library.CnvBinToWx3W(raw.c_str(), transfer.c_str()), 1);
    const Bytes wx3 = ReadBytes(transfer);
    // The 33 raw bytes become a 34-byte body, padded to even, after the 128-byte header.
    ASSERT_EQ(wx3.size(), 128u + 34);
    // Through the narrow export, by ordinal.
    auto narrowPackage = library.Get<decltype(CnvWx3ToGzn)>(11);
    ASSERT_EQ(narrowPackage(Narrow(transfer).c_str(), Narrow(package).c_str()), 1);
    // The package's length field is 34, the padded body length.
    EXPECT_EQ(ReadBytes(package), Concat({PackageHeader("ZH-5886KHAE"), kMarker, Slice(wx3, 0, 128),
                                          Le32Bytes(34), Slice(wx3, 128, 34)}));
}

TEST_F(Package, TemplatePackagingLeavesNoTemporaryFileAndSparesExistingOnes)
{
    const std::wstring tlq = folder / L"shop.tlq";
    WriteText(tlq, "[Template]\r\nTextNum=0\r\nPrinterID=5787\r\n");
    const std::wstring existing = folder / L"shop.WX3";
    WriteText(existing, "not mine");
    const std::wstring package = folder / L"shop.gzn";

    // The template has no objects, so conversion fails. The existing shop.WX3 keeps its contents,
    // no shop-1.WX3 is left behind, and no package is written.
    EXPECT_EQ(library.CnvTlqToGznW(tlq.c_str(), package.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);  // a template without objects
    EXPECT_EQ(ReadBytes(existing), AsBytes("not mine"));
    EXPECT_FALSE(FileExists(folder / L"shop-1.WX3"));
    EXPECT_FALSE(FileExists(package));
}
