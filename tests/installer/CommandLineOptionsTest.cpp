#include "CommandLineOptions.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {
struct Resolved {
    int32_t mode;
    int16_t connection;
    int16_t searchType;
    const wchar_t* model;
    const wchar_t* nodeName;
    const wchar_t* ipAddress;
    const wchar_t* localPort;
};
}  // namespace

TEST(CommandLineOptions, ResolvesEveryRowOfTheTable)
{
    const struct {
        const wchar_t* line;
        Resolved expected;
    } cases[] = {
        // No model: nothing resolves, whatever follows.
        {L"", {ModeNormal, ConnUsb, SearchByIp, L"", L"", L"", L""}},
        {L"   ", {ModeNormal, ConnUsb, SearchByIp, L"", L"", L"", L""}},
        // The first token is the model, whatever it looks like.
        {L"-SILENT", {ModeNormal, ConnUsb, SearchByIp, L"-SILENT", L"", L"", L""}},
        {L"-SPP -SILENT", {ModeSilent, ConnUsb, SearchByIp, L"-SPP", L"", L"", L""}},
        // A model alone, or with options that need -SILENT, stays in normal mode.
        {L"ZU-866A", {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A -IPADDRESS=10.0.0.7", {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"", L"10.0.0.7", L""}},
        // -SPP wins over everything after it.
        {L"ZU-866A -SPP", {ModeSpp, ConnLocalPort, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A -SPP -SILENT", {ModeSpp, ConnLocalPort, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A -SILENT -NODENAME=BRN01 -SPP", {ModeSpp, ConnLocalPort, SearchByIp, L"ZU-866A", L"BRN01", L"", L""}},
        // Silent with none, one or more of the three values.
        {L"ZU-866A -SILENT", {ModeSilent, ConnUsb, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A -SILENT -NODENAME=BRN01", {ModeSilent, ConnWired, SearchByNode, L"ZU-866A", L"BRN01", L"", L""}},
        {L"ZU-866A -IPADDRESS=10.0.0.7 -SILENT", {ModeSilent, ConnWired, SearchByIp, L"ZU-866A", L"", L"10.0.0.7", L""}},
        {L"ZU-866A -SILENT -LOCALPORT=COM3", {ModeSilent, ConnLocalPort, SearchByIp, L"ZU-866A", L"", L"", L"COM3:"}},
        {L"ZU-866A -SILENT -NODENAME=BRN01 -IPADDRESS=10.0.0.7",
         {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"BRN01", L"10.0.0.7", L""}},
        {L"ZU-866A -SILENT -IPADDRESS=10.0.0.7 -LOCALPORT=COM3",
         {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"", L"10.0.0.7", L"COM3:"}},
        {L"ZU-866A -SILENT -NODENAME=BRN01 -LOCALPORT=LPT1",
         {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"BRN01", L"", L"LPT1:"}},
        {L"ZU-866A -SILENT -NODENAME=BRN01 -IPADDRESS=10.0.0.7 -LOCALPORT=COM3",
         {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"BRN01", L"10.0.0.7", L"COM3:"}},
        // An option with an empty value does not count.
        {L"ZU-866A -SILENT -NODENAME= -IPADDRESS=10.0.0.7",
         {ModeSilent, ConnWired, SearchByIp, L"ZU-866A", L"", L"10.0.0.7", L""}},
        // Options match with exact case; unknown tokens are ignored.
        {L"ZU-866A -spp", {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A -Silent -ipaddress=10.0.0.7", {ModeNormal, ConnUsb, SearchByIp, L"ZU-866A", L"", L"", L""}},
        {L"ZU-866A /SILENT -SILENT", {ModeSilent, ConnUsb, SearchByIp, L"ZU-866A", L"", L"", L""}},
    };
    for (const auto& c : cases) {
        const CommandLineOptions o(c.line);
        const Resolved& e = c.expected;
        SCOPED_TRACE(Narrow(c.line));
        EXPECT_EQ(o.nMode, e.mode);
        EXPECT_EQ(o.wConnection, e.connection);
        EXPECT_EQ(o.wSearchType, e.searchType);
        EXPECT_EQ(o.strModel, e.model);
        EXPECT_EQ(o.strNodeName, e.nodeName);
        EXPECT_EQ(o.strIpAddress, e.ipAddress);
        EXPECT_EQ(o.strLocalPort, e.localPort);
    }
}

TEST(CommandLineOptions, TakesOptionValuesApart)
{
    const struct {
        const wchar_t* line;
        const wchar_t* nodeName;
        const wchar_t* ipAddress;
        const wchar_t* localPort;
        bool spp;
        bool silent;
    } cases[] = {
        // "Contains" means anywhere in the token, and the first matching option in the order -SPP,
        // -SILENT, -NODENAME=, -IPADDRESS=, -LOCALPORT= is the only one that acts.
        {L"M x-SILENTx", L"", L"", L"", false, true},
        {L"M -NODENAME=-SPP", L"", L"", L"", true, false},
        {L"M -IPADDRESS=-NODENAME=a", L"-IPADDRESS=a", L"", L"", false, false},
        {L"M -LOCALPORT=-IPADDRESS=COM1", L"", L"-LOCALPORT=COM1", L"", false, false},
        // Every occurrence of the option text goes, wherever it stands.
        {L"M a-NODENAME=b-NODENAME=c", L"abc", L"", L"", false, false},
        // White space other than the blank that splits the line is trimmed from the value.
        {L"M -IPADDRESS=\t192.168.0.5\t", L"", L"192.168.0.5", L"", false, false},
        // A blank ends the token: the value after it is a token of its own and matches nothing.
        {L"M -IPADDRESS= 192.168.0.5", L"", L"", L"", false, false},
        // A later option replaces the earlier value, even an empty one.
        {L"M -NODENAME=first -NODENAME=second", L"second", L"", L"", false, false},
        {L"M -IPADDRESS=10.0.0.1 -IPADDRESS=", L"", L"", L"", false, false},
        // COM and LPT ports end with exactly one colon and keep their case; other values stay.
        {L"M -LOCALPORT=com3::", L"", L"", L"com3:", false, false},
        {L"M -LOCALPORT=COM3", L"", L"", L"COM3:", false, false},
        {L"M -LOCALPORT=LPT1:", L"", L"", L"LPT1:", false, false},
        {L"M -LOCALPORT=lpt2:::", L"", L"", L"lpt2:", false, false},
        {L"M -LOCALPORT=xComy", L"", L"", L"xComy:", false, false},
        {L"M -LOCALPORT=USB001::", L"", L"", L"USB001::", false, false},
        {L"M -LOCALPORT=BTH002", L"", L"", L"BTH002", false, false},
        {L"M -LOCALPORT=", L"", L"", L"", false, false},
    };
    for (const auto& c : cases) {
        CommandLineOptions o(L"");
        o.Parse(c.line);
        SCOPED_TRACE(Narrow(c.line));
        EXPECT_EQ(o.strModel, L"M");
        EXPECT_EQ(o.strNodeName, c.nodeName);
        EXPECT_EQ(o.strIpAddress, c.ipAddress);
        EXPECT_EQ(o.strLocalPort, c.localPort);
        EXPECT_EQ(o.bSpp != 0, c.spp);
        EXPECT_EQ(o.bSilent != 0, c.silent);
    }
}
