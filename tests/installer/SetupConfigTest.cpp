/*
 * Tests how setup-file profile sections become device records, how comma lists split, where the
 * module folder and its files lie, and how the language table maps codes, display names and locale
 * identifiers. SetupFileTest writes each text as a new UTF-16 file in a temporary folder and keeps
 * its path in m_path. ModelsOf hands that path to ReadModelSections with a record whose nation
 * names the section holding the Model list. That list names one section per model: its USB, WLAN,
 * LAN and BLUETOOTH keys set the connection flags, its other keys fill the rest of the record, and
 * the record is stored in a ModelMap under the name as written. The table tests check each lookup
 * against the others and against the locale data Windows reports.
 */
#include "LanguageTable.h"
#include "SetupConfig.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>

// Readable failures for whole-record comparisons.
void PrintTo(const DeviceRecord& r, std::ostream* os)
{
    *os << "{model \"" << Narrow(r.strModel) << "\", flags " << r.wConnectionFlags << ", vid&pid \""
        << Narrow(r.strVendorProductId) << "\", mass storage \"" << Narrow(r.strVendorProductIdMassStorage)
        << "\", pnp \"" << Narrow(r.strPnpId) << "\", lcd " << r.nLcd << ", model id " << r.nModelId
        << ", wireless direct " << r.bWirelessDirect << ", nation \"" << Narrow(r.strNation) << "\"}";
}

namespace {

using Names = std::vector<std::wstring>;

// Setup files in a fresh folder, written as UTF-16 so that any model name survives. Each write
// goes to a new file: the profile functions cache a file they have read by its write time.
class SetupFileTest : public ::testing::Test {
protected:
    // Names the files Setup1.ini, Setup2.ini and so on, the counter going up before use; the
    // returned path is also kept in m_path for the calls that follow.
    std::wstring Write(const std::wstring& text)
    {
        m_path = m_folder / (L"Setup" + std::to_wstring(++m_writes) + L".ini");
        WriteUtf16(m_path, text);
        return m_path;
    }
    // GER is the default nation because most texts here hold their list under [GER]; the rest of
    // the record stays at its initial values, which reading keeps for any key the file lacks.
    ModelMap ModelsOf(const std::wstring& text, const std::wstring& nation = L"GER")
    {
        Write(text);
        DeviceRecord record;
        record.strNation = nation;
        ModelMap models;
        ReadModelSections(record, m_path, models);
        return models;
    }
    // Returns the names in the map's own order, so tests compare both content and sorting.
    static Names Keys(const ModelMap& models)
    {
        Names keys;
        for (const auto& [name, record] : models)
            keys.push_back(name);
        return keys;
    }

    TempFolder m_folder;
    int m_writes = 0;
    std::wstring m_path;
};

}  // namespace

TEST(SplitString, KeepsOrSkipsEmptyPiecesButNeverAnEmptyLastOne)
{
    // Pieces are not trimmed and only the given separator splits; a trailing comma adds no empty
    // piece, so ",," gives two empty pieces, not three.
    const struct {
        const wchar_t* text;
        bool skipEmpty;
        Names expected;
    } cases[] = {
        {L"a,,b,", false, {L"a", L"", L"b"}},
        {L"a,,b,", true, {L"a", L"b"}},
        {L",a", false, {L"", L"a"}},
        {L",a", true, {L"a"}},
        {L",,", false, {L"", L""}},
        {L",,", true, {}},
        {L"abc", false, {L"abc"}},
        {L"", false, {}},
        {L"", true, {}},
        {L" a , b", true, {L" a ", L" b"}},
        {L"a;b", true, {L"a;b"}},
    };
    for (const auto& c : cases) {
        // Pieces are appended: the "before" entry must stay first, so SplitString never clears the
        // vector.
        Names pieces{L"before"};
        SplitString(c.text, L',', pieces, c.skipEmpty);
        Names expected{L"before"};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(pieces, expected) << Narrow(c.text) << (c.skipEmpty ? " skipping" : " keeping");
    }
}

TEST(DeviceRecord, StartsWithItsInitialValues)
{
    const DeviceRecord record;
    // The connection fields start at -1; records read from a file keep these values where it has
    // no key, as the model tests rely on.
    EXPECT_EQ(record.wConnectionFlags, -1);
    EXPECT_EQ(record.wConnection, -1);
    EXPECT_EQ(record.wSearchType, -1);
    EXPECT_EQ(record.nLangId, 0);
    EXPECT_EQ(record.nModelKind, 1);
    EXPECT_EQ(record.nLcd, 0);
    EXPECT_EQ(record.nModelId, 0);
    EXPECT_EQ(record.nMode, ModeNormal);
    EXPECT_EQ(record.wWlanWizard, 1);
    EXPECT_FALSE(record.bByNodeName || record.bCustomInstall || record.bWizardRan || record.bUnconfiguredFound ||
                 record.bModelFromCommandLine || record.bWirelessDirect || record.bRepeatSearch);
    EXPECT_TRUE(record.strModel.empty() && record.strNation.empty() && record.strSerialNumber.empty());
}

TEST_F(SetupFileTest, ReadsEveryKeyOfAModelAndLeavesTheOthersAtTheirInitialValues)
{
    const ModelMap models = ModelsOf(L"[GER]\r\nModel=ZU-866A,KW-100\r\n"
                                     L"[ZU-866A]\r\nUSB=1\r\nWLAN=1\r\nLAN=1\r\nBLUETOOTH=1\r\n"
                                     L"VendorID&ProductID=USB\\VID_1A2B&PID_0042\r\n"
                                     L"VendorID&ProductID_MassStorage=USB\\VID_1A2B&PID_0043\r\n"
                                     L"PnPID=QORVANEZU-866A7A1C\r\nLCD=2\r\nModelID=4711\r\nWirelessDirect=1\r\n"
                                     L"[KW-100]\r\nBLUETOOTH=1\r\nWirelessDirect=2\r\n");
    // The map orders by name, so KW-100 comes first although the list names it second.
    ASSERT_EQ(Keys(models), (Names{L"KW-100", L"ZU-866A"}));

    // The whole record is compared, so any field read wrongly also fails, and PrintTo shows both
    // sides.
    DeviceRecord full;
    full.strModel = L"ZU-866A";
    full.wConnectionFlags = FlagUsb | FlagWlan | FlagLan | FlagBluetooth;
    full.strVendorProductId = L"USB\\VID_1A2B&PID_0042";
    full.strVendorProductIdMassStorage = L"USB\\VID_1A2B&PID_0043";
    full.strPnpId = L"QORVANEZU-866A7A1C";
    full.nLcd = 2;
    full.nModelId = 4711;
    full.bWirelessDirect = true;
    EXPECT_EQ(models.at(L"ZU-866A"), full);

    // Without LCD the panel kind is 0, without ModelID the number is -1; only 1 is a wireless direct.
    DeviceRecord bare;
    bare.strModel = L"KW-100";
    bare.wConnectionFlags = FlagBluetooth;
    bare.nModelId = -1;
    EXPECT_EQ(models.at(L"KW-100"), bare);
}

TEST_F(SetupFileTest, OnlyTheValueOneSetsAConnectionFlag)
{
    const struct {
        const wchar_t* keys;
        int16_t expectedFlags;  // 0: the model is not listed
    } cases[] = {
        {L"USB=1", FlagUsb},
        {L"WLAN=1", FlagWlan},
        {L"LAN=1", FlagLan},
        {L"BLUETOOTH=1", FlagBluetooth},
        {L"USB=1\r\nLAN=1", FlagUsb | FlagLan},
        {L"USB=2\r\nWLAN=1", FlagWlan},
        {L"USB=2", 0},
        {L"USB=-1\r\nLAN=0\r\nWLAN=yes", 0},
        {L"", 0},
    };
    for (const auto& c : cases) {
        // Each case writes a file with one model, given the case's keys under its section.
        const ModelMap models = ModelsOf(std::wstring(L"[GER]\r\nModel=KW-100\r\n[KW-100]\r\n") + c.keys + L"\r\n");
        // A model whose keys set no flag is not put in the map at all: USB=2, -1, 0 and yes all
        // count as absent.
        if (c.expectedFlags == 0) {
            EXPECT_TRUE(models.empty()) << Narrow(c.keys);
        } else {
            ASSERT_EQ(models.size(), 1u) << Narrow(c.keys);
            EXPECT_EQ(models.begin()->second.wConnectionFlags, c.expectedFlags) << Narrow(c.keys);
        }
    }
}

TEST_F(SetupFileTest, AModelWithoutConnectionsEndsTheList)
{
    const ModelMap models = ModelsOf(L"[GER]\r\nModel=KW-100,KW-200,KW-300\r\n"
                                     L"[KW-100]\r\nUSB=1\r\n[KW-200]\r\nUSB=2\r\nModelID=7\r\n[KW-300]\r\nLAN=1\r\n");
    // KW-200 has no flag because its USB is 2, so reading stops there, and KW-300 is never read
    // although LAN=1 would give it a flag.
    EXPECT_EQ(Keys(models), Names{L"KW-100"});

    // The same when the first model has none: nothing is offered.
    EXPECT_TRUE(ModelsOf(L"[GER]\r\nModel=KW-200,KW-100\r\n[KW-100]\r\nUSB=1\r\n").empty());
}

TEST_F(SetupFileTest, ABlankAfterACommaStaysInTheNameAndTheKey)
{
    const std::wstring file = Write(L"[GER]\r\nModel=KW-100, KW-200\r\n"
                                    L"[KW-100]\r\nUSB=1\r\nModelID=100\r\n[KW-200]\r\nLAN=1\r\nModelID=200\r\n");
    DeviceRecord record;
    record.strNation = L"GER";
    Names names;
    ReadModelList(record, file, names);
    // The list keeps the blank after the comma, since splitting does not trim.
    EXPECT_EQ(names, (Names{L"KW-100", L" KW-200"}));

    // The blank sorts before every letter, and the section of the blank name is the one read.
    ModelMap models;
    ReadModelSections(record, file, models);
    // The blank (0x20) sorts before 'K', so " KW-200" comes first; its ModelID 200 and LAN flag
    // show that the [KW-200] section supplied the values.
    ASSERT_EQ(Keys(models), (Names{L" KW-200", L"KW-100"}));
    EXPECT_EQ(models.at(L" KW-200").strModel, L" KW-200");
    EXPECT_EQ(models.at(L" KW-200").wConnectionFlags, FlagLan);
    EXPECT_EQ(models.at(L" KW-200").nModelId, 200);
}

TEST_F(SetupFileTest, KeysAreOrderedByCodeUnitsAndAModelNamedTwiceIsListedOnce)
{
    // The empty piece is skipped and the second "Beta" adds nothing. "_" (0x5F) falls between the
    // upper-case and lower-case letters, and É (0xC9) sorts after every ASCII letter.
    const ModelMap models = ModelsOf(L"[GER]\r\nModel=zeta,Beta,,beta,\u00c9clair,Alpha,Beta,_x\r\n"
                                     L"[zeta]\r\nUSB=1\r\n[Beta]\r\nUSB=1\r\n[\u00c9clair]\r\nUSB=1\r\n"
                                     L"[Alpha]\r\nUSB=1\r\n[_x]\r\nUSB=1\r\n");
    // Profile names match without case, so "beta" reads the section of "Beta" but is its own key.
    EXPECT_EQ(Keys(models), (Names{L"Alpha", L"Beta", L"_x", L"beta", L"zeta", L"\u00c9clair"}));
}

TEST_F(SetupFileTest, ModelsComeFromTheSectionOfTheRecordsLanguage)
{
    const std::wstring text = L"[GER]\r\nModel=KW-100\r\n[FRA]\r\nModel=KW-200\r\n[JPN]\r\nDriverType=GDI\r\n"
                              L"[KW-100]\r\nUSB=1\r\n[KW-200]\r\nUSB=1\r\n";
    const struct {
        const wchar_t* nation;
        Names expected;
    } cases[] = {
        {L"GER", {L"KW-100"}},
        {L"FRA", {L"KW-200"}},
        {L"JPN", {}},
        {L"ITA", {}},
        {L"", {}},
    };
    // JPN has a section but no Model key, ITA has no section, and an empty nation names none, so
    // all three give no models.
    for (const auto& c : cases)
        EXPECT_EQ(Keys(ModelsOf(text, c.nation)), c.expected) << Narrow(c.nation);
}

TEST_F(SetupFileTest, EmptyPiecesOfTheModelListAreSkipped)
{
    const std::wstring sections = L"[KW-100]\r\nUSB=1\r\n[KW-200]\r\nLAN=1\r\n";
    // Empty pieces anywhere in the list are skipped, and a key other than Model, such as "Models",
    // gives no list.
    const struct {
        const wchar_t* list;
        Names expected;
    } cases[] = {
        {L"Model=,KW-100,,,KW-200,", {L"KW-100", L"KW-200"}},
        {L"Model=,,,", {}},
        {L"Model=", {}},
        {L"Models=KW-100", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Keys(ModelsOf(std::wstring(L"[GER]\r\n") + c.list + L"\r\n" + sections)), c.expected)
            << Narrow(c.list);
}

TEST_F(SetupFileTest, AddsToTheMapWithoutReplacingItsRecords)
{
    Write(L"[GER]\r\nModel=KW-100,KW-200\r\n[KW-100]\r\nUSB=1\r\n[KW-200]\r\nUSB=1\r\n");
    DeviceRecord record;
    record.strNation = L"GER";
    ModelMap models;
    DeviceRecord earlier;
    earlier.strModel = L"earlier";
    // A record already under KW-100 stays as it was: reading only adds names not yet in the map.
    models.emplace(L"KW-100", earlier);
    ReadModelSections(record, m_path, models);
    EXPECT_EQ(Keys(models), (Names{L"KW-100", L"KW-200"}));
    EXPECT_EQ(models.at(L"KW-100").strModel, L"earlier");
}

TEST_F(SetupFileTest, InstallOptions)
{
    // Only the upper-case "GUIDE" turns the wireless wizard off (0); other spellings and a missing
    // key give 1, and a missing DriverType empties the earlier value.
    const struct {
        const wchar_t* select;
        const wchar_t* driverType;
        uint16_t wlanWizard;
    } cases[] = {
        {L"DriverType=XPS\r\nWlanSetup=GUIDE", L"XPS", 0},
        {L"DriverType=GDI\r\nWlanSetup=guide", L"GDI", 1},
        {L"DriverType=PS\r\nWlanSetup=Guide", L"PS", 1},
        {L"WlanSetup=WIZARD", L"", 1},
        {L"", L"", 1},
    };
    for (const auto& c : cases) {
        Write(std::wstring(L"[Select]\r\n") + c.select + L"\r\n");
        DeviceRecord record;
        record.strDriverType = L"before";
        record.wWlanWizard = 7;
        record.strModel = L"KW-100";
        ASSERT_TRUE(ReadInstallOptions(m_path, record)) << Narrow(c.select);
        EXPECT_EQ(record.strDriverType, c.driverType) << Narrow(c.select);
        EXPECT_EQ(record.wWlanWizard, c.wlanWizard) << Narrow(c.select);
        // Reading the install options leaves the model alone.
        EXPECT_EQ(record.strModel, L"KW-100");
    }
}

TEST_F(SetupFileTest, AMissingSetupFileIsReportedOnceAndReadsAsEmpty)
{
    const std::wstring missing = m_folder / L"Missing.ini";
    DeviceRecord record;
    record.strNation = L"GER";
    record.strDriverType = L"GDI";
    record.wWlanWizard = 0;
    // A copy taken before the failed read shows that a missing file changes no field.
    const DeviceRecord before = record;
    EXPECT_FALSE(ReadInstallOptions(missing, record));
    EXPECT_EQ(record, before);
    // A folder of that name is no setup file either.
    EXPECT_FALSE(ReadInstallOptions(m_folder.Path(), record));

    ModelMap models;
    ReadModelSections(record, missing, models);
    EXPECT_TRUE(models.empty());
    // Each reader treats the missing file as empty, giving an empty string, the given default or
    // else -1, and no section lines.
    EXPECT_EQ(ReadIniString(L"Select", L"DriverType", missing), L"");
    EXPECT_EQ(ReadIniInt(L"FilePath", L"SetOldStyleHelpPath", missing), -1);
    EXPECT_EQ(ReadIniInt(L"FilePath", L"SetOldStyleHelpPath", missing, 0), 0);
    Names lines;
    ReadIniSection(L"Nation", missing, lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(SetupFileTest, ReadsIntegersWithTheirDefaults)
{
    Write(L"[FilePath]\r\nSetOldStyleHelpPath=1\r\n[KW-100]\r\nLCD=-3\r\nModelID=\r\nUSB=12\r\n");
    EXPECT_EQ(ReadIniInt(L"FilePath", L"SetOldStyleHelpPath", m_path, 0), 1);
    EXPECT_EQ(ReadIniInt(L"KW-100", L"LCD", m_path, 0), -3);
    EXPECT_EQ(ReadIniInt(L"KW-100", L"USB", m_path), 12);
    // An empty value reads as the default, just like a missing key or section, and -1 is the
    // default when none is passed.
    EXPECT_EQ(ReadIniInt(L"KW-100", L"ModelID", m_path), -1);
    EXPECT_EQ(ReadIniInt(L"KW-100", L"WLAN", m_path), -1);
    EXPECT_EQ(ReadIniInt(L"KW-200", L"WLAN", m_path, 0), 0);
}

TEST_F(SetupFileTest, ATextValueArrivesWithAtMost2023Characters)
{
    const struct {
        size_t length;
        size_t expected;
    } cases[] = {{0, 0}, {2022, 2022}, {2023, 2023}, {2024, 2023}, {5000, 2023}};
    for (const auto& c : cases) {
        std::wstring value;
        // The letters cycle from a to z, so a value cut at the wrong place would differ in its
        // last letters.
        for (size_t i = 0; i < c.length; ++i)
            value += static_cast<wchar_t>(L'a' + i % 26);
        Write(L"[DRIVERFILE]\r\nFilePath=" + value + L"\r\n");
        // Values up to 2023 characters arrive whole; 2024 and 5000 are both cut to their first
        // 2023.
        EXPECT_EQ(ReadIniString(L"DRIVERFILE", L"FilePath", m_path), value.substr(0, c.expected)) << c.length;
    }
}

TEST_F(SetupFileTest, TheNationSectionIsSeenUpTo1023Characters)
{
    // Ten lines of 99 characters take 1000 characters with their terminators, the final
    // terminator one more; 21 characters of the next line then fit. A line cut there is kept
    // while its code before "=" is whole, and nothing after it is seen.
    Names ten;
    // Each line is "L", two digits, "=" and 95 x, which makes 99 characters.
    for (int i = 0; i < 10; ++i)
        ten.push_back(L"L" + std::to_wstring(10 + i) + L"=" + std::wstring(95, L'x'));
    // The last line gets 21 characters. "USA=" with 17 y fits whole and longer values are cut to
    // it, 20 Q and "=" fit as a code with an empty value, and 21 Q leave the "=" outside, so that
    // line is dropped.
    const struct {
        std::wstring last;
        std::wstring seen;  // empty: not seen
    } cases[] = {
        {L"USA=" + std::wstring(17, L'y'), L"USA=" + std::wstring(17, L'y')},
        {L"USA=" + std::wstring(18, L'y'), L"USA=" + std::wstring(17, L'y')},
        {L"USA=" + std::wstring(296, L'y'), L"USA=" + std::wstring(17, L'y')},
        {std::wstring(20, L'Q') + L"=v", std::wstring(20, L'Q') + L"="},
        {std::wstring(21, L'Q') + L"=v", L""},
    };
    for (const auto& c : cases) {
        const std::wstring& last = c.last;
        std::wstring text = L"[Nation]\r\n";
        for (const auto& line : ten)
            text += line + L"\r\n";
        text += last + L"\r\nJPN=Japanese\r\n[Select]\r\nShowEULA=ON\r\n";
        Write(text);

        Names expected = ten;
        if (!c.seen.empty())
            expected.push_back(c.seen);
        // Lines are appended after "before", so reading does not clear the vector.
        Names lines{L"before"};
        ReadIniSection(L"Nation", m_path, lines);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), L"before");
        lines.erase(lines.begin());
        EXPECT_EQ(lines, expected) << Narrow(last);
    }
}

TEST_F(SetupFileTest, SectionLinesComeInFileOrder)
{
    Write(L"[Nation]\r\nUS=English\r\n\r\nJPN = Japanese\r\nARE=\r\n[Select]\r\nShowEULA=ON\r\n");
    Names lines;
    ReadIniSection(L"Nation", m_path, lines);
    // The blank line is skipped, the blanks around "=" are dropped and an empty value is kept.
    EXPECT_EQ(lines, (Names{L"US=English", L"JPN=Japanese", L"ARE="}));
}

TEST(ModuleFolder, EndsInOneBackslashAndHoldsTheProgram)
{
    const std::wstring folder = GetModuleFolder();
    // At least a drive, a colon and a backslash.
    ASSERT_GE(folder.size(), 3u);
    EXPECT_EQ(folder.back(), L'\\');
    // Only one trailing backslash: the character before it is not another.
    EXPECT_NE(folder[folder.size() - 2], L'\\');
    EXPECT_TRUE(FileExists(folder + L"installer_tests.exe"));
    // Language DLLs and the setup file are looked up beside the program.
    EXPECT_EQ(GetLanguageDllPath(L"GER"), folder + L"GER.dll");
    EXPECT_EQ(GetSetupFilePath(), folder + L"Setup.ini");
}

TEST(ModuleFolder, FolderOfPath)
{
    const struct {
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\Setup\\start.exe", L"C:\\Setup\\"},
        {L"C:\\start.exe", L"C:\\"},
        {L"\\\\server\\share\\start.exe", L"\\\\server\\share\\"},
        {L"C:/Setup/start.exe", L"C:/Setup/"},
        {L"start.exe", L""},
        {L"", L""},
    };
    // The folder keeps everything up to and including the last separator, backslash or slash; a
    // path without one gives an empty folder.
    for (const auto& c : cases)
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << Narrow(c.path);
}

TEST(LanguageTable, GetLanguageIdsMatchesCodesExactly)
{
    const struct {
        const wchar_t* code;
        int32_t langId;
        const wchar_t* iso;
        const wchar_t* country;
    } cases[] = {
        {L"ARE", 14337, L"ar", L"ae"},   {L"GER", 1031, L"de", L"de"},    {L"PTB", 1046, L"pt", L"br"},
        {L"POR", 2070, L"pt", L"pt"},    {L"US", 1033, L"en", L"us"},     {L"UK", 2057, L"en", L"gb"},
        {L"USA", 0, L"kept", L"kept"},   {L"us", 0, L"kept", L"kept"},    {L"ger", 0, L"kept", L"kept"},
        {L"US ", 0, L"kept", L"kept"},   {L"", 0, L"kept", L"kept"},
    };
    // Codes must match exactly, case and blanks included; a miss returns 0 and leaves both names
    // as they were.
    for (const auto& c : cases) {
        std::wstring iso = L"kept";
        std::wstring country = L"kept";
        EXPECT_EQ(GetLanguageIds(c.code, iso, country), c.langId) << Narrow(c.code);
        EXPECT_EQ(iso, c.iso) << Narrow(c.code);
        EXPECT_EQ(country, c.country) << Narrow(c.code);
    }
}

TEST(LanguageTable, DisplayNamesAndBack)
{
    // Display names are found only by the exact upper-case code.
    EXPECT_EQ(GetLanguageDisplayName(L"CHT"), L"Chinese(Taiwan)");
    EXPECT_EQ(GetLanguageDisplayName(L"ARE"), L"Arabic(U.A.E)");
    EXPECT_EQ(GetLanguageDisplayName(L"USA"), L"");
    EXPECT_EQ(GetLanguageDisplayName(L"cht"), L"");

    int32_t langId = 99;
    std::wstring iso = L"kept";
    std::wstring country = L"kept";
    EXPECT_EQ(GetLanguageCodeFromDisplayName(L"Portuguese(Brazil)", langId, iso, country), L"PTB");
    EXPECT_EQ(langId, 1046);
    EXPECT_EQ(iso, L"pt");
    EXPECT_EQ(country, L"br");

    // The reverse lookup needs the exact full name; on a miss it returns an empty code and changes
    // none of the outputs.
    for (const wchar_t* name : {L"portuguese(brazil)", L"Portuguese", L"English(United States) ", L""}) {
        langId = 99;
        iso = country = L"kept";
        EXPECT_EQ(GetLanguageCodeFromDisplayName(name, langId, iso, country), L"") << Narrow(name);
        EXPECT_EQ(langId, 99);
        EXPECT_EQ(iso, L"kept");
        EXPECT_EQ(country, L"kept");
    }
}

// Every row is found by its code and its name, and its identifiers agree with the locale data of
// Windows for that LANGID.
TEST(LanguageTable, RowsAreUniqueAndAgreeWithTheSystemsLocales)
{
    // The sets catch any code or display name used twice.
    std::set<std::wstring> codes;
    std::set<std::wstring> names;
    for (const LanguageRow& row : LanguageTable) {
        const std::wstring code(row.code);
        EXPECT_TRUE(codes.insert(code).second) << Narrow(code);
        EXPECT_TRUE(names.insert(std::wstring(row.displayName)).second) << Narrow(code);

        int32_t langId = 0;
        std::wstring iso;
        std::wstring country;
        // Going from code to name and back must give the same code, and both lookups must give the
        // same LANGID and names.
        EXPECT_EQ(GetLanguageCodeFromDisplayName(GetLanguageDisplayName(code), langId, iso, country), code);
        std::wstring isoByCode;
        std::wstring countryByCode;
        EXPECT_EQ(GetLanguageIds(code, isoByCode, countryByCode), langId) << Narrow(code);
        EXPECT_EQ(isoByCode, iso);
        EXPECT_EQ(countryByCode, country);

        wchar_t text[16] = {};
        // MAKELCID with SORT_DEFAULT turns the row's LANGID into the locale asked below.
        const LCID lcid = MAKELCID(static_cast<LANGID>(langId), SORT_DEFAULT);
        ASSERT_GT(GetLocaleInfoW(lcid, LOCALE_SISO3166CTRYNAME, text, 16), 0) << Narrow(code);
        // Windows gives country codes in upper case, while the table keeps them in lower case.
        CharLowerW(text);
        EXPECT_EQ(country, text) << Narrow(code);
        ASSERT_GT(GetLocaleInfoW(lcid, LOCALE_SISO639LANGNAME, text, 16), 0) << Narrow(code);
        // Windows names the language of Norway's LANGID 1044 by its written form, Bokmål.
        EXPECT_EQ(iso, code == L"NOR" && std::wstring(text) == L"nb" ? L"no" : std::wstring(text)) << Narrow(code);
    }
    // The table holds 24 rows, each with its own code.
    EXPECT_EQ(codes.size(), 24u);
}
