// Raw data into a transfer file: the header, the copied body and the failures of the frame.
#include <gtest/gtest.h>

#include "ConverterFixture.h"

namespace {
// Takes the 16-byte header field at the given offset; the title sits at 32 and the database name
// at 48.
Bytes HeaderField(const Bytes& file, size_t offset)
{
    return Slice(file, offset, 16);
}

// Builds the expected field as the name's bytes followed by zeros up to 16, so a title of at most
// 15 bytes keeps a terminating zero.
Bytes NameField(const std::string& name)
{
    Bytes field(16, 0);
    std::copy(name.begin(), name.end(), field.begin());
    return field;
}

// Each conversion writes the content to the named file in the test folder and converts it to
// out.wx3 there. Source and output stay set so a test can read the source's write time afterwards.
class RawData : public ConverterTest {
protected:
    Bytes Convert(const std::wstring& name, const Bytes& content, int32_t expected = 1)
    {
        source = folder / name;
        output = folder / L"out.wx3";
        WriteBytes(source, content);
        EXPECT_EQ(library.CnvBinToWx3W(source.c_str(), output.c_str()), expected);
        // The output is read even when a failure is expected, so callers see whatever the
        // conversion left behind.
        return ReadBytes(output);
    }
    std::wstring source;
    std::wstring output;
};
}  // namespace

TEST_F(RawData, HeaderAndBodyOfThreeBytes)
{
    Bytes file = Convert(L"abc.bin", {1, 2, 3});
    ASSERT_EQ(file.size(), 128u + 4);
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    // The header is 128 bytes, zero except for the fields set below.
    Bytes expected(128, 0);
    expected[0] = 0x90;
    expected[1] = 0x80;
    expected[2] = 0x87;
    expected[3] = 0x57;
    expected[4] = 0x30;
    expected[7] = 0x0B;  // kind 0xB00
    expected[14] = 6;    // sum
    expected[16] = 4;    // body length, with the padding byte
    // Bytes 20 to 27 hold the source's last write time, low double word first, each in
    // little-endian order.
    FILETIME written = LastWriteTime(source);
    for (int i = 0; i < 4; ++i) {
        expected[20 + i] = static_cast<uint8_t>(written.dwLowDateTime >> (8 * i));
        expected[24 + i] = static_cast<uint8_t>(written.dwHighDateTime >> (8 * i));
    }
    expected[32] = 'a';
    expected[33] = 'b';
    expected[34] = 'c';
    EXPECT_EQ(Slice(file, 0, 128), expected);
    // The three-byte body is followed by one zero byte, matching the length of 4 at offset 16.
    EXPECT_EQ(Slice(file, 128, 4), (Bytes{1, 2, 3, 0}));
}

TEST_F(RawData, BodyLengthAndSumWrap)
{
    Bytes file = Convert(L"ff.bin", Bytes(300, 0xFF));
    ASSERT_EQ(file.size(), 128u + 300);
    // The sum of 300 bytes of 0xFF is 76500, which is 0x12AD4, kept to its low 16 bits.
    EXPECT_EQ(Le16(file, 14), 0x2AD4);
    // Here the length is the byte count itself, with no padding added.
    EXPECT_EQ(Le32(file, 16), 300u);
    EXPECT_EQ(Slice(file, 128, 300), Bytes(300, 0xFF));
}

TEST_F(RawData, TitleIsTheNameUpToItsFirstDot)
{
    // A 20-letter stem is cut to 15 bytes, and a second dot, or a space after the first dot,
    // changes nothing.
    struct Case {
        const wchar_t* name;
        std::string title;
    } cases[] = {
        {L"label.old.bin", "label"},
        {L"abcdefghijklmnopqrst.bin", "abcdefghijklmno"},
        {L"noextension", "noextension"},
        {L"shop.v2 copy.bin", "shop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        Bytes file = Convert(c.name, {7});
        EXPECT_EQ(HeaderField(file, 32), NameField(c.title));
    }
}

TEST_F(RawData, TitleStopsBeforeACharacterThatWouldPassFifteenBytes)
{
    // Shift_JIS mode: the hiragana takes two bytes and would end at byte 16.
    ASSERT_EQ(library.QueryInfo(6, 0x31, 0), 1);
    Bytes file = Convert(L"abcdefghijklmn\u3042.bin", {7});
    EXPECT_EQ(HeaderField(file, 32), NameField("abcdefghijklmn"));

    // Thirteen letters plus the two bytes end at byte 15, so the character is kept.
    Bytes fits = Convert(L"abcdefghijklm\u3042.bin", {7});
    EXPECT_EQ(HeaderField(fits, 32), NameField("abcdefghijklm\x82\xA0"));

    // Initialisation returns to the single-byte mode, where the hiragana has no byte of its own.
    library.InitializeW(nullptr);
    // The character is written as a question mark.
    Bytes single = Convert(L"\u3042b.bin", {7});
    EXPECT_EQ(HeaderField(single, 32), NameField("?b"));
}

TEST_F(RawData, DatabaseNameComesFromTheInputReadAsTemplate)
{
    // The DatabaseFile value under [Template], without its extension, goes to offset 48.
    Bytes file = Convert(L"ini.bin", AsBytes("[Template]\r\nDatabaseFile=customers.csv\r\n"));
    EXPECT_EQ(HeaderField(file, 48), NameField("customers"));

    // The same key in another section, or an empty value, leaves the field all zero.
    Bytes none = Convert(L"other.bin", AsBytes("[Other]\r\nDatabaseFile=customers.csv\r\n"));
    EXPECT_EQ(HeaderField(none, 48), Bytes(16, 0));

    Bytes empty = Convert(L"empty.bin", AsBytes("[Template]\r\nDatabaseFile=\r\n"));
    EXPECT_EQ(HeaderField(empty, 48), Bytes(16, 0));
}

TEST_F(RawData, RelativeUtf16InputIsReadWhereItLies)
{
    // A UTF-16 input is its own view; given relative, the profile reader would look in the
    // Windows folder unless the path is made absolute first.
    WriteUtf16(folder / L"rel.bin", L"[Template]\r\nDatabaseFile=orders.csv\r\n");
    wchar_t previous[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The directory is restored before the result is asserted, so a failed assertion cannot leave
    // the process in the test folder.
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    int32_t result = library.CnvBinToWx3W(L"rel.bin", L"rel.wx3");
    SetCurrentDirectoryW(previous);
    ASSERT_EQ(result, 1);
    Bytes file = ReadBytes(folder / L"rel.wx3");
    EXPECT_EQ(HeaderField(file, 48), NameField("orders"));
    // The title comes from the relative name as given.
    EXPECT_EQ(HeaderField(file, 32), NameField("rel"));
    EXPECT_TRUE(FileExists(folder / L"rel.bin"));
}

TEST_F(RawData, TemporaryViewNeverTouchesAnExistingFile)
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring name = L"view" + std::to_wstring(GetCurrentProcessId()) + L".bin";
    // A file is placed where a temporary copy named after the input would go. The conversion must
    // still read the template, leave that file's content alone and leave no "-1.tmp" sibling
    // behind.
    const std::wstring occupied = std::wstring(temp) + name + L".tmp";
    WriteText(occupied, "keep me");

    Bytes file = Convert(name, AsBytes("[Template]\r\nDatabaseFile=a.csv\r\n"));
    EXPECT_EQ(HeaderField(file, 48), NameField("a"));
    EXPECT_EQ(ReadBytes(occupied), AsBytes("keep me"));
    EXPECT_FALSE(FileExists(std::wstring(temp) + name.substr(0, name.size()) + L"-1.tmp"));
    DeleteFileW(occupied.c_str());
}

TEST_F(RawData, EmptyOrMissingInputEndsInMemoryError)
{
    for (bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "empty file" : "missing file");
        // Messages are cleared on each pass so each pass is checked alone.
        boxes.Clear();
        source = folder / L"zero.bin";
        output = folder / L"zero.wx3";
        // Deleting first makes the missing case real, since the empty pass created the file.
        DeleteFileW(source.c_str());
        if (exists)
            WriteBytes(source, {});
        EXPECT_EQ(library.CnvBinToWx3W(source.c_str(), output.c_str()), 0);
        EXPECT_EQ(library.TcGetLastError(), 4);
        // Both passes show the cannot-open message twice, then the no-memory message.
        EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{CannotOpenText(source), CannotOpenText(source),
                                                             kNoMemoryText}));
        // The placeholder header stays: nothing was finished.
        Bytes file = ReadBytes(output);
        ASSERT_EQ(file.size(), 128u);
        // Bytes 6 and 7 stay zero here, while a finished file has 0x0B at byte 7. The first word
        // 0x8090 matches the first two header bytes of a finished file.
        EXPECT_EQ(Le16(file, 6), 0);
        EXPECT_EQ(Le16(file, 0), 0x8090);
    }
}

TEST_F(RawData, OutputThatCannotBeCreatedGivesCode6AndLeavesNoView)
{
    source = folder / L"leftover.bin";
    WriteText(source, "[Template]\r\n");
    // The subfolder does not exist, so the output cannot be created.
    const std::wstring output = folder / L"missing\\out.wx3";
    EXPECT_EQ(library.CnvBinToWx3W(source.c_str(), output.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    // This failure shows no message and leaves no temporary file for the input.
    EXPECT_TRUE(boxes.Boxes().empty());
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    EXPECT_FALSE(FileExists(std::wstring(temp) + L"leftover.bin.tmp"));
}

TEST_F(RawData, EachBuildWritesItsModelCode)
{
    for (const ModelBuild& build : kBuilds) {
        SCOPED_TRACE(Narrow(build.codeText));
        // Each build is a library made from its code text. Byte 2 stays 0x87 and byte 3 takes the
        // high byte of the build's code word.
        ConverterLibrary other(build.codeText);
        const std::wstring in = folder / L"m.bin";
        const std::wstring out = folder / L"m.wx3";
        WriteBytes(in, {9, 9});
        ASSERT_EQ(other.CnvBinToWx3W(in.c_str(), out.c_str()), 1);
        Bytes file = ReadBytes(out);
        EXPECT_EQ(file[2], 0x87);
        EXPECT_EQ(file[3], build.codeWord >> 8);
    }
}

TEST_F(RawData, NarrowWrapperConvertsPaths)
{
    source = folder / L"narrow.bin";
    WriteBytes(source, {1, 2, 3, 4});
    const std::string in = Narrow(source);
    const std::string out = Narrow(folder / L"narrow.wx3");
    EXPECT_EQ(library.CnvBinToWx3(in.c_str(), out.c_str()), 1);
    Bytes file = ReadBytes(folder / L"narrow.wx3");
    // Four bytes need no padding, so the file is 132 bytes.
    ASSERT_EQ(file.size(), 132u);
    EXPECT_EQ(Slice(file, 128, 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(HeaderField(file, 32), NameField("narrow"));
}

TEST_F(RawData, NarrowWrapperRefusesPathsTooLongAndToleratesNull)
{
    source = folder / L"n.bin";
    WriteBytes(source, {1});
    const std::string in = Narrow(source);
    const std::string longPath = Narrow(folder.Path()) + "\\" + std::string(300, 'x') + ".wx3";
    // A wide conversion of the same input succeeds first, so later failures come from the paths
    // alone.
    ASSERT_EQ(library.CnvBinToWx3W(source.c_str(), (folder / L"ok.wx3").c_str()), 1);

    // A 300-character name is refused as output or as input, both with code 6.
    EXPECT_EQ(library.CnvBinToWx3(in.c_str(), longPath.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    EXPECT_EQ(library.CnvBinToWx3(longPath.c_str(), in.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    // 259 characters still fit the wrappers' buffers; 260 do not.
    const std::string stem = Narrow(folder.Path()) + "\\";
    // The filler is sized so that stem, filler and the four-character extension total 259, or 260
    // for the longer path.
    const std::string fits = stem + std::string(259 - stem.size() - 4, 'y') + ".wx3";
    const std::string over = stem + std::string(260 - stem.size() - 4, 'z') + ".wx3";
    ASSERT_EQ(fits.size(), 259u);
    EXPECT_EQ(library.CnvBinToWx3(in.c_str(), fits.c_str()), 1);
    EXPECT_EQ(library.CnvBinToWx3(in.c_str(), over.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    // The refused path creates no file, and none of these failures shows a message.
    EXPECT_FALSE(FileExists(std::wstring(over.begin(), over.end())));
    EXPECT_EQ(boxes.Boxes().size(), 0u);

    // A null output gives code 6 through either wrapper.
    EXPECT_EQ(library.CnvBinToWx3(in.c_str(), nullptr), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    EXPECT_EQ(library.CnvBinToWx3W(source.c_str(), nullptr), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    // Initialize returns 1 both for a null path and for one that is too long.
    EXPECT_EQ(library.Initialize(nullptr), 1);
    EXPECT_EQ(library.Initialize(longPath.c_str()), 1);
}
