// The three local-port pages, with the serial ports written into the registry key Windows lists
// them in.
#include "SerialPages.h"
#include "resource.h"

#include "PageTestSupport.h"
#include "SerialPortsKey.h"

#include <commctrl.h>

namespace {
using SerialPagesTest = PageTest;

using Ports = std::vector<std::wstring>;

// A local-port install of a USB and Bluetooth model; the port keeps its colon, and the
// confirmation page shows it that way.
DeviceRecord LocalPortInstall()
{
    DeviceRecord record;
    record.strModel = L"ZY-376HAE";
    record.wConnectionFlags = FlagUsb | FlagBluetooth;
    record.wConnection = ConnLocalPort;
    record.strLocalPort = L"COM3:";
    return record;
}
}  // namespace

TEST_F(SerialPagesTest, TheSerialPortsComeFromTheRegistryWithoutPrinterPortsOrCutNames)
{
    const std::wstring fits(24, L'X');      // 24 characters and the zero: 25 bytes
    const std::wstring tooLong(25, L'Y');   // one more does not fit
    const struct {
        const char* what;
        std::vector<std::pair<std::wstring, std::wstring>> values;  // name, data
        bool removeKey;
        Ports listed;
    } cases[] = {
        {"ports in the registry's order",
         {{L"\\Device\\0Serial", L"COM1"},
          {L"\\Device\\1Printer", L"LPT1"},
          {L"\\Device\\2TooLong", tooLong},
          {L"\\Device\\3ValueNameLongerThanTwentyFiveCharacters", L"COM9"},
          {L"\\Device\\4Fits", fits},
          {L"\\Device\\5BthModem", L"COM12"},
          {L"\\Device\\6Other", L"xLPTx"}},
         false,
         {L"COM1", L"COM9", fits, L"COM12"}},
        {"no port", {}, false, {}},
        {"no key", {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SerialPortsKey key;
        // Without the key open, the cases would read the machine's own ports.
        ASSERT_TRUE(key.Opened());
        for (const auto& [name, port] : c.values)
            key.Set(name, port);
        // Writing the values first and removing the key afterwards checks that a missing key
        // yields an empty list rather than an error.
        if (c.removeKey)
            key.Remove();
        // LPT1 and xLPTx are left out because their data holds "LPT", and the 25-character data is
        // left out as too long, while the long value name does not matter. The list is checked
        // here, before the page uses it.
        EXPECT_EQ(ReadSerialPorts(), c.listed);

        CSerialSelectDlg page(LocalPortInstall());
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            // The combo box always begins with kNoPort, selected, followed by the ports as read.
            Ports shown{kNoPort};
            shown.insert(shown.end(), c.listed.begin(), c.listed.end());
            EXPECT_EQ(d.ComboItems(IDC_SERIAL_PORT_LIST), shown);
            EXPECT_EQ(d.ComboSelection(IDC_SERIAL_PORT_LIST), 0);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            if (!c.listed.empty())
                CapturePage(d.Dialog(), L"serial-port");
            d.Click(IDC_BACK);
        });
        // Back ends the page with kEndBack and no port chosen.
        EXPECT_EQ(page.DoModal(), kEndBack);
        EXPECT_EQ(page.m_strPort, kNoPort);
    }
}

TEST_F(SerialPagesTest, ChoosingAPortEnablesNextAndChoosingNoneAgainKeepsTheEarlierPort)
{
    SerialPortsKey key;
    key.Set(L"\\Device\\0Serial", L"COM1");
    key.Set(L"\\Device\\1BthModem", L"COM7");
    CSerialSelectDlg page(LocalPortInstall());
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), kInstallerTitle);
        EXPECT_EQ(d.Text(IDC_SERIAL_SELECT_TEXT),
                  L"From the list, select the serial port created for use with the Bluetooth Manager software.");
        EXPECT_EQ(d.Text(IDC_SERIAL_PORT_LABEL), L"Port:");
        // Index 0 is kNoPort, so index 2 is COM7 and index 1 is COM1.
        d.SelectCombo(IDC_SERIAL_PORT_LIST, 2);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_EQ(page.m_strPort, L"COM7");
        // Going back to kNoPort disables Next but leaves the earlier port in m_strPort.
        d.SelectCombo(IDC_SERIAL_PORT_LIST, 0);
        EXPECT_FALSE(d.Enabled(IDC_NEXT));
        EXPECT_EQ(page.m_strPort, L"COM7");
        d.SelectCombo(IDC_SERIAL_PORT_LIST, 1);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
    EXPECT_EQ(page.m_strPort, L"COM1");
}

TEST_F(SerialPagesTest, TheConfirmationShowsDriverAndPort)
{
    CSerialConfirmDlg page(LocalPortInstall());
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Caption(), kInstallerTitle);
        EXPECT_EQ(d.Text(IDC_SERIAL_CONFIRM_HEADER), L"The installer will use the following settings:");
        // The header keeps the dialog's own font, unlike the 18-high header of the agreement page.
        EXPECT_EQ(FontHeight(d.Item(IDC_SERIAL_CONFIRM_HEADER)), FontHeight(d.Dialog()));
        EXPECT_EQ(d.Text(IDC_SERIAL_DRIVER_LABEL), L"Driver:");
        // The driver line puts a fixed maker name before the record's model.
        EXPECT_EQ(d.Text(IDC_SERIAL_DRIVER), L"Qorvane ZY-376HAE");
        EXPECT_EQ(d.Text(IDC_SERIAL_PORT_NAME), L"COM3:");
        EXPECT_EQ(d.Text(IDC_SERIAL_CONFIRM_TEXT), L"To confim, click \"Next\".\nInstallation will begin.");
        EXPECT_FALSE(d.Enabled(IDC_BACK));
        // Back is sent as a command despite its disabled button, and the page must still stay
        // open.
        d.Command(IDC_BACK);
        EXPECT_TRUE(IsWindowVisible(d.Dialog()));
        CapturePage(d.Dialog(), L"serial-confirm");
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
}

TEST_F(SerialPagesTest, TheCompletionPageShowsAFullBarAndOnlyNext)
{
    CSerialInstallDlg page;
    DialogDriver driver;
    driver.Then([&](DialogDriver& d) {
        EXPECT_EQ(d.Text(IDC_SERIAL_INSTALL_HEADER), L"Installation progress:");
        EXPECT_EQ(d.Text(IDC_SERIAL_CHECKING), L"Checking files…");
        EXPECT_EQ(d.Text(IDC_SERIAL_COMPLETED), L"Installation is completed.\nClick \"Next\".");
        PBRANGE range{};
        // With FALSE the message returns the upper limit; the structure receives both limits.
        SendMessageW(d.Item(IDC_SERIAL_PROGRESS), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, 100);
        // The bar stands full, at 100 of 0 to 100, as soon as the page opens.
        EXPECT_EQ(SendMessageW(d.Item(IDC_SERIAL_PROGRESS), PBM_GETPOS, 0, 0), 100);
        // Back and Cancel are off, which leaves Next as the only way out.
        EXPECT_FALSE(d.Enabled(IDC_BACK));
        EXPECT_FALSE(d.Enabled(IDC_WIZARD_CANCEL));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        CapturePage(d.Dialog(), L"serial-install");
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
}
