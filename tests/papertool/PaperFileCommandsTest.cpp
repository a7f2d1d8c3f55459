// The main dialog's file commands (export, import, send paper, save table to file) and its New and
// Edit commands run for real with the stand-in compiler and converter. The shell's folder browser and the file dialogs are
// replaced through the program's imports: they record what the tool asks for and answer with a
// path the test chooses.
#include "ZendralDlg.h"

#include "DialogDriver.h"
#include "ImportHook.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "SpoolerPrinters.h"
#include "TestFiles.h"
#include "ZkvBuilder.h"
#include "ZkvSource.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
using namespace papertool_test;

// What the tool passed to one file dialog.
struct FileDialogCall {
    // Records the size the tool put in lStructSize, so tests can check that it fills the whole
    // OPENFILENAMEW structure.
    DWORD structSize = 0;
    HWND owner = nullptr;
    std::wstring filter;  // in the resource library's form, parts joined by "|"
    std::wstring title;
    std::wstring defaultExtension;
    std::wstring initialName;
    DWORD flags = 0;
    std::wstring currentDirectory;  // at the time the dialog would open
};

// What the tool passed to SHBrowseForFolderW. The root is kept only as present or absent, because
// an item list cannot be compared as text.
struct BrowseCall {
    HWND owner = nullptr;
    bool hasRoot = false;
    std::wstring title;
    UINT flags = 0;
    BFFCALLBACK callback = nullptr;
    // A null lParam is stored as "(none)", so a test can tell a missing pointer apart from a
    // pointer to an empty string.
    std::wstring data;  // the text the callback is given
};

// The user at the shell's dialogs: picks `chosen` (a file or folder), or cancels when it is empty.
struct ShellUser {
    // The same answer serves every open, save and folder dialog until a test changes it. Each test
    // resets the whole struct with `m_user = {}` so the recorded calls cover only the run being
    // checked.
    std::wstring chosen;
    std::vector<FileDialogCall> opens;
    std::vector<FileDialogCall> saves;
    std::vector<BrowseCall> browses;
};
// The hooks are plain functions with no context argument, so they reach the fixture's user through
// this global. SetUp sets it before installing the hooks, and TearDown clears it after removing
// them.
ShellUser* g_user = nullptr;

// Turns a filter list of null-terminated parts, ended by an empty part, into text. Each part is
// followed by "|", and one more "|" closes the text. For example "Text\0*.txt\0\0" becomes
// "Text|*.txt||", a list holding only the empty part becomes "|", and a null filter gives empty
// text.
std::wstring JoinFilter(const wchar_t* filter)
{
    std::wstring text;
    if (!filter)
        return text;
    // Each step skips the part and its own terminator. The loop stops on the first empty part,
    // which is the list's closing null.
    for (const wchar_t* part = filter; *part; part += std::wcslen(part) + 1)
        text += std::wstring(part) + L"|";
    return text + L"|";
}

// Records the call first and only then answers, so a cancelled dialog is still counted. It returns
// FALSE, as a cancelled dialog does, when no file is chosen or when the choice does not fit in
// nMaxFile with its terminator. With nMaxFile 260, a choice of at most 259 characters is copied.
BOOL AnswerFileDialog(OPENFILENAMEW* dialog, std::vector<FileDialogCall>& calls)
{
    FileDialogCall call;
    call.structSize = dialog->lStructSize;
    call.owner = dialog->hwndOwner;
    call.filter = JoinFilter(dialog->lpstrFilter);
    call.title = dialog->lpstrTitle ? dialog->lpstrTitle : L"";
    call.defaultExtension = dialog->lpstrDefExt ? dialog->lpstrDefExt : L"";
    call.initialName = dialog->lpstrFile ? dialog->lpstrFile : L"";
    call.flags = dialog->Flags;
    // The current directory is taken when the dialog is called, not when the test starts. This
    // lets a test see which folder the tool switched to just before opening the dialog.
    wchar_t current[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, current);
    call.currentDirectory = current;
    calls.push_back(call);
    // On this path lpstrFile is left exactly as the tool filled it.
    if (g_user->chosen.empty() || g_user->chosen.size() >= dialog->nMaxFile)
        return FALSE;
    std::wcscpy(dialog->lpstrFile, g_user->chosen.c_str());
    return TRUE;
}

// Replaces GetOpenFileNameW in the program's imports, so it keeps the WINAPI calling convention.
// Its calls are recorded apart from save calls.
BOOL WINAPI UserOpensFile(OPENFILENAMEW* dialog)
{
    return AnswerFileDialog(dialog, g_user->opens);
}

// Replaces GetSaveFileNameW. Its calls go to the saves list, so a test can tell which kind of
// dialog the tool asked for.
BOOL WINAPI UserSavesFile(OPENFILENAMEW* dialog)
{
    return AnswerFileDialog(dialog, g_user->saves);
}

// Answers like the shell's folder browser: an item list for the chosen folder, or null, which
// means the user cancelled. If the chosen text cannot be turned into an item list,
// ILCreateFromPathW also returns null and the tool sees a cancel.
PIDLIST_ABSOLUTE WINAPI UserBrowsesForFolder(BROWSEINFOW* info)
{
    BrowseCall call;
    call.owner = info->hwndOwner;
    call.hasRoot = info->pidlRoot != nullptr;
    call.title = info->lpszTitle ? info->lpszTitle : L"";
    call.flags = info->ulFlags;
    call.callback = info->lpfn;
    // lParam is read as wide text because the tool's callback receives it as the folder to select.
    call.data = info->lParam ? reinterpret_cast<const wchar_t*>(info->lParam) : L"(none)";
    g_user->browses.push_back(call);
    return g_user->chosen.empty() ? nullptr : ILCreateFromPathW(g_user->chosen.c_str());
}

// Runs the real main dialog with the three shell dialogs replaced, a driver folder of its own, and
// a model fixed for the whole test.
class PaperFileCommandsTest : public ToolResourcesTest {
protected:
    PaperFileCommandsTest() : ToolResourcesTest(L"File commands test") {}
    void SetUp() override
    {
        // A failure in the base SetUp stops here, before any import is patched.
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        // Some tests change the current directory; TearDown puts this one back.
        GetCurrentDirectoryW(MAX_PATH, m_startDirectory);
        g_user = &m_user;
        // The handle of the running test program. Its imports are patched, so the dialog code
        // linked into it calls the hooks.
        const HMODULE program = GetModuleHandleW(nullptr);
        m_hooks.push_back(std::make_unique<ImportHook>(program, "shell32.dll", "SHBrowseForFolderW",
                                                       reinterpret_cast<void*>(&UserBrowsesForFolder)));
        m_hooks.push_back(std::make_unique<ImportHook>(program, "comdlg32.dll", "GetOpenFileNameW",
                                                       reinterpret_cast<void*>(&UserOpensFile)));
        m_hooks.push_back(std::make_unique<ImportHook>(program, "comdlg32.dll", "GetSaveFileNameW",
                                                       reinterpret_cast<void*>(&UserSavesFile)));
        // Every hook must be in place, or the tool would call the real shell dialogs and wait for
        // a user.
        for (const auto& hook : m_hooks)
            ASSERT_TRUE(hook->Installed());
        m_model = TestModel(L"File commands test driver");
        // Temporaries left by an earlier run are removed, so that checks on whether the tool left
        // or removed them start from nothing.
        ClearTemporaries();
    }
    void TearDown() override
    {
        // The hooks go first, so g_user is cleared only once nothing can call them.
        m_hooks.clear();
        g_user = nullptr;
        // These variables make the compiler fail, or the converter fail or leave an empty table.
        // They are cleared here as well, because a test that stops at an ASSERT never clears them
        // itself.
        for (const wchar_t* name : {L"KRW77HPC_FAIL", L"KRW77HCV_FAIL", L"KRW77HCV_EMPTY"})
            SetEnvironmentVariableW(name, nullptr);
        SetCurrentDirectoryW(m_startDirectory);
        ClearTemporaries();
        ToolResourcesTest::TearDown();
    }

    // The installed source in the driver folder. Its name is the model code followed by "ad.txt".
    std::wstring Source() const { return m_driver / (std::wstring(kOmit) + L"ad.txt"); }
    // Writes the installed source, naming the compiled file with the model code and "ad.zkv". Only
    // the source is written; the compiled file and the table do not exist until the tool builds
    // them.
    void Install(const std::vector<PaperRecord>& papers, const std::wstring& section = ModelSectionText())
    {
        WriteSource(Source(), papers, std::wstring(kOmit) + L"ad.zkv", section);
    }
    void WriteSource(const std::wstring& path, const std::vector<PaperRecord>& papers, const std::wstring& outputName,
                     const std::wstring& section = ModelSectionText())
    {
        // Both version fields are "1.00"; only the output name changes between callers.
        ZkvVersionInfo version{L"1.00", L"1.00", outputName};
        ZkvSourceWriter writer(m_model, papers, version, section);
        // An ASSERT inside this helper only returns from the helper. A caller that must stop on
        // failure wraps the call in ASSERT_NO_FATAL_FAILURE, as installNumbered's caller does.
        ASSERT_TRUE(writer.WriteSourceAllPapers(path, static_cast<int32_t>(papers.size())));
    }
    // The state the dialog needs before DoModal: model, model code, unit 0, a printer name and the
    // driver folder. A test may override any of these afterwards, as the send tests do with the
    // printer name.
    void Prepare(CZendralDlg& dialog)
    {
        dialog.SetModel(m_model);
        dialog.SetModelOmitCode(kOmit);
        dialog.SetUnit(0);
        dialog.SetPrinterName(L"File commands printer");
        dialog.SetDriverFolder(m_driver.Path());
    }
    // Runs the main dialog, prepared, with one script.
    void Run(DialogDriver::Script script)
    {
        // The driver is created before DoModal, and its script is queued with Then. Tests that
        // open a second dialog queue one more script for it, in the order the dialogs appear.
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then(std::move(script));
        dialog.DoModal();
    }
    // The temporary table the tool builds for one paper.
    std::wstring TempTable() const
    {
        // A builder with no papers and an empty section is enough to ask for the temporary table's
        // path. The tests compare against that path.
        ZkvVersionInfo version;
        const std::wstring section;
        return ZkvBuilder(m_model, {}, version, section).TempTable();
    }
    void ClearTemporaries() const
    {
        ZkvVersionInfo version;
        const std::wstring section;
        ZkvBuilder builder(m_model, {}, version, section);
        // The accessors return references, since their addresses are taken, so the three paths are
        // visited without copying. DeleteFileW on a file that is not there just fails, and that
        // result is ignored.
        for (const std::wstring* path : {&builder.TempSource(), &builder.TempCompiled(), &builder.TempTable()})
            DeleteFileW(path->c_str());
    }
    // The table the converter makes of one installed paper, built the way the tool builds it.
    Bytes InstalledPaperTable(size_t position) const
    {
        ZkvVersionInfo version;
        std::wstring section;
        // A copy, so that reading the header can change the model without touching m_model.
        ModelRecord model = m_model;
        ReadZkvHeader(Source(), version, section, model);
        ZkvBuilder builder(model, ReadPaperList(Source(), true).papers, version, section);
        const std::wstring table = builder.BuildOnePaper(nullptr, position);
        // An empty result means the converter made no table; callers assert it is not empty.
        Bytes bytes = FileExists(table) ? ReadBytes(table) : Bytes();
        // The table is deleted so that checks of the tool's own temporary table are not fooled by
        // this one.
        DeleteFileW(table.c_str());
        return bytes;
    }
    // Keeps only the icon and button bits, so that default button, modality and other flags do not
    // affect comparisons.
    static UINT IconAndButtons(const RecordedMessageBox& box) { return box.type & (MB_ICONMASK | MB_TYPEMASK); }

    TempFolder m_driver;  // the dialog's printer driver folder
    // Holds the files that play the user's own files: exchange sources, save targets and the
    // printer log. It is kept apart from the driver folder, whose contents some tests count.
    TempFolder m_userFolder;
    ShellUser m_user;
    std::vector<std::unique_ptr<ImportHook>> m_hooks;
    ModelRecord m_model;
    wchar_t m_startDirectory[MAX_PATH] = {};
};

// Row 0 of the list is User A (paper 0) and row 1 is Std C (paper 2); the hidden Std B gets no
// row. Numbers 513, 259 and 260 are the papers' nPaperSize values.
const std::vector<PaperRecord> kThree = {Paper(L"User A", user, 513), Paper(L"Std B", hiddenStandard, 259),
                                         Paper(L"Std C", standard, 260)};

// A printer on a USB port of the simulated printer, whose writes go to a log in `folder`.
struct UsbPrinter {
    // The driver and printer names carry the process id, so test runs at the same time do not
    // share a printer.
    explicit UsbPrinter(const TempFolder& folder)
        : printers(L"File commands USB driver " + std::to_wstring(GetCurrentProcessId())),
          name(L"File commands USB printer " + std::to_wstring(GetCurrentProcessId())), log(folder / L"printer.log")
    {
        // Ok() is true only when the spooler was reachable and the printer was added on USB001.
        // Tests assert this before relying on the log.
        added = printers.Ok() && printers.Add(name, L"USB001");
        SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", log.c_str());
    }
    // Only the log variable is cleared here; anything else is left to SpoolerPrinters.
    ~UsbPrinter() { SetEnvironmentVariableW(L"LABELSUITE_PRINTER_LOG", nullptr); }
    bool Ok() const { return added; }

    SpoolerPrinters printers;
    std::wstring name;
    std::wstring log;
    bool added = false;
};

// Returns an empty string when the key or the file is missing. Values longer than MAX_PATH - 1
// characters are cut.
std::wstring ProfileValue(const std::wstring& path, const wchar_t* section, const wchar_t* key)
{
    wchar_t value[MAX_PATH] = {};
    GetPrivateProfileStringW(section, key, L"", value, MAX_PATH, path.c_str());
    return value;
}
}  // namespace

// bufferBytes is in bytes. 8 bytes hold 4 characters: 3 of the name and the terminator, giving
// "abc". 2 bytes leave room for the terminator alone. The long folder is 3 + 254 + 1 = 258
// characters; of "file.txt" only "fi" is within the first 260, and no dot remains, so the base
// name is "fi".
TEST(PaperFileHelpersTest, FileBaseNameDropsFolderAndLastExtension)
{
    const std::wstring longFolder = L"C:\\" + std::wstring(254, L'f') + L"\\";  // 258 characters
    const struct {
        std::wstring path;
        size_t bufferBytes;
        const wchar_t* expected;
    } cases[] = {
        {L"C:\\tools\\krw77hct.exe", 520, L"krw77hct"},
        {L"C:\\a.b\\name.v2.bin", 520, L"name.v2"},  // only the last extension goes
        {L"D:/forward/slash.txt", 520, L"slash"},
        {L"C:drive-relative.txt", 520, L"drive-relative"},
        {L"no_extension", 520, L"no_extension"},
        {L"C:\\dotted.folder\\plain", 520, L"plain"},
        {L"C:\\folder\\", 520, L""},
        {L"C:\\tools\\abcdefgh.exe", 8, L"abc"},  // 4 characters of room, one for the end
        {L"C:\\tools\\abcdefgh.exe", 2, L""},
        {longFolder + L"file.txt", 520, L"fi"},  // only the first 260 characters of the path count
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        // 300 characters is more than the largest case, 520 bytes or 260 characters, so the '#'
        // checked just past the given size is always inside the vector.
        std::vector<wchar_t> buffer(300, L'#');
        // The result is 1 in every case, including cut and empty names.
        EXPECT_EQ(GetFileBaseName(c.path.c_str(), buffer.data(), c.bufferBytes), 1);
        EXPECT_EQ(std::wstring(buffer.data()), c.expected);
        // Nothing is written past the given size.
        EXPECT_EQ(buffer[c.bufferBytes / sizeof(wchar_t)], L'#');
    }
}

namespace {
// Counts the select-folder messages the callback sends and keeps the last one's arguments.
struct SelectionSeen {
    int count = 0;
    WPARAM isPath = 0;
    LPARAM path = 0;
};
SelectionSeen* g_selection = nullptr;

// Stands in for the browser window and answers BFFM_SETSELECTIONW itself, since the default window
// procedure takes no action on it.
LRESULT CALLBACK BrowserWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == BFFM_SETSELECTIONW && g_selection) {
        ++g_selection->count;
        g_selection->isPath = wParam;
        g_selection->path = lParam;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

// The folder reaches the callback as its fourth argument, the data the tool put in lParam of
// BROWSEINFOW. The same pointer is sent on with wParam TRUE, which marks lParam as a path.
TEST(PaperFileHelpersTest, BrowseFolderCallbackSelectsTheGivenFolderOnceInitialised)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &BrowserWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"PaperFileHelpersTestBrowser";
    // The result is not checked; a failed registration shows up as a null window just below.
    RegisterClassW(&windowClass);
    HWND browser = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 10, 10, nullptr, nullptr,
                                 windowClass.hInstance, nullptr);
    ASSERT_NE(browser, nullptr);
    SelectionSeen seen;
    g_selection = &seen;
    const wchar_t folder[] = L"C:\\users";

    // A selection change is answered with 0 and sends nothing.
    EXPECT_EQ(BrowseFolderCallback(browser, BFFM_SELCHANGED, 0, reinterpret_cast<LPARAM>(folder)), 0);
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(BrowseFolderCallback(browser, BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(folder)), 0);
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.isPath, static_cast<WPARAM>(TRUE));
    EXPECT_EQ(seen.path, reinterpret_cast<LPARAM>(folder));

    g_selection = nullptr;
    DestroyWindow(browser);
    UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
}

// Accepted sources name the compiled file with this model's code and "ed.zkv", in any letter case,
// and give [Paper00] a name. The "ad" name, another model's code, a missing or empty output name,
// and a name under any other section are all refused.
TEST_F(PaperFileCommandsTest, CheckImportFileAcceptsOnlyThisModelsExchangeSource)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"[Version]\r\nOutputFileName=KRW589GMed.zkv\r\n[Paper00]\r\nszPaperName_mm=A\r\n", true},
        {"[Version]\r\nOutputFileName=krw589gmED.ZKV\r\n[Paper00]\r\nszPaperName_mm=A\r\n", true},
        {"[Version]\r\nOutputFileName=KRW589GMad.zkv\r\n[Paper00]\r\nszPaperName_mm=A\r\n", false},
        {"[Version]\r\nOutputFileName=KRW600GMed.zkv\r\n[Paper00]\r\nszPaperName_mm=A\r\n", false},
        {"[Version]\r\nFormatVersion=1.00\r\n[Paper00]\r\nszPaperName_mm=A\r\n", false},
        {"[Version]\r\nOutputFileName=\r\n[Paper00]\r\nszPaperName_mm=A\r\n", false},
        {"[Version]\r\nOutputFileName=KRW589GMed.zkv\r\n[Paper01]\r\nszPaperName_mm=A\r\n", false},
        {"[Version]\r\nOutputFileName=KRW589GMed.zkv\r\n[Paper00]\r\n[Paper01]\r\nszPaperName_mm=A\r\n", false},
    };
    CZendralDlg dialog;
    dialog.SetModelOmitCode(kOmit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same file is rewritten for each case, so earlier text never remains.
        const std::wstring path = m_userFolder / L"exchange.txt";
        WriteText(path, c.text);
        EXPECT_EQ(dialog.CheckImportFile(path) != 0, c.accepted);
    }
    // A file that does not exist is refused with 0.
    EXPECT_EQ(dialog.CheckImportFile(m_userFolder / L"missing.txt"), 0u);
}

// The overwrite question appears when any one of the three exchange files already exists in the
// chosen folder. Answering no leaves every file there as it was and adds none.
TEST_F(PaperFileCommandsTest, ExportWritesTheExchangeSetAndAsksBeforeReplacing)
{
    const std::wstring sourceName = std::wstring(kOmit) + L"ed.txt";
    const std::wstring compiledName = std::wstring(kOmit) + L"ed.zkv";
    const std::wstring tableName = L"zvt5787.bin";
    const struct {
        std::vector<std::wstring> existing;
        int answer;  // to the question, when it is asked
        bool asked;
        bool exported;
    } cases[] = {
        {{}, 0, false, true},
        {{tableName}, IDYES, true, true},  // the table alone is enough to ask
        {{tableName}, IDNO, true, false},
        {{sourceName, compiledName, tableName}, IDNO, true, false},
        {{compiledName}, IDYES, true, true},
    };
    Install(kThree);
    for (const auto& c : cases) {
        // The trace joins the case's file count and answer: one existing file answered IDNO (7)
        // shows as 17.
        SCOPED_TRACE(c.existing.size() * 10 + static_cast<size_t>(c.answer));
        // A fresh folder per case, so files from one case never reach the next.
        TempFolder target;
        for (const std::wstring& name : c.existing)
            WriteText(target / name, "earlier");
        m_user = {};
        m_user.chosen = target.Path();
        MessageBoxRecorder recorder;
        // Queued in every case; it is only used when the question is asked.
        recorder.QueueAnswer(c.answer);
        HWND main = nullptr;
        // The main dialog's handle is kept to check that it owns the folder browser.
        Run([&](DialogDriver& d) {
            main = d.Dialog();
            d.Click(IDC_EXPORT);
            d.End(IDCANCEL);
        });

        ASSERT_EQ(m_user.browses.size(), 1u);
        const BrowseCall& browse = m_user.browses[0];
        EXPECT_EQ(browse.owner, main);
        EXPECT_FALSE(browse.hasRoot);
        EXPECT_EQ(browse.title, Str(IDS_EXPORT_FOLDER_TITLE));
        EXPECT_EQ(browse.flags, static_cast<UINT>(BIF_RETURNONLYFSDIRS));
        EXPECT_EQ(browse.callback, &BrowseFolderCallback);
        // The tool passes a pointer to empty text, not a null pointer, which would have shown as
        // "(none)".
        EXPECT_EQ(browse.data, L"");  // opens at the browser's default

        // The messages expected in order: the question when it is asked, then the success notice
        // when the export happens.
        std::vector<std::pair<std::wstring, UINT>> expected;
        if (c.asked)
            expected.emplace_back(Str(IDS_CONFIRM_EXPORT_OVERWRITE), MB_ICONQUESTION | MB_YESNO);
        if (c.exported)
            expected.emplace_back(Str(IDS_EXPORTED), MB_ICONINFORMATION | MB_OK);
        ASSERT_EQ(recorder.Boxes().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(recorder.Boxes()[i].text, expected[i].first);
            EXPECT_EQ(IconAndButtons(recorder.Boxes()[i]), expected[i].second);
        }
        if (c.exported) {
            // The exported source lists all three papers, the hidden one too, and names the
            // compiled file in the same folder.
            EXPECT_EQ(NamesOf(ReadPaperList(target / sourceName, true).papers), NamesOf(kThree));
            EXPECT_EQ(ProfileValue(target / sourceName, L"Version", L"OutputFileName"), compiledName);
            EXPECT_GT(FileSize(target / compiledName), 0u);
            EXPECT_GT(FileSize(target / tableName), 0u);
        } else {
            // Without an export, exactly the files that were there before remain, each still
            // holding "earlier".
            for (const std::wstring& name : {sourceName, compiledName, tableName}) {
                const bool earlier = std::find(c.existing.begin(), c.existing.end(), name) != c.existing.end();
                EXPECT_EQ(FileExists(target / name), earlier) << Narrow(name);
                if (earlier) {
                    EXPECT_EQ(ReadBytes(target / name), AsBytes("earlier"));
                }
            }
        }
        // The installed files are not touched.
        EXPECT_FALSE(FileExists(m_driver / L"zvt5787a.bin"));
    }
}

// Cancelling the folder browser shows no message. A failing compiler shows an error and leaves no
// table in the chosen folder.
TEST_F(PaperFileCommandsTest, ExportWithoutAFolderOrWithAFailingCompiler)
{
    Install(kThree);
    const struct {
        bool folderChosen;
        bool compilerFails;
        Names boxes;
    } cases[] = {
        {false, false, {}},
        {true, true, {Str(IDS_EXPORT_FAILED)}},
    };
    for (const auto& c : cases) {
        // The trace is 0 for the cancelled case and 11 for the failing compiler.
        SCOPED_TRACE(c.folderChosen * 10 + c.compilerFails);
        TempFolder target;
        m_user = {};
        if (c.folderChosen)
            m_user.chosen = target.Path();
        // A null value removes the variable, so the case without a failure is not affected by a
        // value left from the case before.
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", c.compilerFails ? L"1" : nullptr);
        MessageBoxRecorder recorder;
        Run([&](DialogDriver& d) {
            d.Click(IDC_EXPORT);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(m_user.browses.size(), 1u);
        EXPECT_EQ(recorder.Texts(), c.boxes);
        if (!c.boxes.empty()) {
            EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        }
        EXPECT_FALSE(FileExists(target / L"zvt5787.bin"));
    }
}

namespace {
// Number 521 is the listed user paper. Imported 2 is hidden, so the list shows Imported 1 and
// Imported 3.
const std::vector<PaperRecord> kImported = {Paper(L"Imported 1", user, 521), Paper(L"Imported 2", hiddenStandard, 262),
                                            Paper(L"Imported 3", standard, 263)};
}  // namespace

TEST_F(PaperFileCommandsTest, ImportInstallsTheChosenSourceAndListsItWhateverTheAnswer)
{
    // The list always shows what is installed, so that no later change writes the old papers
    // back over the import; the answer only decides whether the notes on the change are shown.
    const struct {
        int answer;
        Names rows;
        Names papers;
    } cases[] = {
        {IDYES, {L"Imported 1", L"Imported 3"}, NamesOf(kImported)},
        {IDNO, {L"Imported 1", L"Imported 3"}, NamesOf(kImported)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // The installed source is reset every case, so each import replaces kThree.
        Install(kThree);
        const std::wstring exchange = m_userFolder / L"exchange.txt";
        // Mixed letter case in the output name is accepted.
        WriteSource(exchange, kImported, L"krw589gmED.zkv");
        m_user = {};
        m_user.chosen = exchange;
        MessageBoxRecorder recorder;
        recorder.QueueAnswer(c.answer);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        HWND main = nullptr;
        driver.Then([&](DialogDriver& d) {
            main = d.Dialog();
            // Row 1 is selected first, so the test can show that the import moves the selection
            // back to row 0.
            d.SelectList(IDC_PAPER_LIST, 1);
            d.Click(IDC_IMPORT);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), c.rows);
            EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), 0);
            EXPECT_EQ(d.Text(IDC_SHOW_ENERGY), L"1");  // details of the new selection
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);

        ASSERT_EQ(m_user.opens.size(), 1u);
        const FileDialogCall& open = m_user.opens[0];
        EXPECT_EQ(open.structSize, sizeof(OPENFILENAMEW));
        EXPECT_EQ(open.owner, main);
        EXPECT_EQ(open.filter, Str(IDS_IMPORT_FILTER));
        EXPECT_EQ(open.title, Str(IDS_IMPORT_TITLE));
        EXPECT_EQ(open.defaultExtension, L"txt");
        EXPECT_EQ(open.initialName, L"");
        EXPECT_EQ(open.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_CREATEPROMPT | OFN_EXPLORER));

        // The reload question comes in every case. After yes, a single box joins the imported
        // notice and the restart notice with a blank line between them.
        std::vector<std::pair<std::wstring, UINT>> expected = {
            {Str(IDS_CONFIRM_RELOAD), MB_ICONQUESTION | MB_YESNO}};
        if (c.answer == IDYES)
            expected.emplace_back(Str(IDS_IMPORTED) + L"\n\n" + Str(IDS_RESTART_NOTICE), MB_ICONINFORMATION | MB_OK);
        ASSERT_EQ(recorder.Boxes().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(recorder.Boxes()[i].text, expected[i].first);
            EXPECT_EQ(IconAndButtons(recorder.Boxes()[i]), expected[i].second);
        }
        // Changed stays false because the import is already installed, so nothing is left to save.
        EXPECT_EQ(NamesOf(dialog.Papers()), c.papers);
        EXPECT_EQ(dialog.PaperCount(), 3);
        EXPECT_EQ(dialog.ListedCount(), 2);
        EXPECT_FALSE(dialog.Changed());
        // Installed either way: the chosen file itself, compiled and converted.
        EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), NamesOf(kImported));
        // The installed source is byte for byte the chosen file, not a rewrite of its papers.
        EXPECT_EQ(ReadBytes(Source()), ReadBytes(exchange));
        EXPECT_GT(FileSize(m_driver / (std::wstring(kOmit) + L"ad.zkv")), 0u);
        EXPECT_GT(FileSize(m_driver / L"zvt5787a.bin"), 0u);
    }
}

// No case may change the installed source, the dialog's papers or the list, and none may produce
// the installed table.
TEST_F(PaperFileCommandsTest, ImportThatInstallsNothing)
{
    const struct {
        const char* name;
        std::string text;  // empty: a source of the imported papers naming `outputName`
        const wchar_t* outputName;
        bool compilerFails;
        UINT message;  // 0: no message, the user cancelled
    } cases[] = {
        {"cancelled", "", nullptr, false, 0},
        {"other model", "", L"KRW600GMed.zkv", false, IDS_IMPORT_REJECTED},
        {"installed name", "", L"KRW589GMad.zkv", false, IDS_IMPORT_REJECTED},
        {"no first paper", "[Version]\r\nOutputFileName=KRW589GMed.zkv\r\n[Paper01]\r\nszPaperName_mm=A\r\n", nullptr,
         false, IDS_IMPORT_REJECTED},
        {"compiler fails", "", L"KRW589GMed.zkv", true, IDS_IMPORT_FAILED},
    };
    Install(kThree);
    const Bytes installed = ReadBytes(Source());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring exchange = m_userFolder / L"exchange.txt";
        // Raw text is written when given. Otherwise a source is written with the output name; the
        // cancelled case writes nothing, and its file is never chosen.
        if (!c.text.empty())
            WriteText(exchange, c.text);
        else if (c.outputName)
            WriteSource(exchange, kImported, c.outputName);
        m_user = {};
        // Message 0 marks the cancelled case, so only the other cases choose the file.
        if (c.message)
            m_user.chosen = exchange;
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", c.compilerFails ? L"1" : nullptr);
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            d.Click(IDC_IMPORT);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), (Names{L"User A", L"Std C"}));
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(m_user.opens.size(), 1u);
        if (c.message) {
            ASSERT_EQ(recorder.Boxes().size(), 1u);
            EXPECT_EQ(recorder.Boxes()[0].text, Str(c.message));
            EXPECT_EQ(IconAndButtons(recorder.Boxes()[0]), static_cast<UINT>(MB_ICONERROR | MB_OK));
        } else {
            EXPECT_TRUE(recorder.Boxes().empty());
        }
        EXPECT_EQ(ReadBytes(Source()), installed);
        EXPECT_EQ(NamesOf(dialog.Papers()), NamesOf(kThree));
        // Install writes only the source, so this table could only have come from the failed
        // import.
        EXPECT_FALSE(FileExists(m_driver / L"zvt5787a.bin"));
    }
}

// The delete question is answered yes after the installed source has been removed. The failing
// compiler then sends the tool back to the source, which is gone, and DoModal ends with 10.
TEST_F(PaperFileCommandsTest, InstalledSourceGoneBeforeTheListIsReadAgainEndsTheTool)
{
    // A rebuild that fails has the list read from the installed source again; when that is gone
    // too, the tool cannot go on, as at its start.
    Install(kThree);
    SetEnvironmentVariableW(L"KRW77HPC_FAIL", L"1");
    std::vector<RecordedMessageBox> boxes;
    // The previous handler is restored before any ASSERT below can leave the test.
    const MessageBoxHandler previous =
        SetMessageBoxHandler([&](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            boxes.push_back({text, caption, type});
            // The delete question is the only yes/no box, so the source is removed just before the
            // tool acts on the answer.
            if (type & MB_YESNO) {
                DeleteFileW(Source().c_str());
                return IDYES;
            }
            return IDOK;
        });
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    driver.Then([&](DialogDriver& d) {
        d.Click(IDC_DELETE);
        EXPECT_TRUE(d.ListItems(IDC_PAPER_LIST).empty());
    });
    EXPECT_EQ(dialog.DoModal(), 10);
    SetMessageBoxHandler(previous);
    // Only the question and the missing-file error appear; the failed rebuild gives no box of its
    // own.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, Str(IDS_FILE_MISSING));
    EXPECT_EQ(boxes[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

// When the tool starts in the driver folder, in any letter case, its open and save dialogs open in
// Documents. Started anywhere else, they stay where they are.
TEST_F(PaperFileCommandsTest, FileDialogsOpenInDocumentsWhenStartedFromTheDriverFolder)
{
    wchar_t documents[MAX_PATH] = {};
    // Without an existing Documents folder, the expected directory in the first two cases would
    // mean nothing.
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, documents, CSIDL_PERSONAL, FALSE));
    ASSERT_NE(GetFileAttributesW(documents), INVALID_FILE_ATTRIBUTES);
    std::wstring driverUpper = m_driver.Path();
    // The copy is upper-cased in place through its writable buffer, so only the case differs from
    // the real path.
    CharUpperW(driverUpper.data());
    Install(kThree);
    const struct {
        std::wstring start;
        std::wstring expected;
    } cases[] = {
        {m_driver.Path(), documents},
        {driverUpper, documents},  // letter case does not matter
        {m_userFolder.Path(), m_userFolder.Path()},
    };
    for (const auto& c : cases) {
        for (UINT command : {static_cast<UINT>(IDC_IMPORT), static_cast<UINT>(ID_OPTION_SAVE_TABLE)}) {
            SCOPED_TRACE(Narrow(c.start) + " " + std::to_string(command));
            ASSERT_TRUE(SetCurrentDirectoryW(c.start.c_str()));
            // No choice, so both dialogs are cancelled and no message may follow.
            m_user = {};
            MessageBoxRecorder recorder;
            Run([&](DialogDriver& d) {
                d.Command(static_cast<int>(command));
                d.End(IDCANCEL);
            });
            const auto& calls = command == IDC_IMPORT ? m_user.opens : m_user.saves;
            ASSERT_EQ(calls.size(), 1u);
            // The directories are compared without regard to letter case.
            EXPECT_EQ(lstrcmpiW(calls[0].currentDirectory.c_str(), c.expected.c_str()), 0)
                << Narrow(calls[0].currentDirectory);
            EXPECT_TRUE(recorder.Boxes().empty());
        }
    }
}

namespace {
// Builds key=value entries, each ended by a null character. The size minus 1 drops the literal's
// own terminator, so the text ends with exactly one null, after nMaxMargin=50. Series "0x87" and
// model "0x57" give "bySeriesCode=0x87", "byModelCode=0x57" and then the three length and margin
// entries.
std::wstring SectionWithCodes(const std::wstring& series, const std::wstring& model)
{
    static const wchar_t rest[] = L"nMinPaperLength=100\0nMaxPaperLength=30000\0nMaxMargin=50\0";
    return L"bySeriesCode=" + series + L'\0' + L"byModelCode=" + model + L'\0' +
           std::wstring(rest, std::size(rest) - 1);
}
}  // namespace

// The saved file is 12 fixed bytes, with the series and model bytes at offsets 9 and 10. A 32-bit
// little-endian table length follows at 12 and a zero at 16, then the table from offset 20, then a
// 4-byte trailer. The codes are written in the section as hex text, so "0x3C" gives byte 0x3C.
TEST_F(PaperFileCommandsTest, SaveTableToFileFramesTheSelectedPapersTable)
{
    const struct {
        const wchar_t* series;
        const wchar_t* model;
        uint8_t seriesByte;
        uint8_t modelByte;
    } cases[] = {
        {L"0x87", L"0x57", 0x87, 0x57},
        {L"0x3C", L"0x0F", 0x3C, 0x0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.series));
        // The model and the installed section are given the same codes, so the tool and the
        // reference table see the same values.
        m_model.Section().bySeriesCode = c.series;
        m_model.Section().byModelCode = c.model;
        Install(kThree, SectionWithCodes(c.series, c.model));
        const Bytes table = InstalledPaperTable(2);  // Std C, the second row
        ASSERT_FALSE(table.empty());
        const std::wstring target = m_userFolder / L"saved table.bin";
        m_user = {};
        m_user.chosen = target;
        MessageBoxRecorder recorder;
        HWND main = nullptr;
        Run([&](DialogDriver& d) {
            main = d.Dialog();
            // Row 1 is Std C, the paper whose table was built above.
            d.SelectList(IDC_PAPER_LIST, 1);
            d.Command(ID_OPTION_SAVE_TABLE);
            d.End(IDCANCEL);
        });

        ASSERT_EQ(m_user.saves.size(), 1u);
        const FileDialogCall& save = m_user.saves[0];
        EXPECT_EQ(save.structSize, sizeof(OPENFILENAMEW));
        EXPECT_EQ(save.owner, main);
        EXPECT_EQ(save.filter, Str(IDS_SAVE_TABLE_FILTER));
        EXPECT_EQ(save.title, Str(IDS_SAVE_TABLE_TITLE));
        EXPECT_EQ(save.defaultExtension, L"bin");
        EXPECT_EQ(save.initialName, L"papertool_dialog_tests");  // the running program's name
        EXPECT_EQ(save.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER));

        const Bytes saved = ReadBytes(target);
        const size_t n = table.size();
        // 24 is the 20 bytes before the table plus the 4-byte trailer; a table of n bytes gives a
        // file of n + 24.
        ASSERT_EQ(saved.size(), n + 24);
        EXPECT_EQ(Slice(saved, 0, 12),
                  (Bytes{0x1B, 0x69, 0x61, 0x01, 0x1B, 0x69, 0x55, 0x4F, 0x10, c.seriesByte, c.modelByte, 0x00}));
        EXPECT_EQ(Le32(saved, 12), n);
        EXPECT_EQ(Le32(saved, 16), 0u);
        EXPECT_EQ(Slice(saved, 20, n), table);
        EXPECT_EQ(Slice(saved, 20 + n, 4), (Bytes{0x1B, 0x69, 0x61, 0xFF}));
        EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_TABLE_SAVED)}));
        EXPECT_EQ(IconAndButtons(recorder.Boxes()[0]), static_cast<UINT>(MB_ICONINFORMATION | MB_OK));
        ZkvVersionInfo version;
        const std::wstring section;
        // After a successful save, the temporary table is gone.
        EXPECT_FALSE(FileExists(ZkvBuilder(m_model, {}, version, section).TempTable()));
    }
}

// None of the cases writes the target. The temporary table remains only when it was built but the
// target could not be created.
TEST_F(PaperFileCommandsTest, SaveTableToFileThatSavesNothing)
{
    const struct {
        const char* name;
        bool cancelled;
        bool converterFails;
        bool targetFolderMissing;
        bool tableStays;
    } cases[] = {
        {"cancelled", true, false, false, false},
        {"no table built", false, true, false, false},
        {"target cannot be created", false, false, true, true},
    };
    Install(kThree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Temporaries are cleared per case, so a table left by the third case cannot count for
        // another.
        ClearTemporaries();
        // The folder "missing" is never created, so the target file cannot be made.
        const std::wstring target =
            c.targetFolderMissing ? m_userFolder / L"missing\\table.bin" : m_userFolder / L"table.bin";
        m_user = {};
        if (!c.cancelled)
            m_user.chosen = target;
        SetEnvironmentVariableW(L"KRW77HCV_FAIL", c.converterFails ? L"1" : nullptr);
        MessageBoxRecorder recorder;
        Run([&](DialogDriver& d) {
            d.Command(ID_OPTION_SAVE_TABLE);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(m_user.saves.size(), 1u);
        if (c.cancelled) {
            EXPECT_TRUE(recorder.Boxes().empty());
        } else {
            EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_TABLE_NOT_SAVED)}));
            EXPECT_EQ(IconAndButtons(recorder.Boxes()[0]), static_cast<UINT>(MB_ICONERROR | MB_OK));
        }
        EXPECT_FALSE(FileExists(target));
        EXPECT_EQ(FileExists(TempTable()), c.tableStays);
    }
}

// Sending writes three pieces to USB001 in order: a 4-byte prefix, the table, then a 4-byte
// suffix. The temporary table exists while the send dialog is open and is removed afterwards,
// whether the user sends or cancels.
TEST_F(PaperFileCommandsTest, SendPaperSendsTheSelectedPapersTableAndRemovesIt)
{
    UsbPrinter usb(m_userFolder);
    ASSERT_TRUE(usb.Ok());
    // References into usb, which lives until the end of the test.
    const std::wstring& printer = usb.name;
    const std::wstring& log = usb.log;
    Install(kThree);
    const Bytes table = InstalledPaperTable(2);  // Std C, the second row
    ASSERT_FALSE(table.empty());

    const struct {
        int command;
        int answer;  // in the send paper dialog
        std::string sent;
        Names boxes;
    } cases[] = {
        {IDC_SEND_PAPER, IDOK,
         PrinterLogLine("USB001", {0x1B, 0x69, 0x61, 0x01}) + PrinterLogLine("USB001", table) +
             PrinterLogLine("USB001", {0x1B, 0x69, 0x61, 0xFF}),
         {Str(IDS_TABLE_SENT)}},
        {ID_OPTION_SEND_PAPER, IDCANCEL, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The log is deleted each case, so a cancelled send shows up as no writes at all.
        DeleteFileW(log.c_str());
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        // Replaces the name set in Prepare with the printer the log belongs to.
        dialog.SetPrinterName(printer);
        bool tableWhileAsked = false;
        driver.Then([&](DialogDriver& d) {
            d.SelectList(IDC_PAPER_LIST, 1);
            EXPECT_TRUE(d.Enabled(IDC_SEND_PAPER));
            if (c.command == IDC_SEND_PAPER)
                d.Click(IDC_SEND_PAPER);
            else
                d.Command(c.command);
            d.End(IDCANCEL);
        });
        // This second script runs in the send paper dialog, which the first script's command
        // opens.
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_SEND_PRINTER_NAME), printer);
            EXPECT_EQ(d.Text(IDC_SEND_PAPER_NAME), L"Std C");
            tableWhileAsked = FileExists(TempTable());
            d.Click(c.answer);
        });
        dialog.DoModal();
        // Exactly two dialogs ran: the main dialog and the send paper dialog.
        EXPECT_EQ(driver.DialogsRun(), 2);
        EXPECT_TRUE(tableWhileAsked);
        EXPECT_FALSE(FileExists(TempTable()));
        EXPECT_EQ(recorder.Texts(), c.boxes);
        const Bytes written = FileExists(log) ? ReadBytes(log) : Bytes();
        EXPECT_EQ(std::string(written.begin(), written.end()), c.sent);
    }
}

// With no printer name the send button stays disabled even with a row selected, while the option
// popup is still enabled.
TEST_F(PaperFileCommandsTest, SendPaperButtonNeedsAPrinter)
{
    Install(kThree);
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    dialog.SetPrinterName(L"");
    driver.Then([](DialogDriver& d) {
        EXPECT_FALSE(d.Enabled(IDC_SEND_PAPER));
        d.SelectList(IDC_PAPER_LIST, 1);
        EXPECT_FALSE(d.Enabled(IDC_SEND_PAPER));
        EXPECT_TRUE(d.Enabled(IDC_OPTION_POPUP));
        d.End(IDCANCEL);
    });
    dialog.DoModal();
}

// A converter that leaves an empty table file made no table: nothing is sent or saved, and the
// user is told so.
TEST_F(PaperFileCommandsTest, AnEmptyTableIsNeitherSentNorSaved)
{
    UsbPrinter usb(m_userFolder);
    ASSERT_TRUE(usb.Ok());
    const std::wstring& printer = usb.name;
    const std::wstring& log = usb.log;
    // Every table the converter makes in this test is empty.
    SetEnvironmentVariableW(L"KRW77HCV_EMPTY", L"1");
    Install(kThree);
    const std::wstring target = m_userFolder / L"table.bin";
    // Known contents show that the target is not overwritten.
    const Bytes earlier = {1, 2, 3};
    WriteBytes(target, earlier);

    const struct {
        int command;
        UINT message;
        bool tableStays;
    } cases[] = {
        {IDC_SEND_PAPER, IDS_CANNOT_COMPLETE, false},  // the send command always removes its table
        {ID_OPTION_SAVE_TABLE, IDS_TABLE_NOT_SAVED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        ClearTemporaries();
        m_user = {};
        m_user.chosen = target;
        MessageBoxRecorder recorder;
        bool emptyTableBuilt = false;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        dialog.SetPrinterName(printer);
        driver.Then([&](DialogDriver& d) {
            // Both commands are sent as commands; only the send command opens a second dialog,
            // scripted below.
            d.Command(c.command);
            d.End(IDCANCEL);
        });
        if (c.command == IDC_SEND_PAPER) {
            driver.Then([&](DialogDriver& d) {
                emptyTableBuilt = FileExists(TempTable()) && FileSize(TempTable()) == 0;
                d.Click(IDOK);
            });
        }
        dialog.DoModal();
        if (c.command == IDC_SEND_PAPER) {
            EXPECT_TRUE(emptyTableBuilt);
        }
        EXPECT_EQ(recorder.Texts(), (Names{Str(c.message)}));
        EXPECT_EQ(IconAndButtons(recorder.Boxes()[0]), static_cast<UINT>(MB_ICONERROR | MB_OK));
        // No log file means no write reached the printer at all.
        EXPECT_FALSE(FileExists(log)) << "something reached the printer";
        EXPECT_EQ(ReadBytes(target), earlier);
        EXPECT_EQ(FileExists(TempTable()), c.tableStays);
    }
}

// A new paper starts from the selected paper's values with the default new name. Its number is the
// lowest free one from 513 up, so 514 here. Once installed, it gets a new last row, which is
// selected.
TEST_F(PaperFileCommandsTest, NewAddsThePaperTheDialogInstalled)
{
    m_model = EditingModel(L"File commands editing driver");
    Install(kThree);
    MessageBoxRecorder recorder;
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    driver.Then([](DialogDriver& d) {
        d.SelectList(IDC_PAPER_LIST, 1);
        d.Click(IDC_NEW);
        // These rows already include Label 62, so the click returns only after the new paper
        // dialog, run by the second script, has closed.
        EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), (Names{L"User A", L"Std C", L"Label 62"}));
        EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), 2);
        // Closing with IDOK makes DoModal return IDOK.
        d.Click(IDOK);
    });
    driver.Then([this](DialogDriver& d) {
        // The selected paper with the new paper's name.
        EXPECT_EQ(d.Caption(), Str(IDS_NEW_PAPER_CAPTION));
        EXPECT_EQ(d.Text(IDC_PAPER_NAME), Str(IDS_NEW_PAPER_NAME));
        d.SetText(IDC_PAPER_NAME, L"Label 62");
        EnterValidLabel(d);
        d.Click(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(driver.DialogsRun(), 2);
    EXPECT_TRUE(dialog.Changed());
    EXPECT_EQ(NamesOf(dialog.Papers()), (Names{L"User A", L"Std B", L"Std C", L"Label 62"}));
    // Row 0 is paper 0, row 1 is paper 2 (Std C), and row 2 is paper 3, the new one; hidden Std B
    // has no row.
    EXPECT_EQ(dialog.ListRowToPaper(), (std::vector<int32_t>{0, 2, 3}));
    EXPECT_EQ(dialog.PaperCount(), 4);
    EXPECT_EQ(dialog.ListedCount(), 3);
    EXPECT_EQ(dialog.Papers()[3].nPaperSize, 514);  // 513 is taken
    EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), L"Label 62");
    // The installed source already holds the same papers as the dialog.
    EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), NamesOf(dialog.Papers()));
    // Closing with changes tells that running programs need a restart.
    ASSERT_FALSE(recorder.Boxes().empty());
    EXPECT_EQ(recorder.Boxes().back().text, Str(IDS_RESTART_NOTICE));
}

// The printer driver holds the installed table open without sharing it while a command installs
// new paper files: the three old files stay as they were, the user is told, and the list shows
// the installed papers.
TEST_F(PaperFileCommandsTest, AnInstallationThatFailsOnTheTableLeavesTheOldFilesAndListsThem)
{
    m_model = EditingModel(L"File commands editing driver");
    const std::wstring exchange = m_userFolder / L"exchange.txt";
    WriteSource(exchange, kImported, L"KRW589GMed.zkv");
    const std::wstring table = m_driver / L"zvt5787a.bin";
    const struct {
        const char* name;
        int command;
        bool retried;  // the new and edit dialog tries again once the table is free
        UINT message;
        Names rows;
    } cases[] = {
        {"new", IDC_NEW, false, IDS_INSTALL_FAILED, {L"User A", L"Std C"}},
        {"edit", IDC_EDIT, false, IDS_INSTALL_FAILED, {L"User A", L"Std C"}},
        {"delete", IDC_DELETE, false, IDS_INSTALL_FAILED, {L"User A", L"Std C"}},
        {"import", IDC_IMPORT, false, IDS_IMPORT_FAILED, {L"User A", L"Std C"}},
        {"new, then again", IDC_NEW, true, IDS_INSTALL_FAILED, {L"User A", L"Std C", L"Label 62"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(kThree);
        {
            ZkvVersionInfo version{L"1.00", L"1.00", std::wstring(kOmit) + L"ad.zkv"};
            const std::wstring section = ModelSectionText();
            // Builds and installs the compiled file and the table as well as the source, so the
            // folder holds exactly three files.
            ASSERT_TRUE(ZkvBuilder(m_model, kThree, version, section).RebuildAndInstall(nullptr, 3, m_driver.Path()));
        }
        const Names files = FolderFiles(m_driver.Path());
        ASSERT_EQ(files.size(), 3u);
        std::vector<Bytes> before;
        // before is kept in the same order as files, so entries can be compared by index later.
        for (const std::wstring& file : files)
            before.push_back(ReadBytes(m_driver / file));
        // Share mode 0 refuses every other open of the table while this handle is held.
        HANDLE held = CreateFileW(table.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        m_user = {};
        m_user.chosen = exchange;
        MessageBoxRecorder recorder;
        // Answers the delete question. It is queued for every case, and the checks below look only
        // at the last box.
        recorder.QueueAnswer(IDYES);  // the delete question
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            d.Click(c.command);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), c.rows);
            // After a successful retry the new paper's row, 2, is selected; otherwise row 0 stays
            // selected.
            EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), c.retried ? 2 : 0);
            d.End(IDCANCEL);
        });
        if (c.command == IDC_NEW || c.command == IDC_EDIT) {
            driver.Then([&](DialogDriver& d) {
                d.SetText(IDC_PAPER_NAME, L"Label 62");
                EnterValidLabel(d);
                // In the new dialog IDOK adds the paper; in the edit dialog IDC_OVERWRITE replaces
                // it.
                const int button = c.command == IDC_NEW ? IDOK : IDC_OVERWRITE;
                d.Click(button);
                // Not ended as if it had succeeded: the values are still there to try again.
                EXPECT_TRUE(IsWindowVisible(d.Dialog()));
                EXPECT_EQ(recorder.Texts(), (Names{Str(c.message)}));
                if (!c.retried) {
                    d.Click(IDCANCEL);
                    return;
                }
                // Releasing the table lets the second click install. The handle is marked invalid
                // so it is not closed again after DoModal.
                CloseHandle(held);
                held = INVALID_HANDLE_VALUE;
                d.Click(button);
            });
        }
        dialog.DoModal();
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        ASSERT_FALSE(recorder.Boxes().empty());
        EXPECT_EQ(recorder.Boxes().back().text, Str(c.message));
        EXPECT_EQ(IconAndButtons(recorder.Boxes().back()), static_cast<UINT>(MB_ICONERROR | MB_OK));
        // Only the retried case leaves the dialog changed.
        EXPECT_EQ(dialog.Changed(), c.retried);
        // Nothing is left beside the installed files.
        EXPECT_EQ(FolderFiles(m_driver.Path()), files);
        if (c.retried) {
            EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), (Names{L"User A", L"Std B", L"Std C", L"Label 62"}));
            // The retried install replaced the table itself.
            EXPECT_NE(ReadBytes(table), before[2]);
        } else {
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_EQ(ReadBytes(m_driver / files[i]), before[i]) << Narrow(files[i]);
        }
        // In every case the dialog's papers match what is installed.
        EXPECT_EQ(NamesOf(dialog.Papers()), NamesOf(ReadPaperList(Source(), true).papers));
    }
}

// Overwrite replaces the selected paper where it stands. Add as new appends it and selects its new
// row. Cancel changes nothing and writes nothing.
TEST_F(PaperFileCommandsTest, EditTakesOverWhatTheDialogSaved)
{
    m_model = EditingModel(L"File commands editing driver");
    const struct {
        const char* name;
        int button;  // in the new and edit dialog
        Names papers;
        Names rows;
        int selected;
        bool changed;
    } cases[] = {
        {"overwrite", IDC_OVERWRITE, {L"Renamed", L"Std B", L"Std C"}, {L"Renamed", L"Std C"}, 0, true},
        {"add as new", IDOK, {L"User A", L"Std B", L"Std C", L"Renamed"}, {L"User A", L"Std C", L"Renamed"}, 2, true},
        {"cancel", IDCANCEL, {L"User A", L"Std B", L"Std C"}, {L"User A", L"Std C"}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Install(kThree);
        const Bytes installed = ReadBytes(Source());
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            d.Click(IDC_EDIT);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), c.rows);
            EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), c.selected);
            d.End(IDCANCEL);
        });
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), Str(IDS_EDIT_PAPER_CAPTION));
            // No row was selected by the script, so the edit starts from row 0, User A.
            EXPECT_EQ(d.Text(IDC_PAPER_NAME), L"User A");
            d.SetText(IDC_PAPER_NAME, L"Renamed");
            EnterValidLabel(d);
            d.Click(c.button);
        });
        dialog.DoModal();
        EXPECT_EQ(driver.DialogsRun(), 2);
        EXPECT_EQ(dialog.Changed(), c.changed);
        EXPECT_EQ(NamesOf(dialog.Papers()), c.papers);
        EXPECT_EQ(dialog.PaperCount(), static_cast<int32_t>(c.papers.size()));
        EXPECT_EQ(dialog.ListedCount(), static_cast<int32_t>(c.rows.size()));
        EXPECT_EQ(dialog.SelectedRow(), c.selected);
        // The work paper is the selected row's paper again, also after a cancel.
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), c.rows[static_cast<size_t>(c.selected)]);
        if (c.changed) {
            EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), c.papers);
        } else {
            // After a cancel, the installed source is byte for byte the same.
            EXPECT_EQ(ReadBytes(Source()), installed);
        }
        // Closing the main dialog with IDCANCEL shows no restart notice, even after a change.
        EXPECT_TRUE(recorder.Boxes().empty());
    }
}

TEST_F(PaperFileCommandsTest, NewStopsAtTheHundredthListedPaper)
{
    // Writing a hundred papers through the profile functions takes long: one paper is written
    // that way and its section repeated with other names and numbers.
    auto installNumbered = [this](int count) {
        Install({Paper(L"@NAME@", user, 777)});
        const Bytes bytes = ReadBytes(Source());
        std::string text(bytes.begin(), bytes.end());
        // Everything before [Paper00] is the version header, kept once; the rest is the section to
        // copy.
        const size_t start = text.find("[Paper00]");
        ASSERT_NE(start, std::string::npos);
        const std::string section = text.substr(start);
        text.erase(start);
        auto replaceAll = [](std::string value, const std::string& from, const std::string& to) {
            // The search resumes after the text just inserted, so a replacement containing `from`
            // cannot be matched again.
            for (size_t at = value.find(from); at != std::string::npos; at = value.find(from, at + to.size()))
                value.replace(at, from.size(), to);
            return value;
        };
        for (int i = 0; i < count; ++i) {
            char name[16];
            // Two digits are enough: 100 papers use Paper00 to Paper99.
            std::snprintf(name, sizeof name, "Paper%02d", i);
            // Numbers run from 513: 99 papers use 513 to 611, and 100 papers use 513 to 612.
            const std::string number = std::to_string(513 + i);
            // "@NAME@" becomes "P" and the number, and every "=777" becomes the same number, so
            // paper i has nPaperSize 513 + i.
            text += replaceAll(replaceAll(replaceAll(section, "Paper00", name), "@NAME@", "P" + number),
                               "=777", "=" + number);
        }
        WriteText(Source(), text);
    };

    const struct {
        int papers;
        bool limit;
    } cases[] = {{99, false}, {100, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.papers);
        ASSERT_NO_FATAL_FAILURE(installNumbered(c.papers));
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            // Every copy is a user paper, so every paper gets a row.
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST).size(), static_cast<size_t>(c.papers));
            // Row 5 is paper 5, number 518, which the check below relies on.
            d.SelectList(IDC_PAPER_LIST, 5);
            // New is disabled only at 100 papers; editing stays enabled either way.
            EXPECT_EQ(d.Enabled(IDC_NEW), !c.limit);
            EXPECT_TRUE(d.Enabled(IDC_EDIT));
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_TRUE(recorder.Boxes().empty());
        EXPECT_EQ(dialog.PaperLimit(), c.limit);
        ASSERT_EQ(dialog.PaperCount(), c.papers);
        EXPECT_EQ(dialog.Papers()[5].nPaperSize, 518);
        // A new paper takes the lowest free number; with 513 to 612 all in use it keeps the
        // selected paper's.
        dialog.InitNewPaperDefaults();
        // With 99 papers, 513 to 611 are taken, so 612 is the lowest free number.
        EXPECT_EQ(dialog.WorkPaper().nPaperSize, c.papers == 100 ? 518 : 612);
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), Str(IDS_NEW_PAPER_NAME));
    }
}
