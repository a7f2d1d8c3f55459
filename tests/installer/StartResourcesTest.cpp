// start.exe's own English resources: every template, string and picture the pages rely on.
#include "resource.h"

#include "DialogDriver.h"
#include "StartModule.h"
#include "TestFiles.h"

#include "classlib/Dialog.h"
#include "classlib/Gdi.h"
#include "classlib/Wnd.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// The header of an extended dialog template: the fields the pages depend on.
struct TemplateHeader {
    // Filled by ReadTemplateHeader straight from the extended template's bytes; points and font
    // stay 0 and empty when the template's style lacks DS_SETFONT, so a template without a font
    // fails the font comparison rather than the read.
    DWORD exStyle = 0;
    DWORD style = 0;
    short cx = 0;
    short cy = 0;
    WORD points = 0;
    std::wstring font;
};

// Steps past one menu, class or caption field: a first word of 0xFFFF means an ordinal follows, so
// two words are skipped; otherwise a zero-terminated wide string is skipped with its terminator,
// so an empty field (one zero word) advances by exactly one word.
const WORD* SkipSzOrOrd(const WORD* p)
{
    if (*p == 0xFFFF)
        return p + 2;
    while (*p)
        ++p;
    return p + 1;
}

// Reads the header in place from start.exe's RT_DIALOG resource; returns false when the dialog is
// not there or is not an extended template, so the test's ASSERT stops before any offset is read
// from a layout it does not match.
bool ReadTemplateHeader(UINT id, TemplateHeader& header)
{
    HRSRC found = FindResourceW(StartModule(), MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
    if (!found)
        return false;
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(StartModule(), found)));
    WORD version = 0;
    WORD signature = 0;
    std::memcpy(&version, bytes, 2);
    std::memcpy(&signature, bytes + 2, 2);
    // Version 1 followed by 0xFFFF is what marks the extended layout; a plain template has its
    // style in the first four bytes and would make every offset below wrong.
    if (version != 1 || signature != 0xFFFF)
        return false;
    // The help id fills bytes 4 to 7, and the item count and x and y fill bytes 16 to 21; none of
    // them is compared here, so they are skipped by offset.
    std::memcpy(&header.exStyle, bytes + 8, 4);
    std::memcpy(&header.style, bytes + 12, 4);
    std::memcpy(&header.cx, bytes + 22, 2);
    std::memcpy(&header.cy, bytes + 24, 2);
    // Menu, class and caption, then the font when the template names one.
    const WORD* p = reinterpret_cast<const WORD*>(bytes + 26);
    // Menu, class and caption are variable-length, so the font block has no fixed offset and must
    // be reached by skipping all three in order.
    p = SkipSzOrOrd(SkipSzOrOrd(SkipSzOrOrd(p)));
    // The font block is the point size word, the weight word, then italic and charset bytes
    // sharing one word, so the face name starts three words in.
    if (header.style & DS_SETFONT) {
        header.points = p[0];
        header.font = reinterpret_cast<const wchar_t*>(p + 3);
    }
    return true;
}

// One child the dialog must contain: its id, its window class as GetClassNameW reports it, and
// whether it starts enabled.
struct Control {
    int id;
    const wchar_t* className;
    LONG_PTR styleBits = 0;  // bits the control must have (WS_DISABLED included)
    // Compared with IsWindowEnabled once the dialog is created, so it checks the template's
    // WS_DISABLED as the control actually comes up.
    bool enabled = true;
};

// The expected header values for one dialog id, plus its controls; toolWindow is checked against
// WS_EX_TOOLWINDOW and systemMenu against WS_SYSMENU.
struct Template {
    UINT id;
    short cx;
    short cy;
    const wchar_t* font;
    WORD points;
    bool toolWindow;
    bool systemMenu;
    std::vector<Control> controls;
};

// Used both as expected class names and by HasStyle to choose which kind mask applies; the
// comparison ignores case.
const wchar_t kButton[] = L"Button";
const wchar_t kStatic[] = L"Static";
const wchar_t kEdit[] = L"Edit";

// Back, Next and Cancel with no style bits required, only their enabled state; Cancel is enabled
// unless a page passes false, as the finish and restart pages do.
std::vector<Control> WizardButtons(bool backEnabled, bool nextEnabled, bool cancelEnabled = true)
{
    return {{IDC_BACK, kButton, 0, backEnabled}, {IDC_NEXT, kButton, 0, nextEnabled},
            {IDC_WIZARD_CANCEL, kButton, 0, cancelEnabled}};
}

// Takes the first list by value, so the appended copy is returned and the caller's vector is left
// as it was.
std::vector<Control> With(std::vector<Control> controls, const std::vector<Control>& more)
{
    controls.insert(controls.end(), more.begin(), more.end());
    return controls;
}

const wchar_t kShell[] = L"MS Shell Dlg";
const wchar_t kSans[] = L"Microsoft Sans Serif";

// Built anew on each call; a dialog with an empty control list, such as the wait box, is checked
// only for its header and for opening and closing.
std::vector<Template> Templates()
{
    return {
        {IDD_EULA, 332, 218, kShell, 8, false, true,
         {{IDC_AGREE, kButton, BS_DEFPUSHBUTTON}, {IDC_WIZARD_CANCEL, kButton}, {IDC_EULA_HEADER, kStatic, SS_CENTERIMAGE},
          {IDC_EULA_TEXT, kEdit, ES_MULTILINE | ES_READONLY | WS_VSCROLL}}},
        {IDD_SELECT_LANGUAGE, 165, 138, kShell, 8, true, true,
         {{IDC_LANGUAGE_LIST, L"ListBox", LBS_SORT | LBS_NOTIFY}, {IDC_LANGUAGE_CANCEL, kButton},
          {IDC_LANGUAGE_OK, kButton, 0, false}, {IDC_LANGUAGE_LABEL, kStatic}}},
        {IDD_MAIN_DEVICE, 155, 135, kSans, 8, true, true,
         {{IDC_MODEL_LIST, L"ListBox", LBS_SORT | LBS_NOTIFY}, {IDC_MODEL_CANCEL, kButton},
          {IDC_MODEL_OK, kButton, 0, false}, {IDC_MODEL_LABEL, kStatic}}},
        {IDD_CONNECTION_TYPE, 332, 218, kShell, 8, true, true,
         With(WizardButtons(true, false),
              {{IDC_CONNECTION_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_CONNECTION_INSTRUCTION, kStatic},
               {IDC_RADIO_USB, kButton, BS_RADIOBUTTON}, {IDC_RADIO_WIRED, kButton, BS_RADIOBUTTON},
               {IDC_RADIO_WIRELESS, kButton, BS_RADIOBUTTON}, {IDC_RADIO_BLUETOOTH, kButton, BS_RADIOBUTTON},
               {IDC_PICTURE_USB, kStatic, SS_BITMAP}, {IDC_PICTURE_WIRED, kStatic, SS_BITMAP},
               {IDC_PICTURE_WIRELESS, kStatic, SS_BITMAP}, {IDC_PICTURE_BLUETOOTH, kStatic, SS_BITMAP},
               {IDC_WIRELESS_DIRECT_NOTE, kStatic}, {IDC_WIRELESS_NOTE, kStatic},
               {IDC_CUSTOM_WIRED, kButton, BS_AUTOCHECKBOX}, {IDC_CUSTOM_WIRELESS, kButton, BS_AUTOCHECKBOX}})},
        {IDD_USB_CABLE, 332, 218, kShell, 8, true, true,
         With(WizardButtons(false, true),
              {{IDC_USB_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_USB_PLUG_IN, kStatic}, {IDC_USB_STEPS, kStatic}})},
        {IDD_BLUETOOTH_STEP, 332, 218, kShell, 8, true, true,
         With(WizardButtons(true, false),
              {{IDC_BT_STEP_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_BT_STEP_CHECK, kStatic}, {IDC_BT_STEP_PC, kStatic},
               {IDC_BT_STEP_PRINTER, kStatic}, {IDC_BT_STEP_NEXT, kStatic}, {IDC_BT_STEP_NOTE, kStatic},
               {IDC_CONFIRMED, kButton, BS_AUTOCHECKBOX}})},
        {IDD_BLUETOOTH_AFTER, 307, 258, kShell, 8, false, true,
         With(WizardButtons(true, true),
              {{IDC_BT_AFTER_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_BT_AFTER_FOUND, kStatic},
               {IDC_BT_AFTER_FOUND_NEXT, kStatic}, {IDC_BT_AFTER_NOT_FOUND, kStatic}, {IDC_BT_AFTER_STEPS, kStatic},
               {IDC_BT_AFTER_UTILITY, kStatic}, {IDC_BT_AFTER_SHOW_GUIDE, kButton}, {IDC_BT_AFTER_SERIAL_STEP, kStatic},
               {IDC_BT_AFTER_SERIAL_INSTALLER, kButton}, {IDC_BT_AFTER_PICTURE, kStatic, SS_BITMAP}})},
        {IDD_SERIAL_SELECT, 241, 178, kShell, 8, false, true,
         With(WizardButtons(true, true),
              {{IDC_SERIAL_SELECT_TEXT, kStatic}, {IDC_SERIAL_PORT_LABEL, kStatic},
               {IDC_SERIAL_PORT_LIST, L"ComboBox", CBS_DROPDOWNLIST}})},
        {IDD_SERIAL_CONFIRM, 241, 178, kShell, 8, false, true,
         With(WizardButtons(true, true),
              {{IDC_SERIAL_CONFIRM_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_SERIAL_DRIVER_LABEL, kStatic},
               {IDC_SERIAL_DRIVER, kEdit, ES_READONLY}, {IDC_SERIAL_PORT_NAME_LABEL, kStatic},
               {IDC_SERIAL_PORT_NAME, kEdit, ES_READONLY}, {IDC_SERIAL_CONFIRM_TEXT, kStatic}})},
        {IDD_SERIAL_INSTALL, 241, 178, kShell, 8, false, true,
         With(WizardButtons(true, true),
              {{IDC_SERIAL_INSTALL_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_SERIAL_CHECKING, kStatic},
               {IDC_SERIAL_PROGRESS, L"msctls_progress32"}, {IDC_SERIAL_COMPLETED, kStatic}})},
        {IDD_WLAN_CONFIRM, 332, 218, kShell, 8, false, true,
         {{IDOK, kButton, BS_DEFPUSHBUTTON}, {IDC_LAN_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_LAN_CHECK, kStatic},
          {IDC_LAN_CABLE_STEP, kStatic}, {IDC_LAN_WIFI_STEP, kStatic}, {IDC_LAN_PICTURE, kStatic, SS_BITMAP},
          {IDC_LAN_PICTURE_WIFI, kStatic, SS_BITMAP}}},
        {IDD_WLAN_SETUP_GUIDE, 333, 218, kShell, 8, false, true,
         With(WizardButtons(true, false),
              {{IDC_GUIDE_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_GUIDE_TEXT, kStatic}, {IDC_GUIDE_OPEN, kButton},
               {IDC_GUIDE_PDF_NOTE, kStatic}, {IDC_GUIDE_DONE, kButton, BS_AUTOCHECKBOX}})},
        {IDD_INSTALL_FINISH, 332, 218, kShell, 8, false, false,
         With(WizardButtons(false, true, false),
              {{IDC_FINISH_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_FINISH_TEXT, kStatic}, {IDC_SUPPORT_LINK, L"SysLink"}})},
        {IDD_RESTART_COMPUTER, 332, 218, kShell, 8, false, false,
         With(WizardButtons(false, true, false),
              {{IDC_RESTART_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_RESTART_TEXT, kStatic},
               {IDC_RESTART_NOW, kButton, BS_AUTORADIOBUTTON}, {IDC_RESTART_LATER, kButton, BS_AUTORADIOBUTTON}})},
        {IDD_SEARCH_NETWORK_TYPE, 332, 218, kShell, 8, true, true,
         With(WizardButtons(true, false),
              {{IDC_SEARCH_TYPE_HEADER, kStatic, SS_CENTERIMAGE}, {IDC_SEARCH_TYPE_TEXT, kStatic},
               {IDC_SEARCH_LIST, kButton, BS_RADIOBUTTON | BS_MULTILINE},
               {IDC_SEARCH_BY_ADDRESS, kButton, BS_RADIOBUTTON | BS_MULTILINE}, {IDC_SEARCH_IP_LABEL, kStatic},
               {IDC_SEARCH_IP_ADDRESS, L"SysIPAddress32", 0, false}, {IDC_SEARCH_BY_NAME, kButton, BS_RADIOBUTTON},
               {IDC_SEARCH_NODE_LABEL, kStatic}, {IDC_SEARCH_NODE_NAME, kEdit, ES_AUTOHSCROLL, false}})},
        {IDD_SEARCH_NET_PRINTER, 332, 218, kShell, 8, true, true,
         With(WizardButtons(false, false),
              {{IDC_DEVICE_LIST_HEADER, kStatic, SS_CENTERIMAGE},
               {IDC_DEVICE_LIST, L"SysListView32", LVS_REPORT | LVS_SINGLESEL, false}, {IDC_REFRESH, kButton},
               {IDC_CONFIGURE_IP, kButton, 0, false}, {IDC_SET_BY_NODENAME, kButton, BS_AUTOCHECKBOX, false},
               {IDC_RECONFIGURE, kButton, BS_MULTILINE}, {IDC_RECONFIGURE_NOTE, kStatic}})},
        {IDD_LAN_SEARCH_NO_DEV, 353, 174, kShell, 8, false, true,
         {{IDOK, kButton, BS_DEFPUSHBUTTON}, {IDCANCEL, kButton}, {IDC_NO_DEVICE_CHECK, kStatic},
          {IDC_NO_DEVICE_ITEMS, kStatic}, {IDC_NO_DEVICE_AGAIN, kStatic}, {IDC_NO_DEVICE_PICTURE, kStatic, SS_BITMAP}}},
        {IDD_CONFIG_TCPIP, 215, 125, kShell, 8, false, false,
         {{IDOK, kButton, BS_DEFPUSHBUTTON}, {IDCANCEL, kButton}, {IDC_TCPIP_TEXT, kStatic},
          {IDC_TCPIP_ADDRESS_LABEL, kStatic}, {IDC_TCPIP_MASK_LABEL, kStatic}, {IDC_TCPIP_GATEWAY_LABEL, kStatic},
          {IDC_TCPIP_ADDRESS, L"SysIPAddress32"}, {IDC_TCPIP_MASK, L"SysIPAddress32"},
          {IDC_TCPIP_GATEWAY, L"SysIPAddress32"}}},
        {IDD_SHOW_WAIT, 94, 25, kSans, 10, false, false, {}},
    };
}

// Button and static kinds are values of their low bits, not flags: those bits must equal the
// wanted kind, the other bits must all be there.
bool HasStyle(HWND control, const wchar_t* className, LONG_PTR wanted)
{
    // Worked example: a Button wanted as BS_RADIOBUTTON | BS_MULTILINE fails if it is
    // BS_AUTORADIOBUTTON, since its type bits differ, and fails if BS_MULTILINE is missing.
    const LONG_PTR style = GetWindowLongPtrW(control, GWL_STYLE);
    LONG_PTR kindMask = 0;
    if (lstrcmpiW(className, kButton) == 0)
        kindMask = BS_TYPEMASK;
    else if (lstrcmpiW(className, kStatic) == 0)
        kindMask = SS_TYPEMASK;
    // A wanted kind of zero skips the kind check, so styleBits 0 on a button accepts a push,
    // default push or any other button kind.
    if ((wanted & kindMask) != 0 && (style & kindMask) != (wanted & kindMask))
        return false;
    // For classes other than Button and Static the mask is 0, so every wanted bit, such as
    // ES_READONLY or LBS_SORT, must simply be set.
    const LONG_PTR flags = wanted & ~kindMask;
    return (style & flags) == flags;
}

std::wstring ClassOf(HWND control)
{
    // 64 characters hold every class name in the table; a longer name would come back cut and fail
    // the comparison.
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return name;
}
}  // namespace

// Each template is checked twice: as raw header bytes, then as a dialog actually created, so both
// the resource data and what Windows builds from it must agree with the table.
TEST(StartResources, EveryTemplateHasItsSizeStyleAndControls)
{
    ASSERT_NE(StartModule(), nullptr);
    for (const Template& t : Templates()) {
        // Each template's checks are traced under its id, so a failure names the dialog whose
        // values differ.
        SCOPED_TRACE(t.id);
        TemplateHeader header;
        ASSERT_TRUE(ReadTemplateHeader(t.id, header));
        EXPECT_EQ(header.cx, t.cx);
        EXPECT_EQ(header.cy, t.cy);
        EXPECT_EQ(header.font, t.font);
        EXPECT_EQ(header.points, t.points);
        EXPECT_EQ((header.exStyle & WS_EX_TOOLWINDOW) != 0, t.toolWindow);
        EXPECT_EQ((header.style & WS_SYSMENU) != 0, t.systemMenu);

        // Made for real: every control exists with its class and style.
        DialogDriver driver;
        // The template is loaded from start.exe itself, the same module whose header was just
        // read.
        CDialog dialog(t.id);
        dialog.SetResourceModule(StartModule());
        // The callback runs while the dialog is up; ending it with IDCANCEL makes DoModal return,
        // which is then checked.
        driver.Then([&](DialogDriver& d) {
            for (const Control& c : t.controls) {
                SCOPED_TRACE(c.id);
                // A null handle means the created dialog has no child with this id.
                HWND control = d.Item(c.id);
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(lstrcmpiW(ClassOf(control).c_str(), c.className), 0) << Narrow(ClassOf(control));
                EXPECT_TRUE(HasStyle(control, c.className, c.styleBits)) << std::hex << c.styleBits;
                // BOOL is compared through != FALSE because IsWindowEnabled may return any nonzero
                // value for true.
                EXPECT_EQ(IsWindowEnabled(control) != FALSE, c.enabled);
            }
            d.End(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}

// Each bitmap must load from start.exe at exactly its pixel width and height.
TEST(StartResources, PicturesHaveTheirPixelSizes)
{
    const struct {
        UINT id;
        LONG width;
        LONG height;
    } cases[] = {
        {IDB_CONNECT_USB, 126, 48}, {IDB_CONNECT_BLUETOOTH, 126, 48}, {IDB_CONNECT_WIRELESS, 126, 48},
        {IDB_CONNECT_LAN, 126, 48}, {IDB_USB_CABLE, 121, 201},        {IDB_NO_DEVICE, 45, 53},
        {IDB_BLUETOOTH_PAIRING, 107, 122}, {IDB_HEADER_BAND, 1, 54},  {IDB_HEADER_LOGO, 162, 54},
        {IDB_WIFI_OFF, 128, 99},    {IDB_WIFI_OFF_MENU, 164, 56},
    };
    // The band bitmap is one pixel wide, so a width mix-up there shows as 1 against another value.
    for (const auto& c : cases) {
        CBitmap picture;
        ASSERT_TRUE(picture.LoadBitmap(c.id, StartModule())) << c.id;
        EXPECT_EQ(picture.GetSize().cx, c.width) << c.id;
        EXPECT_EQ(picture.GetSize().cy, c.height) << c.id;
    }
    // The installer icon must load at both 16 and 32 pixels; only that a handle comes back is
    // checked, not which image size was picked.
    for (int size : {16, 32}) {
        HANDLE icon = LoadImageW(StartModule(), MAKEINTRESOURCEW(IDI_INSTALLER), IMAGE_ICON, size, size, 0);
        EXPECT_NE(icon, nullptr) << size;
        DestroyIcon(static_cast<HICON>(icon));
    }
}

// The ids form several ranges: 6113 and 6361 are skipped and checked neither way, while 6316 is
// left out of the list so that it can be checked as absent.
TEST(StartResources, EveryStringThePagesNameIsThere)
{
    std::vector<UINT> ids;
    for (UINT id = 6101; id <= 6135; ++id)
        if (id != 6113)
            ids.push_back(id);
    for (UINT id = 6149; id <= 6155; ++id)
        ids.push_back(id);
    for (UINT id = 6159; id <= 6162; ++id)
        ids.push_back(id);
    for (UINT id = 6169; id <= 6179; ++id)
        ids.push_back(id);
    for (UINT id = 6190; id <= 6198; ++id)
        ids.push_back(id);
    for (UINT id = 6301; id <= 6308; ++id)
        ids.push_back(id);
    for (UINT id = IDS_EULA_FIRST; id <= IDS_EULA_LAST; ++id)
        if (id != 6316)
            ids.push_back(id);
    for (UINT id = 6349; id <= 6356; ++id)
        ids.push_back(id);
    for (UINT id = 6360; id <= 6370; ++id)
        if (id != 6361)
            ids.push_back(id);
    // An empty string means the id has no text in start.exe.
    for (UINT id : ids)
        EXPECT_FALSE(LoadResourceString(id, StartModule()).empty()) << id;
    // The agreement skips 6316.
    EXPECT_TRUE(LoadResourceString(6316, StartModule()).empty());
}

// Exact texts, typographic quotes, ellipsis and registered signs included, where one wrong
// character would still look plausible on a page.
TEST(StartResources, TextsWithLineBreaksQuotesAndTypographyAreExact)
{
    const struct {
        UINT id;
        const wchar_t* text;
    } cases[] = {
        {IDS_CONFIRM_QUIT,
         L"The setup has not been completed.\nWhen setting up later, perform the setup procedure again.\n\nOK to quit?"},
        {IDS_SERIAL_CONFIRM, L"To confim, click \"Next\".\nInstallation will begin."},
        {IDS_SERIAL_COMPLETED, L"Installation is completed.\nClick \"Next\"."},
        {IDS_SERIAL_CHECKING, L"Checking files\u2026"},
        {IDS_LAN_WIFI_MENU_STEP,
         L"2. If the Wi-Fi icon appears on the device\u2019s display, select \u201cWLAN\u201d from the menu, and "
         L"then turn the function off."},
        {IDS_GUIDE_OPEN, L"Read \u201cInfrastructure Mode Configuration\u201d"},
        {IDS_GUIDE_PDF_NOTE,
         L"Software for viewing PDF files, such as Adobe\u00ae Reader\u00ae , is required to display the User's Guide."},
        {IDS_BT_NOTE_SEARCH, L"The installer will search for the printer. "},
        {IDS_NO_DEVICE_ITEMS,
         L"- Check that the machine is On and there are no error indications.\n- Verify that the cabling and "
         L"connections are good.\n  (Please refer to User's Guide.) "},
        {IDS_STORAGE_MODE_SWITCH,
         L"Switching %s to a mode that can be used with Lumetta Editor temporarily.\nTo switch to the mode that can be "
         L"used with Lumetta Editor permanently,  press and hold down the Vantile button on %s until the green "
         L"Vantile lamp goes off."},
        {IDS_BACK, L"< &Back"},
        {IDS_NEXT, L"&Next >"},
        {IDS_AGREE, L"&Agree"},
        {IDS_SELECT_MODEL, L"Select &Model:"},
    };
    // Each text must match character for character, trailing spaces and doubled spaces included.
    for (const auto& c : cases)
        EXPECT_EQ(LoadResourceString(c.id, StartModule()), c.text) << c.id;
    // The no-device note is joined directly after its list and starts with a blank line of its own.
    EXPECT_EQ(LoadResourceString(IDS_NO_DEVICE_FIREWALL, StartModule()).rfind(L"\n\n", 0), 0u);
}
