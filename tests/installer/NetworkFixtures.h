// Device lists and the search library stand-in for the network search tests: lines of a device
// list built from their fields, and a scenario that tells the stand-in what to write and records
// its calls.
#pragma once

#include "DeviceRecord.h"
#include "NetworkSearch.h"

#include "TestFiles.h"

#include <windows.h>

#include <string>
#include <vector>

// The fields of one device list line the installer reads; the others get filler.
struct DeviceFields {
    std::string address = "192.168.1.20";
    std::string mac = "00:80:77:31:01:07";
    std::string nodeName = "QVN001";
    std::string model = "Qorvane QL-820";
    std::string serial = "K1Z123456";
    std::string portKind = "eth";
    std::string marker = "6;";
};

// A line of exactly 15 fields, without its line end.
inline std::string DeviceLine(const DeviceFields& d)
{
    return "1," + d.address + "," + d.mac + ",3," + d.nodeName + "," + d.model + "," + d.serial + ",7,8,9,10," +
           d.portKind + ",12,13," + d.marker;
}

inline std::string DeviceListText(const std::vector<DeviceFields>& devices)
{
    std::string text;
    for (const DeviceFields& d : devices)
        text += DeviceLine(d) + "\r\n";
    return text;
}

// The installation of model QL-820 over a wired connection.
inline DeviceRecord WiredRecord()
{
    DeviceRecord record;
    record.strModel = L"QL-820";
    record.wConnection = ConnWired;
    record.strLanguageCode = L"US";
    return record;
}

inline void SetEnv(const wchar_t* name, const std::wstring& value)
{
    SetEnvironmentVariableW(name, value.empty() ? nullptr : value.c_str());
}

// While it lives, the search library stand-in writes Devices() as its device list (SetDevices,
// SetText) and logs each call; the library is the one beside the test program.
class SearchScenario {
public:
    SearchScenario()
    {
        SetEnv(L"NEROVISK_LOG", Log());
        SetEnv(L"NEROVISK_RESULT", L"");
        SetEnv(L"NEROVISK_SCENARIO", L"");
        SetEnv(L"NEROVISK_STARTED", L"");
        SetEnv(L"NEROVISK_PROCEED", L"");
        m_previousLibrary = SetSearchLibraryPath(L"");
    }
    ~SearchScenario()
    {
        for (const wchar_t* name :
             {L"NEROVISK_LOG", L"NEROVISK_RESULT", L"NEROVISK_SCENARIO", L"NEROVISK_STARTED", L"NEROVISK_PROCEED"})
            SetEnv(name, L"");
        SetSearchLibraryPath(m_previousLibrary);
    }
    SearchScenario(const SearchScenario&) = delete;
    SearchScenario& operator=(const SearchScenario&) = delete;

    void SetDevices(const std::vector<DeviceFields>& devices) { SetText(DeviceListText(devices)); }
    void SetText(const std::string& text)
    {
        WriteText(m_folder / L"scenario.txt", text);
        SetEnv(L"NEROVISK_SCENARIO", m_folder / L"scenario.txt");
    }
    // The library writes no list.
    void WriteNoList() { SetEnv(L"NEROVISK_SCENARIO", L""); }
    void SetResult(int result) { SetEnv(L"NEROVISK_RESULT", std::to_wstring(result)); }

    std::wstring Log() const { return m_folder / L"nerovisk.log"; }
    // One line per call of the library.
    std::vector<std::string> Calls() const
    {
        std::vector<std::string> lines;
        if (!FileExists(Log()))
            return lines;
        const Bytes bytes = ReadBytes(Log());
        std::string line;
        for (uint8_t b : bytes) {
            if (b == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (b != '\r') {
                line += static_cast<char>(b);
            }
        }
        return lines;
    }
    const TempFolder& Folder() const { return m_folder; }

private:
    TempFolder m_folder;
    std::wstring m_previousLibrary;
};
