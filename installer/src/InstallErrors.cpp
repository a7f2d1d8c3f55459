/*
 * Turns the installer's message codes into message texts and captions and shows them. The firewall
 * opener's codes 411 and 414 share this switch with the codes in InstallErrors.h. Only the model
 * and language messages read the record, and a null record is replaced by a default one.
 * ShowInstallError joins the text and the caption into one error box.
 */
#include "InstallErrors.h"

#include "FirewallOpener.h"

#include "classlib/MessageBox.h"

#include <windows.h>

std::wstring InstallErrorText(int32_t code, const DeviceRecord* record)
{
    // A default record stands in for a null one, so its empty model and language leave the message
    // ending right after its colon or its last word.
    const DeviceRecord none;
    const DeviceRecord& named = record ? *record : none;
    switch (code) {
    case FirewallFailed:
        return L"Excuse function fail.";
    case ErrorComInit:
        return L"Initialize Com Fail.";
    case ErrorFirewallPolicy:
        return L"Failed to retrieve firewall policy.";
    case FirewallLibraryNotLoaded:
        return L"Load Fenwark.dll file fail.";
    case ErrorSetupProgramMissing:
        return L"Not found setup.exe file.";
    case ErrorSearchLibraryMissing:
        return L"Not found Nerovisk.dll file.";
    case ErrorAgentFileMissing:
        return L"Not found agentoid.dat file.";
    case ErrorDeviceListMissing:
        return L"Not found devicelist.txt file.";
    case ErrorSetupFileMissing:
        return L"Not found setup.ini file.";
    case ErrorModelNotFound:
        return L"Not found Model name:" + named.strModel;
    case ErrorLanguageNotFound:
        return L"Not found naction Language:" + named.strNation;
    case ErrorNoLanguageList:
        return L"Not found Nation Language list.";
    case ErrorNoModelList:
        return L"Did not find a list of devices corresponding to the " + named.strNation;
    case ErrorNoConnection:
        return L"Not found support connect type of the model.";
    case ErrorNoDriverType:
        return L"Not found installation type of the driver . For example 'GDI'";
    case ErrorPrintUiMissing:
        return L"Load printui.dll file fail.";
    case ErrorPrintUiEntryMissing:
        return L"Failed to load API function printuientryw.";
    case ErrorNoCurrentPath:
        return L"Failed to get the current path";
    case ErrorTempFileMissing:
        return L"Did not find the Temp.txt file";
    case ErrorInstallationFailed:
        return L"An error occurred during the installation.\nPlease restart your PC,ensure all active appliations "
               L"are closed\n- Then reinstall the Qorvane printing device software\n\nIS016-ShowDialogs - 2";
    case ErrorStorageModeLibraryMissing:
        return L"Not found QvDuvelin.dll file.";
    // An unknown code gives the empty text; ShowInstallError still shows a box, with that empty
    // text.
    default:
        return std::wstring();
    }
}

std::wstring InstallErrorCaption(int32_t code)
{
    // Only code 526 takes the installation caption; every other code, known or not, takes
    // kErrorCaption.
    return code == ErrorInstallationFailed ? kDriversInstallationCaption : kErrorCaption;
}

void ShowInstallError(int32_t code, const DeviceRecord* record)
{
    ShowMessageBox(nullptr, InstallErrorText(code, record), InstallErrorCaption(code), MB_OK | MB_ICONERROR);
}
