// The three local-port pages, with the serial ports written into the registry key Windows lists
// them in.
#include "SerialPages.h"
#include "resource.h"

#include "PageTestSupport.h"

#include <commctrl.h>

namespace {
using SerialPagesTest = PageTest;

const wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The serial port key for one test: its values are put aside and the test's own written, and
// everything is put back as it was at the end (the key too, when it was missing).
class SerialPortsKey {
public:
    SerialPortsKey()
    {
        DWORD disposition = 0;
        // The key lies under a volatile one, so it must be volatile too.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &m_key, &disposition);
        m_existed = disposition == REG_OPENED_EXISTING_KEY;
        for (;;) {
            std::wstring name(16384, L'\0');
            DWORD nameChars = 16384;
            DWORD type = 0;
            DWORD size = 0;
            if (RegEnumValueW(m_key, 0, name.data(), &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            name.resize(nameChars);
            Bytes data(size);
            RegQueryValueExW(m_key, name.c_str(), nullptr, nullptr, data.data(), &size);
            m_saved.push_back({name, type, data});
            RegDeleteValueW(m_key, name.c_str());
        }
    }
    ~SerialPortsKey()
    {
        Clear();
        for (const Saved& value : m_saved)
            RegSetValueExW(m_key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
        RegCloseKey(m_key);
        if (!m_existed)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm);
    }
    SerialPortsKey(const SerialPortsKey&) = delete;
    SerialPortsKey& operator=(const SerialPortsKey&) = delete;

    bool Opened() const { return m_key != nullptr; }
    // The value as Windows writes one: a string with its terminating zero.
    void Set(const std::wstring& name, const std::wstring& port)
    {
        RegSetValueExW(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                       static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
    }
    // Takes the key away until the end of the test.
    void Remove() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm); }

private:
    struct Saved {
        std::wstring name;
        DWORD type;
        Bytes data;
    };
    void Clear()
    {
        if (m_key)
            RegCloseKey(m_key);
        m_key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &m_key, nullptr);
        wchar_t name[16384];
        for (DWORD chars = 16384; RegEnumValueW(m_key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                                  ERROR_SUCCESS;
             chars = 16384)
            RegDeleteValueW(m_key, name);
    }

    HKEY m_key = nullptr;
    bool m_existed = false;
    std::vector<Saved> m_saved;
};

using Ports = std::vector<std::wstring>;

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
        ASSERT_TRUE(key.Opened());
        for (const auto& [name, port] : c.values)
            key.Set(name, port);
        if (c.removeKey)
            key.Remove();
        EXPECT_EQ(ReadSerialPorts(), c.listed);

        CSerialSelectDlg page(LocalPortInstall());
        DialogDriver driver;
        driver.Then([&](DialogDriver& d) {
            Ports shown{kNoPort};
            shown.insert(shown.end(), c.listed.begin(), c.listed.end());
            EXPECT_EQ(d.ComboItems(IDC_SERIAL_PORT_LIST), shown);
            EXPECT_EQ(d.ComboSelection(IDC_SERIAL_PORT_LIST), 0);
            EXPECT_FALSE(d.Enabled(IDC_NEXT));
            if (!c.listed.empty())
                CapturePage(d.Dialog(), L"serial-port");
            d.Click(IDC_BACK);
        });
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
        d.SelectCombo(IDC_SERIAL_PORT_LIST, 2);
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        EXPECT_EQ(page.m_strPort, L"COM7");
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
        EXPECT_EQ(FontHeight(d.Item(IDC_SERIAL_CONFIRM_HEADER)), FontHeight(d.Dialog()));
        EXPECT_EQ(d.Text(IDC_SERIAL_DRIVER_LABEL), L"Driver:");
        EXPECT_EQ(d.Text(IDC_SERIAL_DRIVER), L"Qorvane ZY-376HAE");
        EXPECT_EQ(d.Text(IDC_SERIAL_PORT_NAME), L"COM3:");
        EXPECT_EQ(d.Text(IDC_SERIAL_CONFIRM_TEXT), L"To confim, click \"Next\".\nInstallation will begin.");
        EXPECT_FALSE(d.Enabled(IDC_BACK));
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
        SendMessageW(d.Item(IDC_SERIAL_PROGRESS), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        EXPECT_EQ(range.iLow, 0);
        EXPECT_EQ(range.iHigh, 100);
        EXPECT_EQ(SendMessageW(d.Item(IDC_SERIAL_PROGRESS), PBM_GETPOS, 0, 0), 100);
        EXPECT_FALSE(d.Enabled(IDC_BACK));
        EXPECT_FALSE(d.Enabled(IDC_WIZARD_CANCEL));
        EXPECT_TRUE(d.Enabled(IDC_NEXT));
        CapturePage(d.Dialog(), L"serial-install");
        d.Click(IDC_NEXT);
    });
    EXPECT_EQ(page.DoModal(), kEndNext);
}
