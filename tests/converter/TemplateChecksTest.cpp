// A template must hold an object and be made for this build's model before anything is written.
#include <gtest/gtest.h>

#include "ConverterFixture.h"

namespace {
// Each conversion writes label.tlq in the test folder and passes it to the wide export, so every
// call overwrites the same input and output paths.
class TemplateChecks : public ConverterTest {
protected:
    int32_t ConvertTemplate(const std::string& text, ConverterLibrary& converter)
    {
        input = folder / L"label.tlq";
        output = folder / L"label.wx3";
        WriteText(input, text);
        // The old output is deleted first, so the FileExists checks below see only what this
        // conversion wrote.
        DeleteFileW(output.c_str());
        return converter.CnvTlqToWx3W(input.c_str(), output.c_str());
    }
    std::wstring input;
    std::wstring output;
};
}  // namespace

TEST_F(TemplateChecks, TemplateWithoutObjectsGivesCode6AndNoOutput)
{
    // Each of these holds no counted object: no counts at all, every count zero, a count under a
    // section other than [Template], an empty file, and a section header cut off after "[T".
    const char* templates[] = {
        "[Template]\r\nPrinterID=5787\r\n",
        "[Template]\r\nTextNum=0\r\nBarcodeNum=0\r\nImageNum=0\r\n2DBarcodeNum=0\r\nPrinterID=5787\r\n",
        "[Other]\r\nTextNum=3\r\n",
        "",
        "[T",
    };
    for (const char* text : templates) {
        SCOPED_TRACE(text);
        // The object check comes before anything is written: result 0, last error 6 and no output
        // file.
        EXPECT_EQ(ConvertTemplate(text, library), 0);
        EXPECT_EQ(library.TcGetLastError(), 6);
        EXPECT_FALSE(FileExists(output));
    }
}

TEST_F(TemplateChecks, TemplateForAnotherModelGivesCode11AndNoOutput)
{
    // A second library built for code 1387, with its own box recorder on its module so that its
    // messages are kept apart from the default build's.
    ConverterLibrary fourth(L"1387");
    MessageBoxRecorder fourthBoxes(fourth.module);
    const std::string forFourth = "[Template]\r\nImageNum=1\r\nPrinterID=1387\r\n";
    EXPECT_EQ(ConvertTemplate(forFourth, library), 0);
    EXPECT_EQ(library.TcGetLastError(), 11);
    EXPECT_FALSE(FileExists(output));
    // The fourth build accepts it: whatever happens next, it is not the model check.
    ConvertTemplate(forFourth, fourth);
    EXPECT_NE(fourth.TcGetLastError(), 11);

    // Each value differs from the text 5787: empty, a neighbouring code, an extra digit, a leading
    // space with a trailing letter, and a hexadecimal form; each gives code 11.
    for (const char* id : {"", "5786", "57870", " 5787x", "0x5787"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(ConvertTemplate(std::string("[Template]\r\nBarcodeNum=2\r\nPrinterID=") + id + "\r\n", library), 0);
        EXPECT_EQ(library.TcGetLastError(), 11);
        EXPECT_FALSE(FileExists(output));
    }
    // The build's own code passes.
    ConvertTemplate("[Template]\r\nTextNum=1\r\nPrinterID=5787\r\n", library);
    EXPECT_NE(library.TcGetLastError(), 11);
}

TEST_F(TemplateChecks, ObjectCountThatIsNotANumberCountsAsAnObject)
{
    // The count reads as -1, which is not zero: the model check decides.
    EXPECT_EQ(ConvertTemplate("[Template]\r\n2DBarcodeNum=many\r\nPrinterID=1287\r\n", library), 0);
    // Code 11 rather than 6 shows the object check let the template through and the PrinterID 1287
    // failed the model check.
    EXPECT_EQ(library.TcGetLastError(), 11);
}

TEST_F(TemplateChecks, UnreadableTemplateShowsTheReaderMessageAndGivesCode6)
{
    const std::wstring missing = folder / L"missing.tlq";
    EXPECT_EQ(library.CnvTlqToWx3W(missing.c_str(), (folder / L"m.wx3").c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    // Exactly one box, holding the file reader's cannot-open text for the missing path.
    EXPECT_EQ(boxes.Texts(), std::vector<std::wstring>{CannotOpenText(missing)});
    EXPECT_FALSE(FileExists(folder / L"m.wx3"));
}

TEST_F(TemplateChecks, MessageTemplateModelCheck)
{
    const std::wstring hqr = folder / L"note.hqr";
    const std::wstring out = folder / L"note.wx3";
    // write false leaves the file absent, so the missing-file case reaches the converter with
    // nothing on disk.
    struct Case {
        const char* text;
        bool write;
    } wrong[] = {
        {"[Message]\r\nPrinterID=1487\r\n", true},
        {"[Template]\r\nPrinterID=5787\r\n", true},
        {"", false},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.text);
        // Deleting first keeps the previous case's file from being read in the case that writes
        // nothing.
        DeleteFileW(hqr.c_str());
        if (c.write)
            WriteText(hqr, c.text);
        EXPECT_EQ(library.CnvHqrToWx3W(hqr.c_str(), out.c_str()), 0);
        // A message template for another code, a label template section in place of a message, and
        // a missing file all end with code 11 and no output.
        EXPECT_EQ(library.TcGetLastError(), 11);
        EXPECT_FALSE(FileExists(out));
    }
    // A message template cannot be read without a message box of its own.
    EXPECT_TRUE(boxes.Boxes().empty());
}
