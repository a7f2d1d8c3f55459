// The sample packages of the sample installer folder, installed by Wine's own msiexec: each
// records the properties it was given under HKLM\SOFTWARE\LabelSuite\Sample Packages\<name>.
#pragma once

#include "ProcessRunner.h"

#include "RegistryValues.h"

#include <windows.h>

#include <cstring>
#include <map>
#include <string>

inline const wchar_t kSampleRecordRoot[] = L"SOFTWARE\\LabelSuite\\Sample Packages\\";
inline const wchar_t* const kSamplePackages[] = {L"Driver\\Qorvane Printer Driver.msi",
                                                 L"Driver\\Qorvane Status Monitor.msi",
                                                 L"Driver\\Qorvane IPP over USB.msi"};
inline const wchar_t* const kSampleProperties[] = {L"PNPID",   L"HARDWAREID", L"DRIVERNAME", L"PORTNAME",
                                                   L"USBPORT", L"MODELNAME",  L"LANGID",     L"ProductVersion"};

using Recorded = std::map<std::wstring, std::wstring>;

// What a 32-bit package recorded: under Wow6432Node on 64-bit Windows. Empty when it is not
// installed. recordKey: "Driver", "Monitor" or "IppOverUsb".
inline Recorded RecordedBy(const std::wstring& recordKey)
{
    Recorded values;
    for (const wchar_t* name : kSampleProperties) {
        const StoredValue value = ReadValue(kSampleRecordRoot + recordKey, name, KEY_WOW64_32KEY);
        if (!value.found)
            continue;
        std::wstring text(value.data.size() / 2, L'\0');
        std::memcpy(text.data(), value.data.data(), text.size() * 2);
        values[name] = text.c_str();
    }
    return values;
}

// The properties given, every other one empty, and the package's version.
inline Recorded WithDefaults(Recorded given, const std::wstring& version)
{
    for (const wchar_t* name : kSampleProperties)
        given.try_emplace(name, L"");
    given[L"ProductVersion"] = version;
    return given;
}

// Wine's msiexec applies a package again on a second install: each installation starts from none.
inline void UninstallSamplePackages(const std::wstring& installerFolder)
{
    for (const wchar_t* package : kSamplePackages) {
        std::wstring output;
        RunProcessAndWait(L"msiexec.exe /x \"" + installerFolder + package + L"\" /qn", output, 0, false);
    }
}
