// Template conversions through a build's exported function: the driver's paper table holds
// paper 7, the template is of the build's model with its resolution as unit, and the output's text
// buffer section is read back.
#pragma once

#include <windows.h>

#include <string>

#include "ConverterFixture.h"
#include "TemplateTestSupport.h"

class LabelExport : public ConverterTest {
protected:
    explicit LabelExport(const std::wstring& code) : ConverterTest(code), codeText(code) {}

    void SetUp() override
    {
        driverTable = PrinterDriverDirectory() + L"\\3\\ZVt" + codeText + L"a.bin";
        CreateDirectoryW(PrinterDriverDirectory().c_str(), nullptr);
        CreateDirectoryW((PrinterDriverDirectory() + L"\\3").c_str(), nullptr);
        const Bytes row = MediaRecord({7, 2000, 0, 0, 0});
        WriteBytes(driverTable, Concat({AsBytes("EEEE"), {0x1B, 0x69, 0x55, 0x77, 1}, row}));
        ASSERT_EQ(library.InitializeW(nullptr), 1);
        library.QueryInfo(6, '0', 0);
    }
    void TearDown() override { DeleteFileW(driverTable.c_str()); }

    std::string Dpi() const { return codeText == L"5787" ? "300" : "203"; }

    // Converts a template of this build: the [Template] keys up to Size, then rest (object counts
    // and object sections).
    int32_t ConvertTemplate(const std::string& rest)
    {
        const std::string text = "[Template]\r\nPrinterID=" + Narrow(codeText) + "\r\nUnit=" + Dpi() +
                                 "\r\nPaperID=7\r\nSize=" + size + "\r\n" + rest;
        input = folder / L"label.tlq";
        output = folder / L"label.wx3";
        WriteText(input, text);
        DeleteFileW(output.c_str());
        return library.CnvTlqToWx3W(input.c_str(), output.c_str());
    }
    // The text buffer section of the output.
    Words TextBuffer()
    {
        const Bytes file = ReadBytes(output);
        EXPECT_GT(file.size(), 148u);
        if (file.size() <= 148)
            return {};
        return WordsOf(Slice(file, 148, Le32(file, 128)));
    }
    void ExpectCompleteFile() { ExpectCompleteTemplateFile(output, input); }

    std::string size = "1200,1200";
    std::wstring codeText;
    std::wstring driverTable;
    std::wstring input;
    std::wstring output;
};

// The words of a text buffer from the first start word on; empty when there is none.
inline Words RecordFrom(const Words& textBuffer, uint16_t startWord)
{
    for (size_t at = 0; at < textBuffer.size(); ++at)
        if (textBuffer[at] == startWord)
            return Words(textBuffer.begin() + static_cast<ptrdiff_t>(at), textBuffer.end());
    return {};
}
