// The paper source under two ANSI code pages: this program runs once with code page 1252 and once
// with 932. The source is narrow text of the code page, which the paper compiler reads; a paper
// name the code page cannot hold is refused by the new and edit dialog before anything is written,
// and sources that earlier versions wrote as UTF-16 are still read.
#include "ZendralDlg.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PaperToolFixtures.h"
#include "TestFiles.h"
#include "ZkvBuilder.h"
#include "ZkvFormat.h"
#include "ZkvSource.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {
using namespace papertool_test;

// Names for the running code page: one it holds, written as `fitsBytes`, and one it lacks.
struct CodePageNames {
    std::wstring fits;
    std::string fitsBytes;
    std::wstring foreign;
};

CodePageNames NamesOfThisCodePage()
{
    switch (GetACP()) {
    case 1252:
        return {L"Étiquette € ½", "\xC9tiquette \x80 \xBD", L"ラベル 62"};
    case 932:
        return {L"ラベル Ω 62", "\x83\x89\x83\x78\x83\x8B \x83\xB6 62", L"Étiquette €"};
    default:
        ADD_FAILURE() << "no names for code page " << GetACP();
        return {};
    }
}

const std::vector<PaperRecord> kInstalled = {Paper(L"User A", user, 513), Paper(L"Std B", standard, 259)};

class CodePageTest : public ToolResourcesTest {
protected:
    CodePageTest() : ToolResourcesTest(L"Code page test") {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ToolResourcesTest::SetUp());
        m_names = NamesOfThisCodePage();
        ASSERT_FALSE(m_names.fits.empty());
    }
    std::wstring Source() const { return m_driver / (std::wstring(kOmit) + L"ad.txt"); }
    std::wstring Compiled() const { return m_driver / (std::wstring(kOmit) + L"ad.zkv"); }
    void Write(const std::wstring& path, const std::vector<PaperRecord>& papers) const
    {
        ZkvSourceWriter writer(m_model, papers, m_version, m_section);
        ASSERT_TRUE(writer.WriteSourceAllPapers(path, static_cast<int32_t>(papers.size())));
    }
    // Runs the main dialog on the driver folder with its script and one for the dialog it opens.
    void RunMainDialog(DialogDriver& driver, DialogDriver::Script script, DialogDriver::Script opened = nullptr) const
    {
        CZendralDlg dialog;
        dialog.SetModel(m_model);
        dialog.SetModelOmitCode(kOmit);
        dialog.SetDriverFolder(m_driver.Path());
        driver.Then(std::move(script));
        if (opened)
            driver.Then(std::move(opened));
        dialog.DoModal();
    }
    // The names of the papers of the compiled file.
    Names CompiledNames() const
    {
        const auto zkv = zkvformat::ReadZkvFile(Compiled());
        Names names;
        if (zkv) {
            for (const zkvformat::PaperRecord& paper : zkv->papers)
                names.push_back(zkvformat::GetText(paper.szPaperName_mm));
        }
        return names;
    }

    CodePageNames m_names;
    TempFolder m_driver;
    ModelRecord m_model = EditingModel(L"Code page test driver");
    ZkvVersionInfo m_version{L"1.00", L"1.00", std::wstring(kOmit) + L"ad.zkv"};
    std::wstring m_section = ModelSectionText();
};

std::string TextOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
}  // namespace

TEST_F(CodePageTest, TheSourceIsNarrowTextOfTheCodePageThatTheCompilerReads)
{
    const std::vector<PaperRecord> papers = {Paper(m_names.fits, user, 513), Paper(m_names.foreign, user, 514)};
    {
        ZkvBuilder builder(m_model, papers, m_version, m_section);
        ASSERT_TRUE(builder.RebuildAndInstall(nullptr, 2, m_driver.Path()));
    }
    const std::string text = TextOf(ReadBytes(Source()));
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.front(), ';') << "a byte-order mark or no banner";
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.find("szPaperName_mm=\"" + m_names.fitsBytes + "\"\r\n"), std::string::npos);

    // A name of the code page comes back whole, from the source and from the compiled file; one
    // it lacks does not, which is why the new and edit dialog refuses such a name.
    const Names read = NamesOf(ReadPaperList(Source(), true).papers);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0], m_names.fits);
    EXPECT_NE(read[1], m_names.foreign);
    const Names compiled = CompiledNames();
    ASSERT_EQ(compiled.size(), 2u);
    EXPECT_EQ(compiled[0], m_names.fits);
}

TEST_F(CodePageTest, SourcesWrittenAsUtf16AreStillRead)
{
    // A UTF-16 source as the tool wrote it before, with a name outside every code page's reach.
    const std::wstring wide = L"Ценник " + m_names.foreign;
    Write(Source(), {Paper(L"@NAME@", user, 513), Paper(L"Std B", standard, 259)});
    const Bytes narrow = ReadBytes(Source());
    const auto* bytes = reinterpret_cast<const char*>(narrow.data());
    std::wstring text(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(narrow.size()),
                                                               nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes, static_cast<int>(narrow.size()), text.data(), static_cast<int>(text.size()));
    for (size_t at = text.find(L"@NAME@"); at != std::wstring::npos; at = text.find(L"@NAME@"))
        text.replace(at, 6, wide);
    WriteUtf16(Source(), text);

    MessageBoxRecorder recorder;
    DialogDriver driver;
    RunMainDialog(driver, [&](DialogDriver& d) {
        EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), (Names{wide, L"Std B"}));
        d.End(IDCANCEL);
    });
    EXPECT_TRUE(recorder.Boxes().empty());
    EXPECT_EQ(driver.DialogsRun(), 1);
}

TEST_F(CodePageTest, NewAndEditDialogRefusesANameTheCodePageCannotHold)
{
    Write(Source(), kInstalled);
    const Bytes installed = ReadBytes(Source());
    MessageBoxRecorder recorder;
    DialogDriver driver;
    RunMainDialog(
        driver,
        [&](DialogDriver& d) {
            d.Click(IDC_NEW);
            EXPECT_EQ(d.ListItems(IDC_PAPER_LIST), (Names{L"User A", L"Std B", m_names.fits}));
            d.End(IDCANCEL);
        },
        [&](DialogDriver& d) {
            EnterValidLabel(d);
            d.SetText(IDC_PAPER_NAME, m_names.foreign);
            d.Click(IDOK);
            EXPECT_EQ(recorder.Texts(), (Names{Str(IDS_NAME_NOT_IN_CODE_PAGE)}));
            EXPECT_EQ(recorder.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
            // Nothing was written; the dialog waits for another name.
            EXPECT_TRUE(IsWindowVisible(d.Dialog()));
            EXPECT_EQ(ReadBytes(Source()), installed);
            EXPECT_FALSE(FileExists(Compiled()));
            d.SetText(IDC_PAPER_NAME, m_names.fits);
            d.Click(IDOK);
        });
    EXPECT_EQ(recorder.Boxes().size(), 1u);
    EXPECT_NE(TextOf(ReadBytes(Source())).find("szPaperName_mm=\"" + m_names.fitsBytes + "\"\r\n"),
              std::string::npos);
    EXPECT_EQ(NamesOf(ReadPaperList(Source(), true).papers), (Names{L"User A", L"Std B", m_names.fits}));
    EXPECT_EQ(CompiledNames(), (Names{L"User A", L"Std B", m_names.fits}));
}
