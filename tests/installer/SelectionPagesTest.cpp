// The agreement, language and model pages, driven as real dialogs.
#include "EULADlog.h"
#include "MainDeviceDlg.h"
#include "SelectInstallationLanguageDlg.h"
#include "resource.h"

#include "PageTestSupport.h"

#include <algorithm>

namespace {
using SelectionPagesTest = PageTest;

// Counts matches that do not overlap, because each search resumes after the whole match; for
// example "\r\n\r\n\r\n" holds one "\r\n\r\n" but three "\r\n".
size_t Occurrences(const std::wstring& text, const std::wstring& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Holds keys down for the thread, as GetKeyState sees them, while it lives.
class HeldKeys {
public:
    // Copies the thread's current key table, sets the down bit 0x80 of each listed virtual-key
    // code in the copy and installs the copy; each code indexes the 256-entry table, so it must
    // lie below 256.
    explicit HeldKeys(const std::vector<int>& keys)
    {
        GetKeyboardState(m_saved);
        BYTE state[256];
        std::copy(std::begin(m_saved), std::end(m_saved), state);
        for (int key : keys)
            state[key] |= 0x80;
        SetKeyboardState(state);
    }
    // Puts back the table saved at construction, so keys held in one test case are up again for
    // the next.
    ~HeldKeys() { SetKeyboardState(m_saved); }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE m_saved[256] = {};
};

// Three records, each keyed and named alike; the names are given out of order and in mixed case so
// that the pages' own sorting shows in the tests.
ModelMap ThreeModels()
{
    ModelMap models;
    for (const wchar_t* name : {L"ZY-376HAE", L"ab-1", L"AB-2"})
        models[name].strModel = name;
    return models;
}
}  // namespace

TEST_F(SelectionPagesTest, TheAgreementShowsTheLicenceAndAgreeGoesOn)
{
    CEULADlog page;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), kInstallerTitle);
        EXPECT_EQ(d.Text(IDC_EULA_HEADER), L"License Agreement");
        EXPECT_EQ(FontHeight(d.Item(IDC_EULA_HEADER)), 18);
        EXPECT_EQ(d.Text(IDC_AGREE), L"&Agree");
        EXPECT_EQ(d.Text(IDC_WIZARD_CANCEL), L"Cancel");
        // Paragraphs apart by a blank line, headings and list items by a line break, none at the end.
        const std::wstring text = d.Text(IDC_EULA_TEXT);
        // rfind from position 0 can only match at the start, so a result of 0 means the text
        // begins with the heading line, a blank line and the notice.
        EXPECT_EQ(text.rfind(L"END-USER LICENSE AGREEMENT FOR QORVANE PRINTER DRIVER SOFTWARE\r\n\r\nIMPORTANT: ", 0),
                  0u);
        EXPECT_NE(text.find(L"install the software. By clicking \"Agree\""), std::wstring::npos);
        EXPECT_NE(text.find(L"will then not be installed.\r\n\r\n1. Software\r\n\"Software\" means"), std::wstring::npos);
        EXPECT_NE(text.find(L"3. Restrictions\r\nYou may not:\r\n- modify"), std::wstring::npos);
        const std::wstring last = L"Qorvane Industries, Ltd.\r\nCopyright (C) Qorvane Industries, Ltd. All rights reserved.";
        // Guards the substr below, which would throw for a text shorter than the tail.
        ASSERT_GE(text.size(), last.size());
        EXPECT_EQ(text.substr(text.size() - last.size()), last);
        // Seventeen blank lines separate the paragraphs.
        EXPECT_EQ(Occurrences(text, L"\r\n\r\n"), 17u);
        // Each blank line holds two line breaks, so its 17 give 34 "\r\n"; the 20 more are the
        // single breaks after headings and list items.
        EXPECT_EQ(Occurrences(text, L"\r\n"), 17u * 2 + 20u);
        CapturePage(d.Dialog(), L"eula");
        d.Click(IDC_AGREE);
    });
    // DoModal returns once the queued step has clicked Agree, and the page ends with kEndNext, its
    // code for going on.
    EXPECT_EQ(page.DoModal(), kEndNext);
}

TEST_F(SelectionPagesTest, TheLanguageListShowsTheKnownCodesByNameAndOkTakesTheChoice)
{
    // A code of the table, one unknown, one without "=", one after a leading "=", one twice.
    CSelectInstallationLanguageDlg page({L"GER=Deutsch", L"XYZ=Unknown", L"JPN", L"=FRA", L"US=English", L"GER=again"});
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), kInstallerTitle);
        EXPECT_EQ(d.Text(IDC_LANGUAGE_LABEL), L"Select Language:");
        // Only table codes appear, shown by name and sorted. "XYZ" is dropped, "JPN" without a
        // name and "=FRA" after the leading "=" still show by their code's name, and GER given
        // twice shows twice.
        EXPECT_EQ(d.ListItems(IDC_LANGUAGE_LIST),
                  (std::vector<std::wstring>{L"English(United States)", L"French", L"German", L"German", L"Japanese"}));
        EXPECT_FALSE(d.Enabled(IDC_LANGUAGE_OK));
        // Index 1 is "French", so choosing it enables OK and sets the code at once, before OK is
        // pressed.
        d.SelectList(IDC_LANGUAGE_LIST, 1);
        EXPECT_TRUE(d.Enabled(IDC_LANGUAGE_OK));
        EXPECT_EQ(page.m_strCode, L"FRA");
        // Index 0, "English(United States)", is the choice OK takes.
        d.SelectList(IDC_LANGUAGE_LIST, 0);
        CapturePage(d.Dialog(), L"language");
        d.Click(IDC_LANGUAGE_OK);
    });
    EXPECT_EQ(page.DoModal(), IDOK);
    // The code US maps to LANGID 1033 with the ISO names "en" and "us", as the language table
    // gives them.
    EXPECT_EQ(page.m_strCode, L"US");
    EXPECT_EQ(page.m_nLangId, 1033);
    EXPECT_EQ(page.m_strLanguage, L"en");
    EXPECT_EQ(page.m_strCountry, L"us");
}

TEST_F(SelectionPagesTest, WithoutAKnownLanguageOkNeverComesOn)
{
    CSelectInstallationLanguageDlg page({L"USA=English", L"XX"});
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        // "USA" is not a table code (only "US" is) and "XX" is none either, so the list is empty
        // and nothing can enable OK.
        EXPECT_TRUE(d.ListItems(IDC_LANGUAGE_LIST).empty());
        EXPECT_FALSE(d.Enabled(IDC_LANGUAGE_OK));
        d.Click(IDC_LANGUAGE_CANCEL);
    });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    // Cancel leaves the code empty and the LANGID at 0.
    EXPECT_EQ(page.m_strCode, L"");
    EXPECT_EQ(page.m_nLangId, 0);
}

TEST_F(SelectionPagesTest, TheModelListWaitsForAChoiceBeforeOkOrEnter)
{
    const ModelMap models = ThreeModels();
    MainDeviceDlg page(models);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), L"Driver Setup");
        EXPECT_EQ(d.Text(IDC_MODEL_LABEL), L"Select &Model:");
        // The list sorts without case, so "ab-1" comes before "AB-2", which code-unit order would
        // put first; that makes index 2 "ZY-376HAE".
        EXPECT_EQ(d.ListItems(IDC_MODEL_LIST), (std::vector<std::wstring>{L"ab-1", L"AB-2", L"ZY-376HAE"}));
        EXPECT_TRUE(GetWindowLongPtrW(d.Item(IDC_MODEL_LIST), GWL_STYLE) & WS_TABSTOP);
        EXPECT_FALSE(d.Enabled(IDC_MODEL_OK));
        // Enter before a choice is swallowed.
        d.Key(IDC_MODEL_LIST, VK_RETURN);
        // The page is still shown, so Enter with nothing chosen did not end it.
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        d.SelectList(IDC_MODEL_LIST, 2);
        EXPECT_TRUE(d.Enabled(IDC_MODEL_OK));
        CapturePage(d.Dialog(), L"model");
        d.Key(IDC_MODEL_LIST, VK_RETURN);
    });
    EXPECT_EQ(page.DoModal(), IDOK);
    EXPECT_EQ(page.m_strModel, L"ZY-376HAE");
    // No keys were held at Enter, so no local port is asked for.
    EXPECT_FALSE(page.m_bLocalPort);
}

TEST_F(SelectionPagesTest, CtrlAndAltHeldWhileConfirmingAskForTheLocalPort)
{
    // Only Ctrl and Alt together, held at the moment of confirming, ask for the local port; either
    // key alone does not, and Enter behaves like the OK button.
    const struct {
        const char* what;
        std::vector<int> held;
        bool enter;  // else the OK button
        bool localPort;
    } cases[] = {
        {"OK", {}, false, false},
        {"OK with Ctrl", {VK_CONTROL}, false, false},
        {"OK with Alt", {VK_MENU}, false, false},
        {"OK with Ctrl and Alt", {VK_CONTROL, VK_MENU}, false, true},
        {"Enter with Ctrl and Alt", {VK_CONTROL, VK_MENU}, true, true},
        {"Enter with Alt", {VK_MENU}, true, false},
    };
    const ModelMap models = ThreeModels();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh page and driver for each case, so no choice carries over.
        MainDeviceDlg page(models);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            d.SelectList(IDC_MODEL_LIST, 0);
            // The keys go down after the choice and come up when the step ends, so only the
            // confirmation sees them.
            const HeldKeys held(c.held);
            if (c.enter)
                d.Key(IDC_MODEL_LIST, VK_RETURN);
            else
                d.Click(IDC_MODEL_OK);
        });
        EXPECT_EQ(page.DoModal(), IDOK);
        EXPECT_EQ(page.m_strModel, L"ab-1");
        EXPECT_EQ(page.m_bLocalPort, c.localPort);
    }
}

TEST_F(SelectionPagesTest, CancelOnTheSmallListsEndsWithoutAQuestion)
{
    const ModelMap models = ThreeModels();
    // Records any message box shown during both pages; none may appear, so Cancel here asks no
    // confirmation.
    MessageBoxRecorder boxes;
    MainDeviceDlg model(models);
    CSelectInstallationLanguageDlg language({L"GER=German"});
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        d.SelectList(IDC_MODEL_LIST, 1);
        d.Click(IDC_MODEL_CANCEL);
    });
    // The second step serves the second dialog shown, the language page, matching the order of the
    // DoModal calls below.
    driver.Then([&](DialogDriver& d) { d.Click(IDC_LANGUAGE_CANCEL); });
    EXPECT_EQ(model.DoModal(), IDCANCEL);
    EXPECT_EQ(language.DoModal(), IDCANCEL);
    EXPECT_TRUE(boxes.Boxes().empty());
}
