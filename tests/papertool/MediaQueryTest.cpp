/*
 * Tests two layers of media calibration. The first is the decoder, which turns a printer's
 * validity and value blocks into display strings in millimetres or inches. The second is the
 * workers and queries that fetch those blocks and the media width from a simulated printer.
 * MediaRecord builds the blocks byte by byte, and Decode runs them through a UnitConverter set to
 * a unit and resolution. MediaWorkerTest places printers on USB, Bluetooth and parallel ports in
 * the spooler, and points the simulated printer at a script of replies and a log of writes through
 * environment variables. Each test case calls Script first, then the worker, then reads the log
 * back with Written.
 */
#include "MediaQuery.h"

#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "UnitConverter.h"
#include "tavrio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A media record as the printer reports it: the value block and, position by position, whether
// the value starting there is valid.
struct MediaRecord {
    // One flag per position of the value block. The decoder treats a value as valid only when the
    // flag at its first byte is exactly 1.
    uint8_t validity[UnitConverter::kBlockLength] = {};
    uint8_t values[UnitConverter::kBlockLength] = {};

    MediaRecord& Kind(uint8_t kind)
    {
        // The kind at position 121 is read without any validity flag. Slot 0 shows it as 75 for
        // kind 1 and 76 for kind 2, and as 74 for kind 0 and any other kind.
        values[121] = kind;
        return *this;
    }
    // Stores the value little-endian. For example, 600 dots is 0x0258, which gives 0x58 at
    // `position` and 0x02 at `position + 1`. Only the flag of the first byte is set.
    MediaRecord& Length(int position, int16_t dots, uint8_t valid = 1)
    {
        // Casting to uint16_t first keeps the two's complement bits of negative lengths, so -100
        // is stored as 0x9C 0xFF.
        values[position] = static_cast<uint8_t>(static_cast<uint16_t>(dots) & 0xff);
        values[position + 1] = static_cast<uint8_t>(static_cast<uint16_t>(dots) >> 8);
        validity[position] = valid;
        return *this;
    }
    MediaRecord& Adjust(int position, int8_t value, uint8_t valid = 1)
    {
        // An adjustment is a single signed byte, so its range is -128 to 127.
        values[position] = static_cast<uint8_t>(value);
        validity[position] = valid;
        return *this;
    }
};

using Slots = std::map<int, std::wstring>;

// Every slot: the listed ones hold their text, all others are empty.
void ExpectSlots(const CalibrationStrings& actual, const Slots& expected)
{
    // Walks every slot, not just the expected ones, so text that appears in an unlisted slot also
    // fails.
    for (int slot = 0; slot < CalibrationStrings::kSlotCount; ++slot) {
        const auto it = expected.find(slot);
        EXPECT_EQ(actual.slots[slot], it == expected.end() ? std::wstring() : it->second) << "slot " << slot;
    }
}

// Unit 0 is millimetres and unit 1 is inches, as the cases show. Resolution is in dots per inch.
CalibrationStrings Decode(const MediaRecord& record, int32_t unit, uint32_t resolution = 300)
{
    UnitConverter converter;
    converter.SetUnit(unit);
    converter.SetResolution(resolution);
    return converter.DecodeCalibration(record.validity, record.values);
}

// Kind 1 with every position it reads valid: 100 + 20 + 30 = 150 dots of length, 1000 - 150 left.
MediaRecord KindOne()
{
    // Worked at 300 dpi in millimetres. The width of 600 dots is 50.8 plus 1.5 for each side,
    // giving 53.8. The rest is 850 dots, or 72.0. Position 115 gives 20 dots (1.7) and position
    // 122 gives 30 dots (2.5).
    return MediaRecord()
        .Kind(1)
        .Length(8, 600)
        .Length(10, 100)
        .Length(115, 20)
        .Length(122, 30)
        .Length(111, 1000)
        .Length(117, 400)
        .Length(119, 500)
        .Adjust(124, -3)
        .Adjust(125, 5);
}
}  // namespace

// The high byte comes first. For example, 0xFE0C is 65036, and as a signed value that is -500.
TEST(UnitConverterTest, MakeInt16TakesTheTwoBytesAsSigned)
{
    const struct {
        uint8_t high, low;
        int16_t expected;
    } cases[] = {{0x00, 0x00, 0},      {0x01, 0x02, 258},     {0x7f, 0xff, 32767},
                 {0x80, 0x00, -32768}, {0xff, 0xff, -1},      {0xfe, 0x0c, -500}};
    for (const auto& c : cases)
        EXPECT_EQ(UnitConverter::MakeInt16(c.high, c.low), c.expected) << int(c.high) << " " << int(c.low);
}

TEST(UnitConverterTest, DecodesEachMediaKindInBothUnits)
{
    const struct {
        const char* name;
        MediaRecord record;
        int32_t unit;
        uint32_t resolution;
        Slots expected;
    } cases[] = {
        {"kind 1, millimetres", KindOne(), 0, 300,
         {{0, L"75"}, {1, L"53.8"}, {2, L"12.7"}, {3, L"1.5"}, {4, L"1.5"}, {5, L"1.7"}, {6, L"2.5"},
          {7, L"72.0"}, {14, L"-3"}, {15, L"5"}}},
        {"kind 1, inches", KindOne(), 1, 300,
         {{0, L"75"}, {1, L"2.12"}, {2, L"0.50"}, {3, L"0.06"}, {4, L"0.06"}, {5, L"0.07"}, {6, L"0.10"},
          {7, L"2.83"}, {14, L"-3"}, {15, L"5"}}},
        {"kind 1 at 600 dots per inch", KindOne(), 0, 600,
         {{0, L"75"}, {1, L"28.4"}, {2, L"6.4"}, {3, L"1.5"}, {4, L"1.5"}, {5, L"0.8"}, {6, L"1.3"},
          {7, L"36.0"}, {14, L"-3"}, {15, L"5"}}},
        {"kind 2: 117 wins over 119", MediaRecord(KindOne()).Kind(2), 0, 300,
         {{0, L"76"}, {1, L"53.8"}, {2, L"12.7"}, {3, L"1.5"}, {4, L"1.5"}, {5, L"1.7"}, {6, L"2.5"},
          {8, L"33.9"}, {14, L"-3"}, {15, L"5"}}},
        {"kind 2 in inches", MediaRecord(KindOne()).Kind(2), 1, 300,
         {{0, L"76"}, {1, L"2.12"}, {2, L"0.50"}, {3, L"0.06"}, {4, L"0.06"}, {5, L"0.07"}, {6, L"0.10"},
          {8, L"1.33"}, {14, L"-3"}, {15, L"5"}}},
        {"kind 2 with only 119", MediaRecord().Kind(2).Length(117, 400, 0).Length(119, 500), 0, 300,
         {{0, L"76"}, {8, L"42.3"}}},
        {"kind 2 with only 117", MediaRecord().Kind(2).Length(117, 400).Length(119, 500, 0), 0, 300,
         {{0, L"76"}, {8, L"33.9"}}},
        {"kind 0 reports no length sum, rest or adjustments", MediaRecord(KindOne()).Kind(0), 0, 300,
         {{0, L"74"}, {1, L"53.8"}, {3, L"1.5"}, {4, L"1.5"}, {5, L"1.7"}, {6, L"2.5"}}},
        {"another kind is reported as kind 0 but with its length sum", MediaRecord(KindOne()).Kind(9), 0, 300,
         {{0, L"74"}, {1, L"53.8"}, {2, L"12.7"}, {3, L"1.5"}, {4, L"1.5"}, {5, L"1.7"}, {6, L"2.5"}}},
        {"nothing valid", MediaRecord(), 0, 300, {{0, L"74"}}},
        {"the kind needs no validity", MediaRecord().Kind(1), 1, 300, {{0, L"75"}}},
        // Invalid parts of the length sum count as 0; the rest is taken from what is left.
        {"length sum without its valid parts", MediaRecord().Kind(1).Length(10, 100).Length(111, 1000), 0, 300,
         {{0, L"75"}, {2, L"8.5"}, {7, L"76.2"}}},
        {"rest without a length sum", MediaRecord().Kind(1).Length(111, 1000).Length(115, 20), 0, 300,
         {{0, L"75"}, {5, L"1.7"}, {7, L"84.7"}}},
        {"negative lengths", MediaRecord().Kind(1).Length(10, -100).Length(111, -300), 0, 300,
         {{0, L"75"}, {2, L"-8.5"}, {7, L"-16.9"}}},
        {"extreme adjustments", MediaRecord().Kind(2).Adjust(124, -128).Adjust(125, 127), 0, 300,
         {{0, L"76"}, {14, L"-128"}, {15, L"127"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSlots(Decode(c.record, c.unit, c.resolution), c.expected);
    }
}

// The flags 0, 2 and 0xff are all treated as invalid. Only the kind, which needs no flag, is left
// in slot 0.
TEST(UnitConverterTest, OnlyAValidityByteOfOneMakesAValueValid)
{
    for (uint8_t flag : {0, 2, 0xff}) {
        SCOPED_TRACE(int(flag));
        MediaRecord record = KindOne();
        for (int position : {8, 10, 111, 115, 117, 119, 122, 124, 125})
            record.validity[position] = flag;
        ExpectSlots(Decode(record, 0), {{0, L"75"}});

        // One term of the sum not valid: 100 + 30 dots.
        MediaRecord partial = KindOne();
        partial.validity[115] = flag;
        const CalibrationStrings slots = Decode(partial, 0);
        EXPECT_EQ(slots.slots[5], L"");
        // With position 115 invalid, the sum is 100 + 30 = 130 dots, or 11.0 mm. The rest is 1000
        // - 130 = 870 dots, or 73.7 mm.
        EXPECT_EQ(slots.slots[2], L"11.0");
        EXPECT_EQ(slots.slots[7], L"73.7");
    }
}

// The side margins are fixed at 1.5 mm or 0.06 in, whatever the dots. For example, 1181 dots at
// 300 dpi is 100.0 mm, plus 3.0 for the margins, giving 103.0.
TEST(UnitConverterTest, WidthAddsBothSideMarginsAndGivesThem)
{
    const struct {
        int16_t dots;
        int32_t unit;
        const wchar_t* width;
        const wchar_t* margin;
    } cases[] = {
        {600, 0, L"53.8", L"1.5"},   {600, 1, L"2.12", L"0.06"}, {0, 0, L"3.0", L"1.5"},
        {0, 1, L"0.12", L"0.06"},    {1181, 0, L"103.0", L"1.5"}, {-600, 0, L"-47.8", L"1.5"},
        {32767, 1, L"109.34", L"0.06"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dots << " dots, unit " << c.unit);
        // Only position 8 is set here, so only the width and margin slots are checked.
        const CalibrationStrings slots = Decode(MediaRecord().Length(8, c.dots), c.unit);
        EXPECT_EQ(slots.slots[1], c.width);
        EXPECT_EQ(slots.slots[3], c.margin);
        EXPECT_EQ(slots.slots[4], c.margin);
    }
}

namespace {
using papertool_test::SpoolerPrinters;

// The lines of the printer's conversation, as the simulated printer logs each write.
constexpr char kEnter[] = "1B 69 61 01";
constexpr char kLeave[] = "1B 69 61 FF";
constexpr char kStart[] = "1B 69 55 6D 10 00";
constexpr char kValidity[] = "1B 69 55 6D 12";
constexpr char kValues[] = "1B 69 55 52 3F";
constexpr char kWidth[] = "1B 69 55 6D 11";

// Writes each byte as two uppercase hex digits, separated by spaces. When splitAt is above 0, " |
// " goes before that byte so the reply arrives in two pieces. A splitAt of 0 never splits, because
// index 0 gets no separator.
std::string Hex(const uint8_t* bytes, size_t count, size_t splitAt = 0)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += i == splitAt ? " | " : " ";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// Printers on a USB, a Bluetooth and an unsupported port, all reaching the simulated printer,
// whose script, log and failures each test sets.
class MediaWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps the driver and printer names apart from those of other test runs.
        const std::wstring suffix = std::to_wstring(GetCurrentProcessId());
        m_spooler = std::make_unique<SpoolerPrinters>(L"Media test driver " + suffix);
        ASSERT_TRUE(m_spooler->Ok());
        m_usb = L"Media USB " + suffix;
        m_bluetooth = L"Media BTH " + suffix;
        m_parallel = L"Media LPT " + suffix;
        ASSERT_TRUE(m_spooler->Add(m_usb, L"USB001"));
        ASSERT_TRUE(m_spooler->Add(m_bluetooth, L"BTH002"));
        ASSERT_TRUE(m_spooler->Add(m_parallel, L"LPT1:"));
        // The simulated printer finds its reply script and its write log through these variables,
        // both inside the test's temporary folder.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_SCRIPT", (m_folder / L"script.txt").c_str());
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", (m_folder / L"log.txt").c_str());
        // Starts each test with an empty script, no log and no fault.
        Script({});
    }
    void TearDown() override
    {
        // Clears the fault variable as well, so a failure set by one test does not carry over to
        // later ones.
        for (const wchar_t* name :
             {L"LABELSUITE_PRINTER_SCRIPT", L"LABELSUITE_PRINTER_LOG", L"LABELSUITE_PRINTER_FAIL"})
            SetEnvironmentVariableW(name, nullptr);
        m_spooler.reset();
    }
    // Sets the printer's answers ("REQUEST = REPLY" lines) and fault, and forgets what was written.
    void Script(const std::vector<std::string>& lines, const wchar_t* fail = nullptr)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        // Deleting the log means Written returns only the requests of the current case.
        WriteText(m_folder / L"script.txt", text);
        DeleteFileW((m_folder / L"log.txt").c_str());
        // Passing null removes the variable, which runs the case without a fault.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", fail);
    }
    // What was written to the printer, one request per line, without the port.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> lines;
        // A missing log means nothing was written, so the result is an empty list.
        const Bytes log = FileExists(m_folder / L"log.txt") ? ReadBytes(m_folder / L"log.txt") : Bytes();
        const std::string text(log.begin(), log.end());
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find("\r\n", start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            // Each logged line starts with the port and ": ". Keeping only what follows lets the
            // same expected lines hold for every port.
            const size_t colon = line.find(": ");
            lines.push_back(colon == std::string::npos ? line : line.substr(colon + 2));
            // Adding 2 skips the CRLF. A trailing CRLF leaves start at the end of the text, so no
            // empty last line is added.
            start = end + 2;
        }
        return lines;
    }

    TempFolder m_folder;
    std::unique_ptr<SpoolerPrinters> m_spooler;
    std::wstring m_usb;
    std::wstring m_bluetooth;
    std::wstring m_parallel;
};

using Lines = std::vector<std::string>;
}  // namespace

TEST_F(MediaWorkerTest, CalibrationBringsBothBlocksThatDecodeToTheMedia)
{
    const MediaRecord record = KindOne();
    // The validity block is split after byte 60 and the value block after byte 1. The worker must
    // join the pieces back into whole blocks.
    const std::vector<std::string> script = {
        std::string(kStart) + " = 00 01",
        // Blocks arriving in pieces are put together.
        std::string(kValidity) + " = " + Hex(record.validity, sizeof record.validity, 60),
        std::string(kValues) + " = " + Hex(record.values, sizeof record.values, 1),
    };
    // Both ports must produce the same requests and the same blocks.
    for (const std::wstring* printer : {&m_usb, &m_bluetooth}) {
        SCOPED_TRACE(testing::Message() << printer->c_str());
        Script(script);
        CalibrationData data;
        data.strPrinterName = *printer;
        EXPECT_EQ(CalibrateMediaWorker(&data), 0);
        EXPECT_EQ(Written(), (Lines{kEnter, kStart, kValidity, kValues, kLeave}));
        EXPECT_EQ(std::memcmp(data.validityBlock, record.validity, sizeof record.validity), 0);
        EXPECT_EQ(std::memcmp(data.valueBlock, record.values, sizeof record.values), 0);
        // A calibration reads no width, so fWidth stays at 0.
        EXPECT_EQ(data.fWidth, 0.0f);

        UnitConverter converter;
        converter.SetUnit(0);
        converter.SetResolution(300);
        const CalibrationStrings slots = converter.DecodeCalibration(data.validityBlock, data.valueBlock);
        EXPECT_EQ(slots.slots[0], L"75");
        EXPECT_EQ(slots.slots[1], L"53.8");
        EXPECT_EQ(slots.slots[7], L"72.0");
    }
}

// Codes seen here: 4 when the start is refused or a request is lost, 1 when the enter or leave
// command is lost, 2 for an unsupported port, and 5 when the connection is refused. The leave
// command is still sent after a refusal or a lost request.
TEST_F(MediaWorkerTest, CalibrationFailuresGiveTheirCodesAndStillLeaveTheCommandMode)
{
    const MediaRecord record = KindOne();
    const std::string validityLine = std::string(kValidity) + " = " + Hex(record.validity, sizeof record.validity);
    const std::string valuesLine = std::string(kValues) + " = " + Hex(record.values, sizeof record.values);
    const struct {
        const char* name;
        const std::wstring& printer;
        std::vector<std::string> script;
        const wchar_t* fail;
        int expected;
        Lines written;
    } cases[] = {
        {"start refused", m_usb, {std::string(kStart) + " = 01 00", validityLine, valuesLine}, nullptr, 4,
         {kEnter, kStart, kLeave}},
        {"value block request lost", m_usb, {std::string(kStart) + " = 00 01", validityLine, valuesLine},
         L"1B 69 55 52 3F", 4, {kEnter, kStart, kValidity, kLeave}},
        {"leave command lost", m_usb, {std::string(kStart) + " = 00 01", validityLine, valuesLine},
         L"1B 69 61 FF", 1, {kEnter, kStart, kValidity, kValues}},
        {"leave command lost after a refusal", m_usb, {std::string(kStart) + " = 00 00"}, L"1B 69 61 FF", 1,
         {kEnter, kStart}},
        {"enter command lost", m_usb, {std::string(kStart) + " = 00 01"}, L"1B 69 61 01", 1, {}},
        {"unsupported port", m_parallel, {std::string(kStart) + " = 00 01"}, nullptr, 2, {}},
        {"connection refused", m_bluetooth, {std::string(kStart) + " = 00 01"}, L"open", 5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script(c.script, c.fail);
        CalibrationData data;
        data.strPrinterName = c.printer;
        EXPECT_EQ(CalibrateMediaWorker(&data), c.expected);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(MediaWorkerTest, CalibrationDropsWhatThePrinterHadPendingBeforeStarting)
{
    // A late answer to an earlier exchange is still waiting when the calibration starts.
    const uint8_t earlier[] = {0x1B, 0x69, 0x53};
    // The first script line answers the earlier request with four bytes. The calibration must
    // discard them before reading its own replies.
    Script({"1B 69 53 = 00 00 00 00", std::string(kStart) + " = 00 01",
            std::string(kValidity) + " = " + Hex(KindOne().validity, 127),
            std::string(kValues) + " = " + Hex(KindOne().values, 127)});
    DWORD written = 0;
    // Writes straight to the port with a 200 ms limit. A result of 1 means the write went through.
    ASSERT_EQ(TavrioWrite(0, "USB001", earlier, sizeof earlier, &written, 200), 1);
    CalibrationData data;
    data.strPrinterName = m_usb;
    EXPECT_EQ(CalibrateMediaWorker(&data), 0);
    // The kind byte of 1 shows that the value block read was the scripted one, not the stale
    // reply.
    EXPECT_EQ(data.valueBlock[121], 1);
}

// Each reply is a leading byte followed by a little-endian count of tenths of a millimetre. For
// example, FC 03 is 0x03FC, which is 1020 tenths, or 102.0 mm. Negative counts are refused with
// code 4.
TEST_F(MediaWorkerTest, WidthIsTakenInTenthsOfAMillimetre)
{
    const struct {
        const char* name;
        const std::wstring& printer;
        const char* reply;
        const wchar_t* fail;
        int expected;
        float width;  // the data's width starts at 7
        Lines written;
    } cases[] = {
        {"102.0 mm", m_usb, "00 FC 03", nullptr, 0, 102.0f, {kEnter, kWidth, kLeave}},
        {"in pieces over Bluetooth", m_bluetooth, "00 | 35 | 02", nullptr, 0, 56.5f, {kEnter, kWidth, kLeave}},
        {"nothing under the sensor", m_usb, "00 00 00", nullptr, 0, 0.0f, {kEnter, kWidth, kLeave}},
        {"largest width", m_usb, "00 FF 7F", nullptr, 0, 3276.7f, {kEnter, kWidth, kLeave}},
        {"negative width", m_usb, "00 FF FF", nullptr, 4, 7.0f, {kEnter, kWidth, kLeave}},
        {"most negative width", m_usb, "00 00 80", nullptr, 4, 7.0f, {kEnter, kWidth, kLeave}},
        {"request lost", m_usb, "00 FC 03", L"1B 69 55 6D 11", 4, 7.0f, {kEnter, kLeave}},
        {"leave command lost", m_usb, "00 FC 03", L"1B 69 61 FF", 1, 102.0f, {kEnter, kWidth}},
        {"enter command lost", m_usb, "00 FC 03", L"1B 69 61 01", 1, 7.0f, {}},
        {"unsupported port", m_parallel, "00 FC 03", nullptr, 2, 7.0f, {}},
        {"connection refused", m_bluetooth, "00 FC 03", L"open", 5, 7.0f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script({std::string(kWidth) + " = " + c.reply}, c.fail);
        CalibrationData data;
        data.strPrinterName = c.printer;
        // Presetting 7.0 shows which cases leave the width untouched. When only the leave command
        // is lost, the width is still stored, yet the result is 1.
        data.fWidth = 7.0f;
        EXPECT_EQ(MeasureWidthWorker(&data), c.expected);
        EXPECT_EQ(data.fWidth, c.width);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(MediaWorkerTest, WidthNotAnsweredGivesUpAfterItsTimeOut)
{
    // With an empty script the width request never gets an answer.
    Script({});
    CalibrationData data;
    data.strPrinterName = m_usb;
    const DWORD start = GetTickCount();
    EXPECT_EQ(MeasureWidthWorker(&data), 4);
    const DWORD waited = GetTickCount() - start;
    // The 50 ms below allows for the resolution of GetTickCount. The 2000 ms above allows for the
    // enter and leave exchanges and for scheduling.
    EXPECT_GE(waited, MediaQuery::kWidthTimeoutMs - 50);
    EXPECT_LT(waited, MediaQuery::kWidthTimeoutMs + 2000);
    EXPECT_EQ(Written(), (Lines{kEnter, kWidth, kLeave}));
}

TEST_F(MediaWorkerTest, QueriesAcceptOnlyWholeReplies)
{
    const MediaRecord record = KindOne();
    // Each reply is short by at least one byte, except the value block. The start reply has one
    // byte, the validity block 126 and the width two.
    Script({std::string(kStart) + " = 00",
            std::string(kValidity) + " = " + Hex(record.validity, 126),
            std::string(kValues) + " = " + Hex(record.values, 127),
            std::string(kWidth) + " = 00 FC"});
    MediaQuery query;
    // The short timeouts keep each incomplete reply from holding up the test for long.
    query.SetTimeouts(200, 200);
    // Opening with true enters command mode, which is why the enter command heads the log.
    ASSERT_EQ(query.Session().Open(m_usb, true), CommandSession::openEntered);
    uint8_t block[128] = {};
    float width = 7.0f;
    EXPECT_FALSE(query.StartCalibration());
    EXPECT_FALSE(query.ReadValidityBlock(block, 127));
    EXPECT_TRUE(query.ReadValueBlock(block, 127));
    EXPECT_EQ(std::memcmp(block, record.values, 127), 0);
    EXPECT_FALSE(query.MeasureWidth(width));
    // A failed measurement leaves the caller's width as it was.
    EXPECT_EQ(width, 7.0f);
    // Buffers of another length, or none, are refused before anything is sent.
    EXPECT_FALSE(query.ReadValueBlock(block, 126));
    EXPECT_FALSE(query.ReadValueBlock(block, 128));
    EXPECT_FALSE(query.ReadValueBlock(nullptr, 127));
    EXPECT_FALSE(query.ReadValidityBlock(nullptr, 127));
    EXPECT_FALSE(query.ReadValidityBlock(block, 0));
    // Closing sends the leave command and returns 0.
    EXPECT_EQ(query.Session().Close(), 0);
    EXPECT_EQ(Written(), (Lines{kEnter, kStart, kValidity, kValues, kWidth, kLeave}));
}
