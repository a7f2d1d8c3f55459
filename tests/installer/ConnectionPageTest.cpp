// The connection page, driven as a real dialog: the kinds the model supports laid out by the
// screen's resolution, the radios and custom boxes, and the keyboard.
#include "SuportAllConnectDriverDlg.h"
#include "resource.h"

#include "PageTestSupport.h"

#include <algorithm>

namespace {
using ConnectionPageTest = PageTest;

// Builds a record for one fixed model with the given connection flags; every other field keeps
// DeviceRecord's defaults.
DeviceRecord ModelWith(int16_t flags, bool wirelessDirect = false)
{
    DeviceRecord record;
    record.strModel = L"ZY-376HAE";
    record.wConnectionFlags = flags;
    record.bWirelessDirect = wirelessDirect;
    return record;
}

// Every control the page places or hides by connection kind; the layout test expects each of them
// that a case does not list to be hidden.
constexpr int kLaidOut[] = {IDC_RADIO_USB,      IDC_PICTURE_USB,      IDC_WIRELESS_DIRECT_NOTE, IDC_RADIO_WIRED,
                            IDC_PICTURE_WIRED,  IDC_CUSTOM_WIRED,     IDC_RADIO_WIRELESS,       IDC_PICTURE_WIRELESS,
                            IDC_WIRELESS_NOTE,  IDC_CUSTOM_WIRELESS,  IDC_RADIO_BLUETOOTH,      IDC_PICTURE_BLUETOOTH};

// The expected top-left corner of one control, in the dialog's client area.
struct Placement {
    int id;
    LONG x;
    LONG y;
};

// Returns the checked radios in USB, wired, wireless, Bluetooth order; an empty result means no
// kind has been chosen yet.
std::vector<int> CheckedRadios(DialogDriver& d)
{
    std::vector<int> checked;
    for (int id : {IDC_RADIO_USB, IDC_RADIO_WIRED, IDC_RADIO_WIRELESS, IDC_RADIO_BLUETOOTH})
        if (d.Checked(id) == BST_CHECKED)
            checked.push_back(id);
    return checked;
}
}  // namespace

TEST_F(ConnectionPageTest, TheSupportedKindsAreSpacedEvenlyByTheScreenResolution)
{
    // All four kinds; the Wireless Direct note and the custom boxes come along with the network
    // kinds.
    const int16_t all = FlagUsb | FlagBluetooth | FlagWlan | FlagLan;
    const struct {
        const char* what;
        int16_t flags;
        int32_t dpi;
        std::vector<Placement> shown;  // every other laid-out control is hidden
    } cases[] = {
        // Two kinds: gap (230 - 2 x 48) / 3 = 44, step 92; the network slots take no room.
        {"USB and Bluetooth at 96", FlagUsb | FlagBluetooth, 96,
         {{IDC_RADIO_USB, 48, 139}, {IDC_PICTURE_USB, 330, 129}, {IDC_RADIO_BLUETOOTH, 48, 231},
          {IDC_PICTURE_BLUETOOTH, 330, 221}}},
        // At 144: height 72, gap (345 - 144) / 3 = 67, step 139.
        {"USB and Bluetooth at 144", FlagUsb | FlagBluetooth, 144,
         {{IDC_RADIO_USB, 72, 209}, {IDC_PICTURE_USB, 495, 194}, {IDC_RADIO_BLUETOOTH, 72, 348},
          {IDC_PICTURE_BLUETOOTH, 495, 333}}},
        // Four kinds: gap (230 - 192) / 5 = 7, step 55; the wireless radio sits 10 higher.
        {"all kinds at 96", all, 96,
         {{IDC_RADIO_USB, 48, 102},
          {IDC_PICTURE_USB, 330, 92},
          {IDC_WIRELESS_DIRECT_NOTE, 65, 117},
          {IDC_RADIO_WIRED, 48, 157},
          {IDC_PICTURE_WIRED, 330, 147},
          {IDC_CUSTOM_WIRED, 65, 172},
          {IDC_RADIO_WIRELESS, 48, 202},
          {IDC_PICTURE_WIRELESS, 330, 202},
          {IDC_WIRELESS_NOTE, 65, 217},
          {IDC_CUSTOM_WIRELESS, 65, 247},
          {IDC_RADIO_BLUETOOTH, 48, 267},
          {IDC_PICTURE_BLUETOOTH, 330, 257}}},
        // At 144: gap (345 - 288) / 5 = 11, step 83.
        {"all kinds at 144", all, 144,
         {{IDC_RADIO_USB, 72, 153},
          {IDC_PICTURE_USB, 495, 138},
          {IDC_WIRELESS_DIRECT_NOTE, 97, 175},
          {IDC_RADIO_WIRED, 72, 236},
          {IDC_PICTURE_WIRED, 495, 221},
          {IDC_CUSTOM_WIRED, 97, 258},
          {IDC_RADIO_WIRELESS, 72, 304},
          {IDC_PICTURE_WIRELESS, 495, 304},
          {IDC_WIRELESS_NOTE, 97, 326},
          {IDC_CUSTOM_WIRELESS, 97, 370},
          {IDC_RADIO_BLUETOOTH, 72, 402},
          {IDC_PICTURE_BLUETOOTH, 495, 387}}},
        // Without USB its slot stays empty: the wired radio sits one step lower.
        {"wired and wireless at 96", FlagLan | FlagWlan, 96,
         {{IDC_RADIO_WIRED, 48, 231},
          {IDC_PICTURE_WIRED, 330, 221},
          {IDC_CUSTOM_WIRED, 65, 246},
          {IDC_RADIO_WIRELESS, 48, 313},
          {IDC_PICTURE_WIRELESS, 330, 313},
          {IDC_WIRELESS_NOTE, 65, 328},
          {IDC_CUSTOM_WIRELESS, 65, 358}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before each page is built so that its layout follows the case's resolution.
        CKDInstallerDlgEx::s_nScreenDpi = c.dpi;
        // The record asks for the Wireless Direct note, so with USB and wireless both present the
        // note is laid out too.
        CSuportAllConnectDriverDlg page(ModelWith(c.flags, true), 2);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            // At 96 with USB and Bluetooth the radios sit 92 apart, at 139 and 231, each picture
            // 10 above its radio and 330 across; at 144 every figure grows by half, so the radio x
            // is 72, the picture x 495 and the picture 15 above.
            for (const Placement& shown : c.shown) {
                SCOPED_TRACE(shown.id);
                const RECT rect = ClientRectOf(d.Item(shown.id));
                EXPECT_EQ(rect.left, shown.x);
                EXPECT_EQ(rect.top, shown.y);
                EXPECT_TRUE(d.Visible(shown.id));
            }
            for (int id : kLaidOut) {
                // Any laid-out control that the case does not list must be hidden, so a kind left
                // out leaves nothing visible behind.
                if (std::none_of(c.shown.begin(), c.shown.end(), [id](const Placement& p) { return p.id == id; })) {
                    EXPECT_FALSE(d.Visible(id)) << id;
                }
            }
            // The USB picture stays right behind the instruction; the other moved controls come first.
            if (c.flags & FlagUsb) {
                // Checks the z-order: moving controls must not put the USB picture anywhere but
                // right after the instruction, while the last moved control ends up as the first
                // child.
                EXPECT_EQ(GetWindow(d.Item(IDC_CONNECTION_INSTRUCTION), GW_HWNDNEXT), d.Item(IDC_PICTURE_USB));
                EXPECT_EQ(GetWindow(d.Dialog(), GW_CHILD), d.Item(c.flags & FlagBluetooth ? IDC_PICTURE_BLUETOOTH
                                                                                          : IDC_CUSTOM_WIRELESS));
            }
            // Only the four-kind layout at 96 is saved as the page image.
            if (c.flags == all && c.dpi == 96)
                CapturePage(d.Dialog(), L"connection");
            // Back ends each case's page without choosing a kind, so the next case starts from a
            // fresh page.
            d.End(kEndBack);
        });
        page.DoModal();
    }
}

TEST_F(ConnectionPageTest, TextsBackAndTheWirelessDirectNoteFollowTheRecord)
{
    const wchar_t instruction[] =
        L"Select the connection type of the device you want to install, and then click Next.";
    // modelCount and the record decide whether Back is on: one model, or a model taken from the
    // command line, turns it off even when the count is five.
    const struct {
        const char* what;
        DeviceRecord record;
        int32_t modelCount;
        bool bothNetworksNote;
        bool backEnabled;
        bool directNote;
    } cases[] = {
        {"two models, both networks, Wireless Direct", ModelWith(FlagUsb | FlagWlan | FlagLan, true), 2, true, true,
         true},
        {"one model", ModelWith(FlagUsb | FlagWlan, true), 1, false, false, true},
        {"model from the command line", [] {
             // A command-line model keeps Back off, and with the Wireless Direct flag left at its
             // default the note stays hidden.
             DeviceRecord record = ModelWith(FlagUsb | FlagLan);
             record.bModelFromCommandLine = true;
             return record;
         }(),
         5, false, false, false},
        // Without wireless the Wireless Direct note goes, whatever the record says.
        {"Wireless Direct without wireless", ModelWith(FlagUsb | FlagLan, true), 3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSuportAllConnectDriverDlg page(c.record, c.modelCount);
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            EXPECT_EQ(d.Caption(), kInstallerTitle);
            EXPECT_EQ(d.Text(IDC_CONNECTION_HEADER), L"Connection Type");
            EXPECT_EQ(FontHeight(d.Item(IDC_CONNECTION_HEADER)), 18);
            // The sentence about not using both networks at once is added to the instruction only
            // when the model has both wired and wireless.
            EXPECT_EQ(d.Text(IDC_CONNECTION_INSTRUCTION),
                      std::wstring(instruction) +
                          (c.bothNetworksNote ? L"You cannot use the wired and wireless network at a time." : L""));
            EXPECT_EQ(d.Text(IDC_RADIO_WIRED), L"Wired Network Connection (Ethernet)");
            EXPECT_EQ(d.Text(IDC_CUSTOM_WIRELESS), L"Custom Install");
            EXPECT_EQ(d.Text(IDC_BACK), L"< &Back");
            EXPECT_EQ(d.Enabled(IDC_BACK), c.backEnabled);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            EXPECT_EQ(d.Visible(IDC_WIRELESS_DIRECT_NOTE), c.directNote);
            // No radio starts checked, which is why Next is off until a kind is chosen.
            EXPECT_TRUE(CheckedRadios(d).empty());
            d.End(kEndBack);
        });
        page.DoModal();
    }
}

TEST_F(ConnectionPageTest, EachKindSetsTheConnectionAndItsCustomBox)
{
    // All four kinds, so every radio and both custom boxes can be clicked.
    CSuportAllConnectDriverDlg page(ModelWith(FlagUsb | FlagBluetooth | FlagWlan | FlagLan), 2);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        // Clicking a radio checks it alone, moves the focus to it, turns Next on and enables only
        // its own custom box.
        d.Click(IDC_RADIO_WIRED);
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_WIRED});
        EXPECT_EQ(GetFocus(), d.Item(IDC_RADIO_WIRED));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_TRUE(d.Enabled(IDC_CUSTOM_WIRED));
        EXPECT_FALSE(d.Enabled(IDC_CUSTOM_WIRELESS));
        EXPECT_EQ(page.m_nConnection, ConnWired);
        d.Click(IDC_CUSTOM_WIRED);
        // The custom box sets the page's flag directly, without leaving the page.
        EXPECT_TRUE(page.m_bCustomInstall);

        // Wireless unchecks the wired box and starts without a custom installation.
        d.Click(IDC_RADIO_WIRELESS);
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_WIRELESS});
        EXPECT_EQ(d.Checked(IDC_CUSTOM_WIRED), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(IDC_CUSTOM_WIRED));
        EXPECT_TRUE(d.Enabled(IDC_CUSTOM_WIRELESS));
        EXPECT_FALSE(page.m_bCustomInstall);
        EXPECT_EQ(page.m_nConnection, ConnWireless);
        d.Click(IDC_CUSTOM_WIRELESS);
        EXPECT_TRUE(page.m_bCustomInstall);

        // USB and Bluetooth uncheck and disable both boxes but leave the flag as it was.
        d.Click(IDC_RADIO_USB);
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_USB});
        EXPECT_EQ(d.Checked(IDC_CUSTOM_WIRELESS), BST_UNCHECKED);
        EXPECT_FALSE(d.Enabled(IDC_CUSTOM_WIRED));
        EXPECT_FALSE(d.Enabled(IDC_CUSTOM_WIRELESS));
        EXPECT_EQ(page.m_nConnection, ConnUsb);
        // m_bCustomInstall still holds the wireless choice, though both boxes now show unchecked.
        EXPECT_TRUE(page.m_bCustomInstall);
        d.Click(IDC_RADIO_BLUETOOTH);
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_BLUETOOTH});
        EXPECT_EQ(page.m_nConnection, ConnBluetooth);

        // The wired box keeps its check while wired stays chosen.
        d.Click(IDC_RADIO_WIRED);
        // Choosing wired again starts without a custom installation, as wireless did, so its box
        // is clicked once more before Next.
        EXPECT_FALSE(page.m_bCustomInstall);
        d.Click(IDC_CUSTOM_WIRED);
        d.Click(IDC_NEXT);
    });
    // Next ends the page with kEndNext, and the choices stay readable on the page object after
    // DoModal returns.
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_nConnection, ConnWired);
    EXPECT_TRUE(page.m_bCustomInstall);
}

TEST_F(ConnectionPageTest, TabFromBackAndTheArrowKeysChooseAmongTheKindsShown)
{
    // Without USB the arrows walk only wired, wireless and Bluetooth, and wrap between Bluetooth
    // and wired.
    CSuportAllConnectDriverDlg page(ModelWith(FlagLan | FlagBluetooth | FlagWlan), 2);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        // Before any choice, Tab from Back chooses the first kind shown.
        d.Key(IDC_BACK, VK_TAB);
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_WIRED});
        EXPECT_EQ(GetFocus(), d.Item(IDC_RADIO_WIRED));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        // Right and Down walk forward, Left and Up back, round in a circle.
        const struct {
            UINT key;
            int chosen;
        } walk[] = {{VK_RIGHT, IDC_RADIO_WIRELESS}, {VK_DOWN, IDC_RADIO_BLUETOOTH}, {VK_RIGHT, IDC_RADIO_WIRED},
                    {VK_LEFT, IDC_RADIO_BLUETOOTH}, {VK_UP, IDC_RADIO_WIRELESS}};
        for (const auto& step : walk) {
            // Keys go to whichever radio holds the focus, so each step moves on from where the
            // previous one stopped: wired, wireless, Bluetooth, wired again, then back to
            // Bluetooth and wireless.
            d.Key(GetDlgCtrlID(GetFocus()), step.key);
            EXPECT_EQ(CheckedRadios(d), std::vector<int>{step.chosen}) << step.key;
            EXPECT_EQ(GetFocus(), d.Item(step.chosen)) << step.key;
        }
        // The arrows set the connection as clicks do, not only the check marks.
        EXPECT_EQ(page.m_nConnection, ConnWireless);
        // Once Next is on, Tab from Back moves the focus the ordinary way and chooses nothing.
        d.Key(IDC_BACK, VK_TAB);
        // Next is already on, so Tab takes the ordinary path from Back to Next.
        EXPECT_EQ(GetFocus(), d.Item(IDC_NEXT));
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_WIRELESS});
        // On the wizard buttons the arrow keys move the default button.
        d.Key(IDC_NEXT, VK_LEFT);
        EXPECT_EQ(GetFocus(), d.Item(IDC_BACK));
        // Moving the default button along with the focus lets Enter follow the arrow keys.
        EXPECT_TRUE(IsDefaultButton(d.Item(IDC_BACK)));
        EXPECT_EQ(CheckedRadios(d), std::vector<int>{IDC_RADIO_WIRELESS});
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_nConnection, ConnWireless);
    // The custom flag was never set on this page, so it stays off after Next.
    EXPECT_FALSE(page.m_bCustomInstall);
}

TEST_F(ConnectionPageTest, BackEndsThePageWithItsCode)
{
    // Only USB and Bluetooth, so neither custom box is involved.
    CSuportAllConnectDriverDlg page(ModelWith(FlagUsb | FlagBluetooth), 2);
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) { d.Click(IDC_BACK); });
    EXPECT_EQ(page.DoModal(), kEndBack);
    // Back before any choice leaves the connection at 0, which matches none of the kinds that a
    // click sets.
    EXPECT_EQ(page.m_nConnection, 0);
}
