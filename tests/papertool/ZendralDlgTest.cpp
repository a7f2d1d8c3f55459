/*
 * Tests run CZendralDlg modally. DialogDriver's queued Then callbacks act on each dialog as it
 * opens, in order, including nested unit and About boxes. MessageBoxRecorder records every message
 * box and answers them from its queue. Each test installs a paper source into a temporary driver
 * folder with Install and configures the dialog with Prepare before DoModal. Results are then read
 * from the dialog's accessors and the files on disk. A per-process registry value switches the
 * listing of hidden papers, and TearDown removes it together with the compiler failure variable so
 * one test cannot affect the next.
 */
#include "ZendralDlg.h"

#include "AboutDlg.h"
#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "ValueHelpers.h"
#include "ZkvSource.h"
#include "classlib/WinApp.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
using namespace papertool_test;

// Registry path prefix; the per-process driver name is appended to it to form the key that
// SetDeleteStandardPaper writes and TearDown deletes.
constexpr wchar_t kDriverKey[] = L"SOFTWARE\\Qorvane Industries, Ltd.\\Lumetta\\Driver\\3.0\\";

class ZendralDlgTest : public ToolResourcesTest {
protected:
    ZendralDlgTest() : ToolResourcesTest(L"Zendral test") {}
    void SetUp() override
    {
        // ASSERT_NO_FATAL_FAILURE stops SetUp if the base setup failed. The process id makes the
        // driver name, and so the registry key, differ between test processes that run at the same
        // time.
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        m_driverName = L"Zendral test driver " + std::to_wstring(GetCurrentProcessId());
    }
    void TearDown() override
    {
        // Clears the failure switch set by FailedRebuildReportsAndListsTheInstalledPapers and
        // deletes the key from SetDeleteStandardPaper. Both calls ignore their results, so tests
        // that set neither still tear down without failing.
        SetEnvironmentVariableW(L"KRW77HPC_FAIL", nullptr);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kDriverKey + m_driverName).c_str());
        ToolResourcesTest::TearDown();
    }
    // Path of the installed paper source in the driver folder, the file the dialog reads at
    // start-up and that a delete rewrites.
    std::wstring Source() const { return m_folder / (std::wstring(kOmit) + L"ad.txt"); }
    void Install(const std::vector<PaperRecord>& papers)
    {
        // The model is rebuilt on every call so that it carries this process's driver name. The
        // source is then written with every paper in the given order, which is the order Papers()
        // reports.
        m_model = TestModel(m_driverName);
        // Version record whose output file name matches the compiled file name the tests expect
        // beside the installed source.
        ZkvVersionInfo version{L"1.00", L"1.00", std::wstring(kOmit) + L"ad.zkv"};
        const std::wstring section = ModelSectionText();
        ZkvSourceWriter writer(m_model, papers, version, section);
        ASSERT_TRUE(writer.WriteSourceAllPapers(Source(), static_cast<int32_t>(papers.size())));
    }
    void SetDeleteStandardPaper(DWORD value)
    {
        HKEY key = nullptr;
        // Creates the key, or opens it if it exists, with full access. The test stops here if
        // neither works.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (kDriverKey + m_driverName).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Stores a four-byte REG_DWORD; the first test shows that any nonzero value makes the
        // dialog list hidden papers and report DeleteStandardPaperEnabled.
        RegSetValueExW(key, L"EnableDeleteStandardPaper", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }
    // Unit 0 lists the millimetre names and sizes, and unit 1 the inch ones, as the "(in)" rows
    // and "in" sizes in the cases show.
    void Prepare(CZendralDlg& dialog, int32_t unit = 0)
    {
        dialog.SetModel(m_model);
        dialog.SetModelOmitCode(kOmit);
        dialog.SetUnit(unit);
        dialog.SetPrinterName(L"Test printer");
        dialog.SetDriverFolder(m_folder.Path());
    }

    // Driver folder of the test; Install writes the source here, and the dialog installs its
    // rebuilt files here.
    TempFolder m_folder;
    std::wstring m_driverName;
    ModelRecord m_model;
};

// One paper of each kind, in a fixed order. Without the switch, the two hidden entries at indices
// 1 and 3 are left out of the list. The third argument is the paper size code, which is 513 and up
// for the user papers here.
const std::vector<PaperRecord> kMixed = {Paper(L"User A", user, 513), Paper(L"Std B", hiddenStandard, 259),
                                         Paper(L"Std C", standard, 260), Paper(L"User D", hiddenUser, 514),
                                         Paper(L"Prot E", protectedPaper, 261)};
}  // namespace

// Papers() always holds all five records; only the list is filtered, and ListRowToPaper maps each
// list row back to its index in Papers().
TEST_F(ZendralDlgTest, ListsPapersWithoutTheHiddenOnesUnlessTheSwitchIsSet)
{
    const struct {
        DWORD switchValue;  // 0: no registry value
        int32_t unit;
        Names rows;
        std::vector<int32_t> rowToPaper;
    } cases[] = {
        {0, 0, {L"User A", L"Std C", L"Prot E"}, {0, 2, 4}},
        {0, 1, {L"User A (in)", L"Std C (in)", L"Prot E (in)"}, {0, 2, 4}},
        {1, 0, {L"User A", L"Std B", L"Std C", L"User D", L"Prot E"}, {0, 1, 2, 3, 4}},
    };
    Install(kMixed);
    for (const auto& c : cases) {
        // Labels each case as switch*10+unit, so the three cases trace as 0, 1 and 10.
        SCOPED_TRACE(c.switchValue * 10 + c.unit);
        // A zero switch writes nothing. The two zero cases come before the one that sets the
        // value, so the key is still absent when they run.
        if (c.switchValue)
            SetDeleteStandardPaper(c.switchValue);
        MessageBoxRecorder recorder;
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog, c.unit);
        // The callback runs once the dialog is up. Ending it with IDCANCEL is what makes DoModal
        // return IDCANCEL.
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), c.rows);
            EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), 0);
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(NamesOf(dialog.Papers()), NamesOf(kMixed));
        EXPECT_EQ(dialog.ListRowToPaper(), c.rowToPaper);
        EXPECT_EQ(dialog.PaperCount(), 5);
        EXPECT_EQ(dialog.ListedCount(), static_cast<int32_t>(c.rows.size()));
        EXPECT_EQ(dialog.DeleteStandardPaperEnabled(), c.switchValue != 0);
        EXPECT_TRUE(recorder.Boxes().empty());
    }
}

TEST_F(ZendralDlgTest, SelectionShowsTheDetailsAndEnablesTheCommands)
{
    std::vector<PaperRecord> papers = kMixed;
    // Paper index 2 ("Std C") is list row 1 once the hidden "Std B" is left out, so row 1 shows
    // the changed width and type.
    papers[2].nType = 0x4a;  // continuous: no length
    papers[2].nPaperWidth = 620;
    Install(papers);
    const struct {
        int32_t unit;
        int row;
        const wchar_t *width, *length, *energy;
        bool deletable;
        bool editable;
    } cases[] = {
        {0, 0, L"100.0 mm", L"29.0 mm", L"3", true, true},
        {1, 0, L"3.94in", L"1.14in", L"3", true, true},
        {0, 1, L"62.0 mm", L"-- mm", L"0", false, true},  // standard paper without the switch
        {1, 1, L"2.44in", L"--in", L"0", false, true},
        {0, 2, L"100.0 mm", L"29.0 mm", L"1", false, false},  // protected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit * 10 + c.row);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog, c.unit);
        driver.Then([&](DialogDriver& d) {
            d.SelectList(IDC_PAPER_LIST, c.row);
            EXPECT_EQ(d.Text(IDC_SHOW_WIDTH), c.width);
            EXPECT_EQ(d.Text(IDC_SHOW_LENGTH), c.length);
            EXPECT_EQ(d.Text(IDC_SHOW_ENERGY), c.energy);
            EXPECT_EQ(d.Enabled(IDC_DELETE), c.deletable);
            EXPECT_EQ(d.Enabled(IDC_EDIT), c.editable);
            // These commands stay enabled whatever row is selected; only delete and edit depend on
            // the paper's kind.
            for (int id : {IDC_NEW, IDC_EXPORT, IDC_IMPORT, IDC_UNIT_OPTION, IDC_SEND_PAPER, IDC_OPTION_POPUP})
                EXPECT_TRUE(d.Enabled(id)) << id;
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        // After DoModal, WorkPaper holds the paper of the selected row, which is found through
        // ListRowToPaper.
        EXPECT_EQ(dialog.SelectedRow(), c.row);
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), NamesOf(dialog.Papers())[static_cast<size_t>(
                                                                        dialog.ListRowToPaper()[static_cast<size_t>(c.row)])]);
    }
}

TEST_F(ZendralDlgTest, DeleteRebuildsAndInstallsThePaperFiles)
{
    const struct {
        int row;
        Names left;
        int selected;
        const wchar_t* shown;
    } cases[] = {
        {1, {L"P1", L"P3"}, 1, L"P3"},  // the row number stays and shows the next paper
        {2, {L"P1", L"P2"}, 1, L"P2"},  // the last row: the row above is selected
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Reinstalled in each case, because the previous case deleted a paper from the source.
        Install({Paper(L"P1", user, 513), Paper(L"P2", user, 514), Paper(L"P3", user, 515)});
        MessageBoxRecorder recorder;
        // Answers the delete confirmation with yes.
        recorder.QueueAnswer(IDYES);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            d.SelectList(IDC_PAPER_LIST, c.row);
            d.Click(IDC_DELETE);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), c.left);
            EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), c.selected);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        ASSERT_EQ(recorder.Boxes().size(), 1u);
        EXPECT_EQ(recorder.Boxes()[0].text,
                  L"Delete the paper \"P" + std::to_wstring(c.row + 1) + L"\"?");
        // Only the icon and button bits are compared, so other style flags in the box type do not
        // matter.
        EXPECT_EQ(recorder.Boxes()[0].type & (MB_ICONMASK | MB_TYPEMASK), static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
        EXPECT_EQ(NamesOf(dialog.Papers()), c.left);
        // After the rebuild, the remaining two papers are all listed, so rows map one to one.
        EXPECT_EQ(dialog.ListRowToPaper(), (std::vector<int32_t>{0, 1}));
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), c.shown);
        // The installed files hold the papers that are left.
        EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), c.left);
        EXPECT_TRUE(FileExists(m_folder / (std::wstring(kOmit) + L"ad.zkv")));
        // The table file exists only because the rebuild ran and installed it;
        // DeleteThatChangesNothing checks that it is absent when no rebuild happens.
        EXPECT_TRUE(FileExists(m_folder / L"zvt5787a.bin"));
    }
}

TEST_F(ZendralDlgTest, DeleteThatChangesNothing)
{
    const struct {
        std::vector<PaperRecord> papers;
        int answer;
        Names boxes;  // texts after the question
    } cases[] = {
        {{Paper(L"P1", user, 513), Paper(L"P2", user, 514)}, IDNO, {}},
        {{Paper(L"Only", user, 513)}, IDYES, {Str(IDS_CANNOT_COMPLETE)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.papers.size());
        Install(c.papers);
        // Byte copy of the source, to show afterwards that nothing rewrote it.
        const Bytes before = ReadBytes(Source());
        MessageBoxRecorder recorder;
        recorder.QueueAnswer(c.answer);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([&](DialogDriver& d) {
            // No row is selected here, so the delete acts on the initial selection, row 0.
            d.Click(IDC_DELETE);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
        // The first box is always the delete question; any boxes listed in the case come after it.
        ASSERT_EQ(recorder.Boxes().size(), 1 + c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i)
            EXPECT_EQ(recorder.Boxes()[i + 1].text, c.boxes[i]);
        EXPECT_EQ(NamesOf(dialog.Papers()), NamesOf(c.papers));
        EXPECT_EQ(ReadBytes(Source()), before);
        EXPECT_FALSE(FileExists(m_folder / L"zvt5787a.bin"));
    }
}

TEST_F(ZendralDlgTest, FailedRebuildReportsAndListsTheInstalledPapers)
{
    Install({Paper(L"P1", user, 513), Paper(L"P2", user, 514), Paper(L"P3", user, 515)});
    const Bytes before = ReadBytes(Source());
    // This variable makes the paper compiler fail, so the rebuild cannot install anything;
    // TearDown clears it.
    SetEnvironmentVariableW(L"KRW77HPC_FAIL", L"1");
    MessageBoxRecorder recorder;
    recorder.QueueAnswer(IDYES);
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    driver.Then([&](DialogDriver& d) {
        d.SelectList(IDC_PAPER_LIST, 1);
        d.Click(IDC_DELETE);
        // The paper was not deleted from the installed files, so it stays in the list.
        EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), (Names{L"P1", L"P2", L"P3"}));
        EXPECT_EQ(d.ListSelection(IDC_PAPER_LIST), 1);
        EXPECT_EQ(d.Text(IDC_SHOW_ENERGY), L"4");  // P2's details
        d.End(IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(NamesOf(dialog.Papers()), (Names{L"P1", L"P2", L"P3"}));
    // PaperCount stays 3, which shows the papers were read back from the unchanged installed
    // source.
    EXPECT_EQ(dialog.PaperCount(), 3);
    ASSERT_EQ(recorder.Boxes().size(), 2u);
    EXPECT_EQ(recorder.Boxes()[1].text, Str(IDS_INSTALL_FAILED));
    // The second box is the install error, shown with an error icon after the yes answer to the
    // question.
    EXPECT_EQ(recorder.Boxes()[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    EXPECT_EQ(ReadBytes(Source()), before);
}

// The dialog checks its files before showing itself. When a check fails, it reports
// IDS_FILE_MISSING and DoModal returns 10, so no DialogDriver callback is queued.
TEST_F(ZendralDlgTest, StartUpChecksTheInstalledFiles)
{
    const struct {
        const wchar_t* prefix;
        bool source;
    } cases[] = {
        {L"nosuchtool", true},  // no <prefix>cv.exe or <prefix>pc.exe beside the program
        {L"krw77h", false},     // no installed source
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.prefix));
        // Removes any source left from an earlier case, so the second case really has none.
        DeleteFileW(Source().c_str());
        if (c.source)
            Install({Paper(L"P1", user, 513)});
        MessageBoxRecorder recorder;
        CZendralDlg dialog;
        // Prepare is not used; only the model, omit code and folder are set, which is enough for
        // the start-up checks.
        dialog.SetModel(TestModel(m_driverName, c.prefix));
        dialog.SetModelOmitCode(kOmit);
        dialog.SetDriverFolder(m_folder.Path());
        EXPECT_EQ(dialog.DoModal(), 10);
        EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_FILE_MISSING)}));
        EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
        EXPECT_TRUE(dialog.Papers().empty());
    }
}

TEST_F(ZendralDlgTest, EmptyListDisablesThePaperCommands)
{
    // Without the switch, both papers are hidden, so the list is empty while PaperCount is still
    // 2.
    Install({Paper(L"H1", hiddenUser, 513), Paper(L"H2", hiddenStandard, 259)});
    MessageBoxRecorder recorder;
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    driver.Then([&](DialogDriver& d) {
        EXPECT_TRUE(d.ListItems(IDC_PAPER_LIST).empty());
        for (int id : {IDC_NEW, IDC_EDIT, IDC_DELETE, IDC_SEND_PAPER})
            EXPECT_FALSE(d.Enabled(id)) << id;
        // Command sends WM_COMMAND straight to the dialog, past the disabled button. No question
        // box appears, which shows that the handler itself finds nothing to delete.
        d.Command(IDC_DELETE);  // even sent directly, it deletes nothing
        d.Command(IDC_UNIT_OPTION);
        d.End(IDCANCEL);
    });
    // Queued second, so it runs on the next dialog to open: the unit dialog that the
    // IDC_UNIT_OPTION command opens while the first callback is still running.
    driver.Then([](DialogDriver& d) { d.End(IDCANCEL); });  // the unit dialog
    dialog.DoModal();
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(dialog.PaperCount(), 2);
    EXPECT_EQ(dialog.ListedCount(), 0);
}

TEST_F(ZendralDlgTest, UnitOptionRenamesTheListWithoutReading)
{
    const struct {
        int32_t unit;
        int radio;
        int end;
        int32_t unitAfter;
        const wchar_t* firstRow;
        const wchar_t* width;
    } cases[] = {
        {0, IDC_UNIT_INCH, IDOK, 1, L"User A (in)", L"3.94in"},
        {1, IDC_UNIT_MM, IDOK, 0, L"User A", L"100.0 mm"},
        {0, IDC_UNIT_INCH, IDCANCEL, 0, L"User A", L"100.0 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio * 10 + c.end);
        Install(kMixed);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog, c.unit);
        driver.Then([&](DialogDriver& d) {
            // With the source deleted, any attempt to reread it would fail. The renamed rows must
            // therefore come from the records already in memory.
            DeleteFileW(Source().c_str());  // the names come from memory
            d.Click(IDC_UNIT_OPTION);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST)[0], c.firstRow);
            EXPECT_EQ(d.Text(IDC_SHOW_WIDTH), c.width);
            d.End(IDCANCEL);
        });
        // Handles the nested unit dialog. It first checks that the radio for the current unit is
        // preset, then picks the case's radio and leaves with OK or Cancel.
        driver.Then([&](DialogDriver& d) {
            // Unit 0 must preset the millimetre radio and unit 1 the inch radio.
            EXPECT_EQ(d.Checked(c.unit == 0 ? IDC_UNIT_MM : IDC_UNIT_INCH), BST_CHECKED);
            d.Click(c.radio);
            d.Click(c.end);
        });
        dialog.DoModal();
        // Only OK changes the unit; the Cancel case keeps unit 0 even though the inch radio was
        // clicked.
        EXPECT_EQ(dialog.Unit(), c.unitAfter);
    }
}

TEST_F(ZendralDlgTest, AboutBoxFromTheSystemMenu)
{
    Install(kMixed);
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    POINT corner{};
    driver.Then([&](DialogDriver& d) {
        // Records the screen position of the main dialog's client origin before the About box
        // opens; the About box must open with its top-left corner there.
        ClientToScreen(d.Dialog(), &corner);
        HMENU menu = GetSystemMenu(d.Dialog(), FALSE);
        wchar_t text[100] = {};
        GetMenuStringW(menu, CZendralDlg::kAboutCommand, text, 100, MF_BYCOMMAND);
        EXPECT_EQ(std::wstring(text), Str(IDS_ABOUT_MENU));
        // WM_SYSCOMMAND with the About id opens the About box as a nested dialog, which the second
        // callback handles before End is reached.
        SendMessageW(d.Dialog(), WM_SYSCOMMAND, CZendralDlg::kAboutCommand, 0);
        d.End(IDCANCEL);
    });
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_ABOUT_VERSION), L"Custom Paper Tool, version 2.5.0.1");
        EXPECT_EQ(d.Text(IDC_ABOUT_COPYRIGHT), L"Copyright (C) 2031");
        RECT box{};
        GetWindowRect(d.Dialog(), &box);
        EXPECT_EQ(box.left, corner.x);
        EXPECT_EQ(box.top, corner.y);
        d.Click(IDOK);
    });
    dialog.DoModal();
    // Counts the main dialog and the About box.
    EXPECT_EQ(driver.DialogsRun(), 2);
}

TEST_F(ZendralDlgTest, OkWithoutChangesEndsWithoutNotice)
{
    Install(kMixed);
    MessageBoxRecorder recorder;
    DialogDriver driver;
    CZendralDlg dialog;
    Prepare(dialog);
    driver.Then([](DialogDriver& d) { d.Click(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Changed() stays false when the dialog ends with OK and nothing was edited, and no notice box
    // appears.
    EXPECT_FALSE(dialog.Changed());
    EXPECT_TRUE(recorder.Boxes().empty());
}

TEST_F(ZendralDlgTest, NewPaperStartsAsACopyOfTheSelectedOne)
{
    const struct {
        std::vector<int16_t> sizes;
        int16_t expected;
    } cases[] = {{{513, 514, 259}, 515}, {{259, 600}, 513}, {{513, 259}, 514}};
    for (const auto& c : cases) {
        std::vector<PaperRecord> papers;
        for (int16_t size : c.sizes)
            papers.push_back(Paper(L"P" + std::to_wstring(size), user, size));
        const int16_t expected = c.expected;
        SCOPED_TRACE(expected);
        Install(papers);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog);
        driver.Then([](DialogDriver& d) { d.End(IDCANCEL); });
        dialog.DoModal();
        // Called after the dialog has closed. It uses the papers and the row-0 selection left from
        // the run, which is why the energy rank comes from papers[0].
        dialog.InitNewPaperDefaults();
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_mm), Str(IDS_NEW_PAPER_NAME));
        EXPECT_EQ(std::wstring(dialog.WorkPaper().szPaperName_inch), Str(IDS_NEW_PAPER_NAME));
        EXPECT_EQ(dialog.WorkPaper().nPaperSize, expected);
        EXPECT_EQ(dialog.WorkPaper().byEnergyRank, papers[0].byEnergyRank);
    }
}

TEST_F(ZendralDlgTest, SizesUseTheUsersDecimalSeparator)
{
    // The user's separator and the tool's copy of it are given back however the test ends.
    struct DecimalComma {
        wchar_t saved[8] = {};
        // Both members are captured before the separator is changed, so the destructor puts back
        // the values from before the test.
        EditContext context = GetEditContext();
        DecimalComma() { GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8); }
        ~DecimalComma()
        {
            SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved);
            GetEditContext() = context;
        }
    } comma;
    // Makes sure a separator was read, so the destructor has something to restore.
    ASSERT_NE(comma.saved[0], L'\0');
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
    Install(kMixed);
    const struct {
        int32_t unit;
        const wchar_t *width, *length;
    } cases[] = {
        {0, L"100,0 mm", L"29,0 mm"},
        {1, L"3,94in", L"1,14in"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        DialogDriver driver;
        CZendralDlg dialog;
        Prepare(dialog, c.unit);
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Text(IDC_SHOW_WIDTH), c.width);
            EXPECT_EQ(d.Text(IDC_SHOW_LENGTH), c.length);
            d.End(IDCANCEL);
        });
        dialog.DoModal();
    }
}
