// The UTF-16 view of a template and the template reader's keys, defaults and layout rules.
#include <gtest/gtest.h>

#include "MakeUniFile.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"
#include "TlqFile.h"

namespace {
std::wstring TempPath()
{
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    return temp;
}

// Each test writes its template into a fresh temporary folder and builds the UTF-16 view first,
// then the reader on the view's path, because the reader reads the view, not the source.
class TemplateReader : public testing::Test {
protected:
    // Writes an ANSI template and points the reader at its view.
    void Open(const std::string& text)
    {
        source = folder / L"label.tlq";
        WriteText(source, text);
        view = std::make_unique<CMakeUniFile>(source);
        reader = std::make_unique<CTlqFile>(view->GetViewPath(), source);
    }
    void TearDown() override
    {
        reader.reset();
        view.reset();
    }
    TempFolder folder;
    MessageBoxRecorder boxes;
    std::wstring source;
    std::unique_ptr<CMakeUniFile> view;
    std::unique_ptr<CTlqFile> reader;
};
}  // namespace

TEST_F(TemplateReader, AnsiTemplateIsReadThroughATemporaryUtf16Copy)
{
    const std::wstring copy = TempPath() + L"label.tlq.tmp";
    ASSERT_FALSE(FileExists(copy));
    Open("[Template]\r\nTextNum=2\r\nPrinterID=5787\r\nTitle=Caf\xE9\r\n");
    EXPECT_EQ(view->SourceIsUnicode(), 0);
    EXPECT_EQ(view->GetViewPath(), copy);
    Bytes bytes = ReadBytes(copy);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(Slice(bytes, 0, 4), (Bytes{0xFF, 0xFE, '[', 0}));
    // The static readers take no object: they read from the CTlqFile constructed last, here the
    // fixture's reader.
    EXPECT_EQ(CTlqFile::ReadTextNum(), 2);
    EXPECT_EQ(CTlqFile::ReadTemplatePrinterID(), L"5787");
    EXPECT_EQ(CTlqFile::ReadTemplateText(L"Title"), L"Caf\u00e9");
    // Only destroying the view removes the UTF-16 copy; the ANSI source stays.
    view.reset();
    EXPECT_FALSE(FileExists(copy));
    EXPECT_TRUE(FileExists(source));
}

TEST_F(TemplateReader, Utf16TemplateIsItsOwnViewAndIsKept)
{
    // Both byte-order marks make the source its own view; only the little-endian file is also read
    // through a reader.
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian mark" : "little-endian mark");
        const std::wstring path = folder / L"unicode.tlq";
        if (bigEndian) {
            WriteBytes(path, {0xFE, 0xFF, 0, '[', 0, 'x', 0, ']'});
        } else {
            WriteUtf16(path, L"[Template]\r\nTextNum=3\r\nPrinterID=\u30E9\r\n");
        }
        {
            CMakeUniFile unicode(path);
            EXPECT_EQ(unicode.SourceIsUnicode(), 1);
            EXPECT_EQ(unicode.GetViewPath(), path);
            if (!bigEndian) {
                CTlqFile tlq(unicode.GetViewPath(), path);
                EXPECT_EQ(CTlqFile::ReadTextNum(), 3);
                EXPECT_EQ(CTlqFile::ReadTemplatePrinterID(), L"\u30E9");
            }
        }
        EXPECT_TRUE(FileExists(path));
    }
}

TEST_F(TemplateReader, TinyOrUnreadableTemplatesHaveNoViewAndReadDefaults)
{
    struct Case {
        const char* what;
        bool write;
        Bytes contents;
        size_t boxes;
    } cases[] = {
        {"missing", false, {}, 1},
        {"empty", true, {}, 1},
        {"two bytes", true, {'[', 'T'}, 0},
    };
    // A missing or empty file raises one message box, and a two-byte file raises none, but all
    // three have an empty view path; the reader then gives defaults: 0 counts, 9999 for sizes and
    // rectangle edges, and an empty printer ID.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        const std::wstring path = folder / L"tiny.tlq";
        // Removes the previous case's file so that each case starts from no file.
        DeleteFileW(path.c_str());
        if (c.write)
            WriteBytes(path, c.contents);
        CMakeUniFile tiny(path);
        CTlqFile tlq(tiny.GetViewPath(), path);
        EXPECT_EQ(tiny.GetViewPath(), L"");
        EXPECT_EQ(boxes.Boxes().size(), c.boxes);
        EXPECT_EQ(CTlqFile::ReadTextNum(), 0);
        EXPECT_EQ(CTlqFile::ReadOrientation(), 0);
        int32_t size[2];
        CTlqFile::ReadSize(size);
        EXPECT_EQ(size[0], 9999);
        EXPECT_EQ(CTlqFile::ReadObjectRect(L"Text%d", 1, L"Rect").left, 9999);
        EXPECT_EQ(CTlqFile::ReadTemplatePrinterID(), L"");
    }
}

TEST_F(TemplateReader, BinaryFileReadAsTemplateGivesDefaults)
{
    Bytes binary(4096);
    // A fixed, repeatable fill of bytes that has no template sections, so every read falls back to
    // its default.
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<uint8_t>((i * 7919) >> 3);
    source = folder / L"binary.tlq";
    WriteBytes(source, binary);
    CMakeUniFile binaryView(source);
    CTlqFile tlq(binaryView.GetViewPath(), source);
    EXPECT_EQ(CTlqFile::ReadTextNum(), 0);
    EXPECT_EQ(CTlqFile::ReadTemplatePrinterID(), L"");
}

// Section and key names match regardless of case, and spaces around values are trimmed. Quotes are
// stripped. A missing integer is 0, an empty or non-numeric one is -1, and leading digits are
// taken ("12abc" gives 12). An object integer that does not parse gives 0, not -1.
TEST_F(TemplateReader, ValueReadersFollowTheProfileFunctions)
{
    Open("[template]\r\n"
         "unit = 300 \r\n"
         "Quoted=\"5787\"\r\n"
         "Empty=\r\n"
         "Garbage=abc\r\n"
         "Partial=12abc\r\n"
         "Size=400,250\r\n"
         "OnlyOne=5\r\n"
         "[Barcode1]\r\n"
         "Protocol=1a\r\n"
         "Width=x\r\n"
         "Rect=1,2,3\r\n");
    EXPECT_EQ(CTlqFile::ReadTemplateInt(L"UNIT"), 300);
    EXPECT_EQ(CTlqFile::ReadTemplateText(L"Quoted"), L"5787");
    EXPECT_EQ(CTlqFile::ReadTemplateInt(L"Missing"), 0);
    EXPECT_EQ(CTlqFile::ReadTemplateInt(L"Empty"), -1);
    EXPECT_EQ(CTlqFile::ReadTemplateInt(L"Garbage"), -1);
    EXPECT_EQ(CTlqFile::ReadTemplateInt(L"Partial"), 12);

    int32_t pair[2];
    CTlqFile::ReadTemplatePair(L"Size", pair);
    // Size=400,250 gives pair[1] = 400 and pair[0] = 250; a missing second number leaves -1 and a
    // missing key gives 9999.
    EXPECT_EQ(pair[1], 400);  // the first number goes into the second slot
    EXPECT_EQ(pair[0], 250);
    CTlqFile::ReadTemplatePair(L"OnlyOne", pair);
    EXPECT_EQ(pair[1], 5);
    EXPECT_EQ(pair[0], -1);
    CTlqFile::ReadTemplatePair(L"Missing", pair);
    EXPECT_EQ(pair[0], 9999);

    EXPECT_EQ(CTlqFile::ReadObjectHex(L"Barcode%d", 1, L"Protocol"), 0x1A);
    EXPECT_EQ(CTlqFile::ReadObjectInt(L"Barcode%d", 1, L"Width"), 0);
    QuadValue rect = CTlqFile::ReadObjectRect(L"Barcode%d", 1, L"Rect");
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, -1);  // preset before the read, kept where nothing parsed
}

TEST_F(TemplateReader, MissingAndEmptyTextsAndTheirValidity)
{
    // Lengths sit on either side of each limit: Text is valid up to 1021 characters, ObjectName is
    // valid from 1 to 997. The text is returned whole even when it is not valid.
    const std::string longText(1022, 'x');
    const std::string fitting(1021, 'y');
    const std::string longName(998, 'n');
    Open("[Text1]\r\nText=" + longText + "\r\nObjectName=\r\n[Text2]\r\nText=" + fitting + "\r\nObjectName=" +
         longName + "\r\n[Text3]\r\nObjectName=" + std::string(997, 'm') + "\r\n");
    bool valid = true;
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 1, L"Text", &valid).size(), 1022u);
    EXPECT_FALSE(valid);
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 2, L"Text", &valid).size(), 1021u);
    EXPECT_TRUE(valid);
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 1, L"ObjectName", &valid), L"");
    EXPECT_FALSE(valid);
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 2, L"ObjectName", &valid).size(), 998u);
    EXPECT_FALSE(valid);
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 3, L"ObjectName", &valid).size(), 997u);
    EXPECT_TRUE(valid);
    EXPECT_EQ(CTlqFile::ReadObjectText(L"Text%d", 9, L"Text", &valid), L"");
    EXPECT_FALSE(valid);

    // Strings longer than the string reader's buffer come back cut, and not valid.
    std::wstring cut;
    // CMyIniFile::ReadString, by contrast, cuts the value to 259 characters and returns false.
    EXPECT_FALSE(CMyIniFile::ReadString(L"Text1", L"Text", L"", cut));
    EXPECT_EQ(cut.size(), 259u);
}

TEST_F(TemplateReader, OrientationTurnsRectanglesAndRotations)
{
    // With Orientation=1 and the 400 from pair[1] of Size, a rectangle turns as left = top, top =
    // 400 - right, right = bottom, bottom = 400 - left, so 10,20,110,60 becomes 20,290,60,390.
    // Rotations lose 90 (0 gives 270, 90 gives 0), and 45, not a right angle, reads like 0.
    Open("[Template]\r\nSize=400,250\r\nOrientation=1\r\n"
         "[Text1]\r\nRect=10,20,110,60\r\nRotate=0\r\n"
         "[Text2]\r\nRect=0,0,400,250\r\nRotate=90\r\n"
         "[Barcode1]\r\nRect=5,6,7,8\r\nRotate=180\r\n"
         "[2DBarcode1]\r\nRect=1,1,1,1\r\nRotate=270\r\n"
         "[2DBarcode2]\r\nRotate=45\r\n");
    QuadValue text = reader->ReadTextRect();
    EXPECT_EQ(text.left, 20);
    EXPECT_EQ(text.top, 290);
    EXPECT_EQ(text.right, 60);
    EXPECT_EQ(text.bottom, 390);
    EXPECT_EQ(reader->ReadTextRotate(), 270);
    // The instance readers use object 1 until a Set...Number call chooses another section.
    reader->SetTextNumber(2);
    EXPECT_EQ(reader->ReadTextRotate(), 0);
    QuadValue whole = reader->ReadTextRect();
    EXPECT_EQ(whole.top, 0);
    EXPECT_EQ(whole.bottom, 400);
    QuadValue barcode = reader->ReadBarcodeRect();
    EXPECT_EQ(barcode.left, 6);
    EXPECT_EQ(barcode.top, 393);
    EXPECT_EQ(reader->ReadBarcodeRotate(), 90);
    EXPECT_EQ(reader->Read2DBarcodeRotate(), 180);
    reader->Set2DBarcodeNumber(2);
    EXPECT_EQ(reader->Read2DBarcodeRotate(), 270);
}

TEST_F(TemplateReader, WithoutOrientationValuesStayAsRead)
{
    Open("[Template]\r\nSize=400,250\r\nOrientation=0\r\n[Text1]\r\nRect=10,20,110,60\r\nRotate=90\r\n");
    QuadValue text = reader->ReadTextRect();
    EXPECT_EQ(text.left, 10);
    EXPECT_EQ(text.top, 20);
    EXPECT_EQ(text.right, 110);
    EXPECT_EQ(text.bottom, 60);
    EXPECT_EQ(reader->ReadTextRotate(), 90);
}

TEST_F(TemplateReader, FontAndFrame)
{
    Open("[Text1]\r\nFont=Arial Narrow,10,0,700,1,0,0,128\r\nFrame=1,2,3\r\n"
         "[Text2]\r\nFont=Courier\r\nFrame=\r\n"
         "[Text3]\r\nFont=Mono,5,6\r\nFrame=4\r\n");
    // The face is the text before the first comma; up to seven numbers after it go to
    // g_FontValues, and those not given are 0, as are missing frame numbers.
    EXPECT_EQ(reader->ReadFont(), L"Arial Narrow");
    EXPECT_EQ(std::vector<int32_t>(g_FontValues, g_FontValues + 7), (std::vector<int32_t>{10, 0, 700, 1, 0, 0, 128}));
    int32_t frame[3];
    reader->ReadFrame(frame);
    EXPECT_EQ(std::vector<int32_t>(frame, frame + 3), (std::vector<int32_t>{1, 2, 3}));

    reader->SetTextNumber(2);
    EXPECT_EQ(reader->ReadFont(), L"Courier");
    EXPECT_EQ(std::vector<int32_t>(g_FontValues, g_FontValues + 7), std::vector<int32_t>(7, 0));
    reader->ReadFrame(frame);
    EXPECT_EQ(std::vector<int32_t>(frame, frame + 3), (std::vector<int32_t>{0, 0, 0}));

    reader->SetTextNumber(3);
    EXPECT_EQ(reader->ReadFont(), L"Mono");
    EXPECT_EQ(std::vector<int32_t>(g_FontValues, g_FontValues + 7), (std::vector<int32_t>{5, 6, 0, 0, 0, 0, 0}));
    reader->ReadFrame(frame);
    EXPECT_EQ(frame[0], 4);
    EXPECT_EQ(frame[1], 0);
}

TEST_F(TemplateReader, SourceFolderAndTemplateTime)
{
    Open("[Template]\r\n");
    // The source folder comes back with a trailing backslash, and the template time is the
    // source's last write time as local file time.
    EXPECT_EQ(CMyIniFile::GetSourceFolder(), folder.Path() + L"\\");
    FILETIME written = LastWriteTime(source);
    FILETIME local{};
    FileTimeToLocalFileTime(&written, &local);
    FILETIME read = reader->GetTemplateTime();
    EXPECT_EQ(read.dwLowDateTime, local.dwLowDateTime);
    EXPECT_EQ(read.dwHighDateTime, local.dwHighDateTime);
}

TEST_F(TemplateReader, ImageRectangleWidensToItsPicture)
{
    WriteBytes(folder / L"logo.bmp", BlankBmp(600, 150));
    TempFolder elsewhere;
    WriteBytes(elsewhere / L"wide.bmp", BlankBmp(900, 30));
    // A picture wider than its rectangle moves the right edge to left plus the picture width in
    // template units (dots x Unit / 300): logo.bmp is 600 dots, so 10 + 600 = 610. A relative file
    // name is found in the source folder and an absolute one where it points. Image2 is already
    // wider than its picture and stays at 2000. A missing file or no ImageFile leaves the
    // rectangle as read, without a message box.
    Open("[Template]\r\nUnit=300\r\nSize=1000,700\r\n"
         "[Image1]\r\nRect=10,20,110,60\r\nImageFile=logo.bmp\r\n"
         "[Image2]\r\nRect=10,20,2000,60\r\nImageFile=logo.bmp\r\n"
         "[Image3]\r\nRect=0,0,10,10\r\nImageFile=" + Narrow(elsewhere / L"wide.bmp") + "\r\n"
         "[Image4]\r\nRect=0,0,10,10\r\nImageFile=missing.bmp\r\n"
         "[Image5]\r\nRect=5,5,10,10\r\n");
    struct Case {
        int32_t image;
        int32_t right;
    } cases[] = {{1, 610}, {2, 2000}, {3, 900}, {4, 10}, {5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        reader->SetImageNumber(c.image);
        QuadValue rect = reader->ReadImageRect();
        EXPECT_EQ(rect.right, c.right);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TemplateReader, TurnedImageWidensByThePictureHeight)
{
    WriteBytes(folder / L"logo.bmp", BlankBmp(600, 150));
    // 150 dots at 300 dpi in a template of 600 units per inch are 300 units.
    Open("[Template]\r\nUnit=600\r\nSize=1000,700\r\nOrientation=1\r\n"
         "[Image1]\r\nRect=10,20,110,60\r\nImageFile=logo.bmp\r\n");
    QuadValue rect = reader->ReadImageRect();
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.top, 890);
    EXPECT_EQ(rect.right, 320);
    EXPECT_EQ(rect.bottom, 990);
}
