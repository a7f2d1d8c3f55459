// The printer link: port kinds from the print queue's port name, paper tables and transactions
// over the USB and Bluetooth port libraries (our simulated printer behind both), and the serial
// port through a fake port that the system calls of the link are redirected to.
#include "CommandSession.h"
#include "PrinterPort.h"
#include "SerialPortRecord.h"

#include "ImportHook.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "qvTethcom.h"
#include "tavrio.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
using namespace papertool_test;

// The byte strings the simulated printer's log is compared against: the first is written when a
// session opens, the second when it closes, and the third is the request the transaction tests
// send.
const Bytes kEnter = {0x1B, 0x69, 0x61, 0x01};
const Bytes kLeave = {0x1B, 0x69, 0x61, 0xFF};
const Bytes kWidthQuery = {0x1B, 0x69, 0x55, 0x6D, 0x11};

// A paper table's worth of bytes holding every byte value, the command bytes included.
Bytes TableBytes()
{
    // Holds 259 bytes. Because 7 is odd, i * 7 + 3 taken modulo 256 gives a different value for
    // each i from 0 to 255 (i = 0 gives 3, i = 36 gives 255), so the table holds every byte value;
    // the last three repeat.
    Bytes table(5 + 2 * 127);
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<uint8_t>(i * 7 + 3);
    return table;
}

// The log line the simulated printer writes for one write.
std::string LogLine(const std::string& port, const Bytes& bytes)
{
    // Each byte is written as a space and two uppercase hex digits after the port and a colon; for
    // example LogLine("USB001", {0x1B, 0x0A}) is "USB001: 1B 0A".
    static const char digits[] = "0123456789ABCDEF";
    std::string line = port + ":";
    for (uint8_t b : bytes) {
        line += ' ';
        line += digits[b >> 4];
        line += digits[b & 15];
    }
    return line;
}

std::vector<std::string> SplitLines(const Bytes& bytes)
{
    std::vector<std::string> lines;
    // Splits on CRLF. A last line without a terminator is kept, a trailing CRLF adds no empty
    // line, and an empty line in the middle is kept: "a\r\n\r\nb" gives "a", "", "b".
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The printers of the link's tests, one per port, installed once for the suites.
struct LinkPrinters {
    // Holds the test driver. The printers are added to the spooler after it has been created.
    std::unique_ptr<SpoolerPrinters> spooler;
    std::wstring usb, serial, bluetooth, lowerUsb, parallel;
};
// Created in SetUpTestSuite and deleted in TearDownTestSuite; each suite built on PrinterLinkTest
// runs that setup again and gets its own set of printers.
LinkPrinters* g_printers = nullptr;

class PrinterLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps these names apart from the printers of another test run.
        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        g_printers = new LinkPrinters;
        g_printers->spooler = std::make_unique<SpoolerPrinters>(L"Printer link test driver " + id);
        g_printers->usb = L"Link USB " + id;
        g_printers->serial = L"Link serial " + id;
        g_printers->bluetooth = L"Link Bluetooth " + id;
        g_printers->lowerUsb = L"Link lower usb " + id;
        g_printers->parallel = L"Link parallel " + id;
        // Without a working driver no printer is added; SetUp then fails every test with a message
        // instead of failing the whole suite here.
        if (!g_printers->spooler->Ok())
            return;
        // Uppercase USB, COM and BTH names give the three supported kinds; the lowercase "usb001"
        // and "LPT1:" are expected to be unsupported.
        g_printers->spooler->Add(g_printers->usb, L"USB001");
        g_printers->spooler->Add(g_printers->serial, L"COM3:");
        g_printers->spooler->Add(g_printers->bluetooth, L"BTH002");
        g_printers->spooler->Add(g_printers->lowerUsb, L"usb001");
        g_printers->spooler->Add(g_printers->parallel, L"LPT1:");
    }
    static void TearDownTestSuite()
    {
        delete g_printers;
        g_printers = nullptr;
    }
    void SetUp() override
    {
        for (const std::wstring* name : {&g_printers->usb, &g_printers->serial, &g_printers->bluetooth,
                                         &g_printers->lowerUsb, &g_printers->parallel})
            ASSERT_FALSE(QueuePortName(*name).empty()) << "printer not installed";
        // Points the simulated printer at this test's log and script files and clears any failure
        // that a previous test left set.
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", Log().c_str());
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_SCRIPT", Script().c_str());
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", nullptr);
        // Removes replies a previous test left unread, so that they cannot answer this test's
        // requests.
        DropPendingReplies();
    }
    void TearDown() override
    {
        DropPendingReplies();
        for (const wchar_t* name : {L"LABELSUITE_PRINTER_LOG", L"LABELSUITE_PRINTER_SCRIPT", L"LABELSUITE_PRINTER_FAIL"})
            SetEnvironmentVariableW(name, nullptr);
    }
    // Replies a test left queued in either library.
    static void DropPendingReplies()
    {
        uint8_t buffer[256];
        DWORD count = 0;
        // Reads with a 200 ms time-out until a read fails or brings nothing; the loop has no body.
        while (TavrioRead(0, "USB001", buffer, sizeof buffer, &count, 200) && count > 0) {
        }
        CqvTethcom& bluetooth = CqvTethcom::GetInterface();
        // The Bluetooth side can only be read while open; Open returns 1 on success in all these
        // tests.
        if (bluetooth.Open(L"BTH002") == 1) {
            while (bluetooth.ReadData(buffer, sizeof buffer, count, sizeof buffer, 1000) && count > 0) {
            }
            bluetooth.Close();
        }
    }

    // Each test gets its own temporary folder, so the log and script files start out absent.
    std::wstring Log() const { return m_folder / L"printer.log"; }
    std::wstring Script() const { return m_folder / L"printer.txt"; }
    // A log file that does not exist means nothing was written, and is returned as an empty list.
    std::vector<std::string> Logged() const { return FileExists(Log()) ? SplitLines(ReadBytes(Log())) : std::vector<std::string>{}; }
    void SetScript(const std::string& text) const { WriteText(Script(), text); }
    static void SetFailure(const wchar_t* failure) { SetEnvironmentVariableW(L"LABELSUITE_PRINTER_FAIL", failure); }

    TempFolder m_folder;
};

TEST_F(PrinterLinkTest, TheKindComesFromTheFirstThreeCharactersOfThePortName)
{
    struct Case {
        std::wstring printer;
        std::wstring port;
        int32_t kind;
    };
    // The lowercase "usb001" shows the prefix is matched with case, and "LPT1:" that other
    // prefixes are unsupported.
    const Case cases[] = {
        {g_printers->usb, L"USB001", PrinterPort::kindUsb},
        {g_printers->serial, L"COM3:", PrinterPort::kindSerial},
        {g_printers->bluetooth, L"BTH002", PrinterPort::kindBluetooth},
        {g_printers->lowerUsb, L"usb001", PrinterPort::kindUnsupported},
        {g_printers->parallel, L"LPT1:", PrinterPort::kindUnsupported},
    };
    for (const Case& c : cases) {
        PrinterPort port;
        port.SetPrinter(c.printer);
        EXPECT_EQ(port.GetKind(), c.kind) << c.port;
        EXPECT_EQ(port.GetPortName(), c.port);
        EXPECT_EQ(port.GetNarrowPortName(), Narrow(c.port));
        EXPECT_EQ(port.GetPrinterName(), c.printer);
    }

    // A printer the spooler does not know: no port at all, also after a known one.
    PrinterPort port;
    port.SetPrinter(g_printers->usb);
    // Setting an unknown printer must clear the port of the previous one rather than keep USB001.
    port.SetPrinter(L"No such printer " + std::to_wstring(GetCurrentProcessId()));
    EXPECT_EQ(port.GetKind(), PrinterPort::kindUnsupported);
    EXPECT_EQ(port.GetPortName(), L"");
    EXPECT_EQ(port.GetNarrowPortName(), "");
}

TEST_F(PrinterLinkTest, UnsupportedPortsAnswerTwoAndWriteNothing)
{
    const Bytes table = TableBytes();
    for (const std::wstring& printer :
         {g_printers->lowerUsb, g_printers->parallel, L"No such printer " + std::to_wstring(GetCurrentProcessId())}) {
        CommandSession sending;
        sending.SetPrinterName(printer);
        // Unsupported ports give 2 both from SendPaperData and from CommandSession::Open.
        EXPECT_EQ(SendPaperData(sending, table.data(), static_cast<uint32_t>(table.size())), 2);
        CommandSession session;
        EXPECT_EQ(session.Open(printer, true), 2);
        EXPECT_EQ(session.Port().GetKind(), PrinterPort::kindUnsupported);
    }
    // Nothing may reach the simulated printer on any of these ports.
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrinterLinkTest, SendPaperDataFramesTheTableWithEnterAndLeaveCommands)
{
    const Bytes table = TableBytes();
    for (const auto& [printer, port] : {std::pair{g_printers->usb, std::string("USB001")},
                                        std::pair{g_printers->bluetooth, std::string("BTH002")}}) {
        DeleteFileW(Log().c_str());
        CommandSession session;
        session.SetPrinterName(printer);
        EXPECT_EQ(SendPaperData(session, table.data(), static_cast<uint32_t>(table.size())), 0) << port;
        // Exactly three writes per port: the enter bytes, the whole table as one write, then the
        // leave bytes.
        EXPECT_EQ(Logged(), (std::vector<std::string>{LogLine(port, kEnter), LogLine(port, table), LogLine(port, kLeave)}));
    }
    // The Bluetooth connection is closed afterwards.
    EXPECT_EQ(CqvTethcom::GetInterface().WriteData(kEnter.data(), 4, 100), 0);
}

TEST_F(PrinterLinkTest, SendPaperDataStopsAtTheFirstWriteThatFails)
{
    const Bytes table = TableBytes();
    // LogLine with an empty port starts with ": ", so skipping two characters leaves only the hex
    // of the table.
    const std::wstring tableHex = [&] {
        const std::string line = LogLine("", table);
        return std::wstring(line.begin() + 2, line.end());
    }();
    struct Case {
        std::wstring failure;
        size_t written;  // of enter, table, leave
    };
    // The failure variable names the write that fails, by its bytes; the lowercase form without
    // spaces must match too. A failing write is not logged, so failing the first write logs
    // nothing, the table logs one line and the last write two, and each case gives 1.
    const Case cases[] = {{L"1B 69 61 01", 0}, {tableHex, 1}, {L"1b6961ff", 2}};
    for (const auto& [printer, port] : {std::pair{g_printers->usb, std::string("USB001")},
                                        std::pair{g_printers->bluetooth, std::string("BTH002")}}) {
        for (const Case& c : cases) {
            DeleteFileW(Log().c_str());
            SetFailure(c.failure.c_str());
            CommandSession session;
            session.SetPrinterName(printer);
            EXPECT_EQ(SendPaperData(session, table.data(), static_cast<uint32_t>(table.size())), 1) << port;
            const std::vector<std::string> all = {LogLine(port, kEnter), LogLine(port, table), LogLine(port, kLeave)};
            EXPECT_EQ(Logged(), std::vector<std::string>(all.begin(), all.begin() + static_cast<ptrdiff_t>(c.written)))
                << port << " with " << c.written << " writes";
        }
    }
}

TEST_F(PrinterLinkTest, ABluetoothConnectionThatDoesNotOpenFailsBeforeAnyWrite)
{
    // The simulated Bluetooth connection refuses to open: SendPaperData gives 1 and Open gives 5,
    // with nothing written.
    SetFailure(L"open");
    const Bytes table = TableBytes();
    CommandSession sending;
    sending.SetPrinterName(g_printers->bluetooth);
    EXPECT_EQ(SendPaperData(sending, table.data(), static_cast<uint32_t>(table.size())), 1);
    CommandSession session;
    EXPECT_EQ(session.Open(g_printers->bluetooth, false), 5);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(PrinterLinkTest, OpenEntersTheCommandModeAndCloseLeavesIt)
{
    for (const auto& [printer, port] : {std::pair{g_printers->usb, std::string("USB001")},
                                        std::pair{g_printers->bluetooth, std::string("BTH002")}}) {
        DeleteFileW(Log().c_str());
        CommandSession session;
        // Open returns 3 when the session is ready and Close returns 0 when the leave bytes were
        // written.
        ASSERT_EQ(session.Open(printer, false), 3) << port;
        EXPECT_EQ(session.GetPrinterName(), printer);
        EXPECT_EQ(session.Close(), 0);
        EXPECT_EQ(Logged(), (std::vector<std::string>{LogLine(port, kEnter), LogLine(port, kLeave)}));
    }
    EXPECT_EQ(CqvTethcom::GetInterface().WriteData(kEnter.data(), 4, 100), 0) << "connection left open";

    // A printer that takes neither command.
    SetFailure(L"1B696101,1B6961FF");
    CommandSession session;
    EXPECT_EQ(session.Open(g_printers->bluetooth, false), 1);
    EXPECT_EQ(session.Close(), 1);
    EXPECT_EQ(CqvTethcom::GetInterface().WriteData(kEnter.data(), 4, 100), 0) << "connection left open";
}

TEST_F(PrinterLinkTest, TransactCollectsAReplyThatArrivesInPieces)
{
    // Each script line maps a request to a reply, '|' splits the reply into pieces delivered
    // separately, and '#' lines and blank lines are skipped. The first reply arrives as one byte
    // and then two, so Transact has to keep reading until it has three.
    SetScript("# the width query answers in two pieces\n"
              "1B 69 55 6D 11 = 2A | 01 07\n"
              "\n"
              "1B 69 55 6D 10 00 = 00 01\n");
    for (const auto& [printer, port] : {std::pair{g_printers->usb, std::string("USB001")},
                                        std::pair{g_printers->bluetooth, std::string("BTH002")}}) {
        DeleteFileW(Log().c_str());
        CommandSession session;
        ASSERT_EQ(session.Open(printer, false), 3) << port;
        uint8_t reply[3] = {};
        EXPECT_TRUE(session.Transact(kWidthQuery.data(), 5, reply, 3, 1000));
        EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x2A, 0x01, 0x07}));
        const Bytes start = {0x1B, 0x69, 0x55, 0x6D, 0x10, 0x00};
        uint8_t two[2] = {};
        EXPECT_TRUE(session.Transact(start.data(), 6, two, 2, 1000));
        EXPECT_EQ(Bytes(two, two + 2), (Bytes{0x00, 0x01}));
        EXPECT_EQ(session.Close(), 0);
        // Only writes are logged: each request appears once, between the enter and leave bytes.
        EXPECT_EQ(Logged(), (std::vector<std::string>{LogLine(port, kEnter), LogLine(port, kWidthQuery),
                                                      LogLine(port, start), LogLine(port, kLeave)}));
    }
}

TEST_F(PrinterLinkTest, TransactGivesUpAfterItsTimeOut)
{
    // The script answers with two bytes while three are asked for, so Transact never gets enough.
    SetScript("1B 69 55 6D 11 = 2A 01\n");
    CommandSession session;
    ASSERT_EQ(session.Open(g_printers->usb, false), 3);
    // With a time-out of 0 it must fail without a real wait; with 150 it must wait at least that
    // long but less than a second more.
    for (const uint32_t timeout : {0u, 150u}) {
        uint8_t reply[3] = {};
        const uint64_t start = TickMs();
        EXPECT_FALSE(session.Transact(kWidthQuery.data(), 5, reply, 3, timeout));
        const uint64_t elapsed = TickMs() - start;
        EXPECT_GE(elapsed, timeout);
        EXPECT_LT(elapsed, timeout + 1000u);
        // What arrived stands in order at the start of the buffer.
        if (timeout > 0) {
            EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x2A, 0x01, 0x00}));
        }
        // Removes whatever the failed transaction left unread before the next round.
        DropPendingReplies();
    }
    EXPECT_EQ(session.Close(), 0);
}

TEST_F(PrinterLinkTest, ARequestThatIsNotWrittenFailsTheTransaction)
{
    SetScript("1B 69 55 6D 11 = 2A 01 07\n");
    // The request's own write fails, so the script's reply is never sent.
    SetFailure(L"1B 69 55 6D 11");
    CommandSession session;
    ASSERT_EQ(session.Open(g_printers->usb, false), 3);
    uint8_t reply[3] = {};
    EXPECT_FALSE(session.Transact(kWidthQuery.data(), 5, reply, 3, 100));
    // Not even when no reply is expected.
    EXPECT_FALSE(session.Transact(kWidthQuery.data(), 5, nullptr, 0, 100));
    EXPECT_EQ(session.Close(), 0);
}

TEST_F(PrinterLinkTest, OpenWithDrainDropsWhatThePrinterStillHadToSay)
{
    // An earlier exchange left more than one block of bytes unread.
    SetScript("AA = " + std::string(40 * 3, '5') + " | 66 66\n"
              "1B 69 55 6D 11 = 2A 01 07\n");
    // Each port is run with and without draining; the stale byte is written straight through the
    // port library, before the session exists, so its long reply is waiting when Open runs.
    for (const bool drain : {true, false}) {
        for (const auto& [printer, port] : {std::pair{g_printers->usb, std::string("USB001")},
                                            std::pair{g_printers->bluetooth, std::string("BTH002")}}) {
            DeleteFileW(Log().c_str());
            const uint8_t stale = 0xAA;
            if (port == "USB001") {
                DWORD written = 0;
                ASSERT_EQ(TavrioWrite(0, "USB001", &stale, 1, &written, 200), 1);
            } else {
                ASSERT_EQ(CqvTethcom::GetInterface().Open(L"BTH002"), 1);
                ASSERT_EQ(CqvTethcom::GetInterface().WriteData(&stale, 1, 100), 1);
            }
            CommandSession session;
            ASSERT_EQ(session.Open(printer, drain), 3) << port;
            uint8_t reply[3] = {};
            EXPECT_TRUE(session.Transact(kWidthQuery.data(), 5, reply, 3, 1000));
            // Drained, Open discards the whole stale reply and the width query gets its own
            // answer; not drained, the first three stale bytes come back instead.
            EXPECT_EQ(Bytes(reply, reply + 3), drain ? (Bytes{0x2A, 0x01, 0x07}) : (Bytes{0x55, 0x55, 0x55}))
                << port << (drain ? " drained" : " not drained");
            EXPECT_EQ(session.Close(), 0);
            EXPECT_EQ(Logged(), (std::vector<std::string>{LogLine(port, {0xAA}), LogLine(port, kEnter),
                                                          LogLine(port, kWidthQuery), LogLine(port, kLeave)}));
            // The run without draining leaves most of the stale reply unread.
            DropPendingReplies();
        }
    }
}

// The paper tool imports the USB library by ordinal only.
TEST(PrinterLinkImports, TheUsbLibraryIsImportedByOrdinal)
{
    // Both images are mapped without resolving their imports, only to read their import tables
    // from memory.
    for (const wchar_t* program : {L"krw77hct.exe", L"papertool_tests.exe"}) {
        const HMODULE image =
            LoadLibraryExW((ProgramFolder() + L"\\" + program).c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
        ASSERT_NE(image, nullptr);
        auto* base = reinterpret_cast<const BYTE*>(image);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
            base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
        // The relative addresses in the import directory are added to the base of the mapped
        // image.
        const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        std::vector<ULONGLONG> ordinals;
        size_t byName = 0;
        for (auto* entry = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
             entry->Name != 0; ++entry) {
            if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), "tavrio.dll") != 0)
                continue;
            // The original thunks list the imports as linked; a set high bit marks an import by
            // ordinal, whose low 16 bits IMAGE_ORDINAL takes.
            for (auto* thunk = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
                 thunk->u1.AddressOfData != 0; ++thunk) {
                if (IMAGE_SNAP_BY_ORDINAL(thunk->u1.Ordinal))
                    ordinals.push_back(IMAGE_ORDINAL(thunk->u1.Ordinal));
                else
                    ++byName;
            }
        }
        // Sorted so that the order of the imports does not matter: only ordinals 1 and 2, and no
        // import by name.
        std::sort(ordinals.begin(), ordinals.end());
        EXPECT_EQ(ordinals, (std::vector<ULONGLONG>{1, 2})) << program;
        EXPECT_EQ(byName, 0u) << program;
        FreeLibrary(image);
    }
}

// ---------------------------------------------------------------------------------------------
// The serial port. The link's system calls for \\.\COM3 reach a fake port: a named pipe whose
// far end the test reads and writes, with the port settings recorded.

struct FakeSerial {
    std::wstring printer;         // whose queue's port name is noted at the open
    bool refuseOpen = false;      // the port does not exist
    bool refuseSettings = false;  // the port opens, but takes no settings
    bool breakLine = false;       // the port opens, but every write fails

    HANDLE server = INVALID_HANDLE_VALUE;  // the test's end of the line
    HANDLE port = INVALID_HANDLE_VALUE;    // the link's end
    // Counts every open of COM3, refused ones included.
    int opens = 0;
    std::wstring openedPath;
    // The sharing mode starts at 0xFFFF so that the test can tell a real 0 passed by the link from
    // an open that never happened.
    DWORD access = 0, share = 0xFFFF, disposition = 0;
    // Shows whether the session had already moved the queue away from the serial port when it
    // opened it.
    std::wstring queuePortAtOpen;
    std::wstring recordAtOpen;  // the port recorded for the printer when the link opened the port
    bool closed = false;
    bool dcbSet = false;
    DCB dcb{};
    bool timeoutsSet = false;
    COMMTIMEOUTS timeouts{};
    // The flags of every PurgeComm call, OR-ed together.
    DWORD purged = 0;
    int clearedErrors = 0;
};
// Non-null only while a FakeSerialLine lives; every replacement forwards to the real call when it
// is null.
FakeSerial* g_serial = nullptr;

template <typename Function>
Function Original(const char* name)
{
    // Looks the real function up in kernel32 by name, so that a replacement can forward calls
    // without going through the redirected import.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

bool IsFakePort(HANDLE handle)
{
    // An open that was refused leaves port invalid, so calls on INVALID_HANDLE_VALUE are never
    // taken for the fake port.
    return g_serial && handle == g_serial->port && handle != INVALID_HANDLE_VALUE;
}

HANDLE WINAPI FakeCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                              DWORD disposition, DWORD flags, HANDLE model)
{
    // Looked up once, on the first call.
    static const auto createFile = Original<decltype(&CreateFileW)>("CreateFileW");
    // Only the exact path of COM3, compared without case, is faked; every other file opens as
    // usual.
    if (!g_serial || lstrcmpiW(path, L"\\\\.\\COM3") != 0)
        return createFile(path, access, share, security, disposition, flags, model);
    FakeSerial& s = *g_serial;
    ++s.opens;
    s.openedPath = path;
    s.access = access;
    s.share = share;
    s.disposition = disposition;
    // Records the queue's port and the recorded serial port at this moment, to show what the
    // session did before it opened the port.
    s.queuePortAtOpen = QueuePortName(s.printer);
    s.recordAtOpen = RecordedSerialPort(s.printer);
    if (s.refuseOpen) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // One byte-mode pipe instance per process; the link's end is opened with the real CreateFileW,
    // so that ReadFile and WriteFile work on the handle the link gets.
    const std::wstring pipe = L"\\\\.\\pipe\\printerlink-test-" + std::to_wstring(GetCurrentProcessId());
    s.server = CreateNamedPipeW(pipe.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                                65536, 65536, 0, nullptr);
    s.port = createFile(pipe.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    s.closed = false;
    if (s.breakLine)
        DisconnectNamedPipe(s.server);
    return s.port;
}

BOOL WINAPI FakeCloseHandle(HANDLE handle)
{
    static const auto closeHandle = Original<decltype(&CloseHandle)>("CloseHandle");
    if (IsFakePort(handle))
        g_serial->closed = true;
    return closeHandle(handle);
}

BOOL WINAPI FakeGetCommState(HANDLE handle, LPDCB dcb)
{
    if (!IsFakePort(handle))
        return Original<decltype(&GetCommState)>("GetCommState")(handle, dcb);
    // A port left at other settings by its last user.
    *dcb = DCB{};
    dcb->DCBlength = sizeof *dcb;
    dcb->BaudRate = 9600;
    dcb->fBinary = TRUE;
    dcb->ByteSize = 7;
    dcb->Parity = EVENPARITY;
    dcb->StopBits = TWOSTOPBITS;
    dcb->fDtrControl = DTR_CONTROL_DISABLE;
    return TRUE;
}

BOOL WINAPI FakeSetCommState(HANDLE handle, LPDCB dcb)
{
    if (!IsFakePort(handle))
        return Original<decltype(&SetCommState)>("SetCommState")(handle, dcb);
    if (g_serial->refuseSettings) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    g_serial->dcbSet = true;
    g_serial->dcb = *dcb;
    return TRUE;
}

BOOL WINAPI FakeGetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    if (!IsFakePort(handle))
        return Original<decltype(&GetCommTimeouts)>("GetCommTimeouts")(handle, timeouts);
    *timeouts = COMMTIMEOUTS{1, 7, 2, 9, 3};
    return TRUE;
}

BOOL WINAPI FakeSetCommTimeouts(HANDLE handle, LPCOMMTIMEOUTS timeouts)
{
    if (!IsFakePort(handle))
        return Original<decltype(&SetCommTimeouts)>("SetCommTimeouts")(handle, timeouts);
    g_serial->timeoutsSet = true;
    g_serial->timeouts = *timeouts;
    return TRUE;
}

BOOL WINAPI FakePurgeComm(HANDLE handle, DWORD flags)
{
    if (!IsFakePort(handle))
        return Original<decltype(&PurgeComm)>("PurgeComm")(handle, flags);
    g_serial->purged |= flags;
    return TRUE;
}

BOOL WINAPI FakeClearCommError(HANDLE handle, LPDWORD errors, LPCOMSTAT status)
{
    if (!IsFakePort(handle))
        return Original<decltype(&ClearCommError)>("ClearCommError")(handle, errors, status);
    ++g_serial->clearedErrors;
    // The fake port never reports a line error.
    if (errors)
        *errors = 0;
    return TRUE;
}

// The link's system calls for \\.\COM3 go to `serial` while the object lives.
class FakeSerialLine {
public:
    explicit FakeSerialLine(FakeSerial& serial)
    {
        // Set before the redirections, so that a redirected call always finds the fake.
        g_serial = &serial;
        const HMODULE self = GetModuleHandleW(nullptr);
        const std::pair<const char*, void*> hooks[] = {
            {"CreateFileW", reinterpret_cast<void*>(&FakeCreateFileW)},
            {"CloseHandle", reinterpret_cast<void*>(&FakeCloseHandle)},
            {"GetCommState", reinterpret_cast<void*>(&FakeGetCommState)},
            {"SetCommState", reinterpret_cast<void*>(&FakeSetCommState)},
            {"GetCommTimeouts", reinterpret_cast<void*>(&FakeGetCommTimeouts)},
            {"SetCommTimeouts", reinterpret_cast<void*>(&FakeSetCommTimeouts)},
            {"PurgeComm", reinterpret_cast<void*>(&FakePurgeComm)},
            {"ClearCommError", reinterpret_cast<void*>(&FakeClearCommError)},
        };
        for (const auto& [name, replacement] : hooks) {
            // Each call is redirected in this program's import table; m_missing keeps a name that
            // could not be.
            m_hooks.push_back(std::make_unique<ImportHook>(self, "kernel32.dll", name, replacement));
            if (!m_hooks.back()->Installed())
                m_missing = name;
        }
    }
    ~FakeSerialLine()
    {
        // The imports are restored first and only then is the fake cleared.
        m_hooks.clear();
        g_serial = nullptr;
    }
    // Not copyable: one object owns the redirections and the global pointer.
    FakeSerialLine(const FakeSerialLine&) = delete;
    FakeSerialLine& operator=(const FakeSerialLine&) = delete;
    // The first call that could not be redirected, or null.
    const char* Missing() const { return m_missing; }

private:
    std::vector<std::unique_ptr<ImportHook>> m_hooks;
    const char* m_missing = nullptr;
};

class SerialPortTest : public PrinterLinkTest {
protected:
    void SetUp() override
    {
        PrinterLinkTest::SetUp();
        m_serial.printer = g_printers->serial;
        // Clears a port record that an earlier test or run could have left for this printer.
        ForgetSerialPort(g_printers->serial);
        m_line = std::make_unique<FakeSerialLine>(m_serial);
        ASSERT_EQ(m_line->Missing(), nullptr);
    }
    void TearDown() override
    {
        // The redirections go first, so the server end is closed with the real CloseHandle.
        m_line.reset();
        if (m_serial.server != INVALID_HANDLE_VALUE)
            CloseHandle(m_serial.server);
        PrinterLinkTest::TearDown();
    }
    // What the link wrote so far, waiting up to a second for `count` bytes.
    Bytes Received(size_t count) const
    {
        // Polls with PeekNamedPipe so that a read never blocks; it returns fewer bytes than asked
        // if a second passes or the pipe fails.
        Bytes bytes;
        const uint64_t start = TickMs();
        while (bytes.size() < count && TickMs() - start < 1000) {
            DWORD available = 0;
            if (!PeekNamedPipe(m_serial.server, nullptr, 0, nullptr, &available, nullptr))
                break;
            if (available == 0) {
                Sleep(5);
                continue;
            }
            Bytes block(available);
            DWORD read = 0;
            if (!ReadFile(m_serial.server, block.data(), available, &read, nullptr))
                break;
            bytes.insert(bytes.end(), block.begin(), block.begin() + read);
        }
        return bytes;
    }
    void Answer(const Bytes& bytes) const
    {
        DWORD written = 0;
        // Written before the request, so the reply is already waiting when the link reads.
        ASSERT_TRUE(WriteFile(m_serial.server, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    }

    FakeSerial m_serial;
    std::unique_ptr<FakeSerialLine> m_line;
};

TEST_F(SerialPortTest, TheOpenPortIsSetUpForTheExchange)
{
    PrinterPort port;
    port.SetPrinter(g_printers->serial);
    ASSERT_TRUE(port.OpenCom());
    EXPECT_TRUE(port.IsComOpen());
    EXPECT_EQ(m_serial.openedPath, L"\\\\.\\COM3");
    EXPECT_EQ(m_serial.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(m_serial.share, 0u);
    EXPECT_EQ(m_serial.disposition, static_cast<DWORD>(OPEN_EXISTING));

    ASSERT_TRUE(m_serial.dcbSet);
    // The link sets 115200 baud, 8 data bits, no parity and one stop bit, with DSR flow control
    // and DTR handshake.
    EXPECT_EQ(m_serial.dcb.BaudRate, 115200u);
    EXPECT_EQ(m_serial.dcb.ByteSize, 8);
    EXPECT_EQ(m_serial.dcb.Parity, NOPARITY);
    EXPECT_EQ(m_serial.dcb.StopBits, ONESTOPBIT);
    EXPECT_EQ(m_serial.dcb.fOutxDsrFlow, 1u);
    EXPECT_EQ(m_serial.dcb.fDtrControl, static_cast<DWORD>(DTR_CONTROL_HANDSHAKE));

    // The three time-outs are set; the multipliers stay as the port had them.
    ASSERT_TRUE(m_serial.timeoutsSet);
    EXPECT_EQ(m_serial.timeouts.ReadIntervalTimeout, 20u);
    EXPECT_EQ(m_serial.timeouts.ReadTotalTimeoutConstant, 100u);
    EXPECT_EQ(m_serial.timeouts.WriteTotalTimeoutConstant, 100u);
    EXPECT_EQ(m_serial.timeouts.ReadTotalTimeoutMultiplier, 7u);
    EXPECT_EQ(m_serial.timeouts.WriteTotalTimeoutMultiplier, 9u);

    // All four purge flags, so that both queues are emptied and pending transfers stopped.
    EXPECT_EQ(m_serial.purged, static_cast<DWORD>(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR));
    EXPECT_GE(m_serial.clearedErrors, 1);

    // Opened once only; closing closes it.
    EXPECT_TRUE(port.OpenCom());
    EXPECT_EQ(m_serial.opens, 1);
    port.CloseCom();
    EXPECT_TRUE(m_serial.closed);
    EXPECT_FALSE(port.IsComOpen());
}

TEST_F(SerialPortTest, APortThatTakesNoSettingsIsClosedAgain)
{
    // SetCommState fails: OpenCom must close the handle it got and report failure.
    m_serial.refuseSettings = true;
    PrinterPort port;
    port.SetPrinter(g_printers->serial);
    EXPECT_FALSE(port.OpenCom());
    EXPECT_FALSE(port.IsComOpen());
    EXPECT_TRUE(m_serial.closed);
    EXPECT_GE(m_serial.clearedErrors, 1);
}

TEST_F(SerialPortTest, ASessionTakesThePortFromTheSpoolerAndGivesItBack)
{
    CommandSession session;
    ASSERT_EQ(session.Open(g_printers->serial, false), 3);
    // The queue is moved to FILE: before the port is opened, so that the spooler does not hold the
    // port during the exchange.
    EXPECT_EQ(m_serial.queuePortAtOpen, L"FILE:");
    EXPECT_EQ(QueuePortName(g_printers->serial), L"FILE:");
    // Should the tool end now, the next start knows the port to give back.
    EXPECT_EQ(m_serial.recordAtOpen, L"COM3:");
    EXPECT_EQ(RecordedSerialPort(g_printers->serial), L"COM3:");
    // The enter bytes are the first thing on the line.
    EXPECT_EQ(Received(4), kEnter);

    Answer({0x2A, 0x01, 0x07});
    uint8_t reply[3] = {};
    EXPECT_TRUE(session.Transact(kWidthQuery.data(), 5, reply, 3, 1000));
    EXPECT_EQ(Received(5), kWidthQuery);
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x2A, 0x01, 0x07}));

    EXPECT_EQ(session.Close(), 0);
    EXPECT_EQ(Received(4), kLeave);
    EXPECT_TRUE(m_serial.closed);
    // After Close the queue has its port again and the record is gone.
    EXPECT_EQ(QueuePortName(g_printers->serial), L"COM3:");
    EXPECT_EQ(RecordedSerialPort(g_printers->serial), L"");
}

// The start of each read of a printer that keeps sending: every read brings a full block at once.
// After 20 s it falls silent, so that a drain without a limit fails the test instead of hanging.
std::vector<uint64_t>* g_chatterReads = nullptr;

// For the fake port, while the read list is set: each read is timed, fills the whole buffer with
// 0x55 and reports it all read; 20 s after the first read it reports nothing.
BOOL WINAPI ChatteringReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    if (!IsFakePort(file) || !g_chatterReads)
        return Original<decltype(&ReadFile)>("ReadFile")(file, buffer, count, got, overlapped);
    const uint64_t now = TickMs();
    g_chatterReads->push_back(now);
    const bool silent = now - g_chatterReads->front() > 20000;
    std::memset(buffer, 0x55, count);
    *got = silent ? 0 : count;
    return TRUE;
}

TEST_F(SerialPortTest, DrainingAPortThatKeepsSendingStopsAtFiveSeconds)
{
    std::vector<uint64_t> reads;
    ImportHook chatter(GetModuleHandleW(nullptr), "kernel32.dll", "ReadFile",
                       reinterpret_cast<void*>(&ChatteringReadFile));
    ASSERT_TRUE(chatter.Installed());
    // Set only after the redirection is in place and cleared right after Open, so that later
    // reads, Received's included, are forwarded.
    g_chatterReads = &reads;
    CommandSession session;
    const uint64_t start = TickMs();
    const int opened = session.Open(g_printers->serial, true);
    const uint64_t end = TickMs();
    g_chatterReads = nullptr;
    ASSERT_EQ(opened, 3);
    // The enter command goes out after the drain gave up on the endless input.
    EXPECT_EQ(Received(4), kEnter);
    EXPECT_EQ(session.Close(), 0);
    ASSERT_FALSE(reads.empty());
    // The printer never stopped, so the drain used its whole 5 s; and it stopped there: at most
    // one read began after the limit (counted from the first read, which began after the drain).
    EXPECT_GE(end - start, 5000u);
    // Counts the reads that began 5 s or more after the first one.
    const auto late = std::count_if(reads.begin(), reads.end(), [&](uint64_t t) { return t >= reads.front() + 5000; });
    EXPECT_LE(late, 1);
}

TEST_F(SerialPortTest, APortThatDoesNotOpenIsGivenBackToTheSpooler)
{
    m_serial.refuseOpen = true;
    CommandSession session;
    // A refused open gives 5, and the queue still gets its port back and loses the record.
    EXPECT_EQ(session.Open(g_printers->serial, true), 5);
    EXPECT_EQ(m_serial.queuePortAtOpen, L"FILE:");
    EXPECT_EQ(m_serial.recordAtOpen, L"COM3:");
    EXPECT_EQ(QueuePortName(g_printers->serial), L"COM3:");
    EXPECT_EQ(RecordedSerialPort(g_printers->serial), L"");
}

TEST_F(SerialPortTest, SendPaperDataGivesThePortBackInEveryCase)
{
    const Bytes table = TableBytes();
    struct Case {
        const char* what;
        bool refuseOpen, refuseSettings, breakLine;
        int result;
        bool sent;
    };
    const Case cases[] = {
        {"sent", false, false, false, 0, true},
        {"no port", true, false, false, 1, false},
        {"no settings", false, true, false, 1, false},
        {"broken line", false, false, true, 1, false},
    };
    for (const Case& c : cases) {
        // The server end of the previous case is closed before the fake is reset, which would lose
        // its handle; g_serial still points to m_serial.
        if (m_serial.server != INVALID_HANDLE_VALUE)
            CloseHandle(m_serial.server);
        m_serial = FakeSerial{};
        m_serial.printer = g_printers->serial;
        m_serial.refuseOpen = c.refuseOpen;
        m_serial.refuseSettings = c.refuseSettings;
        m_serial.breakLine = c.breakLine;
        CommandSession session;
        session.SetPrinterName(g_printers->serial);
        EXPECT_EQ(SendPaperData(session, table.data(), static_cast<uint32_t>(table.size())), c.result) << c.what;
        // One open per SendPaperData, in every case.
        EXPECT_EQ(m_serial.opens, 1) << c.what;
        EXPECT_EQ(m_serial.queuePortAtOpen, L"FILE:") << c.what;
        EXPECT_EQ(m_serial.recordAtOpen, L"COM3:") << c.what;
        EXPECT_EQ(QueuePortName(g_printers->serial), L"COM3:") << c.what;
        EXPECT_EQ(RecordedSerialPort(g_printers->serial), L"") << c.what;
        // Checked only where a handle was opened at all.
        if (!c.refuseOpen) {
            EXPECT_TRUE(m_serial.closed) << c.what;
        }
        if (c.sent) {
            // Enter, table and leave, 4 + 259 + 4 = 267 bytes, in that order.
            EXPECT_EQ(Received(4 + table.size() + 4), Concat({kEnter, table, kLeave}));
        }
    }
}

// At the start of the tool, a queue left at "FILE:" by an exchange that was ended before it gave
// the port back gets the recorded port again; nothing else is changed.
TEST_F(PrinterLinkTest, AQueueLeftAtFileGetsTheRecordedPortBack)
{
    const std::wstring& printer = g_printers->serial;
    const struct {
        const char* what;
        const wchar_t* queue;
        const wchar_t* record;  // null: none
        bool restored;
        const wchar_t* queueAfter;
    } cases[] = {
        {"left at FILE:", L"FILE:", L"COM3:", true, L"COM3:"},
        {"printing to a file", L"FILE:", nullptr, false, L"FILE:"},
        {"given a port since", L"COM4:", L"COM3:", false, L"COM4:"},
        {"a record that is no serial port", L"FILE:", L"LPT1:", false, L"FILE:"},
    };
    PrinterPort queue;
    queue.SetPrinter(printer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the queue's port directly, before a record is made.
        ASSERT_TRUE(queue.SetPortName(c.queue));
        ForgetSerialPort(printer);
        if (c.record) {
            ASSERT_TRUE(RecordSerialPort(printer, c.record));
        }
        // The port is restored only from FILE: with a serial record; a queue given another port or
        // a record of a parallel port stays as it is, and the record is cleared in every case.
        EXPECT_EQ(RestoreSerialPort(printer), c.restored);
        EXPECT_EQ(QueuePortName(printer), c.queueAfter);
        EXPECT_EQ(RecordedSerialPort(printer), L"");
    }
    // A queue that cannot be read keeps the record for a later start.
    ASSERT_TRUE(RecordSerialPort(L"Link no such printer", L"COM3:"));
    // A printer whose queue cannot be read keeps its record.
    EXPECT_FALSE(RestoreSerialPort(L"Link no such printer"));
    EXPECT_EQ(RecordedSerialPort(L"Link no such printer"), L"COM3:");
    ForgetSerialPort(L"Link no such printer");
    // Leaves the queue at COM3:, as the other tests expect.
    ASSERT_TRUE(queue.SetPortName(L"COM3:"));
}

// Not a test of its own: the end-to-end test starts this program with this case alone to play a
// tool that is ended in the middle of a serial exchange. It opens a session on the printer that
// the environment names, tells the starter through the named event, and waits to be ended.
TEST(KilledSerialExchange, HoldsThePortUntilEnded)
{
    wchar_t printer[256] = {};
    wchar_t event[128] = {};
    // Both variables come from the end-to-end test; a normal run skips this case.
    if (!GetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_PRINTER", printer, 256) ||
        !GetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_EVENT", event, 128))
        GTEST_SKIP() << "only started by the end-to-end test";
    FakeSerial serial;
    serial.printer = printer;
    // The fake line lets the session open the serial port without any hardware.
    FakeSerialLine line(serial);
    ASSERT_EQ(line.Missing(), nullptr);
    CommandSession session;
    ASSERT_EQ(session.Open(printer, false), 3);
    // Signalled only after Open has returned, so that the process is ended while the queue stands
    // at FILE: and the record exists.
    HANDLE opened = OpenEventW(EVENT_MODIFY_STATE, FALSE, event);
    ASSERT_NE(opened, nullptr);
    SetEvent(opened);
    CloseHandle(opened);
    // Ended by the starter long before this; should that fail, the exchange ends normally.
    Sleep(60000);
    ADD_FAILURE() << "not ended";
    session.Close();
}

// Without the fake, the system's own serial port: whatever becomes of the sending, the queue
// keeps its port.
TEST_F(PrinterLinkTest, SendPaperDataOnTheSystemsSerialPortGivesThePortBack)
{
    const Bytes table = TableBytes();
    CommandSession session;
    session.SetPrinterName(g_printers->serial);
    // With the real port the result may be anything except 2, since COM3: is a supported kind; the
    // queue must have its port back and the port must be closed.
    EXPECT_NE(SendPaperData(session, table.data(), static_cast<uint32_t>(table.size())), 2);
    EXPECT_EQ(QueuePortName(g_printers->serial), L"COM3:");
    EXPECT_FALSE(session.Port().IsComOpen());
}

}  // namespace
