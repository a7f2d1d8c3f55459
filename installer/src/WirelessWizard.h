// The maker's wireless setup wizard, a program named by the setup file: the installer starts it
// when a wireless printer is not found, and it answers through its output what to do next.
#pragma once

#include "DeviceRecord.h"

#include <windows.h>

#include <string>

// What the wizard answered: "1", "2", "3" or anything else (an empty answer included).
enum class WizardAnswer {
    SearchAgain,  // "1"
    EndInstall,   // "2"
    GoBack,       // "3"
    Unexpected,
};

// The wizard's language code: ARE, US and UK become ENG, CHS CHN, FRA FRE, TUR TRK; every other
// code is passed as it is.
std::wstring WizardLanguage(const std::wstring& languageCode);
// The installer folder followed by [QVWPRWIZFILE] FilePath of the setup file.
std::wstring WirelessWizardPath(const std::wstring& installerFolder, const std::wstring& setupFile);
// "\"<path>\" /model=\"Qorvane <model>\" /Lang=<language> /inst " (trailing blank included).
std::wstring WirelessWizardCommandLine(const std::wstring& path, const std::wstring& model,
                                       const std::wstring& language);
// True when the wizard is there; otherwise shows "<path> was not found." (caption
// "Drivonel - InstallShield Wizard", error icon) and returns false.
bool CheckWirelessWizardPresent(const std::wstring& path, HWND owner);
// The whole output text (or the exit code in decimal when it printed nothing), compared exactly.
WizardAnswer ParseWizardAnswer(const std::wstring& output);
// Runs the wizard for the record's model and language, with its window shown and without a time
// limit, and returns its answer.
WizardAnswer RunWirelessWizard(const std::wstring& path, const DeviceRecord& record);
