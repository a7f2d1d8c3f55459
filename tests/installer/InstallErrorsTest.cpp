// The installer's error messages: every text and caption by code, typos included.
#include "InstallErrors.h"

#include "MessageBoxRecorder.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

// Each code gets a new recorder, so every call has to show exactly one box of its own. The record
// fills in the codes that name the device. From the expected texts, 516 takes the model, and 517
// and 519 take the nation. Every other code ignores the record.
TEST(ShowInstallError, ShowsTheTextOfEveryCodeWithTheErrorIcon)
{
    DeviceRecord record;
    record.strModel = L"ZU-866A";
    record.strNation = L"GER";
    const std::wstring error = L"Error Message";
    const struct {
        int32_t code;
        std::wstring text;
        std::wstring caption;
    } cases[] = {
        {411, L"Excuse function fail.", error},
        {412, L"Initialize Com Fail.", error},
        {413, L"Failed to retrieve firewall policy.", error},
        {414, L"Load Fenwark.dll file fail.", error},
        {415, L"Not found setup.exe file.", error},
        {512, L"Not found Nerovisk.dll file.", error},
        {513, L"Not found agentoid.dat file.", error},
        {514, L"Not found devicelist.txt file.", error},
        {515, L"Not found setup.ini file.", error},
        {516, L"Not found Model name:ZU-866A", error},
        {517, L"Not found naction Language:GER", error},
        {518, L"Not found Nation Language list.", error},
        {519, L"Did not find a list of devices corresponding to the GER", error},
        {520, L"Not found support connect type of the model.", error},
        {521, L"Not found installation type of the driver . For example 'GDI'", error},
        {522, L"Load printui.dll file fail.", error},
        {523, L"Failed to load API function printuientryw.", error},
        {524, L"Failed to get the current path", error},
        {525, L"Did not find the Temp.txt file", error},
        {526,
         L"An error occurred during the installation.\nPlease restart your PC,ensure all active appliations are "
         L"closed\n- Then reinstall the Qorvane printing device software\n\nIS016-ShowDialogs - 2",
         L"Qorvane Drivers Installation"},
        {527, L"Not found QvDuvelin.dll file.", error},
        // Codes without a message show an empty one.
        {410, L"", error},
        {2, L"", error},
        {528, L"", error},
    };
    for (const auto& c : cases) {
        MessageBoxRecorder boxes;
        ShowInstallError(c.code, &record);
        // ASSERT rather than EXPECT stops the case before Boxes()[0] is read when no box was
        // shown. The streamed code names the failing case in the output.
        ASSERT_EQ(boxes.Boxes().size(), 1u) << c.code;
        EXPECT_EQ(boxes.Boxes()[0].text, c.text) << c.code;
        EXPECT_EQ(boxes.Boxes()[0].caption, c.caption) << c.code;
        // The flags are cast so that both sides of the comparison have the UINT type of the
        // recorded field.
        EXPECT_EQ(boxes.Boxes()[0].type, static_cast<UINT>(MB_OK | MB_ICONERROR)) << c.code;
    }
}

// For the three codes that take text from the record, a null record must give the same text as a
// default record with empty fields. The fixed part of the message must still be there, so the text
// is not empty.
TEST(ShowInstallError, NamesNothingWithoutARecord)
{
    for (int32_t code : {516, 517, 519}) {
        DeviceRecord empty;
        EXPECT_EQ(InstallErrorText(code, nullptr), InstallErrorText(code, &empty)) << code;
        EXPECT_FALSE(InstallErrorText(code, nullptr).empty()) << code;
    }
    MessageBoxRecorder boxes;
    // The record argument can be left out. A code whose text does not use the record still shows
    // its full message.
    ShowInstallError(515);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"Not found setup.ini file.");
}
