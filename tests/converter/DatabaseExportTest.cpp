// Databases into transfer files through the exported interface: the body's layout in each
// character mode, the trailer's padding, the limits, and databases that cannot be read.
#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "ConverterFixture.h"

namespace {
Bytes U16(uint32_t value)
{
    return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

Bytes U32(uint32_t value)
{
    return Concat({U16(value & 0xFFFF), U16(value >> 16)});
}

const Bytes kEnd = {0x0E, 0xF7};

// One entry of the record index.
Bytes Entry(const std::string& key, uint32_t offset)
{
    return Concat({AsBytes(key), {0x09}, U32(offset), kEnd});
}

// One record: its cells, already joined by tabs, and the record end.
Bytes Record(const std::string& cells)
{
    return Concat({AsBytes(cells), kEnd});
}

// The title trailer: a count of UTF-16 units and the units.
Bytes Title(const std::string& ascii)
{
    Bytes bytes = U16(static_cast<uint32_t>(ascii.size()));
    for (char c : ascii)
        bytes.push_back(static_cast<uint8_t>(c)), bytes.push_back(0);
    return bytes;
}

Bytes Utf16(const std::wstring& text, bool bigEndian = false)
{
    Bytes bytes = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (wchar_t unit : text) {
        const uint8_t low = static_cast<uint8_t>(unit);
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    return bytes;
}

uint64_t LocalNow(bool wholeSeconds)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    if (wholeSeconds)
        now.wMilliseconds = 0;
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    return (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

constexpr size_t kBody = 128;
constexpr size_t kTime = 134;
constexpr size_t kIndex = 146;

class DatabaseExport : public ConverterTest {
protected:
    // Converts the database and returns the transfer file with its conversion time checked
    // (local wall clock, whole seconds, taken during the call) and then zeroed.
    Bytes Convert(const std::wstring& name, const Bytes& content, int32_t expected = 1)
    {
        source = folder / name;
        output = folder / L"out.wx3";
        WriteBytes(source, content);
        const uint64_t before = LocalNow(true);
        EXPECT_EQ(library.CnvCsvToWx3W(source.c_str(), output.c_str()), expected);
        const uint64_t after = LocalNow(false);
        Bytes file = ReadBytes(output);
        if (file.size() >= kTime + 8) {
            uint64_t time = 0;
            for (int i = 7; i >= 0; --i)
                time = time << 8 | file[kTime + static_cast<size_t>(i)];
            EXPECT_EQ(time % 10000000, 0u) << "whole seconds";
            EXPECT_GE(time, before);
            EXPECT_LE(time, after);
            std::fill(file.begin() + kTime, file.begin() + kTime + 8, 0);
        }
        return file;
    }

    // The body as it should be: the code page, the counts, the zeroed time, the index with its
    // size, the records and the trailer with its padding.
    static Bytes Body(uint32_t records, uint32_t fields, const Bytes& index, const Bytes& data, const Bytes& trailer)
    {
        return Concat({U16(GetACP()), U16(records), U16(fields), Bytes(8, 0), U32(static_cast<uint32_t>(index.size())),
                       index, data, trailer});
    }

    std::wstring source;
    std::wstring output;
};
}  // namespace

TEST_F(DatabaseExport, LayoutOfASmallDatabase)
{
    ASSERT_EQ(library.QueryInfo(6, 0x30, 0), 1);
    const std::string database =
        "Code,Name,Note\r\n"
        "1,\"Smith, Anna\",\"say \"\"hi\"\"\"\r\n"
        "\"Two\r\nlines\",2,x\r\n"
        "3,Short\r\n"
        "4,a,b,extra\r\n"
        "Caf\xE9\tTab,y,z\r\n"
        "\"x\ry\rz\",q,w\r\n";
    Bytes file = Convert(L"shop.csv", AsBytes(database));
    EXPECT_EQ(library.TcGetLastError(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    const Bytes index = Concat({Entry("Code", 0), Entry("1", 16), Entry("Two", 40), Entry("3", 55), Entry("4", 65),
                                Entry("Caf\xE9\tTab", 72), Entry("x", 86)});
    const Bytes data = Concat({Record("Code\tName\tNote"), Record("1\tSmith, Anna\tsay \"hi\""),
                               Record("Two\nlines\t2\tx"), Record("3\tShort\t"), Record("4\ta\tb"),
                               Record("Caf\xE9\tTab\ty\tz"), Record("x\ny\rz\tq\tw")});
    // 128 + 18 + 68 + 97 + 10 is odd: one zero byte.
    const Bytes body = Body(7, 3, index, data, Concat({Title("shop"), {0}}));
    ASSERT_EQ(file.size(), kBody + body.size());
    EXPECT_EQ(Slice(file, kBody, body.size()), body);

    EXPECT_EQ(Le16(file, 6), 0x200);
    EXPECT_EQ(Le32(file, 16), body.size());
    const Bytes raw = ReadBytes(output);
    EXPECT_EQ(Le16(file, 14), std::accumulate(raw.begin() + kBody, raw.end(), 0u) & 0xFFFF);
    EXPECT_EQ(Slice(file, 32, 16), Concat({AsBytes("shop"), Bytes(12, 0)}));
    EXPECT_EQ(Slice(file, 48, 16), Bytes(16, 0));
    const FILETIME written = LastWriteTime(source);
    EXPECT_EQ(Le32(file, 20), written.dwLowDateTime);
    EXPECT_EQ(Le32(file, 24), written.dwHighDateTime);

    // The narrow wrapper gives the same file.
    const std::string in = Narrow(source);
    const std::string out = Narrow(folder / L"narrow.wx3");
    ASSERT_EQ(library.CnvCsvToWx3(in.c_str(), out.c_str()), 1);
    Bytes narrow = ReadBytes(folder / L"narrow.wx3");
    ASSERT_EQ(narrow.size(), file.size());
    std::fill(narrow.begin() + kTime, narrow.begin() + kTime + 8, 0);
    EXPECT_EQ(Slice(narrow, kBody, body.size()), body);
}

TEST_F(DatabaseExport, Utf16DatabaseReadsLikeItsAnsiTwin)
{
    ASSERT_EQ(library.QueryInfo(6, 0x30, 0), 1);
    // In UTF-16 a tab separates cells, in a quoted cell too; in ANSI only the comma does.
    const Bytes ansi = Convert(L"twin.csv", AsBytes("Code,Name\r\n1,\"Smith,Anna\"\r\n\xE9\x80,\"a\r\nb\"\r\n"));
    const std::wstring text = L"Code\tName\r\n1\t\"Smith\tAnna\"\r\n\u00E9\u20AC\t\"a\r\nb\"\r\n";
    const Bytes little = Convert(L"twin.csv", Utf16(text));
    const Bytes big = Convert(L"twin.csv", Utf16(text, true));
    ASSERT_GT(ansi.size(), kBody);
    EXPECT_EQ(Slice(ansi, kBody, ansi.size() - kBody),
              Body(3, 2, Concat({Entry("Code", 0), Entry("1", 11), Entry("\xE9\x80", 25)}),
                   Concat({Record("Code\tName"), Record("1\tSmith,Anna"), Record("\xE9\x80\ta\nb")}),
                   Concat({Title("twin"), {0}})));
    EXPECT_EQ(Slice(little, kBody, little.size() - kBody), Slice(ansi, kBody, ansi.size() - kBody));
    EXPECT_EQ(Slice(big, kBody, big.size() - kBody), Slice(ansi, kBody, ansi.size() - kBody));
}

TEST_F(DatabaseExport, CellsInTheCodePageOfEachCharacterMode)
{
    struct Case {
        int32_t mode;
        std::wstring text;
        Bytes index;
        Bytes data;
        Bytes pad;
    } cases[] = {
        // Shift_JIS: two bytes for each full-width character, counted by the next offset.
        {0x31, L"\u3042\u3044,1\r\nB,2\r\n", Concat({Entry("\x82\xA0\x82\xA2", 0), Entry("B", 8)}),
         Concat({Record("\x82\xA0\x82\xA2\t1"), Record("B\t2")}), {}},
        // GB18030: two bytes, and four for a character outside its two-byte table.
        {0x32, L"\u4E2D,\u00A5\r\nB,2\r\n", Concat({Entry("\xD6\xD0", 0), Entry("B", 9)}),
         Concat({Record("\xD6\xD0\t\x81\x30\x84\x36"), Record("B\t2")}), {0}},
        // Single bytes: a character outside the code page is a question mark; the record end
        // units stand for their bytes wherever they occur.
        {0x30, L"\u3042\u00E9,\u000E\uFFF7\r\nB,2\r\n", Concat({Entry("?\xE9", 0), Entry("B", 7)}),
         Concat({Record("?\xE9\t\x0E\xF7"), Record("B\t2")}), {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(library.QueryInfo(6, c.mode, 0), 1);
        Bytes file = Convert(L"m.csv", Utf16(c.text));
        EXPECT_EQ(Slice(file, kBody, file.size() - kBody), Body(2, 2, c.index, c.data, Concat({Title("m"), c.pad})));
    }
}

TEST_F(DatabaseExport, RecordsWithoutQuotesReadLikeTheirQuotedTwins)
{
    // Records of any width, with lone carriage returns, control and non-ASCII units in their
    // cells, against the same cells each in quotes: the transfer files agree. Short and long cells
    // and records put separators on either side of the writer's eight-unit steps.
    std::mt19937 random(116);
    const std::wstring letters = L"abcXYZ019 ./-\x7F\x0E\x01\r\u00E9\u00FF\u3042\uFFF7";
    std::wstring plain;
    std::wstring quoted;
    for (int r = 0; r < 3000; ++r) {
        const size_t cells = r == 0 ? 5 : 1 + random() % 9;
        std::wstring cell;
        for (size_t c = 0; c < cells; ++c) {
            cell.clear();
            for (size_t n = random() % 4 == 0 ? 0 : random() % 20; n > 0; --n)
                cell += random() % 3 ? letters[random() % 6] : letters[random() % letters.size()];
            plain += (c ? L"," : L"") + cell;
            quoted += (c ? L"," : L"") + (L"\"" + cell + L"\"");
        }
        // A carriage return that ends the last cell stays in it before a carriage return and a
        // line feed only.
        const wchar_t* end = random() % 2 || (!cell.empty() && cell.back() == L'\r') ? L"\r\n" : L"\n";
        plain += end;
        quoted += end;
    }
    auto narrow = [](const std::wstring& text) {
        Bytes bytes;
        for (wchar_t unit : text)
            bytes.push_back(static_cast<uint8_t>(unit < 0x100 ? unit : '?'));
        return bytes;
    };
    for (bool utf16 : {false, true}) {
        SCOPED_TRACE(utf16 ? "UTF-16" : "ANSI");
        const Bytes fromPlain = Convert(L"twin.csv", utf16 ? Utf16(plain) : narrow(plain));
        const Bytes fromQuoted = Convert(L"twin.csv", utf16 ? Utf16(quoted) : narrow(quoted));
        ASSERT_GT(fromPlain.size(), 50000u);
        EXPECT_EQ(Le16(fromPlain, 130), 3000);
        EXPECT_TRUE(Slice(fromPlain, kBody, fromPlain.size() - kBody) == Slice(fromQuoted, kBody, fromQuoted.size() - kBody));
    }
}

TEST_F(DatabaseExport, TrailerPadsOddLengthsAndMultiplesOf256)
{
    // One record "a", m times "x": the file is 162 + m bytes long before the padding.
    struct Case {
        size_t before;
        size_t after;
    } cases[] = {{510, 510}, {511, 512}, {512, 514}, {513, 514}, {514, 514}, {768, 770}, {1023, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Bytes file = Convert(L"d.csv", AsBytes("a," + std::string(c.before - 162, 'x') + "\r\n"));
        ASSERT_EQ(file.size(), c.after);
        EXPECT_EQ(Slice(file, c.before - 4, 4), Title("d"));
        EXPECT_EQ(Slice(file, c.before, c.after - c.before), Bytes(c.after - c.before, 0));
        EXPECT_EQ(Le32(file, 16), c.after - kBody);
    }
}

TEST_F(DatabaseExport, DatabaseThatCannotBeReadGivesAnEmptyBody)
{
    const std::wstring unnamed = L"All or part of the path an unnamed file is invalid.";
    struct Case {
        const char* what;
        std::wstring name;
        bool exists;
        Bytes content;
    } cases[] = {
        // No view can be made of them, so the reader has nothing to open.
        {"empty", L"empty.csv", true, {}},
        {"two bytes", L"two.csv", true, AsBytes("A\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.Clear();
        Bytes file = Convert(c.name, c.content, 0);
        EXPECT_EQ(library.TcGetLastError(), 1);
        std::vector<std::wstring> expected;
        if (c.content.empty())
            expected.push_back(CannotOpenText(source));
        expected.push_back(unnamed);
        EXPECT_EQ(boxes.Texts(), expected);
        const std::string title = Narrow(c.name.substr(0, c.name.find(L'.')));
        const Bytes body = Body(0, 0, {}, {}, Title(title));
        ASSERT_EQ(file.size(), kBody + body.size());
        EXPECT_EQ(Slice(file, kBody, body.size()), body);
        EXPECT_EQ(Le16(file, 6), 0x200);
        EXPECT_EQ(Le32(file, 16), body.size());
    }

    // A missing database also fails the header step, which reads the database's time.
    boxes.Clear();
    source = folder / L"missing.csv";
    output = folder / L"missing.wx3";
    EXPECT_EQ(library.CnvCsvToWx3W(source.c_str(), output.c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 3);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{CannotOpenText(source), unnamed, source + L" was not found."}));
    Bytes file = ReadBytes(output);
    ASSERT_GE(file.size(), kBody);
    EXPECT_EQ(Le16(file, 6), 0);

    // An output that cannot be created: the catch-all code.
    boxes.Clear();
    WriteText(source, "a,b\r\n");
    EXPECT_EQ(library.CnvCsvToWx3W(source.c_str(), (folder / L"no\\such.wx3").c_str()), 0);
    EXPECT_EQ(library.TcGetLastError(), 6);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DatabaseExport, TemplateSectionEndsTheDatabaseAndNamesIt)
{
    Bytes file = Convert(L"tail.csv", AsBytes("a,b\r\n[Template]\r\nDatabaseFile=orders.csv\r\n"));
    EXPECT_EQ(Le16(file, 130), 1);
    EXPECT_EQ(Slice(file, 48, 16), Concat({AsBytes("orders"), Bytes(10, 0)}));

    // Far past the records that reach the file, where the reader stops reading records, the section
    // still names the database, in any case and either encoding.
    std::string records;
    for (int r = 0; r < 80000; ++r)
        records.append("k").append(std::to_string(r)).append(",v\r\n");
    std::wstring wideRecords(records.begin(), records.end());
    struct Case {
        const char* what;
        Bytes content;
        Bytes name;
    } cases[] = {
        {"ANSI", AsBytes(records + "[template]\r\nDatabaseFile=later.csv\r\n"), AsBytes("later")},
        {"UTF-16, big-endian", Utf16(wideRecords + L"[TEMPLATE]\r\nDatabaseFile=wide.csv\r\n", true),
         AsBytes("wide")},
        {"no section", AsBytes(records), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        file = Convert(L"long.csv", c.content);
        EXPECT_EQ(Le16(file, 130), 65000);
        EXPECT_EQ(Slice(file, 48, 16), Concat({c.name, Bytes(16 - c.name.size(), 0)}));
    }
}

TEST_F(DatabaseExport, AtMost65000Records)
{
    // 70,000 records of ten cells: 65,000 reach the file, each indexed at its own offset.
    std::string database;
    for (int r = 0; r < 70000; ++r) {
        database.append("r").append(std::to_string(r));
        for (int f = 1; f < 10; ++f)
            database.append(",c").append(std::to_string(f)).append("-").append(std::to_string(r));
        database.append("\r\n");
    }
    Bytes file = Convert(L"big.csv", AsBytes(database));
    ASSERT_GT(file.size(), kIndex);
    EXPECT_EQ(Le16(file, 130), 65000);
    EXPECT_EQ(Le16(file, 132), 10);

    const size_t records = kIndex + Le32(file, 142);
    size_t entry = kIndex;
    size_t record = records;
    for (int r = 0; r < 65000; ++r) {
        const std::string key = std::string("r").append(std::to_string(r));
        ASSERT_EQ(Slice(file, entry, key.size() + 1), AsBytes(key + "\t")) << r;
        entry += key.size() + 1;
        ASSERT_EQ(Le32(file, entry), record - records) << r;
        ASSERT_EQ(Slice(file, entry + 4, 2), kEnd) << r;
        entry += 6;
        ASSERT_EQ(Slice(file, record, key.size() + 1), AsBytes(key + "\t")) << r;
        while (!(file[record] == 0x0E && file[record + 1] == 0xF7))
            ++record;
        record += 2;
    }
    EXPECT_EQ(entry, records);
    EXPECT_EQ(Slice(file, record, 8), Title("big"));
}

TEST_F(DatabaseExport, AtMost100Fields)
{
    std::string names;
    std::string values;
    std::string keptNames;
    std::string keptValues;
    for (int f = 0; f < 120; ++f) {
        const std::string number = std::to_string(f);
        names.append(f ? "," : "").append("h").append(number);
        values.append(f ? "," : "").append(number);
        if (f < 100) {
            keptNames.append(f ? "\t" : "").append("h").append(number);
            keptValues.append(f ? "\t" : "").append(number);
        }
    }
    Bytes wide = Convert(L"wide.csv", AsBytes(names + "\r\n" + values + "\r\n"));
    EXPECT_EQ(Le16(wide, 130), 2);
    EXPECT_EQ(Le16(wide, 132), 100);
    const Bytes data = Concat({Record(keptNames), Record(keptValues)});
    EXPECT_EQ(Slice(wide, kIndex + Le32(wide, 142), data.size() + 10), Concat({data, Title("wide")}));
}

TEST_F(DatabaseExport, MalformedDatabasesConvert)
{
    std::mt19937 random(7);
    Bytes binary(1 << 16);
    for (uint8_t& byte : binary)
        byte = static_cast<uint8_t>(random());
    Bytes binaryUtf16 = binary;
    binaryUtf16[0] = 0xFF;
    binaryUtf16[1] = 0xFE;
    binary[0] = 'x';
    const std::string line(1 << 20, 'x');
    struct Case {
        const char* what;
        Bytes content;
        bool exact;
        uint16_t records;
        uint16_t fields;
        Bytes index;
        Bytes data;
    } cases[] = {
        {"lone quotes", AsBytes("\"\r\n\"\r\n\"\r\n"), true, 2, 1, Concat({Entry("", 0), Entry("", 3)}),
         Concat({Record("\n"), Record("")})},
        {"an open quote to the end", AsBytes("a,b\r\n\"c\r\nd,e\r\n"), true, 2, 2,
         Concat({Entry("a", 0), Entry("", 5)}), Concat({Record("a\tb"), Record("\t")})},
        {"only line ends", AsBytes("\r\n\r\n\n"), true, 3, 1, Concat({Entry("", 0), Entry("", 2), Entry("", 4)}),
         Concat({Record(""), Record(""), Record("")})},
        {"zero bytes", Bytes{'a', 0, 'b', ',', 0, '\r', '\n'}, true, 1, 2, Entry(std::string("a\0b", 3), 0),
         Record(std::string("a\0b\t\0", 5))},
        {"a line of a million units", AsBytes(line + ",y\r\n"), true, 1, 2, Entry(line, 0), Record(line + "\ty")},
        {"binary", binary, false, 0, 0, {}, {}},
        {"binary UTF-16", binaryUtf16, false, 0, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = Convert(L"bad.csv", c.content);
        EXPECT_EQ(library.TcGetLastError(), 0);
        ASSERT_GT(file.size(), kIndex);
        EXPECT_EQ(Le16(file, 6), 0x200);
        EXPECT_EQ(Le32(file, 16), file.size() - kBody);
        if (c.exact) {
            const Bytes body = Body(c.records, c.fields, c.index, c.data, Title("bad"));
            ASSERT_GE(file.size(), kBody + body.size());
            EXPECT_EQ(Slice(file, kBody, body.size()), body);
            const size_t pad = file.size() - kBody - body.size();
            EXPECT_LE(pad, 2u);
            EXPECT_EQ(Slice(file, kBody + body.size(), pad), Bytes(pad, 0));
            continue;
        }
        // Whatever the cells, the records end where the title begins.
        const size_t records = kIndex + Le32(file, 142);
        ASSERT_LE(records, file.size());
        size_t title = std::string::npos;
        for (size_t pad = 0; pad <= 2 && title == std::string::npos; ++pad) {
            if (Slice(file, file.size() - pad - 8, 8) == Title("bad"))
                title = file.size() - pad - 8;
        }
        ASSERT_NE(title, std::string::npos);
        ASSERT_GE(title, records);
        if (Le16(file, 130) > 0) {
            EXPECT_EQ(Slice(file, title - 2, 2), kEnd);
        }
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}
