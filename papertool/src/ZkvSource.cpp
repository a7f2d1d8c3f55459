/*
 * Reads and writes the ZKV source, a profile (INI-style) text file with a [Version] section, a
 * [Model] section and one [PaperNN] section per paper. ReadZkvHeader takes the version keys and
 * the whole model section. ReadPaperList reads Paper00, Paper01 and so on until a section fails to
 * read; hidden papers stay in the paper list but get no row in the row map. ZkvSourceWriter writes
 * the file in a fixed order: first a comment banner through CFile, which creates or empties the
 * file, then the version, model and paper sections through the profile functions, with text
 * appended directly between them. Because direct writes and profile calls share the file, each
 * direct write is followed by dropping the profile cache.
 */
#include "ZkvSource.h"

#include "ProfileText.h"
#include "ValueHelpers.h"

#include "classlib/File.h"
#include "classlib/MessageBox.h"

#include <windows.h>

#include <cstdio>

// Printed as a comment line in the banner of every source the writer makes.
const wchar_t ZkvSourceWriter::kNotice[] =
    L"Written by the custom paper tool; the tool replaces this file when papers change.";

namespace {
// String resource loaded for the message shown when the file holds more papers than the list may
// show.
constexpr UINT kStringPaperLimit = 1109;
// Media kinds: a paper of kind 0x4c is written as 0x4b (see WritePaperSection).
constexpr int16_t kMedia4b = 0x4b;
constexpr int16_t kMedia4c = 0x4c;
// Rule line that opens and closes the header banner.
constexpr wchar_t kBannerRule[] = L";******************************************************\n";

// Section names count from zero with at least two digits: 3 gives Paper03, 100 gives Paper100.
std::wstring SectionName(int32_t section)
{
    wchar_t name[32];
    swprintf(name, 32, L"Paper%02d", static_cast<int>(section));
    return name;
}

// Int keys follow the profile functions' rules; the caller cuts to the field's width.
uint32_t ReadUInt(const std::wstring& section, const wchar_t* key, const std::wstring& file)
{
    // A missing key gives 0. The callers' casts keep only the low bits, so 65537 read into a
    // uint16_t field becomes 1.
    return GetPrivateProfileIntW(section.c_str(), key, 0, file.c_str());
}

// A line of the source as the text-mode stream writes it: "\n" ends a line with CR LF.
std::wstring WithLineEnds(const std::wstring& text)
{
    std::wstring result;
    for (wchar_t c : text) {
        // Only LF is expanded: a\nb becomes a\r\nb.
        if (c == L'\n')
            result += L'\r';
        result += c;
    }
    return result;
}

// The source is narrow text in the system's ANSI code page, which the paper compiler and other
// installations that import it read; the profile functions keep it so.
void WriteText(CFile& file, const std::wstring& text)
{
    const std::string lines = ToAnsiText(WithLineEnds(text));
    file.Write(lines.data(), static_cast<UINT>(lines.size()));
}

// The profile functions cache a file between calls; after writing to it directly the cache is
// dropped so the next profile call reads what is on disk.
void DropProfileCache(const std::wstring& path)
{
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, path.c_str());
}

void AppendText(const std::wstring& path, const std::wstring& text)
{
    CFile file;
    // Existing content is kept and the text goes at the end. When the file cannot be opened
    // nothing is written and no error reaches the caller.
    if (!file.Open(path, CFile::modeWrite | CFile::modeNoTruncate | CFile::shareDenyWrite))
        return;
    try {
        file.SeekToEnd();
        WriteText(file, text);
        file.Close();
    } catch (const CFileException&) {
        // A write error abandons the handle without rethrowing, so the text may be only partly
        // written.
        file.Abort();
    }
    DropProfileCache(path);
}

// Wraps the text in double quotes as it is: A4 becomes "A4".
std::wstring Quoted(const wchar_t* text)
{
    return L"\"" + std::wstring(text) + L"\"";
}

std::wstring Quoted(const std::wstring& text)
{
    return L"\"" + text + L"\"";
}

std::wstring Signed(int value)
{
    wchar_t buffer[255];
    swprintf(buffer, 255, L"%d", value);
    return buffer;
}

std::wstring Unsigned(unsigned value)
{
    wchar_t buffer[255];
    swprintf(buffer, 255, L"%u", value);
    return buffer;
}

// The caller supplies the format: 0x%08x with 5 gives 0x00000005, while 0x%x gives 0x5.
std::wstring Hex(const wchar_t* format, unsigned value)
{
    wchar_t buffer[255];
    swprintf(buffer, 255, format, value);
    return buffer;
}

// The float offsets are stored as whole numbers formatted with %.0f; reading parses them back with
// ParseDotNumber.
std::wstring NoDecimals(float value)
{
    return FormatNumber("%.0f", value);
}
}  // namespace

bool ReadZkvHeader(const std::wstring& path, ZkvVersionInfo& version, std::wstring& modelSection,
                   ModelRecord& model)
{
    // All three version keys are required. A missing one ends the read with false before the model
    // section is looked at.
    const struct {
        const wchar_t* key;
        std::wstring* target;
    } versionKeys[] = {
        {L"FormatVersion", &version.FormatVersion},
        {L"ModelVersion", &version.ModelVersion},
        {L"OutputFileName", &version.OutputFileName},
    };
    for (const auto& key : versionKeys) {
        const std::wstring text = ReadProfileTextWhole(L"Version", key.key, path);
        if (IsMissingText(text))
            return false;
        *key.target = text;
    }
    // Read whole: the section goes back into every source the tool writes.
    modelSection = ReadProfileSectionWhole(L"Model", path);
    // An empty or absent model section counts as failure; after it, the model record reads its own
    // keys from the same file.
    if (modelSection.empty())
        return false;
    return model.ReadModelSection(path);
}

// Reads one [PaperNN] section into paper. It returns false when a required key is missing or
// marked, and ReadPaperList takes that as the end of the list. listedCount is the number of papers
// listed so far; paperLimit is set to whether this paper reaches or passes the list's limit.
bool ReadPaperSection(PaperRecord& paper, int32_t section, const std::wstring& path, int32_t listedCount,
                      bool& paperLimit)
{
    const std::wstring name = SectionName(section);
    auto text = [&](const wchar_t* key) { return ReadProfileTextWhole(name, key, path); };
    auto int16 = [&](const wchar_t* key) { return static_cast<int16_t>(ReadUInt(name, key, path)); };
    auto uint16 = [&](const wchar_t* key) { return static_cast<uint16_t>(ReadUInt(name, key, path)); };

    const struct {
        const wchar_t* key;
        wchar_t* field;
        size_t size;
    } names[] = {
        {L"szPaperName_mm", paper.szPaperName_mm, std::size(paper.szPaperName_mm)},
        {L"szPaperName_inch", paper.szPaperName_inch, std::size(paper.szPaperName_inch)},
        {L"szPaperWidthString_inch", paper.szPaperWidthString_inch, std::size(paper.szPaperWidthString_inch)},
        {L"szPaperLengthString_inch", paper.szPaperLengthString_inch, std::size(paper.szPaperLengthString_inch)},
    };
    for (const auto& entry : names) {
        const std::wstring value = text(entry.key);
        if (IsMarker(value))
            return false;
        // Each name is cut to its field size less one and zero-terminated: a 10-character value in
        // a field of 8 keeps its first 7.
        const size_t count = std::min(value.size(), entry.size - 1);
        value.copy(entry.field, count);
        entry.field[count] = 0;
    }

    paper.nType = int16(L"nType");
    paper.nPaperSize = int16(L"nPaperSize");
    paper.nPaperWidth = int16(L"nPaperWidth");
    paper.nImageAreaWidth = int16(L"nImageAreaWidth");
    paper.nPaperWidthRes = int16(L"nPaperWidthRes");
    paper.nImageAreaWidthRes = int16(L"nImageAreaWidthRes");
    paper.nPaperLength = int16(L"nPaperLength");
    paper.nImageAreaLength = int16(L"nImageAreaLength");
    paper.nPaperLengthRes = int16(L"nPaperLengthRes");
    paper.nImageAreaLengthRes = int16(L"nImageAreaLengthRes");
    // The two offsets are optional: a marked value is cleared instead of ending the read, and is
    // then parsed.
    for (auto [key, field] : {std::pair{L"nPhysicalOffsetX", &paper.nPhysicalOffsetX},
                              std::pair{L"nPhysicalOffsetY", &paper.nPhysicalOffsetY}}) {
        std::wstring value = text(key);
        if (IsMarker(value))
            value.clear();
        *field = static_cast<float>(ParseDotNumber(value));
    }
    paper.wPinOffsetLeft = uint16(L"wPinOffsetLeft");
    paper.wPinOffsetRight = uint16(L"wPinOffsetRight");
    paper.nMaxFeed = int16(L"nMaxFeed");
    paper.nMaxLength = int16(L"nMaxLength");
    paper.nMinLength = int16(L"nMinLength");
    paper.wSplit = uint16(L"wSplit");
    paper.nClipInfoLeft = int16(L"nClipInfoLeft");
    paper.nClipInfoRight = int16(L"nClipInfoRight");
    paper.nClipInfoTop = int16(L"nClipInfoTop");
    paper.nClipInfoBottom = int16(L"nClipInfoBottom");
    paper.nVirtualOffsetX = int16(L"nVirtualOffsetX");
    paper.nVirtualOffsetY = int16(L"nVirtualOffsetY");

    paper.byReserved001 = text(L"byReserved001");
    if (IsMissingText(paper.byReserved001))
        return false;

    const std::wstring compatible = text(L"nCompatiblePaperSizes");
    if (IsMarker(compatible))
        return false;
    SetFixedText(paper.nCompatiblePaperSizes, compatible);

    paper.dwPaperAbility01 = ReadUInt(name, L"dwPaperAbility01", path);
    // Both flags come from bits of dwPaperAbility01. WritePaperSection sets those bits back from
    // the flags, so the flags decide what is written.
    paper.bProtected = (paper.dwPaperAbility01 & kPaperProtected) != 0;
    paper.bUserDefined = (paper.dwPaperAbility01 & kPaperStandard) == 0;
    paper.dwPaperAbility02 = ReadUInt(name, L"dwPaperAbility02", path);
    paper.byEnergyRank = static_cast<uint8_t>(ReadUInt(name, L"byEnergyRank", path));
    paper.lblPitchDot = uint16(L"lblPitchDot");
    paper.markNoChkValu = uint16(L"markNoChkValu");

    const struct {
        const wchar_t* key;
        std::wstring* field;
    } required[] = {
        {L"nSensorID", &paper.nSensorID},
        {L"byRollWidMm", &paper.byRollWidMm},
        {L"byHeadDivide", &paper.byHeadDivide},
        {L"nDieStartPlus", &paper.nDieStartPlus},
        {L"nDieStartRevPlus", &paper.nDieStartRevPlus},
        {L"wDieStartFwdPlus", &paper.wDieStartFwdPlus},
        {L"nAfterFeedPlus", &paper.nAfterFeedPlus},
        {L"wTlqMediaID", &paper.wTlqMediaID},
        {L"PresetBlkPos1_1", &paper.PresetBlkPos1_1},
        {L"PresetBlkPos2_1", &paper.PresetBlkPos2_1},
        {L"PresetBlkPos2_2", &paper.PresetBlkPos2_2},
        {L"PresetBlkPos3_1", &paper.PresetBlkPos3_1},
        {L"PresetBlkPos3_2", &paper.PresetBlkPos3_2},
        {L"PresetBlkPos3_3", &paper.PresetBlkPos3_3},
        {L"szSizeMM", &paper.szSizeMM},
    };
    for (const auto& entry : required) {
        *entry.field = text(entry.key);
        if (IsMissingText(*entry.field))
            return false;
    }
    // Of these keys, only szSizeIN is optional: a missing value becomes empty text.
    paper.szSizeIN = text(L"szSizeIN");
    if (IsMissingText(paper.szSizeIN))
        paper.szSizeIN.clear();
    paper.MediaAtrInfo = text(L"MediaAtrInfo");
    if (IsMissingText(paper.MediaAtrInfo))
        return false;
    paper.reserved_12_ = text(L"reserved_12_");
    if (IsMissingText(paper.reserved_12_))
        return false;

    // Media code 0x4c is kept in the file only as the media kind of reserved_12_.
    if (GetSeventhCommaField(paper.reserved_12_) == 2)
        paper.nType = kMedia4c;
    SplitCommaFields(paper.reserved_12_, paper.nReservedLengthA, paper.nReservedLengthB);

    // Worked through with a limit of 3: at listedCount 2 the paper is read, paperLimit becomes
    // true and the result is true; at listedCount 3 the message shows and the result is false.
    // Every key is read before this check, so only a complete further section raises the message.
    if (listedCount + 1 > kMaxListedPapers) {
        AfxMessageBox(LoadToolString(kStringPaperLimit), MB_OK | MB_ICONERROR);
        paperLimit = true;
        return false;
    }
    paperLimit = listedCount + 1 >= kMaxListedPapers;
    return true;
}

bool IsPaperListed(const PaperRecord& paper, bool showHidden)
{
    return showHidden || (paper.dwPaperAbility01 & kPaperHidden) == 0;
}

ZkvPaperList ReadPaperList(const std::wstring& path, bool showHidden)
{
    ZkvPaperList list;
    // The bound is one above the listed limit. A further section after a full list therefore
    // reaches ReadPaperSection and raises the limit message; without such a section the read just
    // ends.
    for (int32_t section = 0; static_cast<int32_t>(list.listRowToPaper.size()) <= kMaxListedPapers; ++section) {
        PaperRecord paper;
        if (!ReadPaperSection(paper, section, path, static_cast<int32_t>(list.listRowToPaper.size()),
                              list.paperLimit))
            break;
        // Hidden papers stay in papers but get no list row: with Paper00 hidden and Paper01 shown,
        // papers holds 2 entries and listRowToPaper holds {1}.
        if (IsPaperListed(paper, showHidden))
            list.listRowToPaper.push_back(static_cast<int32_t>(list.papers.size()));
        list.papers.push_back(paper);
    }
    return list;
}

// Writes the banner through file and closes it, then writes the version and model sections with
// profile calls. The close comes first because the file is open with write sharing denied, and the
// profile writes open it themselves.
bool ZkvSourceWriter::WriteSourceHeader(CFile& file, const std::wstring& path) const
{
    // The name line keeps to 259 characters with its line ends: a longer device name is cut.
    const std::wstring nameLineStart = L";\t";
    const std::wstring nameLineEnd = L" ZKV Source File\n;\n";
    std::wstring deviceName = m_model.GetDeviceName();
    // With the start text (2 characters) and the end text (19), 238 characters are left for the
    // device name; a 300-character name keeps its first 238.
    const size_t room = 259 - nameLineStart.size() - nameLineEnd.size();
    if (deviceName.size() > room)
        deviceName.resize(room);
    try {
        WriteText(file, std::wstring(kBannerRule) + L";\n");
        WriteText(file, nameLineStart + deviceName + nameLineEnd);
        WriteText(file, std::wstring(L";\t") + kNotice + L"\n;\n");
        WriteText(file, std::wstring(kBannerRule) + L"\n");
        file.Close();
    } catch (const CFileException&) {
        file.Abort();
    }
    DropProfileCache(path);

    WritePrivateProfileStringW(L"Version", L"FormatVersion", m_version.FormatVersion.c_str(), path.c_str());
    WritePrivateProfileStringW(L"Version", L"ModelVersion", m_version.ModelVersion.c_str(), path.c_str());
    WritePrivateProfileStringW(L"Version", L"OutputFileName", m_version.OutputFileName.c_str(), path.c_str());
    // Appended after the version keys, so it follows that section in the file.
    AppendText(path, L"0\n\n");

    // The section write wants entries each ended by a zero and one more zero at the end.
    std::wstring entries = m_modelSection;
    // For example, A=1\0B=2 becomes A=1\0B=2\0, and the terminator from c_str supplies the final
    // zero.
    if (!entries.empty() && entries.back() != L'\0')
        entries += L'\0';
    WritePrivateProfileSectionW(L"Model", entries.c_str(), path.c_str());
    // The model record writes its keys after the copied section text.
    m_model.WriteModelSection(path);
    AppendText(path, L"\n");
    return true;
}

bool ZkvSourceWriter::WritePaperSection(size_t position, int32_t section, const std::wstring& path) const
{
    if (position >= m_papers.size())
        return false;
    // This is a copy, so the kind and flag mapping below never changes the stored paper.
    PaperRecord paper = m_papers[position];
    // Kind 0x4c is written as 0x4b; ReadPaperSection restores 0x4c only through reserved_12_.
    if (paper.nType == kMedia4c)
        paper.nType = kMedia4b;
    paper.dwPaperAbility01 = paper.bProtected ? paper.dwPaperAbility01 | kPaperProtected
                                              : paper.dwPaperAbility01 & ~kPaperProtected;
    paper.dwPaperAbility01 = paper.bUserDefined ? paper.dwPaperAbility01 & ~kPaperStandard
                                                : paper.dwPaperAbility01 | kPaperStandard;

    const std::pair<const wchar_t*, std::wstring> keys[] = {
        {L"szPaperName_mm", Quoted(paper.szPaperName_mm)},
        {L"szPaperName_inch", Quoted(paper.szPaperName_inch)},
        {L"szPaperWidthString_inch", Quoted(paper.szPaperWidthString_inch)},
        {L"szPaperLengthString_inch", Quoted(paper.szPaperLengthString_inch)},
        {L"nType", Hex(L"0x%x", static_cast<unsigned>(static_cast<int>(paper.nType)))},
        {L"nPaperSize", Signed(paper.nPaperSize)},
        {L"nPaperWidth", Signed(paper.nPaperWidth)},
        {L"nImageAreaWidth", Signed(paper.nImageAreaWidth)},
        {L"nPaperWidthRes", Signed(paper.nPaperWidthRes)},
        {L"nImageAreaWidthRes", Signed(paper.nImageAreaWidthRes)},
        {L"nPaperLength", Signed(paper.nPaperLength)},
        {L"nImageAreaLength", Signed(paper.nImageAreaLength)},
        {L"nPaperLengthRes", Signed(paper.nPaperLengthRes)},
        {L"nImageAreaLengthRes", Signed(paper.nImageAreaLengthRes)},
        {L"nPhysicalOffsetX", NoDecimals(paper.nPhysicalOffsetX)},
        {L"nPhysicalOffsetY", NoDecimals(paper.nPhysicalOffsetY)},
        {L"wPinOffsetLeft", Unsigned(paper.wPinOffsetLeft)},
        {L"wPinOffsetRight", Unsigned(paper.wPinOffsetRight)},
        {L"nMaxFeed", Signed(paper.nMaxFeed)},
        {L"nMaxLength", Signed(paper.nMaxLength)},
        {L"nMinLength", Signed(paper.nMinLength)},
        {L"wSplit", Unsigned(paper.wSplit)},
        {L"nClipInfoLeft", Signed(paper.nClipInfoLeft)},
        {L"nClipInfoRight", Signed(paper.nClipInfoRight)},
        {L"nClipInfoTop", Signed(paper.nClipInfoTop)},
        {L"nClipInfoBottom", Signed(paper.nClipInfoBottom)},
        {L"nVirtualOffsetX", Signed(paper.nVirtualOffsetX)},
        {L"nVirtualOffsetY", Signed(paper.nVirtualOffsetY)},
        {L"nCompatiblePaperSizes", paper.nCompatiblePaperSizes},
        {L"dwPaperAbility01", Hex(L"0x%08x", paper.dwPaperAbility01)},
        {L"dwPaperAbility02", Hex(L"0x%08x", paper.dwPaperAbility02)},
        {L"byReserved001", paper.byReserved001},
        {L"byEnergyRank", Unsigned(paper.byEnergyRank)},
        {L"lblPitchDot", Unsigned(paper.lblPitchDot)},
        {L"markNoChkValu", Unsigned(paper.markNoChkValu)},
        {L"nSensorID", paper.nSensorID},
        {L"byRollWidMm", paper.byRollWidMm},
        {L"byHeadDivide", paper.byHeadDivide},
        {L"nDieStartPlus", paper.nDieStartPlus},
        {L"nDieStartRevPlus", paper.nDieStartRevPlus},
        {L"wDieStartFwdPlus", paper.wDieStartFwdPlus},
        {L"nAfterFeedPlus", paper.nAfterFeedPlus},
        {L"wTlqMediaID", paper.wTlqMediaID},
        {L"PresetBlkPos1_1", paper.PresetBlkPos1_1},
        {L"PresetBlkPos2_1", paper.PresetBlkPos2_1},
        {L"PresetBlkPos2_2", paper.PresetBlkPos2_2},
        {L"PresetBlkPos3_1", paper.PresetBlkPos3_1},
        {L"PresetBlkPos3_2", paper.PresetBlkPos3_2},
        {L"PresetBlkPos3_3", paper.PresetBlkPos3_3},
        {L"szSizeMM", Quoted(paper.szSizeMM)},
        {L"szSizeIN", Quoted(paper.szSizeIN)},
        {L"MediaAtrInfo", paper.MediaAtrInfo},
        {L"reserved_12_", paper.reserved_12_},
    };
    // The section number comes from the caller, not from the position, so the written papers are
    // numbered from 0 with no gaps.
    const std::wstring name = SectionName(section);
    // The first failed key write stops the section; keys already written stay in the file.
    for (const auto& [key, value] : keys)
        if (!WritePrivateProfileStringW(name.c_str(), key, value.c_str(), path.c_str()))
            return false;
    return true;
}

bool ZkvSourceWriter::WriteSource(const std::wstring& path, const std::vector<size_t>& positions) const
{
    CFile file;
    // Creating the file empties any earlier source, so the profile writes that follow start from
    // the banner alone.
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite))
        return false;
    WriteSourceHeader(file, path);
    int32_t section = 0;
    for (size_t position : positions) {
        // Each section is followed by appended text before the next section begins.
        WritePaperSection(position, section++, path);
        AppendText(path, L"0\n\n");
    }
    return true;
}

bool ZkvSourceWriter::WriteSourceAllPapers(const std::wstring& path, int32_t count) const
{
    std::vector<size_t> positions;
    // A count larger than the paper list is cut to the list's size; zero or a negative count
    // writes the header only.
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < m_papers.size(); ++i)
        positions.push_back(static_cast<size_t>(i));
    return WriteSource(path, positions);
}

bool ZkvSourceWriter::WriteSourceOnePaper(const std::wstring& path, size_t position) const
{
    // The one paper is written as Paper00 whatever its position; a position past the list gives a
    // header with no paper keys.
    return WriteSource(path, {position});
}
