// The installer's command line: start <model> [-SPP] [-SILENT] [-NODENAME=<name>]
// [-IPADDRESS=<address>] [-LOCALPORT=<port>], resolved into a mode, a connection and a search type.
#pragma once

#include "DeviceRecord.h"

#include <cstdint>
#include <string>

// Values of CommandLineOptions::nMode besides ModeNormal and ModeSilent.
inline constexpr int32_t ModeSpp = 2;

class CommandLineOptions {
public:
    // The command line without the program name; parsed and resolved at once.
    explicit CommandLineOptions(const std::wstring& commandLine);

    // Splits at blanks: the first piece is the model, whatever it looks like; each later piece sets
    // the first option whose text it contains (exact case). A later value replaces an earlier one.
    void Parse(const std::wstring& commandLine);
    // Derives nMode, wConnection and wSearchType from what Parse found.
    void Resolve();

    int32_t nMode = ModeNormal;
    int16_t wConnection = ConnUsb;
    int16_t wSearchType = SearchByIp;
    std::wstring strModel;
    std::wstring strNodeName;
    std::wstring strIpAddress;
    std::wstring strLocalPort;
    int32_t bSpp = 0;
    int32_t bSilent = 0;
};
