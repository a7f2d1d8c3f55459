// The paper tool as a user runs it: a printer of the model in the spooler, krw77hct.exe started as
// its own process and driven through real window messages, the files it installs read back, and
// the converter library picking up the installed paper table.
#include "ImportHook.h"
#include "PaperTable.h"
#include "PaperToolFixtures.h"
#include "SerialPortRecord.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "WindowPicture.h"
#include "ZkvFormat.h"
#include "ZkvSource.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <winspool.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {
using namespace papertool_test;
using Clock = std::chrono::steady_clock;

constexpr auto kWait = std::chrono::seconds(10);

// Polls `done` until it holds or the time is up.
bool WaitFor(const std::function<bool()>& done, Clock::duration limit = kWait)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        if (done())
            return true;
        if (Clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

// The tool (or another program beside it) started as a process; a process still running when the
// test ends is killed.
class ToolProcess {
public:
    explicit ToolProcess(const std::wstring& arguments, const wchar_t* name = L"krw77hct.exe")
    {
        const std::wstring program = ProgramFolder() + L"\\" + name;
        std::wstring commandLine = L"\"" + program + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           ProgramFolder().c_str(), &startup, &info)) {
            CloseHandle(info.hThread);
            m_process = info.hProcess;
            m_id = info.dwProcessId;
        }
    }
    ~ToolProcess()
    {
        if (m_process) {
            if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
                TerminateProcess(m_process, 99);
                WaitForSingleObject(m_process, 5000);
            }
            CloseHandle(m_process);
        }
    }
    ToolProcess(const ToolProcess&) = delete;
    ToolProcess& operator=(const ToolProcess&) = delete;

    bool Started() const { return m_process != nullptr; }
    // Ends the process at once, as the task manager does.
    void Kill() const
    {
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, 5000);
    }
    DWORD Id() const { return m_id; }
    bool Ended(DWORD milliseconds = 10000) const
    {
        return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
    }
    bool Owns(HWND window) const
    {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        return window && id == m_id;
    }

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// Sends across processes without ever blocking for long.
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

std::wstring TextOf(HWND window)
{
    wchar_t text[512] = {};
    Send(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
    return text;
}

Names ListItems(HWND list)
{
    Names items;
    const LRESULT count = Send(list, LB_GETCOUNT);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        Send(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

// A visible message box of the process: owned by `owner`, or without owner when `owner` is null.
HWND FindBox(const ToolProcess& process, HWND owner)
{
    struct Search {
        const ToolProcess* process;
        HWND owner;
        HWND found;
    } search{&process, owner, nullptr};
    struct Visit {
        static BOOL CALLBACK Window(HWND window, LPARAM data)
        {
            auto& s = *reinterpret_cast<Search*>(data);
            wchar_t className[32] = {};
            GetClassNameW(window, className, 32);
            if (std::wstring(className) != L"#32770" || !IsWindowVisible(window) || !s.process->Owns(window) ||
                GetWindow(window, GW_OWNER) != s.owner)
                return TRUE;
            s.found = window;
            return FALSE;
        }
    };
    EnumWindows(&Visit::Window, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Box {
    std::wstring caption;
    std::wstring text;
};

// Reads the message box and presses its button `button`.
Box Answer(HWND box, int button)
{
    Box seen{TextOf(box), TextOf(GetDlgItem(box, 0xFFFF))};
    PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
    return seen;
}

HWND FindMainDialog(const ToolProcess& process, const std::wstring& title)
{
    HWND found = nullptr;
    WaitFor([&] {
        found = FindWindowW(nullptr, title.c_str());
        return process.Owns(found) && IsWindowVisible(found);
    });
    return process.Owns(found) ? found : nullptr;
}

int CountWindowsTitled(const std::wstring& title)
{
    struct Count {
        const std::wstring* title;
        int count;
    } count{&title, 0};
    struct Visit {
        static BOOL CALLBACK Window(HWND window, LPARAM data)
        {
            auto& c = *reinterpret_cast<Count*>(data);
            wchar_t text[256] = {};
            GetWindowTextW(window, text, 256);
            if (IsWindowVisible(window) && *c.title == text)
                ++c.count;
            return TRUE;
        }
    };
    EnumWindows(&Visit::Window, reinterpret_cast<LPARAM>(&count));
    return count.count;
}

// The papers of the installed source: their printable widths tell them apart in the table.
PaperRecord PaperOfWidth(const std::wstring& name, Kind kind, int16_t size, int16_t widthDots)
{
    PaperRecord p = Paper(name, kind, size);
    p.nImageAreaWidthRes = widthDots;
    p.byEnergyRank = 3;
    return p;
}

// What a loaded converter library opens and reads through its own imports.
struct FileTrace {
    std::vector<std::wstring> opened;
    std::vector<HANDLE> handles;
    std::vector<Bytes> read;
};
FileTrace* g_trace = nullptr;

HANDLE WINAPI TracedCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                DWORD disposition, DWORD flags, HANDLE templateFile)
{
    const HANDLE file = CreateFileW(path, access, share, security, disposition, flags, templateFile);
    if (g_trace && file != INVALID_HANDLE_VALUE) {
        g_trace->opened.push_back(path);
        g_trace->handles.push_back(file);
        g_trace->read.emplace_back();
    }
    return file;
}

BOOL WINAPI TracedReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD got, LPOVERLAPPED overlapped)
{
    const BOOL ok = ReadFile(file, buffer, count, got, overlapped);
    if (g_trace && ok && got) {
        for (size_t i = g_trace->handles.size(); i-- > 0;) {
            if (g_trace->handles[i] == file) {
                const auto* bytes = static_cast<const uint8_t*>(buffer);
                g_trace->read[i].insert(g_trace->read[i].end(), bytes, bytes + *got);
                break;
            }
        }
    }
    return ok;
}

class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library = LoadLibraryExW((ProgramFolder() + L"\\krw77hct.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_library, nullptr);
        m_title = Str(IDS_APP_TITLE);
        ASSERT_FALSE(m_title.empty());
        ASSERT_EQ(FindWindowW(nullptr, m_title.c_str()), nullptr) << "a paper tool is running already";
        m_driverName = ModelDriverName();
        ASSERT_FALSE(m_driverName.empty());
        m_spooler = std::make_unique<SpoolerPrinters>(m_driverName);
        ASSERT_TRUE(m_spooler->Ok()) << "error " << GetLastError();
        m_printer = L"Zendral E2E " + std::to_wstring(GetCurrentProcessId());
        ASSERT_TRUE(m_spooler->Add(m_printer)) << "error " << GetLastError();
        for (const std::wstring& path : InstalledFiles())
            DeleteFileW(path.c_str());
    }
    void TearDown() override
    {
        for (const std::wstring& path : InstalledFiles()) {
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        m_spooler.reset();
        if (m_library)
            FreeLibrary(m_library);
    }
    std::vector<std::wstring> InstalledFiles() const { return {Source(), Compiled(), Table()}; }
    std::wstring Source() const { return DriverFolder() + L"\\" + kOmit + L"ad.txt"; }
    std::wstring Compiled() const { return DriverFolder() + L"\\" + kOmit + L"ad.zkv"; }
    std::wstring Table() const { return DriverFolder() + L"\\zvt5787a.bin"; }
    void InstallSource(const std::vector<PaperRecord>& papers)
    {
        const ModelRecord model = TestModel(m_driverName);
        const ZkvVersionInfo version{L"1.00", L"1.00", std::wstring(kOmit) + L"ad.zkv"};
        const std::wstring section = ModelSectionText();
        ZkvSourceWriter writer(model, papers, version, section);
        ASSERT_TRUE(writer.WriteSourceAllPapers(Source(), static_cast<int32_t>(papers.size())));
    }
    std::wstring Str(UINT id) const
    {
        wchar_t text[512] = {};
        LoadStringW(m_library, id, text, 512);
        return text;
    }
    // Text of string `id` with its first %1 replaced.
    std::wstring Str(UINT id, const std::wstring& insert) const
    {
        std::wstring text = Str(id);
        const size_t at = text.find(L"%1");
        if (at != std::wstring::npos)
            text.replace(at, 2, insert);
        return text;
    }
    std::wstring Quoted(const std::wstring& text) const { return L"\"" + text + L"\""; }
    // Presses OK and answers every message box until the process ends; the boxes seen.
    std::vector<Box> CloseWithOk(const ToolProcess& tool, HWND dialog)
    {
        std::vector<Box> boxes;
        PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        WaitFor([&] {
            if (HWND box = FindBox(tool, dialog))
                boxes.push_back(Answer(box, IDOK));
            return tool.Ended(0);
        });
        return boxes;
    }

    HMODULE m_library = nullptr;
    std::wstring m_title;
    std::wstring m_driverName;
    std::wstring m_printer;
    std::unique_ptr<SpoolerPrinters> m_spooler;
};

const std::vector<PaperRecord> kPapers = {
    PaperOfWidth(L"User A", user, 513, 960), PaperOfWidth(L"Std B", standard, 260, 900),
    PaperOfWidth(L"Std H", hiddenStandard, 261, 880), PaperOfWidth(L"User C", user, 514, 940)};
}  // namespace

TEST_F(EndToEndTest, DeleteInTheRunningToolRebuildsTheInstalledFilesAndTheConverterLoadsThem)
{
    InstallSource(kPapers);
    ToolProcess tool(Quoted(m_printer) + L" /m");
    ASSERT_TRUE(tool.Started());
    const HWND dialog = FindMainDialog(tool, m_title);
    ASSERT_NE(dialog, nullptr) << "no main dialog; box: " << (FindBox(tool, nullptr) ? "yes" : "no");
    const HWND list = GetDlgItem(dialog, IDC_PAPER_LIST);
    const HWND deleteButton = GetDlgItem(dialog, IDC_DELETE);
    EXPECT_EQ(ListItems(list), (Names{L"User A", L"Std B", L"User C"}));

    // The standard paper may not be deleted, the user paper may.
    Send(list, LB_SETCURSEL, 1);
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_PAPER_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_FALSE(IsWindowEnabled(deleteButton));
    Send(list, LB_SETCURSEL, 0);
    Send(dialog, WM_COMMAND, MAKEWPARAM(IDC_PAPER_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    ASSERT_TRUE(IsWindowEnabled(deleteButton));

    SavePictureIfAsked(dialog, L"papertool-main.png");

    const FILETIME before = LastWriteTime(Source());
    PostMessageW(deleteButton, BM_CLICK, 0, 0);
    HWND question = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (question = FindBox(tool, dialog)) != nullptr; })) << "no question";
    const Box asked = Answer(question, IDYES);
    EXPECT_EQ(asked.text, L"Delete the paper \"User A\"?");
    EXPECT_EQ(asked.caption, m_title);

    // The list shows the papers left once the rebuild is through; a failure would add a box.
    EXPECT_TRUE(WaitFor([&] { return ListItems(list) == Names{L"Std B", L"User C"}; }, std::chrono::seconds(20)))
        << "list left as " << Narrow(ListItems(list).empty() ? L"" : ListItems(list)[0]);
    Sleep(300);
    if (HWND failure = FindBox(tool, dialog))
        ADD_FAILURE() << "rebuild reported: " << Narrow(Answer(failure, IDOK).text);
    EXPECT_EQ(Send(list, LB_GETCURSEL), 0);

    // OK ends the tool without a notice: a delete is no change that needs a restart.
    const std::vector<Box> notices = CloseWithOk(tool, dialog);
    ASSERT_TRUE(tool.Ended(0));
    EXPECT_TRUE(notices.empty()) << Narrow(notices.front().text);

    // The installed source holds the papers left, hidden one included; it was written anew.
    const FILETIME after = LastWriteTime(Source());
    EXPECT_NE(CompareFileTime(&before, &after), 0);
    EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), (Names{L"Std B", L"Std H", L"User C"}));

    // The compiled file: the same papers, in the same order.
    const Bytes compiledBytes = ReadBytes(Compiled());
    const auto compiled = zkvformat::DecodeZkv(compiledBytes.data(), compiledBytes.size());
    ASSERT_TRUE(compiled.has_value());
    Names compiledNames;
    for (const zkvformat::PaperRecord& paper : compiled->papers)
        compiledNames.push_back(zkvformat::GetText(paper.szPaperName_mm));
    EXPECT_EQ(compiledNames, (Names{L"Std B", L"Std H", L"User C"}));

    // The paper table: one record for each shown paper left, keyed by its paper size.
    const Bytes table = ReadBytes(Table());
    ASSERT_EQ(table.size(), 5u + 2 * 127);
    EXPECT_EQ(Slice(table, 0, 4), Bytes(std::begin(papertable::kCommand), std::end(papertable::kCommand)));
    EXPECT_EQ(table[4], 2);
    EXPECT_EQ(Le16(table, 5 + 21), 260);
    EXPECT_EQ(Le16(table, 5 + 8), 900);
    EXPECT_EQ(Le16(table, 5 + 127 + 21), 514);
    EXPECT_EQ(Le16(table, 5 + 127 + 8), 940);

    // The converter build of this model (code 5787: byModelCode 0x57, bySeriesCode 0x87) reads the
    // table the tool installed when it is initialised.
    const HMODULE converter = LoadLibraryW((ProgramFolder() + L"\\KRGH5787.dll").c_str());
    ASSERT_NE(converter, nullptr);
    {
        FileTrace trace;
        ImportHook openHook(converter, "kernel32.dll", "CreateFileW", reinterpret_cast<void*>(&TracedCreateFileW));
        ImportHook readHook(converter, "kernel32.dll", "ReadFile", reinterpret_cast<void*>(&TracedReadFile));
        ASSERT_TRUE(openHook.Installed());
        ASSERT_TRUE(readHook.Installed());
        using Initialize = int32_t(WINAPI*)(const wchar_t*);
        auto initialize =
            reinterpret_cast<Initialize>(reinterpret_cast<void*>(GetProcAddress(converter, "InitializeW")));
        ASSERT_NE(initialize, nullptr);
        g_trace = &trace;
        const int32_t result = initialize(nullptr);
        g_trace = nullptr;
        EXPECT_EQ(result, 1);
        size_t found = trace.opened.size();
        for (size_t i = 0; i < trace.opened.size(); ++i)
            if (lstrcmpiW(trace.opened[i].c_str(), Table().c_str()) == 0)
                found = i;
        ASSERT_LT(found, trace.opened.size()) << "the converter did not open " << Narrow(Table());
        EXPECT_EQ(trace.read[found], table);
    }
    FreeLibrary(converter);
}

TEST_F(EndToEndTest, SecondStartForTheModelOnlyBringsTheFirstWindowToTheFront)
{
    InstallSource(kPapers);
    const std::wstring otherPrinter = m_printer + L" second";
    ASSERT_TRUE(m_spooler->Add(otherPrinter));
    ToolProcess first(Quoted(m_printer));
    ASSERT_TRUE(first.Started());
    const HWND dialog = FindMainDialog(first, m_title);
    ASSERT_NE(dialog, nullptr);

    // A window of the test's own takes the front, so that the second start has to move it.
    const HWND other = CreateWindowExW(0, L"STATIC", L"Zendral front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200,
                                       100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == other; }, std::chrono::seconds(3)));

    {
        ToolProcess second(Quoted(otherPrinter));
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.Ended(5000));
    }
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == dialog; }, std::chrono::seconds(3)));
    EXPECT_EQ(CountWindowsTitled(m_title), 1);
    DestroyWindow(other);

    const std::vector<Box> boxes = CloseWithOk(first, dialog);
    EXPECT_TRUE(first.Ended(0));
    EXPECT_TRUE(boxes.empty());
}

// A serial exchange cannot be cancelled and takes long, so a user may end the tool in the middle
// of one, with the printer's queue pointed at "FILE:". The next start of the tool gives the
// queue its port back.
TEST_F(EndToEndTest, AQueueLeftAtFileByAKilledExchangeGetsItsPortBackAtTheNextStart)
{
    InstallSource(kPapers);
    const std::wstring printer = m_printer + L" serial";
    ASSERT_TRUE(m_spooler->Add(printer, L"COM3:"));
    ForgetSerialPort(printer);

    // A run of this program plays the tool in the middle of an exchange on the port.
    const std::wstring eventName = L"zendral-exchange-open-" + std::to_wstring(GetCurrentProcessId());
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    ASSERT_NE(opened, nullptr);
    SetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_PRINTER", printer.c_str());
    SetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_EVENT", eventName.c_str());
    ToolProcess exchange(L"--gtest_filter=KilledSerialExchange.HoldsThePortUntilEnded", L"papertool_tests.exe");
    SetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_PRINTER", nullptr);
    SetEnvironmentVariableW(L"ZENDRAL_HOLD_SERIAL_EVENT", nullptr);
    ASSERT_TRUE(exchange.Started());
    const DWORD waited = WaitForSingleObject(opened, 20000);
    CloseHandle(opened);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the exchange did not open";
    EXPECT_EQ(QueuePortName(printer), L"FILE:");
    exchange.Kill();
    ASSERT_TRUE(exchange.Ended(0));
    EXPECT_EQ(QueuePortName(printer), L"FILE:");
    EXPECT_EQ(RecordedSerialPort(printer), L"COM3:");

    ToolProcess tool(Quoted(printer) + L" /m");
    ASSERT_TRUE(tool.Started());
    const HWND dialog = FindMainDialog(tool, m_title);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QueuePortName(printer), L"COM3:");
    EXPECT_EQ(RecordedSerialPort(printer), L"");
    const std::vector<Box> boxes = CloseWithOk(tool, dialog);
    EXPECT_TRUE(tool.Ended(0));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EndToEndTest, StartsThatEndWithAFixedMessage)
{
    // Without a printer of that exact name the driver name is empty, and so is the tool prefix:
    // the resource library looked for is "ct.dll", which is not beside the program.
    ASSERT_FALSE(FileExists(ProgramFolder() + L"\\ct.dll"));
    std::wstring otherCase = m_printer;
    for (wchar_t& c : otherCase)
        c = static_cast<wchar_t>(towupper(c));
    ASSERT_NE(otherCase, m_printer);
    InstallSource(kPapers);
    const struct {
        std::wstring arguments;
        Box box;
    } cases[] = {
        {Quoted(otherCase), {L"Quiremont", L"Resource file not found."}},
        {L"\"Zendral no such printer\" /m", {L"Quiremont", L"Resource file not found."}},
        {L"\"\"", {L"Error", L"Bad Arguments."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        ToolProcess tool(c.arguments);
        ASSERT_TRUE(tool.Started());
        HWND box = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (box = FindBox(tool, nullptr)) != nullptr; }));
        const Box seen = Answer(box, IDOK);
        EXPECT_EQ(seen.caption, c.box.caption);
        EXPECT_EQ(seen.text, c.box.text);
        EXPECT_TRUE(tool.Ended(5000));
        EXPECT_EQ(FindWindowW(nullptr, m_title.c_str()), nullptr);
    }
}
