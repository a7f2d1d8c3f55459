/*
 * Parses the installer's command line in two steps that the constructor runs in order. Parse
 * splits the line at blanks and fills the model and option fields. Resolve then derives the mode,
 * connection and search type from those fields alone.
 */
#include "CommandLineOptions.h"

#include "SetupConfig.h"

#include <cwctype>
#include <vector>

namespace {
const wchar_t kSpp[] = L"-SPP";
const wchar_t kSilent[] = L"-SILENT";
const wchar_t kNodeName[] = L"-NODENAME=";
const wchar_t kIpAddress[] = L"-IPADDRESS=";
const wchar_t kLocalPort[] = L"-LOCALPORT=";

bool Contains(const std::wstring& text, const std::wstring& part)
{
    return text.find(part) != std::wstring::npos;
}

// The piece with every occurrence of the option removed, trimmed of white space at both ends.
std::wstring OptionValue(std::wstring piece, const std::wstring& option)
{
    for (size_t at = piece.find(option); at != std::wstring::npos; at = piece.find(option, at))
        piece.erase(at, option.size());
    const wchar_t* const space = L" \t\r\n\v\f";
    const size_t first = piece.find_first_not_of(space);
    if (first == std::wstring::npos)
        return {};
    return piece.substr(first, piece.find_last_not_of(space) - first + 1);
}

std::wstring Upper(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towupper(c));
    return text;
}
}  // namespace

CommandLineOptions::CommandLineOptions(const std::wstring& commandLine)
{
    Parse(commandLine);
    Resolve();
}

void CommandLineOptions::Parse(const std::wstring& commandLine)
{
    std::vector<std::wstring> pieces;
    SplitString(commandLine, L' ', pieces, true);
    if (pieces.empty())
        return;
    strModel = pieces[0];
    for (size_t i = 1; i < pieces.size(); ++i) {
        const std::wstring& piece = pieces[i];
        // The tests run in this order, so a piece holding two option texts sets only the first.
        // -SPP is also found inside a longer word such as -SPPX.
        if (Contains(piece, kSpp)) {
            bSpp = 1;
        } else if (Contains(piece, kSilent)) {
            bSilent = 1;
        } else if (Contains(piece, kNodeName)) {
            strNodeName = OptionValue(piece, kNodeName);
        } else if (Contains(piece, kIpAddress)) {
            strIpAddress = OptionValue(piece, kIpAddress);
        } else if (Contains(piece, kLocalPort)) {
            strLocalPort = OptionValue(piece, kLocalPort);
            const std::wstring upper = Upper(strLocalPort);
            if (Contains(upper, L"LPT") || Contains(upper, L"COM")) {
                // Trailing colons are dropped and one is added, so com1 becomes com1: and COM1::
                // becomes COM1:. The test finds LPT or COM anywhere in the value, in any case.
                strLocalPort.erase(strLocalPort.find_last_not_of(L':') + 1);
                strLocalPort += L':';
            }
        }
    }
}

void CommandLineOptions::Resolve()
{
    if (strModel.empty())
        return;
    // -SPP wins over -SILENT, and any address options are ignored.
    if (bSpp) {
        nMode = ModeSpp;
        wConnection = ConnLocalPort;
        return;
    }
    if (!bSilent)
        return;
    const bool n = !strNodeName.empty();
    const bool i = !strIpAddress.empty();
    const bool p = !strLocalPort.empty();
    // Silent mode is set only when at most one of the three values is given. Two or more leave
    // nMode at ModeNormal and the other defaults in place.
    if (!n && !i && !p) {
        nMode = ModeSilent;
        wConnection = ConnUsb;
    } else if (n && !i && !p) {
        nMode = ModeSilent;
        wConnection = ConnWired;
        wSearchType = SearchByNode;
    } else if (i && !n && !p) {
        nMode = ModeSilent;
        wConnection = ConnWired;
        wSearchType = SearchByIp;
    } else if (p && !n && !i) {
        nMode = ModeSilent;
        wConnection = ConnLocalPort;
    }
}
