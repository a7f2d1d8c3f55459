// The German language library GER.dll: every string, dialog and picture of start.exe's own
// resources under the same ids, translated.
#include "resource.h"

#include "DialogDriver.h"
#include "StartModule.h"
#include "TestFiles.h"

#include "classlib/Dialog.h"
#include "classlib/Gdi.h"
#include "classlib/Wnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Loaded as the installer loads a language library: by its full path beside the program.
HMODULE GermanModule()
{
    // Unlike the flow test, this uses a normal LoadLibraryW. The static keeps the first result for
    // every test in this file.
    static const HMODULE module = LoadLibraryW((ProgramFolder() + L"\\GER.dll").c_str());
    return module;
}

// Only integer ids are collected; resources with string names are skipped. Returning TRUE lets the
// enumeration visit every name.
BOOL CALLBACK AddName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names)
{
    if (IS_INTRESOURCE(name))
        reinterpret_cast<std::vector<UINT>*>(names)->push_back(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
    return TRUE;
}

// The ids come back in enumeration order. A module without resources of the type leaves the list
// empty.
std::vector<UINT> ResourceIds(HMODULE module, LPCWSTR type)
{
    std::vector<UINT> ids;
    EnumResourceNamesW(module, type, AddName, reinterpret_cast<LONG_PTR>(&ids));
    return ids;
}

// Every string of the module: a string table resource holds the 16 strings of one block.
std::set<UINT> StringIds(HMODULE module)
{
    std::set<UINT> ids;
    // The id of a string table resource is its block number. Block n holds the strings n*16-16 to
    // n*16-1, so block 3 covers ids 32 to 47.
    for (UINT block : ResourceIds(module, RT_STRING)) {
        for (UINT id = (block - 1) * 16; id < block * 16; ++id) {
            // A missing string and an empty one both load as empty, so only non-empty strings
            // count as present.
            if (!LoadResourceString(id, module).empty())
                ids.insert(id);
        }
    }
    return ids;
}

// The printf placeholders of a text, in order.
std::vector<std::wstring> Placeholders(const std::wstring& text)
{
    std::vector<std::wstring> found;
    // Each % is taken with the one character after it, and the search resumes two characters
    // further on. So "%d of %s" gives {"%d", "%s"}, a pair like "%%" is counted once, and a % in
    // the last position is ignored.
    for (size_t at = text.find(L'%'); at != std::wstring::npos && at + 1 < text.size(); at = text.find(L'%', at + 2))
        found.push_back(text.substr(at, 2));
    return found;
}

struct Child {
    int id;
    std::wstring className;
    LONG_PTR style;
    LONG_PTR exStyle;
    std::wstring text;
    // The text is left out on purpose, so that the same control in both languages compares equal
    // while its wording differs.
    bool operator==(const Child& other) const
    {
        return id == other.id && className == other.className && style == other.style && exStyle == other.exStyle;
    }
};

// This is the printer gtest uses for a Child in assertion messages. It switches to hex for the
// styles and back to decimal afterwards.
void PrintTo(const Child& child, std::ostream* out)
{
    *out << "control " << child.id << " " << Narrow(child.className) << " style " << std::hex << child.style
         << " ex " << child.exStyle << std::dec;
}

struct DialogSeen {
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    SIZE client{};
    std::wstring caption;
    std::vector<Child> children;
};

std::wstring WindowText(HWND window)
{
    // The extra character leaves room for the terminator. The string is then cut to the count
    // actually copied, which may be shorter.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

BOOL CALLBACK AddChild(HWND child, LPARAM children)
{
    // Class names longer than 63 characters are cut, which is enough for the standard control
    // classes.
    wchar_t className[64] = {};
    GetClassNameW(child, className, 64);
    reinterpret_cast<std::vector<Child>*>(children)->push_back(
        {GetDlgCtrlID(child), className, GetWindowLongPtrW(child, GWL_STYLE), GetWindowLongPtrW(child, GWL_EXSTYLE),
         WindowText(child)});
    return TRUE;
}

// The dialog made for real from the module's template, as a page would make it.
DialogSeen MakeDialog(HMODULE module, UINT id)
{
    DialogSeen seen;
    DialogDriver driver;
    CDialog dialog(id);
    dialog.SetResourceModule(module);
    // The action records the dialog's style, client size, caption and controls while the dialog is
    // up, then ends it with IDCANCEL. The EXPECT below checks that this action did run.
    driver.Then([&](DialogDriver& d) {
        seen.style = GetWindowLongPtrW(d.Dialog(), GWL_STYLE);
        seen.exStyle = GetWindowLongPtrW(d.Dialog(), GWL_EXSTYLE);
        RECT client{};
        GetClientRect(d.Dialog(), &client);
        seen.client = {client.right, client.bottom};
        seen.caption = d.Caption();
        EnumChildWindows(d.Dialog(), AddChild, reinterpret_cast<LPARAM>(&seen.children));
        d.End(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << id;
    return seen;
}

// Texts that read the same in both languages.
const std::set<std::wstring> kSameInGerman = {L"OK", L"Gateway", L"Qorvane Industries, Ltd.", L"1. Software",
                                              L"7. Export"};

// A control whose text the template gives: buttons and text statics (pictures name their bitmap).
bool HasTemplateText(const Child& child)
{
    // Any Button counts, including check boxes and radio buttons. A Static counts only when it is
    // not a bitmap, since a bitmap's text names its picture.
    if (lstrcmpiW(child.className.c_str(), L"Button") == 0)
        return true;
    return lstrcmpiW(child.className.c_str(), L"Static") == 0 && (child.style & SS_TYPEMASK) != SS_BITMAP;
}

}  // namespace

TEST(GermanLibrary, HoldsEveryStringOfStartTranslatedWithItsPlaceholders)
{
    ASSERT_NE(StartModule(), nullptr);
    ASSERT_NE(GermanModule(), nullptr);
    // More than 100 strings are required, so an enumeration that found almost nothing cannot pass
    // as two matching sets.
    const std::set<UINT> english = StringIds(StartModule());
    ASSERT_GT(english.size(), 100u);
    // Both sets must be identical: no string may be missing from the German library, and none may
    // be added to it.
    EXPECT_EQ(StringIds(GermanModule()), english);
    for (UINT id : english) {
        const std::wstring en = LoadResourceString(id, StartModule());
        const std::wstring de = LoadResourceString(id, GermanModule());
        // Texts listed as the same in both languages are exempt from the translation check, but
        // their placeholders are still compared.
        if (!kSameInGerman.contains(en)) {
            EXPECT_NE(de, en) << id << " is not translated";
        }
        // The placeholders must match in the same order, since formatting passes the same
        // arguments to either language.
        EXPECT_EQ(Placeholders(de), Placeholders(en)) << id;
    }
    // The wizard buttons and the quit question, as a page shows them.
    EXPECT_EQ(LoadResourceString(IDS_BACK, GermanModule()), L"< &Zur\u00fcck");
    EXPECT_EQ(LoadResourceString(IDS_NEXT, GermanModule()), L"&Weiter >");
    EXPECT_EQ(LoadResourceString(IDS_CANCEL, GermanModule()), L"Abbrechen");
    EXPECT_TRUE(LoadResourceString(IDS_CONFIRM_QUIT, GermanModule()).ends_with(L"\n\nJetzt beenden?"));
    // The resources are marked German.
    EXPECT_NE(FindResourceExW(GermanModule(), RT_STRING, MAKEINTRESOURCEW(IDS_BACK / 16 + 1),
                              MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN)),
              nullptr);
}

TEST(GermanLibrary, HoldsEveryDialogOfStartWithTheSameControlsInGerman)
{
    // The count of 19 is fixed, so a dialog added to the program fails here until the test and the
    // library are both updated.
    const std::vector<UINT> dialogs = ResourceIds(StartModule(), RT_DIALOG);
    ASSERT_EQ(dialogs.size(), 19u);
    for (UINT id : dialogs) {
        SCOPED_TRACE(id);
        const DialogSeen en = MakeDialog(StartModule(), id);
        const DialogSeen de = MakeDialog(GermanModule(), id);
        EXPECT_EQ(de.style, en.style);
        EXPECT_EQ(de.exStyle, en.exStyle);
        EXPECT_EQ(de.client.cx, en.client.cx);
        EXPECT_EQ(de.client.cy, en.client.cy);
        ASSERT_FALSE(en.children.empty());
        // This is an ASSERT because the loop below indexes the German controls with the English
        // positions, which is only valid once both lists match.
        ASSERT_EQ(de.children, en.children);
        // A dialog without an English caption is not required to have a German one that differs.
        if (!en.caption.empty()) {
            EXPECT_NE(de.caption, en.caption);
        }
        for (size_t i = 0; i < en.children.size(); ++i) {
            const std::wstring& text = en.children[i].text;
            if (HasTemplateText(en.children[i]) && !text.empty() && !kSameInGerman.contains(text)) {
                EXPECT_NE(de.children[i].text, text) << "control " << en.children[i].id;
            }
        }
    }
}

TEST(GermanLibrary, HoldsThePicturesAndTheIcon)
{
    // The count of 11 is fixed in the same way as the dialog count. Each bitmap must load from
    // both modules with equal sizes.
    const std::vector<UINT> pictures = ResourceIds(StartModule(), RT_BITMAP);
    ASSERT_EQ(pictures.size(), 11u);
    for (UINT id : pictures) {
        CBitmap english;
        CBitmap german;
        ASSERT_TRUE(english.LoadBitmap(id, StartModule())) << id;
        ASSERT_TRUE(german.LoadBitmap(id, GermanModule())) << id;
        EXPECT_EQ(german.GetSize().cx, english.GetSize().cx) << id;
        EXPECT_EQ(german.GetSize().cy, english.GetSize().cy) << id;
    }
    // The icon is loaded at 16 by 16 only to prove it exists in the German library, then freed.
    HANDLE icon = LoadImageW(GermanModule(), MAKEINTRESOURCEW(IDI_INSTALLER), IMAGE_ICON, 16, 16, 0);
    EXPECT_NE(icon, nullptr);
    DestroyIcon(static_cast<HICON>(icon));
}
