/*
 * Tests ZkvBuilder. It writes a paper source, runs the paper compiler and converter from the
 * program folder, and installs or exports the resulting source, compiled file and table as one
 * set. The tests check temporary and target file names, the two command lines, and the files read
 * back after an install. They also cover read-only, held and missing files, failures that
 * environment variables inject into the programs, and the wait that keeps a window painted while a
 * program runs. Temporary paths depend only on the model, so the fixture deletes them before and
 * after each test.
 */
#include "ZkvBuilder.h"

#include "PaperTable.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "ZkvFormat.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Model omit code, the stem of every source and compiled file name, such as "ZBT589GMad.txt".
const wchar_t kOmit[] = L"ZBT589GM";

// Splits a command line by the rules CommandLineToArgvW applies, to see the arguments a started
// program would receive.
std::vector<std::wstring> SplitCommandLine(const std::wstring& line)
{
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(line.c_str(), &count);
    std::vector<std::wstring> result;
    for (int i = 0; i < count; ++i)
        result.push_back(args[i]);
    LocalFree(args);
    return result;
}

// Codes are given as hex text, and the tool prefix selects the programs "<prefix>pc.exe"
// (compiler) and "<prefix>cv.exe" (converter).
ModelRecord TestModel(const std::wstring& series = L"0x87", const std::wstring& model = L"0x57")
{
    ModelRecord record;
    record.strModelOmitCode = kOmit;
    record.m_strToolPrefix = L"krw77h";
    record.Section().bySeriesCode = series;
    record.Section().byModelCode = model;
    record.Section().dmDeviceName = L"Test KW-589GM";
    record.Section().dwHeadPinNum = L"1232";
    record.Section().wResolutionNum = L"1";
    record.Section().wResolutions = L"300,300";
    return record;
}

std::wstring ModelSectionText(const std::wstring& series = L"0x87", const std::wstring& model = L"0x57")
{
    // Builds a section as NUL-separated key=value pairs. std::size(rest) - 1 drops only the
    // literal's own terminator, so the explicit trailing separators are kept.
    std::wstring text = L"bySeriesCode=" + series + L'\0' + L"byModelCode=" + model + L'\0';
    static const wchar_t rest[] = L"dmDeviceName=Test KW-589GM\0dwHeadPinNum=1232\0wMinCopies=1\0"
                                  L"wMaxCopies=999\0nDefaultPaperSize=259\0wResolutionNum=1\0wResolutions=300,300\0";
    return text + std::wstring(rest, std::size(rest) - 1);
}

// Several fields depend on the size, so each paper's table row can be told apart. For size 513,
// nImageAreaWidthRes is 613 and wPinOffsetLeft is 43, and the rebuild test finds exactly these
// values in the table.
PaperRecord TestPaper(const std::wstring& name, int16_t size, bool hidden)
{
    PaperRecord p;
    SetFixedText(p.szPaperName_mm, name);
    SetFixedText(p.szPaperName_inch, name + L" in");
    p.nType = 0x4b;
    p.nPaperSize = size;
    p.nPaperWidth = 620;
    p.nImageAreaWidth = 580;
    p.nPaperWidthRes = static_cast<int16_t>(700 + size % 100);
    p.nImageAreaWidthRes = static_cast<int16_t>(600 + size % 100);
    p.nPaperLength = 290;
    p.nImageAreaLength = 260;
    p.nPaperLengthRes = 343;
    p.nImageAreaLengthRes = 306;
    p.wPinOffsetLeft = static_cast<uint16_t>(40 + size % 10);
    p.bUserDefined = 1;
    p.dwPaperAbility01 = hidden ? kPaperHidden : 0;
    p.byReserved001 = L"0";
    p.nSensorID = L"1";
    p.wTlqMediaID = L"400";
    p.MediaAtrInfo = L"0x0000";
    p.reserved_12_ = L"1,0,3,4,5,6,1,0,0,0,0,0";
    return p;
}

class ZkvBuilderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output file name is the install name of the compiled file;
        // ExportUsesExportNamesAndRestoresOutputFileName checks that the builder puts it back
        // there.
        m_version = {L"1.00", L"2.3", std::wstring(kOmit) + L"ad.zkv"};
        m_section = ModelSectionText();
        // The middle paper is hidden, so tables built from this set hold two rows.
        m_papers = {TestPaper(L"Label A", 513, false), TestPaper(L"Label Hidden", 514, true),
                    TestPaper(L"Label C", 515, false)};
        ClearTemporaries();
    }
    void TearDown() override
    {
        // Clears the failure and delay switches, so a test that stopped early cannot leave them
        // set for the next one.
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", nullptr);
        SetEnvironmentVariableW(L"KRW77HCV_FAIL", nullptr);
        SetEnvironmentVariableW(L"KRW77HPC_DELAY_MS", nullptr);
        ClearTemporaries();
    }
    ZkvBuilder MakeBuilder(const ModelRecord& model = TestModel())
    {
        return ZkvBuilder(model, m_papers, m_version, m_section);
    }
    void ClearTemporaries()
    {
        // A builder is constructed only for its temporary path names. The read-only flag is
        // cleared first because DeleteFileW fails on read-only files.
        ZkvBuilder builder(TestModel(), m_papers, m_version, m_section);
        for (const std::wstring* path : {&builder.TempSource(), &builder.TempCompiled(), &builder.TempTable()}) {
            ClearReadOnly(*path);
            DeleteFileW(path->c_str());
        }
    }
    static void Touch(const std::wstring& path, const std::string& text = "stale")
    {
        WriteText(path, text);
    }

    ZkvVersionInfo m_version;
    std::wstring m_section;
    std::vector<PaperRecord> m_papers;
};

TEST_F(ZkvBuilderTest, NamesFollowModelAndCodes)
{
    const ZkvBuilder builder = MakeBuilder();
    const std::wstring temp = builder.TempFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), L'\\');
    EXPECT_EQ(builder.TempSource(), temp + L"ZBT589GMad.txt");
    EXPECT_EQ(builder.TempCompiled(), temp + L"ZBT589GMad.zkv");
    // With export names, the source and compiled files use "ed" in place of "ad" and the table
    // drops its trailing "a", as the cases below show.
    EXPECT_EQ(builder.TableName(), L"zvt5787a.bin");
    EXPECT_EQ(builder.TempTable(), temp + L"zvt5787a.bin");
    EXPECT_EQ(builder.ProgramFolder(), ProgramFolder());

    struct Case { bool exportNames; const wchar_t* source; const wchar_t* compiled; const wchar_t* table; };
    for (const Case& c : {Case{false, L"ZBT589GMad.txt", L"ZBT589GMad.zkv", L"zvt5787a.bin"},
                          Case{true, L"ZBT589GMed.txt", L"ZBT589GMed.zkv", L"zvt5787.bin"}}) {
        EXPECT_EQ(builder.TargetSource(L"C:\\d", c.exportNames), std::wstring(L"C:\\d\\") + c.source);
        EXPECT_EQ(builder.TargetCompiled(L"C:\\d", c.exportNames), std::wstring(L"C:\\d\\") + c.compiled);
        EXPECT_EQ(builder.TargetTable(L"C:\\d", c.exportNames), std::wstring(L"C:\\d\\") + c.table);
    }
}

TEST_F(ZkvBuilderTest, CommandLinesQuoteEveryPathAndPassCodesAsCharacters)
{
    const ZkvBuilder builder = MakeBuilder();
    const std::wstring compiler = builder.CompilerCommandLine();
    // Every path is quoted, and the log file goes into the temporary folder.
    EXPECT_EQ(compiler, L"\"" + ProgramFolder() + L"\\krw77hpc.exe\" /S /L=\"" + builder.TempFolder() +
                            L"log.txt\" \"" + builder.TempSource() + L"\" \"" + builder.TempCompiled() + L"\"");
    const std::vector<std::wstring> converter = SplitCommandLine(builder.ConverterCommandLine());
    ASSERT_EQ(converter.size(), 6u);
    EXPECT_EQ(converter[0], ProgramFolder() + L"\\krw77hcv.exe");
    EXPECT_EQ(converter[1], builder.TempCompiled());
    EXPECT_EQ(converter[2], builder.TempTable());
    EXPECT_EQ(converter[3], L"krw77hi3.dll");
    // Each code is passed as a single character with that code's value, so 0x87 becomes L'\x87'.
    EXPECT_EQ(converter[4], std::wstring(1, L'\x87'));  // S, the series code
    EXPECT_EQ(converter[5], std::wstring(1, L'\x57'));  // M, the model code
}

TEST_F(ZkvBuilderTest, CodesFromTheSourceCannotChangeTheConverterArguments)
{
    struct Case { const wchar_t* series; const wchar_t* model; std::wstring s; std::wstring m; };
    // The codes become a quote, a space, a backslash, a tab and NUL. Each must still come back
    // through command-line parsing as exactly one argument; 0x0 comes back as an empty one.
    for (const Case& c : {Case{L"0x22", L"0x20", L"\"", L" "}, Case{L"0x5c", L"0x9", L"\\", L"\t"},
                          Case{L"0x0", L"0x41", L"", L"A"}}) {
        const ZkvBuilder builder = MakeBuilder(TestModel(c.series, c.model));
        const std::vector<std::wstring> args = SplitCommandLine(builder.ConverterCommandLine());
        ASSERT_EQ(args.size(), 6u) << builder.ConverterCommandLine();
        EXPECT_EQ(args[4], c.s);
        EXPECT_EQ(args[5], c.m);
    }
}

TEST_F(ZkvBuilderTest, RebuildInstallsCompiledPapersAndTableAndRemovesTemporaries)
{
    TempFolder driver;
    ZkvBuilder builder = MakeBuilder();
    // The window argument is null and the count is 3, the number of papers in the fixture.
    ASSERT_TRUE(builder.RebuildAndInstall(nullptr, 3, driver.Path()));

    for (const std::wstring* temp : {&builder.TempSource(), &builder.TempCompiled(), &builder.TempTable()})
        EXPECT_FALSE(FileExists(*temp)) << Narrow(*temp);

    // The installed source is narrow text, as the paper compiler and other installations read it.
    const Bytes source = ReadBytes(driver / L"ZBT589GMad.txt");
    // A semicolon first and no zero bytes show the file is narrow text rather than UTF-16.
    ASSERT_GE(source.size(), 2u);
    EXPECT_EQ(source[0], ';');
    EXPECT_EQ(std::count(source.begin(), source.end(), 0), 0);

    const auto zkv = zkvformat::ReadZkvFile(driver / L"ZBT589GMad.zkv");
    ASSERT_TRUE(zkv.has_value());
    EXPECT_EQ(zkv->model.bySeriesCode, 0x87);
    EXPECT_EQ(zkv->model.byModelCode, 0x57);
    EXPECT_EQ(zkvformat::GetText(zkv->model.dmDeviceName), L"Test KW-589GM");
    EXPECT_EQ(zkv->model.wResolutions[0], 300);
    ASSERT_EQ(zkv->papers.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(zkvformat::GetText(zkv->papers[i].szPaperName_mm), std::wstring(m_papers[i].szPaperName_mm));
        EXPECT_EQ(zkv->papers[i].nPaperSize, m_papers[i].nPaperSize);
        EXPECT_EQ(zkv->papers[i].nImageAreaWidthRes, m_papers[i].nImageAreaWidthRes);
        EXPECT_EQ((zkv->papers[i].dwPaperAbility01 & kPaperHidden) != 0, i == 1);
    }

    const Bytes table = ReadBytes(driver / L"zvt5787a.bin");
    // Five header bytes, the fifth being the row count, followed by 127 bytes per listed paper: 5
    // + 2 * 127 = 259.
    ASSERT_EQ(table.size(), 5u + 2 * 127);
    EXPECT_EQ(Slice(table, 0, 4), (Bytes{0x1b, 0x69, 0x55, 0x77}));
    EXPECT_EQ(table[4], 2);  // the hidden paper is left out
    struct Row { uint16_t key, width, offset, marginA, marginB; };
    const Row rows[] = {{513, 613, 43, 18, 19}, {515, 615, 45, 18, 19}};
    for (size_t i = 0; i < 2; ++i) {
        // Each row starts at 5 + i * 127. The numbers added to that start are field offsets inside
        // the row.
        const size_t at = 5 + i * 127;
        EXPECT_EQ(Le16(table, at + 21), rows[i].key);
        EXPECT_EQ(Le16(table, at + 8), rows[i].width);
        EXPECT_EQ(Le16(table, at + 6), rows[i].offset);
        // The same value for both rows: nImageAreaLengthRes is 306 for every test paper.
        EXPECT_EQ(Le16(table, at + 10), 306);
        EXPECT_EQ(Le16(table, at + 115), rows[i].marginA);
        EXPECT_EQ(Le16(table, at + 122), rows[i].marginB);
        EXPECT_EQ(table[at + 121], 1);
    }
}

TEST_F(ZkvBuilderTest, ReadOnlyTargetsAreReplacedOnInstallButStopAnExport)
{
    struct Case { bool exportNames; bool expected; };
    // The install case expects success and the export case failure.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        TempFolder folder;
        ZkvBuilder builder = MakeBuilder();
        const std::wstring target = builder.TargetCompiled(folder.Path(), c.exportNames);
        Touch(target, "old");
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
        const bool result = c.exportNames ? builder.ExportFiles(nullptr, 3, folder.Path())
                                          : builder.RebuildAndInstall(nullptr, 3, folder.Path());
        EXPECT_EQ(result, c.expected);
        // The target's content changes only when the call succeeds.
        EXPECT_EQ(ReadBytes(target) != AsBytes("old"), c.expected);
        // The three files go together: a read-only one stops the export before any is written.
        EXPECT_EQ(FileExists(builder.TargetSource(folder.Path(), c.exportNames)), c.expected);
        EXPECT_EQ(FileExists(builder.TargetTable(folder.Path(), c.exportNames)), c.expected);
        // After a failed export, the temporary source is left behind; after a successful install,
        // it is gone.
        EXPECT_EQ(FileExists(builder.TempSource()), !c.expected);
        // Clears the flag so the folder can be removed and the next case starts clean.
        SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
        ClearTemporaries();
    }
}

TEST(ReplaceFileSetTest, TheTargetsChangeTogetherOrNotAtAll)
{
    const struct {
        const char* name;
        bool oldFiles;         // the targets exist before
        int heldOpen;          // target held open without any sharing, -1 for none
        int missingSource;     // source that is not there, -1 for none
        bool replaced;
    } cases[] = {
        {"new set", false, -1, -1, true},
        {"replaced set", true, -1, -1, true},
        {"third target held open", true, 2, -1, false},
        {"first target held open", true, 0, -1, false},
        {"second source missing", true, -1, 1, false},
        {"third source missing, no old set", false, -1, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder sourceFolder;
        TempFolder folder;
        std::vector<std::wstring> sources;
        std::vector<std::wstring> targets;
        for (int i = 0; i < 3; ++i) {
            sources.push_back(sourceFolder / (L"new" + std::to_wstring(i)));
            targets.push_back(folder / (L"target" + std::to_wstring(i)));
            if (i != c.missingSource)
                WriteText(sources.back(), "new " + std::to_string(i));
            if (c.oldFiles)
                WriteText(targets.back(), "old " + std::to_string(i));
        }
        const std::vector<std::wstring> before = papertool_test::FolderFiles(folder.Path());
        HANDLE held = INVALID_HANDLE_VALUE;
        if (c.heldOpen >= 0) {
            // Share mode 0 keeps the file open exclusively, so no other open, replace or move can
            // touch it until the handle is closed.
            held = CreateFileW(targets[static_cast<size_t>(c.heldOpen)].c_str(), GENERIC_READ, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
        }
        EXPECT_EQ(ReplaceFileSet(folder.Path(), sources, targets), c.replaced);
        // Closed before the contents are read back, since the exclusive handle would block those
        // reads.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        for (int i = 0; i < 3; ++i) {
            const std::wstring& target = targets[static_cast<size_t>(i)];
            if (c.replaced) {
                EXPECT_EQ(ReadBytes(target), AsBytes("new " + std::to_string(i))) << i;
            } else if (c.oldFiles) {
                EXPECT_EQ(ReadBytes(target), AsBytes("old " + std::to_string(i))) << i;
            } else {
                EXPECT_FALSE(FileExists(target)) << i;
            }
        }
        // No copy or old file is left beside the targets.
        const std::vector<std::wstring> names = {L"target0", L"target1", L"target2"};
        // A replaced set leaves exactly the three targets. A failed one leaves the folder as it
        // was before, which is empty when no old set existed.
        EXPECT_EQ(papertool_test::FolderFiles(folder.Path()), c.replaced ? names : before);
    }
}

TEST_F(ZkvBuilderTest, ExportUsesExportNamesAndRestoresOutputFileName)
{
    TempFolder folder;
    m_version.OutputFileName = L"something-else.zkv";
    {
        ZkvBuilder builder = MakeBuilder();
        ASSERT_TRUE(builder.ExportFiles(nullptr, 3, folder.Path()));
    }
    // The caller's record carries the install name again, not the name set above, while the
    // exported source names the export file.
    EXPECT_EQ(m_version.OutputFileName, L"ZBT589GMad.zkv");
    EXPECT_TRUE(FileExists(folder / L"ZBT589GMed.zkv"));
    EXPECT_TRUE(FileExists(folder / L"zvt5787.bin"));
    // Only the export table name is written, not the install one.
    EXPECT_FALSE(FileExists(folder / L"zvt5787a.bin"));
    wchar_t value[64] = {};
    GetPrivateProfileStringW(L"Version", L"OutputFileName", L"", value, 64, (folder / L"ZBT589GMed.txt").c_str());
    EXPECT_STREQ(value, L"ZBT589GMed.zkv");
}

TEST_F(ZkvBuilderTest, FailedOrMissingProgramsInstallNothingAndKeepTemporaries)
{
    struct Case { const wchar_t* variable; const wchar_t* prefix; bool compiledStays; };
    // A compiler failure leaves no compiled file. A converter failure leaves the compiled file in
    // the temporary folder. Missing programs leave neither.
    for (const Case& c : {Case{L"KRW77HPC_FAIL", L"krw77h", false}, Case{L"KRW77HCV_FAIL", L"krw77h", true},
                          Case{nullptr, L"nosuch", false}}) {
        SCOPED_TRACE(c.variable ? Narrow(c.variable) : "missing programs");
        TempFolder driver;
        ModelRecord model = TestModel();
        model.m_strToolPrefix = c.prefix;
        ZkvBuilder builder = MakeBuilder(model);
        // Outputs of an earlier build must not pass for this one's.
        Touch(builder.TempCompiled());
        // The table is stale too; the builder must delete both files before running, or they would
        // pass for fresh output.
        Touch(builder.TempTable());
        if (c.variable)
            SetEnvironmentVariableW(c.variable, L"1");
        EXPECT_FALSE(builder.RebuildAndInstall(nullptr, 3, driver.Path()));
        if (c.variable)
            SetEnvironmentVariableW(c.variable, nullptr);
        for (bool exportNames : {false, true}) {
            EXPECT_FALSE(FileExists(builder.TargetSource(driver.Path(), exportNames)));
            EXPECT_FALSE(FileExists(builder.TargetCompiled(driver.Path(), exportNames)));
            EXPECT_FALSE(FileExists(builder.TargetTable(driver.Path(), exportNames)));
        }
        // The temporary source is kept after every failure.
        EXPECT_TRUE(FileExists(builder.TempSource()));
        EXPECT_EQ(FileExists(builder.TempCompiled()), c.compiledStays);
        EXPECT_FALSE(FileExists(builder.TempTable()));
        ClearTemporaries();
    }
}

TEST_F(ZkvBuilderTest, ImportCompilesTheChosenSource)
{
    TempFolder folder;
    const std::wstring chosen = folder / L"chosen.txt";
    const std::vector<PaperRecord> one = {TestPaper(L"Imported", 600, false)};
    // One paper is written with a count of 1, and the file is then made read-only to show that the
    // installed copy does not keep the flag.
    ZkvSourceWriter(TestModel(), one, m_version, m_section).WriteSourceAllPapers(chosen, 1);
    SetFileAttributesW(chosen.c_str(), FILE_ATTRIBUTE_READONLY);

    TempFolder driver;
    ZkvBuilder builder = MakeBuilder();
    // A missing source fails the import and installs nothing.
    EXPECT_FALSE(builder.ImportSource(nullptr, folder / L"missing.txt", driver.Path()));
    EXPECT_FALSE(FileExists(builder.TargetCompiled(driver.Path(), false)));
    ASSERT_TRUE(builder.ImportSource(nullptr, chosen, driver.Path()));
    const auto zkv = zkvformat::ReadZkvFile(driver / L"ZBT589GMad.zkv");
    ASSERT_TRUE(zkv.has_value());
    ASSERT_EQ(zkv->papers.size(), 1u);
    EXPECT_EQ(zkvformat::GetText(zkv->papers[0].szPaperName_mm), L"Imported");
    EXPECT_EQ(GetFileAttributesW((driver / L"ZBT589GMad.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_FALSE(FileExists(builder.TempSource()));
    SetFileAttributesW(chosen.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ZkvBuilderTest, OnePaperTableStaysForTheCaller)
{
    ZkvBuilder builder = MakeBuilder();
    // Index 2 is "Label C". The hidden paper is not skipped when counting, so the single row
    // carries key 515.
    const std::wstring table = builder.BuildOnePaper(nullptr, 2);
    EXPECT_EQ(table, builder.TempTable());
    const Bytes bytes = ReadBytes(table);
    ASSERT_EQ(bytes.size(), 5u + 127);
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(Le16(bytes, 5 + 21), 515);
    EXPECT_FALSE(FileExists(builder.TempSource()));
    EXPECT_FALSE(FileExists(builder.TempCompiled()));

    // A failed build leaves no table, not the last one.
    SetEnvironmentVariableW(L"KRW77HPC_FAIL", L"1");
    // Even after a failed build, the temporary table path is returned; only the file's absence
    // shows the failure. TearDown clears the variable.
    EXPECT_EQ(builder.BuildOnePaper(nullptr, 0), builder.TempTable());
    EXPECT_FALSE(FileExists(builder.TempTable()));
}

TEST_F(ZkvBuilderTest, ClearReadOnlyAnswersForEveryFileState)
{
    TempFolder folder;
    struct Case { const wchar_t* name; DWORD attributes; };
    for (const Case& c : {Case{L"missing", 0}, Case{L"plain", FILE_ATTRIBUTE_NORMAL},
                          Case{L"locked", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE}}) {
        const std::wstring path = folder / c.name;
        if (c.attributes) {
            Touch(path);
            SetFileAttributesW(path.c_str(), c.attributes);
        }
        const DWORD before = GetFileAttributesW(path.c_str());
        // True in all three states. Only the read-only bit is removed, so the archive bit of the
        // locked file stays set.
        EXPECT_TRUE(ClearReadOnly(path)) << Narrow(c.name);
        if (c.attributes) {
            EXPECT_EQ(before & FILE_ATTRIBUTE_READONLY, c.attributes & FILE_ATTRIBUTE_READONLY);
            EXPECT_EQ(GetFileAttributesW(path.c_str()), before & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
        } else {
            EXPECT_EQ(before, INVALID_FILE_ATTRIBUTES);
        }
    }
}

// A window that counts what reaches it.
struct WaitWindow {
    // The counters are static so that the free window procedure can reach them, and atomic because
    // the test thread reads them as well.
    static inline std::atomic<int> paints{0};
    static inline std::atomic<int> commands{0};
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        if (message == WM_PAINT) {
            ++paints;
            PAINTSTRUCT ps;
            BeginPaint(window, &ps);
            EndPaint(window, &ps);
            return 0;
        }
        // Any input that reaches the window is counted; the wait is expected to throw such
        // messages away, so this stays at zero.
        if (message == WM_COMMAND || message == WM_KEYDOWN || message == WM_LBUTTONDOWN)
            ++commands;
        return DefWindowProcW(window, message, w, l);
    }
};

TEST_F(ZkvBuilderTest, WaitRepaintsWithoutSpinningAndDropsInput)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = WaitWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ZkvBuilderWaitTest";
    RegisterClassW(&wc);
    HWND window = CreateWindowW(wc.lpszClassName, L"wait", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Handles the first paint before the counters are reset, so only paints during the wait are
    // counted.
    UpdateWindow(window);
    WaitWindow::paints = 0;
    WaitWindow::commands = 0;

    // Makes the test compiler take about 600 ms before it answers.
    SetEnvironmentVariableW(L"KRW77HPC_DELAY_MS", L"600");
    // Partway through the wait, posts a command and a key and marks the window for repainting, as
    // a user clicking around would.
    std::thread user([window] {
        Sleep(150);
        PostMessageW(window, WM_COMMAND, 1, 0);
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        InvalidateRect(window, nullptr, TRUE);
    });
    FILETIME created, ended, kernelBefore, userBefore, kernelAfter, userAfter;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernelBefore, &userBefore);
    const ULONGLONG start = GetTickCount64();
    // The compiler with no files: it waits, then refuses.
    EXPECT_TRUE(ZkvBuilder::RunProcessAndWait(window, L"\"" + ProgramFolder() + L"\\krw77hpc.exe\"", false));
    const ULONGLONG elapsed = GetTickCount64() - start;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernelAfter, &userAfter);
    user.join();

    // 550 rather than 600 leaves room for tick-count granularity.
    EXPECT_GE(elapsed, 550u);
    EXPECT_GE(WaitWindow::paints.load(), 1);
    EXPECT_EQ(WaitWindow::commands.load(), 0);
    MSG msg;
    // After the wait, nothing but a paint may be left queued: the posted input was removed, not
    // merely delayed.
    EXPECT_FALSE(PeekMessageW(&msg, window, 0, 0, PM_NOREMOVE | PM_NOYIELD) && msg.message != WM_PAINT);
    const auto ticks = [](const FILETIME& t) { return (ULONGLONG{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
    const ULONGLONG busy = (ticks(userAfter) - ticks(userBefore)) + (ticks(kernelAfter) - ticks(kernelBefore));
    // A loop that spins keeps a core busy for the whole wait: this one takes well under half of
    // it (100 ns units against milliseconds), however slow the machine.
    EXPECT_LT(busy, elapsed * 10000 / 2);

    // A program that does not exist returns false.
    EXPECT_FALSE(ZkvBuilder::RunProcessAndWait(window, L"\"" + ProgramFolder() + L"\\nosuch.exe\"", true));
    DestroyWindow(window);
}

}  // namespace
