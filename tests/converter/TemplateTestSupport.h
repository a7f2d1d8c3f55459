// In-process template conversions for tests: a template written as text, its UTF-16 view and
// reader, the parsed-view cache of a conversion, an output file, and the paper and font tables
// under the test's control.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CnvChar.h"
#include "CnvTlqHooks.h"
#include "FontInfo.h"
#include "Globals.h"
#include "IniViewCache.h"
#include "MakeUniFile.h"
#include "MessageBoxRecorder.h"
#include "PaperTable.h"
#include "PrintArea.h"
#include "TestFiles.h"
#include "TlqFile.h"
#include "Wx3File.h"

using Words = std::vector<uint16_t>;

struct TestPaper {
    uint16_t key = 1;
    uint16_t width = 0;
    uint16_t headOffset = 0;
    uint16_t marginA = 0;
    uint16_t marginB = 0;
    uint8_t tag = 0x11;  // fills the bytes the converter does not read
};

inline void PutLe16(Bytes& bytes, size_t offset, uint16_t value)
{
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline Bytes MediaRecord(const TestPaper& paper)
{
    Bytes record(127, paper.tag);
    record[0] = 0xEE;
    PutLe16(record, 6, paper.headOffset);
    PutLe16(record, 8, paper.width);
    PutLe16(record, 21, paper.key);
    PutLe16(record, 115, paper.marginA);
    PutLe16(record, 122, paper.marginB);
    return record;
}

// The paper row as a template body carries it: the record from its offset 1 on.
inline Bytes PaperRowBytes(const TestPaper& paper)
{
    const Bytes record = MediaRecord(paper);
    return Bytes(record.begin() + 1, record.end());
}

inline void InstallPapers(std::initializer_list<TestPaper> papers)
{
    ClearPaperTable();
    Bytes records;
    for (const TestPaper& paper : papers) {
        const Bytes record = MediaRecord(paper);
        records.insert(records.end(), record.begin(), record.end());
    }
    if (!records.empty())
        MergePaperRecords(records.data(), static_cast<uint16_t>(papers.size()));
}

inline void InstallFonts(std::initializer_list<std::pair<const wchar_t*, uint8_t>> fonts)
{
    g_FontTable = FontTable{};
    for (const auto& [face, family] : fonts) {
        FontRow& row = g_FontTable.rows[static_cast<size_t>(g_FontTable.count++)];
        row.familyBits = family;
        wcsncpy(row.faceName, face, 31);
    }
}

inline Words WordsOf(const Bytes& bytes, size_t offset = 0, size_t count = SIZE_MAX)
{
    Words words;
    for (size_t at = offset; at + 1 < bytes.size() && words.size() < count; at += 2)
        words.push_back(Le16(bytes, at));
    return words;
}

inline Words JoinWords(std::initializer_list<Words> parts)
{
    Words all;
    for (const Words& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The marker words that open a barcode's numbering field (mode 0 printer code of "1") and the
// one that closes it. A copy per test file: as an inline variable its data section differed in
// size between files in the i686 link.
const Words kFieldStart = {0xF760, 0x06F1, 0x1000, 0xF762, 0x1431, 0xF763};
constexpr uint16_t kFieldEnd = 0xF761;

// Barcode words of narrow text, as the printer takes its bytes.
inline Words BarcodeBytes(const std::string& text)
{
    Words words;
    for (char c : text)
        words.push_back(CCnvChar::MapBarcodeByte(static_cast<uint8_t>(c)));
    return words;
}

// The words one code unit is written as, through its narrow bytes.
inline Words BarcodeUnit(wchar_t ch)
{
    uint8_t bytes[4] = {};
    const int count = CCnvChar::CharToNarrow(ch, bytes, sizeof bytes);
    Words words;
    for (int i = 0; i < count; ++i)
        words.push_back(CCnvChar::MapBarcodeByte(bytes[i]));
    return words;
}

// Equal bytes, or where they first differ.
inline testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    auto around = [at](const Bytes& bytes) {
        std::string text;
        char hex[4];
        for (size_t i = at > 8 ? at - 8 : 0; i < bytes.size() && i < at + 16; ++i) {
            snprintf(hex, sizeof hex, i == at ? "[%02X" : " %02X", bytes[i]);
            text += hex;
        }
        return text;
    };
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << at << "\n  actual:  " << around(actual)
                                       << "\n  expected:" << around(expected);
}

// Printer text codes of plain ASCII text in character mode 0.
inline Words Codes(const std::string& text)
{
    Words words;
    for (char c : text)
        words.push_back(static_cast<uint16_t>(0x1400 + static_cast<uint8_t>(c)));
    return words;
}

// One word per character, its byte value (names in the format section).
inline Words Ascii(const std::string& text)
{
    Words words;
    for (char c : text)
        words.push_back(static_cast<uint8_t>(c));
    return words;
}

// Records written by the hooks of a test, so that the text buffer's order, separators and limits
// can be seen with barcodes in it.
class RecordingHooks : public CTlqObjectHooks {
public:
    void WriteBarcode(CTlqFile&, CWx3File& file, int32_t n) override { Put(file, {0xF709, static_cast<uint16_t>(n), 0xF70A}); }
    void SkipBarcode(CTlqFile&, int32_t n) override { skipped.push_back(n); }
    std::wstring ReadBarcodeData(CTlqFile&, int32_t n) override
    {
        return CTlqFile::ReadObjectText(L"Barcode%d", n + 1, L"Data");
    }
    void Write2DBarcode(CTlqFile&, CWx3File& file, int32_t n) override
    {
        Put(file, {0xF730, static_cast<uint16_t>(n), 0xF731});
    }
    std::wstring Read2DBarcodeData(CTlqFile&, int32_t n) override
    {
        return CTlqFile::ReadObjectText(L"2DBarcode%d", n + 1, L"Data");
    }
    void WriteImageSection(CTlqFile&, CWx3File& file) override { Put(file, {0x1111}); }

    std::vector<int32_t> skipped;

private:
    static void Put(CWx3File& file, std::initializer_list<uint16_t> words)
    {
        for (uint16_t word : words)
            file.Write16(&word);
    }
};

class TemplateTest : public testing::Test {
protected:
    void SetUp() override
    {
        LastErrorCode = 0;
        ObjectFailedFlag = 0;
        CharacterMode = 0;
        RecordedAnsiCodePage = 1252;
        ClearPaperTable();
        g_FontTable = FontTable{};
        PrintArea = {0, 0, 0, 0};
    }
    void TearDown() override
    {
        Close();
        SetTlqObjectHooks(nullptr);
        CharacterMode = 0;
        RecordedAnsiCodePage = 0;
        ClearPaperTable();
        g_FontTable = FontTable{};
    }

    // Writes the template as ANSI text, opens its view and reader, and the output file.
    void Open(const std::string& text, bool cached = true)
    {
        Close();
        source = folder / L"label.tlq";
        output = folder / L"out.wx3";
        WriteText(source, text);
        view = std::make_unique<CMakeUniFile>(source);
        reader = std::make_unique<CTlqFile>(view->GetViewPath(), source);
        if (cached)
            cache = std::make_unique<CIniViewCache>(view->GetViewPath());
        file = std::make_unique<CWx3File>(output, CFile::modeCreate | CFile::modeReadWrite);
    }
    void Close()
    {
        file.reset();
        cache.reset();
        reader.reset();
        view.reset();
    }
    // Everything written so far.
    Bytes Contents()
    {
        file->Flush();
        const uint64_t length = file->GetLength();
        const uint64_t at = file->GetPosition();
        Bytes bytes(static_cast<size_t>(length));
        file->Seek(0, CFile::begin);
        if (length)
            file->Read(bytes.data(), static_cast<UINT>(length));
        file->Seek(static_cast<int64_t>(at), CFile::begin);
        return bytes;
    }
    Words ContentWords(size_t offset = 0) { return WordsOf(Contents(), offset); }

    TempFolder folder;
    MessageBoxRecorder boxes;
    std::wstring source;
    std::wstring output;
    std::unique_ptr<CMakeUniFile> view;
    std::unique_ptr<CTlqFile> reader;
    std::unique_ptr<CIniViewCache> cache;
    std::unique_ptr<CWx3File> file;
};

// [Template] lines of a 5787 template.
inline std::string TemplateHead(const std::string& keys)
{
    return "[Template]\r\nPrinterID=5787\r\n" + keys;
}
