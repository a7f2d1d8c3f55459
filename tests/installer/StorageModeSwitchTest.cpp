// The USB storage-mode switch through the stand-in of the maker's library, which answers as its
// environment variables tell and logs its calls.
#include "InstallerFlow.h"
#include "UsbStorageSwitch.h"
#include "resource.h"

#include "LogFile.h"
#include "MessageBoxRecorder.h"
#include "ScriptedFlow.h"
#include "StartModule.h"
#include "TestFiles.h"

#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every environment variable that the fixture or its cases set. TearDown clears each one, so no
// value carries over into the next test.
const wchar_t* const kVariables[] = {L"QVDUVELIN_OPEN", L"QVDUVELIN_VOLUME", L"QVDUVELIN_SWITCH", L"QVDUVELIN_LOG"};

// SetUp points the application's resources at the module StartModule returns and sends the
// library's call log to a file in a temporary folder. It also writes a Setup.ini that gives
// ZQ-410D Vantile=1, and TearDown clears the variables again.
class StorageModeSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test runs with a null resource
        // module.
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
        // Set once for the fixture, so every library call in every case is written to m_log. Log()
        // reads that file back.
        SetEnvironmentVariableW(L"QVDUVELIN_LOG", m_log.c_str());
        // The default file, used as it stands by the test that writes no Setup.ini of its own.
        WriteText(m_setupFile, "[ZQ-410D]\r\nVantile=1\r\n");
    }
    void TearDown() override
    {
        for (const wchar_t* variable : kVariables)
            SetEnvironmentVariableW(variable, nullptr);
    }

    // The whole log text, compared byte for byte with the expected lines, line breaks included.
    std::string Log() const { return ReadLog(m_log); }

    // Both USB identifiers are filled in. The kOpened line shows the storage-mode identifier
    // passed before the printer identifier, each prefixed with "USB\".
    static DeviceRecord ZQ410D()
    {
        DeviceRecord record;
        record.strModel = L"ZQ-410D";
        record.strVendorProductId = L"VID_1F3A&PID_2061";
        record.strVendorProductIdMassStorage = L"VID_1F3A&PID_2062";
        return record;
    }

    CWinApp m_app{L"storage mode switch test"};
    // Declared before m_log and m_setupFile, because members are built in declaration order and
    // both paths are made from this folder.
    TempFolder m_folder;
    const std::wstring m_log = m_folder / L"qvduvelin.log";
    const std::wstring m_setupFile = m_folder / L"Setup.ini";
};

// One expected line per library call, each with its arguments and result and ending in CRLF. A
// case's full log joins them in call order: open, volume query, switch, check, close.
const std::string kOpened =
    "QvKdOpenUsbStorIO \"\" \"USB\\VID_1F3A&PID_2062\" \"USB\\VID_1F3A&PID_2061\" -> 1\r\n";
const std::string kVolumeShown = "QvKdGetMassStorageVolumeName size=1024 handle=printer -> \"E:\\\"\r\n";
// An empty volume name: the case expects no switch call, and the close follows directly.
const std::string kNoVolume = "QvKdGetMassStorageVolumeName size=1024 handle=printer -> \"\"\r\n";
const std::string kSwitched = "QvKdSwitchVTtoETemp handle=printer -> 1\r\n";
const std::string kChecked = "QvKdCheckSwitchedPrinterOn handle=printer -> 1\r\n";
const std::string kClosed = "QvCloseDuvelin handle=printer\r\n";

}  // namespace

TEST_F(StorageModeSwitchTest, SwitchesAPrinterThatShowsAStorageVolume)
{
    const std::wstring message =
        L"Switching ZQ-410D to a mode that can be used with Lumetta Editor temporarily.\nTo switch to the mode that "
        L"can be used with Lumetta Editor permanently,  press and hold down the Vantile button on ZQ-410D until the "
        L"green Vantile lamp goes off.";
    const std::wstring programFolder = ProgramFolder();
    // A nullptr in open, volume or switched deletes that variable. The cases show the resulting
    // defaults: the open answers 1, the volume is empty and the switch answers 1. An empty box
    // means no message box is expected.
    const struct {
        const char* what;
        std::wstring libraryFolder;
        const char* vantile;
        std::function<void(DeviceRecord&)> change;
        const wchar_t* open;
        const wchar_t* volume;
        const wchar_t* switched;
        std::string log;
        std::wstring box;
        std::wstring caption;
        UINT type;
    } cases[] = {
        {"storage mode", programFolder, "1", [](DeviceRecord&) {}, nullptr, L"E:\\", nullptr,
         kOpened + kVolumeShown + kSwitched + kChecked + kClosed, message, L"Qorvane Drivers Installation",
         MB_OK | MB_ICONINFORMATION},
        {"printer mode already", programFolder, "1", [](DeviceRecord&) {}, nullptr, nullptr, nullptr,
         kOpened + kNoVolume + kClosed, L"", L"", 0},
        {"switch refused", programFolder, "1", [](DeviceRecord&) {}, nullptr, L"E:\\", L"0",
         kOpened + kVolumeShown + "QvKdSwitchVTtoETemp handle=printer -> 0\r\n" + kClosed, message,
         L"Qorvane Drivers Installation", MB_OK | MB_ICONINFORMATION},
        {"printer not opened", programFolder, "1", [](DeviceRecord&) {}, L"0", L"E:\\", nullptr,
         "QvKdOpenUsbStorIO \"\" \"USB\\VID_1F3A&PID_2062\" \"USB\\VID_1F3A&PID_2061\" -> 0\r\n", L"", L"", 0},
        // Only models with the switch, and only with both USB identifiers.
        {"Vantile 0", programFolder, "0", [](DeviceRecord&) {}, nullptr, L"E:\\", nullptr, "", L"", L"", 0},
        {"Vantile 2", programFolder, "2", [](DeviceRecord&) {}, nullptr, L"E:\\", nullptr, "", L"", L"", 0},
        {"no storage-mode identifier", programFolder, "1",
         [](DeviceRecord& r) { r.strVendorProductIdMassStorage.clear(); }, nullptr, L"E:\\", nullptr, "", L"", L"",
         0},
        {"no printer identifier", programFolder, "1", [](DeviceRecord& r) { r.strVendorProductId.clear(); },
         nullptr, L"E:\\", nullptr, "", L"", L"", 0},
        {"library missing", m_folder.Path(), "1", [](DeviceRecord&) {}, nullptr, L"E:\\", nullptr, "",
         L"Not found QvDuvelin.dll file.", L"Error Message", MB_OK | MB_ICONERROR},
        {"library lacking an export", programFolder + L"\\qvduvelin-partial", "1", [](DeviceRecord&) {}, nullptr,
         L"E:\\", nullptr, "", L"Not found QvDuvelin.dll file.", L"Error Message", MB_OK | MB_ICONERROR},
    };
    // Each case starts from a deleted log, so the compared text holds only this case's calls. All
    // three variables are reset per case, so one case's answer can't leak into the next. In
    // "switch refused" the switch answers 0, so no check call follows, yet the message is still
    // expected. In "printer not opened" only the open call is logged, with no close.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeleteFileW(m_log.c_str());
        SetEnvironmentVariableW(L"QVDUVELIN_OPEN", c.open);
        SetEnvironmentVariableW(L"QVDUVELIN_VOLUME", c.volume);
        SetEnvironmentVariableW(L"QVDUVELIN_SWITCH", c.switched);
        // Rewritten per case. Only Vantile=1 leads to any library call: 0 and 2 give an empty log.
        WriteText(m_setupFile, std::string("[ZQ-410D]\r\nVantile=") + c.vantile + "\r\n");
        DeviceRecord record = ZQ410D();
        c.change(record);
        // A fresh flow and recorder per case, so pages and boxes from earlier cases don't add up.
        ScriptedFlow flow;
        flow.SetInstallerFolder(c.libraryFolder);
        MessageBoxRecorder boxes;
        flow.SwitchUsbStorageToPrinter(record, m_setupFile);
        EXPECT_EQ(Log(), c.log);
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.Boxes().empty());
        } else {
            ASSERT_EQ(boxes.Boxes().size(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].text, c.box);
            EXPECT_EQ(boxes.Boxes()[0].caption, c.caption);
            EXPECT_EQ(boxes.Boxes()[0].type, c.type);
        }
        // No case, the library errors included, pushes a wizard page.
        EXPECT_TRUE(flow.pages.empty());
    }
}

// With the executable's own module as the resource handle, the message can't be loaded. The full
// call sequence still runs, but no box appears.
TEST_F(StorageModeSwitchTest, SwitchesWithoutAWordWhenTheMessageIsMissing)
{
    // A resource module without the storage-mode message.
    m_app.SetResourceHandle(GetModuleHandleW(nullptr));
    SetEnvironmentVariableW(L"QVDUVELIN_VOLUME", L"E:\\");
    ScriptedFlow flow;
    flow.SetInstallerFolder(ProgramFolder());
    MessageBoxRecorder boxes;
    flow.SwitchUsbStorageToPrinter(ZQ410D(), m_setupFile);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Log(), kOpened + kVolumeShown + kSwitched + kChecked + kClosed);
}

// Each %s becomes the model and %% becomes %, while other sequences such as %d or a lone trailing
// % stay as they are. For example, "100%% %s %d %" gives "100% ZQ-410D %d %".
TEST(StorageModeMessage, PlacesTheModelAtEveryPlaceholderAndNothingElse)
{
    const struct {
        const wchar_t* text;
        const wchar_t* message;
    } cases[] = {
        {L"Switching %s; hold the button on %s.", L"Switching ZQ-410D; hold the button on ZQ-410D."},
        {L"%s", L"ZQ-410D"},
        {L"100%% %s %d %", L"100% ZQ-410D %d %"},
        {L"%s %s %s", L"ZQ-410D ZQ-410D ZQ-410D"},
        {L"no placeholder", L"no placeholder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStorageModeMessage(c.text, L"ZQ-410D"), c.message) << Narrow(c.text);
}
