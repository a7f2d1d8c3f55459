/*
 * Runs the wireless wizard. The path is the installer folder joined with the setup file's FilePath
 * entry. The command line carries the model and the language code mapped to the wizard's own
 * codes. The caller checks that the file is present before running it. The wizard is run, the
 * installer waits for it, and its output text is turned into an answer.
 */
#include "WirelessWizard.h"

#include "ProcessRunner.h"
#include "SetupConfig.h"

#include "classlib/MessageBox.h"

std::wstring WizardLanguage(const std::wstring& languageCode)
{
    // Codes not listed here, including any lower-case spelling, pass through unchanged; for
    // example "DEU" stays "DEU".
    if (languageCode == L"ARE" || languageCode == L"US" || languageCode == L"UK")
        return L"ENG";
    if (languageCode == L"CHS")
        return L"CHN";
    if (languageCode == L"FRA")
        return L"FRE";
    if (languageCode == L"TUR")
        return L"TRK";
    return languageCode;
}

std::wstring WirelessWizardPath(const std::wstring& installerFolder, const std::wstring& setupFile)
{
    return installerFolder + ReadIniString(L"QVWPRWIZFILE", L"FilePath", setupFile);
}

std::wstring WirelessWizardCommandLine(const std::wstring& path, const std::wstring& model,
                                       const std::wstring& language)
{
    return L"\"" + path + L"\" /model=\"Qorvane " + model + L"\" /Lang=" + language + L" /inst ";
}

bool CheckWirelessWizardPresent(const std::wstring& path, HWND owner)
{
    // Something at the path that is a directory counts as not found.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    ShowMessageBox(owner, path + L" was not found.", L"Drivonel - InstallShield Wizard", MB_OK | MB_ICONERROR);
    return false;
}

WizardAnswer ParseWizardAnswer(const std::wstring& output)
{
    // Because the comparison is exact, output such as "1\r\n" or " 1" gives Unexpected.
    if (output == L"1")
        return WizardAnswer::SearchAgain;
    if (output == L"2")
        return WizardAnswer::EndInstall;
    if (output == L"3")
        return WizardAnswer::GoBack;
    return WizardAnswer::Unexpected;
}

WizardAnswer RunWirelessWizard(const std::wstring& path, const DeviceRecord& record)
{
    std::wstring output;
    RunCommandAndWait(WirelessWizardCommandLine(path, record.strModel, WizardLanguage(record.strLanguageCode)),
                      output, 0, true);
    return ParseWizardAnswer(output);
}
