/*
 * Checks the resource library in the program folder. The fixture loads it as a data file and
 * checks that it holds each listed dialog, menu, icon, bitmap and string, that chosen strings
 * carry the expected number of %s placeholders, and that each menu's first popup lists the
 * expected commands. Two further tests load it normally: one runs each dialog template and looks
 * for its controls, and the other checks that every bitmap has a magenta top-left pixel and
 * something drawn in another colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogDriver.h"
#include "TestFiles.h"
#include "classlib/Dialog.h"
#include "classlib/Wnd.h"
#include "resource.h"

namespace {
std::wstring LibraryPath()
{
    return ProgramFolder() + L"\\krw77hct.dll";
}

// Loaded as a data file, as a tool that only reads resources may do.
class ResourceLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // As a data file no code in the library runs, but FindResourceW, LoadMenuW and string
        // loading still work on the handle.
        m_module = LoadLibraryExW(LibraryPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(m_module, nullptr) << "error " << GetLastError();
    }
    void TearDown() override
    {
        // SetUp's ASSERT can leave the handle null, and TearDown runs anyway.
        if (m_module)
            FreeLibrary(m_module);
    }
    bool Has(const wchar_t* type, UINT id) const
    {
        return FindResourceW(m_module, MAKEINTRESOURCEW(id), type) != nullptr;
    }
    HMODULE m_module = nullptr;
};

const UINT kDialogs[] = {100, 102, 129, 133, 134, 145, 150, 151, 161};
const UINT kMenus[] = {1450, 1454};
const UINT kIcons[] = {128};
const UINT kBitmaps[] = {130, 131, 132, 140, 143, 144, 147, 148, 149};
const UINT kStrings[] = {
    100,  101,  102,  103,  201,  202,  301,  302,  311,  501,  1001, 1003, 1004, 1005, 1006, 1007, 1101,
    1102, 1103, 1104, 1105, 1106, 1108, 1109, 1201, 1202, 1204, 1207, 1208, 1209, 1210, 1211, 1212, 1213,
    1214, 1215, 1216, 1255, 1256, 1257, 1258, 1280, 1281, 1505, 1506, 2000, 2001, 2002, 2100, 2110, 2200,
    2210, 2220, 2230, 2231, 2300, 2501, 2502, 2503, 2504, 2505, 2506, 2507, 2508, 2509, 2510, 2511, 2512,
    2513,
};
}  // namespace

TEST_F(ResourceLibrary, HoldsEveryDialogMenuIconAndPicture)
{
    for (UINT id : kDialogs)
        EXPECT_TRUE(Has(RT_DIALOG, id)) << "dialog " << id;
    for (UINT id : kMenus)
        EXPECT_TRUE(Has(RT_MENU, id)) << "menu " << id;
    for (UINT id : kIcons)
        EXPECT_TRUE(Has(RT_GROUP_ICON, id)) << "icon " << id;
    for (UINT id : kBitmaps)
        EXPECT_TRUE(Has(RT_BITMAP, id)) << "bitmap " << id;
    // A lookup that must fail shows that Has can return false, so the passing checks above are not
    // vacuous.
    EXPECT_FALSE(Has(RT_DIALOG, 101));  // the lookups can fail
}

TEST_F(ResourceLibrary, HoldsEveryStringNonEmpty)
{
    for (UINT id : kStrings)
        EXPECT_FALSE(LoadResourceString(id, m_module).empty()) << "string " << id;
    // An id with no string must load as empty, so the non-empty checks above mean something.
    EXPECT_TRUE(LoadResourceString(99, m_module).empty());
}

TEST_F(ResourceLibrary, FormatStringsTakeTheirArguments)
{
    struct Case {
        UINT id;
        int arguments;
    };
    const Case cases[] = {{102, 1}, {103, 1}, {1001, 1}, {1108, 1}, {1258, 1}, {1280, 2}, {1281, 1}, {100, 0}, {2220, 0}};
    for (const Case& c : cases) {
        std::wstring text = LoadResourceString(c.id, m_module);
        int count = 0;
        // Each '%' must start "%s", and stepping to at + 2 skips the pair just checked; "a %s b
        // %s" finds 2 and then 7, giving 2, while "%d" or "%%" fails.
        for (size_t at = text.find(L'%'); at != std::wstring::npos; at = text.find(L'%', at + 2)) {
            EXPECT_EQ(text.substr(at, 2), L"%s") << "string " << c.id;
            ++count;
        }
        EXPECT_EQ(count, c.arguments) << "string " << c.id;
    }
}

TEST_F(ResourceLibrary, MenusListTheirCommandsInSubmenuZero)
{
    struct Case {
        UINT menu;
        std::vector<UINT> commands;
    };
    const Case cases[] = {{1450, {1451, 1452, 1453}}, {1454, {1455, 1456, 1457}}};
    for (const Case& c : cases) {
        HMENU menu = LoadMenuW(m_module, MAKEINTRESOURCEW(c.menu));
        ASSERT_NE(menu, nullptr) << "menu " << c.menu;
        HMENU popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        std::vector<UINT> commands;
        // GetMenuItemID gives each item's command id; a nested submenu would give -1 and fail the
        // comparison.
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            commands.push_back(GetMenuItemID(popup, i));
        EXPECT_EQ(commands, c.commands) << "menu " << c.menu;
        DestroyMenu(menu);
    }
}

// Every dialog comes up from the library with the controls the tool's code drives.
TEST(ResourceLibraryDialogs, EveryTemplateMakesItsControls)
{
    // Loaded without the data file flag, as these dialogs are created from its templates.
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    const std::vector<int> newAndEdit = {
        1011, 1054, 1017, 1019, 1023, 1305, 1304, 1306, 1307, 1029, 1031, 1007, 1008, 1012, 1301, 1300,
        1302, 1303, 1036, 1035, 1018, 1020, 1024, 1501, 1502, 1503, 1504, 1030, 1032, 1044, 1045, 1009,
        1033, 1010, 1038, 1039, 1041, 1309, 1308, 1310, 1311, 1047, 1048, 1046, IDOK, IDCANCEL, 1034};
    std::vector<int> measuring = newAndEdit;
    // Template 150 must have every control of template 129 plus 1458.
    measuring.push_back(1458);  // the measurement button exists only in this template
    struct Case {
        UINT dialog;
        std::vector<int> controls;
    };
    const Case cases[] = {
        {100, {1048, 1047, IDOK}},
        {102, {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1013, 1014, 1090, IDOK, IDCANCEL}},
        {129, newAndEdit},
        {150, measuring},
        {133, {1031, 1032, IDOK, IDCANCEL}},
        {145, {1053, 1057, 1058, IDOK, IDCANCEL}},
        {134, {1029, 1035, 1038, 1410, 1036, 1040, 1411, 1037, 1039, 1412, 1045, 1046, 1049, 1050, 1051, 1400,
               1401, 1402, 1403, IDOK, IDCANCEL}},
        {151, {1060, 1061}},
        {161, {1058, 1059, 1070, IDCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.dialog));
        DialogDriver driver;
        std::wstring caption;
        driver.Then([&](DialogDriver& d) {
            caption = d.Caption();
            for (int id : c.controls)
                EXPECT_NE(d.Item(id), nullptr) << "control " << id;
            // Ending with IDCANCEL makes DoModal return it even for templates, such as 100 and
            // 151, that list no Cancel button.
            d.End(IDCANCEL);
        });
        CDialog dialog(c.dialog);
        dialog.SetResourceModule(module);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        if (c.dialog == 102) {  // a second instance finds the first by this title
            // The caption must equal string 100 of the same library.
            EXPECT_EQ(caption, LoadResourceString(100, module));
        }
    }
    FreeLibrary(module);
}

TEST(ResourceLibraryDialogs, PicturesUseTheirTopLeftPixelAsBackground)
{
    HMODULE module = LoadLibraryW(LibraryPath().c_str());
    ASSERT_NE(module, nullptr);
    for (UINT id : {130, 131, 132, 140, 143, 144, 147, 148, 149}) {
        HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
        ASSERT_NE(bitmap, nullptr) << "bitmap " << id;
        // A memory DC with the bitmap selected lets GetPixel read the bitmap's own pixels.
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        COLORREF corner = GetPixel(dc, 0, 0);
        // The background stays out of the drawing: something else is drawn somewhere.
        bool drawn = false;
        // The scan stops at the first pixel that differs from the corner.
        for (int y = 0; y < info.bmHeight && !drawn; ++y)
            for (int x = 0; x < info.bmWidth && !drawn; ++x)
                drawn = GetPixel(dc, x, y) != corner;
        EXPECT_TRUE(drawn) << "bitmap " << id;
        EXPECT_EQ(corner, RGB(255, 0, 255)) << "bitmap " << id;
        // The old object is put back before the DC is deleted, so the bitmap is no longer selected
        // when it is deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    FreeLibrary(module);
}
