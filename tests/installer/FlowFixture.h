// The installer flow run end to end as the program runs it, with its real pages made from
// start.exe's resources: an installer folder of the test's own (the sample setup file, the sample
// packages and the stand-ins of the maker's libraries and programs), each page answered by a
// script as it comes up, commands recorded instead of run (or run for real where a case asks for
// Wine's msiexec), message boxes recorded, and the installed driver looked up in a list of the
// test's own.
#pragma once

#include "DriverCommands.h"
#include "InstallerFlow.h"
#include "KDInstallerDlgEx.h"
#include "ProcessRunner.h"
#include "SpoolerCheck.h"
#include "VersionReaders.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PageTestSupport.h"
#include "RegistryValues.h"
#include "SamplePackages.h"
#include "SerialPortsKey.h"
#include "TestFiles.h"

#include "classlib/Dialog.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One page of the flow and how the user answers it.
struct PageAnswer {
    UINT templateId;
    std::function<void(DialogDriver&)> act;
};

// The template a dialog of this thread was made from; 0 for a dialog of no class of ours.
inline UINT TemplateOf(HWND dialog)
{
    const auto* page = dynamic_cast<const CDialog*>(CWnd::FromHandlePermanent(dialog));
    return page ? page->GetTemplateId() : 0;
}

// Answers the flow's pages in the order given: each must be the page expected when it comes up.
// A page that does not come up, or one more than expected, fails the test (DialogDriver).
class PageAnswers {
public:
    explicit PageAnswers(const std::vector<PageAnswer>& answers)
    {
        for (const PageAnswer& answer : answers)
            m_driver.Then([this, answer](DialogDriver& d) {
                const UINT shown = TemplateOf(d.Dialog());
                m_shown.push_back(shown);
                if (shown != answer.templateId) {
                    ADD_FAILURE() << "page " << shown << " came up where page " << answer.templateId
                                  << " was expected; ended with -1";
                    d.End(-1);
                    return;
                }
                answer.act(d);
            });
    }
    const std::vector<UINT>& Shown() const { return m_shown; }

private:
    DialogDriver m_driver;
    std::vector<UINT> m_shown;
};

// The user's answers to the pages.
inline PageAnswer Press(UINT page, int button)
{
    return {page, [button](DialogDriver& d) { d.Click(button); }};
}
inline PageAnswer Next(UINT page)
{
    return Press(page, IDC_NEXT);
}
inline PageAnswer Agree()
{
    return Press(IDD_EULA, IDC_AGREE);
}
// Esc, answered Yes at the quit question (queue IDYES for it): the page ends with 2.
inline PageAnswer EscAndYes(UINT page)
{
    return {page, [](DialogDriver& d) { Quit(d, QuitBy::esc, 0); }};
}
// Cancel (or the close box), answered Yes at the quit question: the page ends with 27.
inline PageAnswer CancelAndYes(UINT page)
{
    return Press(page, IDC_WIZARD_CANCEL);
}
inline int ListIndexOf(DialogDriver& d, int list, const std::wstring& text)
{
    const std::vector<std::wstring> items = d.ListItems(list);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text)
            return static_cast<int>(i);
    ADD_FAILURE() << Narrow(text) << " is not listed";
    return -1;
}
inline PageAnswer ChooseLanguage(const std::wstring& displayName)
{
    return {IDD_SELECT_LANGUAGE, [displayName](DialogDriver& d) {
                d.SelectList(IDC_LANGUAGE_LIST, ListIndexOf(d, IDC_LANGUAGE_LIST, displayName));
                d.Click(IDC_LANGUAGE_OK);
            }};
}
// The model, confirmed with Ctrl and Alt held when `localPort`.
inline PageAnswer ChooseModel(const std::wstring& model, bool localPort = false)
{
    return {IDD_MAIN_DEVICE, [model, localPort](DialogDriver& d) {
                d.SelectList(IDC_MODEL_LIST, ListIndexOf(d, IDC_MODEL_LIST, model));
                BYTE saved[256] = {};
                GetKeyboardState(saved);
                BYTE held[256];
                std::copy(std::begin(saved), std::end(saved), held);
                if (localPort)
                    held[VK_CONTROL] = held[VK_MENU] = 0x80;
                SetKeyboardState(held);
                d.Click(IDC_MODEL_OK);
                SetKeyboardState(saved);
            }};
}
// A connection radio of the connection page, with the custom installation box of a network kind.
inline PageAnswer ChooseConnectionKind(int radio, bool custom = false)
{
    return {IDD_CONNECTION_TYPE, [radio, custom](DialogDriver& d) {
                d.Click(radio);
                if (custom)
                    d.Click(radio == IDC_RADIO_WIRED ? IDC_CUSTOM_WIRED : IDC_CUSTOM_WIRELESS);
                d.Click(IDC_NEXT);
            }};
}
inline PageAnswer ConfirmAndNext(UINT page)
{
    return {page, [](DialogDriver& d) {
                d.Click(IDC_CONFIRMED);
                d.Click(IDC_NEXT);
            }};
}
inline PageAnswer ChoosePort(const std::wstring& port)
{
    return {IDD_SERIAL_SELECT, [port](DialogDriver& d) {
                const std::vector<std::wstring> ports = d.ComboItems(IDC_SERIAL_PORT_LIST);
                const auto at = std::find(ports.begin(), ports.end(), port);
                ASSERT_NE(at, ports.end()) << Narrow(port) << " is not listed";
                d.SelectCombo(IDC_SERIAL_PORT_LIST, static_cast<int>(at - ports.begin()));
                d.Click(IDC_NEXT);
            }};
}
inline PageAnswer Finish()
{
    return Next(IDD_INSTALL_FINISH);
}
inline PageAnswer Restart(bool now)
{
    return {IDD_RESTART_COMPUTER, [now](DialogDriver& d) {
                d.Click(now ? IDC_RESTART_NOW : IDC_RESTART_LATER);
                d.Click(IDC_NEXT);
            }};
}

// Commands are recorded, and answered "0", the output of a program that printed nothing and
// ended with 0. With `realInstaller` Wine's msiexec installs the packages. The wireless setup
// wizard's stand-in runs for real (it answers what WLANWIZARD_ANSWER says), after `beforeWizard`.
class FlowCommands {
public:
    FlowCommands()
    {
        SetCommandRunner([this](const std::wstring& line, std::wstring& output, uint32_t wait, bool shown) {
            m_lines.push_back(line);
            EXPECT_EQ(wait, 0u) << Narrow(line);
            if (line.find(L"WlanSetupWizard.exe\" ") != std::wstring::npos) {
                EXPECT_TRUE(shown);
                if (beforeWizard)
                    beforeWizard();
                return RunProcessAndWait(line, output, wait, shown);
            }
            if (realInstaller && line.rfind(L"msiexec.exe ", 0) == 0)
                return RunProcessAndWait(line, output, wait, shown);
            output = L"0";
            return RunStarted;
        });
    }
    ~FlowCommands() { SetCommandRunner(nullptr); }
    FlowCommands(const FlowCommands&) = delete;
    FlowCommands& operator=(const FlowCommands&) = delete;

    const std::vector<std::wstring>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    bool realInstaller = false;
    std::function<void()> beforeWizard;

private:
    std::vector<std::wstring> m_lines;
};

// The command lines of the driver packages, with "<folder>" for the installer folder.
inline const std::wstring kDriverCommand = L"msiexec.exe /i \"<folder>Driver\\Qorvane Printer Driver.msi\"";
inline const std::wstring kIppCommand = L"msiexec.exe /i \"<folder>Driver\\Qorvane IPP over USB.msi\"";
inline const std::wstring kMonitorCommand = L"msiexec.exe /i \"<folder>Driver\\Qorvane Status Monitor.msi\"";
inline const std::wstring kZyUsbIds = L" PNPID=\"USBPRINT\\QorvaneZY-376HAE8B2D\" HARDWAREID=\"VID_1F3A&PID_2041\"";
inline const std::wstring kZqUsbIds = L" PNPID=\"USBPRINT\\QorvaneZQ-410D41E7\" HARDWAREID=\"VID_1F3A&PID_2061\"";

// The message of a value that would not stay between the quotes of its property.
inline std::wstring RefusedValueMessage(const std::wstring& property, const std::wstring& value)
{
    return property + L" may hold no quote and may not end with a backslash:\n" + value;
}

// What one run of the flow should leave behind.
struct FlowOutcome {
    std::vector<std::wstring> commands = {};  // "<folder>" stands for the installer folder
    std::vector<std::wstring> boxes = {};     // the texts of the message boxes, in order
    std::optional<uint32_t> exitCode = {};    // dwExitCode, in every registry view; none: not written
    std::optional<std::wstring> lastPrinter = {};
    std::optional<std::wstring> serialNumber = {};
};

// One run of the program: its command line, what the case changes first, the pages in the order
// they come up with the user's answers, the answers to its message boxes, and what it leaves.
struct FlowCase {
    const char* what;
    std::wstring commandLine;
    std::function<void()> prepare;
    std::vector<PageAnswer> pages;
    std::vector<int> boxAnswers;
    FlowOutcome outcome;
};

class FlowTest : public PageTest {
protected:
    static constexpr const wchar_t* kStandInVariables[] = {L"FENWARK_RESULT",    L"FENWARK_LOG",
                                                           L"QVDUVELIN_VOLUME",  L"QVDUVELIN_LOG",
                                                           L"WLANWIZARD_ANSWER", L"WLANWIZARD_EXIT",
                                                           L"WLANWIZARD_LOG"};

    static void SetUpTestSuite()
    {
        // The USB, Bluetooth and network paths check the print spooler first.
        if (QuerySpoolerState() != SERVICE_RUNNING) {
            std::wstring output;
            RunProcessAndWait(L"net start spooler", output, 0, false);
            for (int poll = 0; poll < 300 && QuerySpoolerState() != SERVICE_RUNNING; ++poll)
                Sleep(100);
        }
    }

    void SetUp() override
    {
        PageTest::SetUp();
        ASSERT_EQ(QuerySpoolerState(), static_cast<uint32_t>(SERVICE_RUNNING));
        m_ports.Set(L"\\Device\\BthModem0", L"COM3");
        m_ports.Set(L"\\Device\\BthModem1", L"COM4");
        SetDriverQuery([this] { return m_drivers; });
        ResetFolder();
    }
    void TearDown() override
    {
        SetDriverQuery(nullptr);
        for (const wchar_t* name : kStandInVariables)
            SetEnvironmentVariableW(name, nullptr);
        RemoveSetupKey();
        PageTest::TearDown();
    }

    // The installer folder as the sample ships it, with the stand-ins of the maker's libraries and
    // programs, no language marker, and the language from the setup file's default; nothing
    // installed before, no stand-in told to fail, no setup values in the registry.
    void ResetFolder()
    {
        const std::wstring sample = ProgramFolder() + L"\\installer-sample\\";
        CreateDirectoryW((m_folder / L"Driver").c_str(), nullptr);
        for (const wchar_t* package : kSamplePackages)
            ASSERT_TRUE(CopyFileW((sample + package).c_str(), (m_folder / package).c_str(), FALSE))
                << "the sample packages are built with wixl: " << Narrow(sample + package);
        for (const wchar_t* file : {L"Setup.ini", L"Fenwark.dll", L"QvDuvelin.dll", L"WlanSetupWizard.exe"})
            ASSERT_TRUE(CopyFileW((sample + file).c_str(), (m_folder / file).c_str(), FALSE)) << Narrow(file);
        WIN32_FIND_DATAW entry{};
        const HANDLE markers = FindFirstFileW((m_folder / L"___*").c_str(), &entry);
        if (markers != INVALID_HANDLE_VALUE) {
            do {
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(m_folder / entry.cFileName);
                else
                    DeleteFileW((m_folder / entry.cFileName).c_str());
            } while (FindNextFileW(markers, &entry));
            FindClose(markers);
        }
        Set(L"Select", L"ShowLanguageDlg", L"OFF");
        for (const wchar_t* name : kStandInVariables)
            SetEnvironmentVariableW(name, nullptr);
        m_drivers.clear();
        RemoveSetupKey();
    }

    // The installer folder, with its trailing "\".
    std::wstring Folder() const { return m_folder.Path() + L"\\"; }
    void Set(const wchar_t* section, const wchar_t* key, const wchar_t* value)
    {
        WritePrivateProfileStringW(section, key, value, (m_folder / L"Setup.ini").c_str());
    }
    // The German language library beside the installer. Once loaded it stays, as in the program.
    void WithGermanLibrary()
    {
        CopyFileW((ProgramFolder() + L"\\GER.dll").c_str(), (m_folder / L"GER.dll").c_str(), FALSE);
        ASSERT_TRUE(FileExists(m_folder / L"GER.dll"));
    }

    // The driver of that name installed before the run, with the version its INF file gives.
    void Installed(const std::wstring& driverName, const std::string& version)
    {
        const std::wstring inf = m_folder / L"installed.inf";
        WriteText(inf, "[Version]\r\nSignature=\"$Windows NT$\"\r\nDriverVer=06/21/2024," + version + "\r\n");
        m_drivers = {{driverName, inf}};
    }

    // One run of the program with the command line, its pages answered in order and its message
    // boxes answered with `boxAnswers` (then OK). Returns the pages shown.
    std::vector<UINT> RunFlow(const std::wstring& commandLine, const std::vector<PageAnswer>& pages,
                              const std::vector<int>& boxAnswers = {})
    {
        m_commands.Clear();
        m_boxes.Clear();
        for (int answer : boxAnswers)
            m_boxes.QueueAnswer(answer);
        PageAnswers answers(pages);
        {
            InstallerFlow flow;
            flow.SetInstallerFolder(m_folder.Path());
            flow.Run(commandLine);
        }
        // The program's own resources are current again once the flow is over.
        EXPECT_EQ(AfxGetResourceHandle(), StartModule());
        return answers.Shown();
    }

    // The commands with the folder in place of "<folder>".
    std::vector<std::wstring> InFolder(const std::vector<std::wstring>& commands) const
    {
        std::vector<std::wstring> lines;
        for (std::wstring line : commands) {
            for (size_t at = line.find(L"<folder>"); at != std::wstring::npos; at = line.find(L"<folder>"))
                line.replace(at, 8, Folder());
            lines.push_back(line);
        }
        return lines;
    }

    void ExpectOutcome(const FlowOutcome& expected)
    {
        EXPECT_EQ(m_commands.Lines(), InFolder(expected.commands));
        EXPECT_EQ(m_boxes.Texts(), expected.boxes);
        EXPECT_EQ(SetupValueInViews(kExitCodeValue),
                  InEveryView(expected.exitCode ? DwordValue(*expected.exitCode) : StoredValue{}));
        EXPECT_EQ(SetupValueInViews(kLastInstalledPrinterValue),
                  InEveryView(expected.lastPrinter ? TextValue(*expected.lastPrinter) : StoredValue{}));
        EXPECT_EQ(SetupValueInViews(kLastInstalledSerialValue),
                  InEveryView(expected.serialNumber ? TextValue(*expected.serialNumber) : StoredValue{}));
    }

    // Each case in a folder as the sample ships it.
    void RunCases(const std::vector<FlowCase>& cases)
    {
        for (const FlowCase& c : cases) {
            SCOPED_TRACE(c.what);
            ResetFolder();
            if (c.prepare)
                c.prepare();
            RunFlow(c.commandLine, c.pages, c.boxAnswers);
            ExpectOutcome(c.outcome);
        }
    }

    TempFolder m_folder;
    SerialPortsKey m_ports;
    FlowCommands m_commands;
    MessageBoxRecorder m_boxes;
    std::vector<InstalledDriver> m_drivers;
};
