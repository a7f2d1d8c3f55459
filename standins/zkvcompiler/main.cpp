// krw77hpc.exe /S /L=<log> <source> <compiled>: reads a ZKV source with the profile functions and
// writes the compiled ZKV file of ../zkvformat. Refused input leaves no output file.
#include "ZkvFormat.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A paper list far beyond any model's; stops a damaged source from running on forever.
constexpr int kMaxSections = 1000;

// Doubles the buffer from 1024 until the value fits or 65536 characters are reached; the default
// L"\x0001" lets `found` tell an absent key from an empty value.
std::wstring ReadKey(const std::wstring& section, const wchar_t* key, const std::wstring& path, bool& found)
{
    std::vector<wchar_t> buffer(1024);
    for (;;) {
        const DWORD length = GetPrivateProfileStringW(section.c_str(), key, L"\x0001", buffer.data(),
                                                      static_cast<DWORD>(buffer.size()), path.c_str());
        // A cut value comes back as size minus 1, e.g. 1023 for a 1024 buffer, so length + 1 <
        // size means the whole value fit.
        if (length + 1 < buffer.size() || buffer.size() >= 65536) {
            std::wstring text(buffer.data(), length);
            found = text != L"\x0001";
            return found ? text : std::wstring();
        }
        buffer.resize(buffer.size() * 2);
    }
}

// For keys whose absence simply gives an empty string, which the parsers read as 0.
std::wstring ReadKey(const std::wstring& section, const wchar_t* key, const std::wstring& path)
{
    bool found = false;
    return ReadKey(section, key, path, found);
}

// Read the way the profile functions read numbers: blanks, an optional sign, then decimal digits
// or hexadecimal digits after "0x"; 0 when there is no number.
int64_t ParseInteger(const std::wstring& text)
{
    // Traced: " -0x1F" skips the blank, takes the minus, switches to base 16 and reads 31,
    // answering -31.
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X')) {
        base = 16;
        i += 2;
    }
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        int digit;
        const wchar_t c = text[i];
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (base == 16 && c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else if (base == 16 && c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else
            break;
        value = value * base + digit;
        // Each step clamps at 0xFFFFFFFF, so "99999999999" gives 4294967295 instead of running
        // past int64.
        if (value > 0xFFFFFFFFll)
            value = 0xFFFFFFFFll;  // cut to the widest field anyway
    }
    return negative ? -value : value;
}

// Reads text as hexadecimal with or without "0x": "1A" and "0x1A" both give 26; blank or empty
// text gives 0.
int64_t ParseHex(const std::wstring& text)
{
    std::wstring digits = text;
    size_t i = digits.find_first_not_of(L" \t");
    if (i == std::wstring::npos)
        return 0;
    digits.erase(0, i);
    if (digits.size() >= 2 && digits[0] == L'0' && (digits[1] == L'x' || digits[1] == L'X'))
        return ParseInteger(digits);
    return ParseInteger(L"0x" + digits);
}

// Rounds half away from zero and clamps to int16: "12.5" gives 13, "-40000" gives -32768;
// infinity, NaN or text with no number give 0.
int16_t RoundedNumber(const std::wstring& text)
{
    const double value = wcstod(text.c_str(), nullptr);
    if (!std::isfinite(value))
        return 0;
    const double rounded = std::round(value);
    return static_cast<int16_t>(rounded < -32768 ? -32768 : rounded > 32767 ? 32767 : rounded);
}

// Collects lines in memory and writes them only on destruction, so each return from Run leaves the
// complete log; the file is replaced each run, in UTF-8, and an empty path writes nothing.
class Log {
public:
    explicit Log(const std::wstring& path) : m_path(path) {}
    void Line(const std::wstring& text) { m_text += text + L"\r\n"; }
    ~Log()
    {
        if (m_path.empty())
            return;
        // CREATE_ALWAYS with no sharing truncates a log left by an earlier run.
        HANDLE file = CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return;
        const int size = WideCharToMultiByte(CP_UTF8, 0, m_text.c_str(), static_cast<int>(m_text.size()), nullptr, 0, nullptr, nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, m_text.c_str(), static_cast<int>(m_text.size()), bytes.data(), size, nullptr, nullptr);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }

private:
    std::wstring m_path;
    std::wstring m_text;
};

// A path made absolute: the profile functions look a bare name up in the Windows folder.
std::wstring FullPath(const std::wstring& path)
{
    // The first call asks for the size including the terminator; on any failure the path is
    // returned as given.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::vector<wchar_t> buffer(needed + 1);
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return length == 0 || length >= buffer.size() ? path : std::wstring(buffer.data(), length);
}

// Both codes must be present and non-empty; every other key may be missing and then reads as 0 or
// an empty name.
bool ReadModel(const std::wstring& path, zkvformat::ModelRecord& model, std::wstring& error)
{
    const std::wstring section = L"Model";
    bool seriesFound = false;
    bool modelFound = false;
    const std::wstring series = ReadKey(section, L"bySeriesCode", path, seriesFound);
    const std::wstring modelCode = ReadKey(section, L"byModelCode", path, modelFound);
    if (!seriesFound || !modelFound || series.empty() || modelCode.empty()) {
        error = L"[Model] lacks bySeriesCode or byModelCode";
        return false;
    }
    // The codes are hexadecimal with or without "0x" and cut to one byte, e.g. "1A3" gives 0xA3.
    model.bySeriesCode = static_cast<uint8_t>(ParseHex(series));
    model.byModelCode = static_cast<uint8_t>(ParseHex(modelCode));
    zkvformat::SetText(model.dmDeviceName, ReadKey(section, L"dmDeviceName", path));
    model.dwHeadPinNum = static_cast<uint32_t>(ParseInteger(ReadKey(section, L"dwHeadPinNum", path)));
    model.dwDeviceAbility01 = static_cast<uint32_t>(ParseInteger(ReadKey(section, L"dwDeviceAbility01", path)));
    model.dwDeviceAbility02 = static_cast<uint32_t>(ParseInteger(ReadKey(section, L"dwDeviceAbility02", path)));
    model.wMinCopies = static_cast<uint16_t>(ParseInteger(ReadKey(section, L"wMinCopies", path)));
    model.wMaxCopies = static_cast<uint16_t>(ParseInteger(ReadKey(section, L"wMaxCopies", path)));
    model.wMinCutEveryNum = static_cast<uint16_t>(ParseInteger(ReadKey(section, L"wMinCutEveryNum", path)));
    model.wMaxCutEveryNum = static_cast<uint16_t>(ParseInteger(ReadKey(section, L"wMaxCutEveryNum", path)));
    model.nDefaultPaperSize = static_cast<int16_t>(ParseInteger(ReadKey(section, L"nDefaultPaperSize", path)));
    model.nDefaultPaperLength = static_cast<int16_t>(ParseInteger(ReadKey(section, L"nDefaultPaperLength", path)));
    model.nDefaultPaperLengthRes =
        static_cast<int16_t>(ParseInteger(ReadKey(section, L"nDefaultPaperLengthRes", path)));
    model.wResolutionNum = static_cast<uint16_t>(ParseInteger(ReadKey(section, L"wResolutionNum", path)));
    // The list is split on commas, blanks and tabs; empty items between separators are skipped and
    // items beyond the array are dropped, e.g. "180, 360" fills two slots. wResolutionNum is read
    // separately and not compared with this count.
    const std::wstring resolutions = ReadKey(section, L"wResolutions", path);
    size_t count = 0;
    size_t at = 0;
    while (count < std::size(model.wResolutions) && at < resolutions.size()) {
        const size_t end = resolutions.find_first_of(L", \t", at);
        const std::wstring item = resolutions.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
        if (!item.empty())
            model.wResolutions[count++] = static_cast<int16_t>(ParseInteger(item));
        if (end == std::wstring::npos)
            break;
        at = end + 1;
    }
    return true;
}

// GetPrivateProfileSectionW copies only what fits, so a 4-character buffer is enough to tell a
// section with entries from a missing or keyless one.
bool SectionExists(const std::wstring& section, const std::wstring& path)
{
    wchar_t buffer[4] = {};
    return GetPrivateProfileSectionW(section.c_str(), buffer, static_cast<DWORD>(std::size(buffer)), path.c_str()) > 0;
}

// A paper needs a non-empty szPaperName_mm; without one it answers false before touching `paper`.
// Missing numeric keys read as 0.
bool ReadPaper(const std::wstring& section, const std::wstring& path, zkvformat::PaperRecord& paper)
{
    bool named = false;
    const std::wstring name = ReadKey(section, L"szPaperName_mm", path, named);
    if (!named || name.empty())
        return false;
    // The casts cut values to 16 bits, e.g. 70000 becomes 4464 as int16.
    auto int16 = [&](const wchar_t* key) { return static_cast<int16_t>(ParseInteger(ReadKey(section, key, path))); };
    auto uint16 = [&](const wchar_t* key) { return static_cast<uint16_t>(ParseInteger(ReadKey(section, key, path))); };
    zkvformat::SetText(paper.szPaperName_mm, name);
    zkvformat::SetText(paper.szPaperName_inch, ReadKey(section, L"szPaperName_inch", path));
    zkvformat::SetText(paper.szPaperWidthString_inch, ReadKey(section, L"szPaperWidthString_inch", path));
    zkvformat::SetText(paper.szPaperLengthString_inch, ReadKey(section, L"szPaperLengthString_inch", path));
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
    // Only the physical offsets may hold decimals; they are rounded, not truncated.
    paper.nPhysicalOffsetX = RoundedNumber(ReadKey(section, L"nPhysicalOffsetX", path));
    paper.nPhysicalOffsetY = RoundedNumber(ReadKey(section, L"nPhysicalOffsetY", path));
    paper.wPinOffsetLeft = uint16(L"wPinOffsetLeft");
    paper.wPinOffsetRight = uint16(L"wPinOffsetRight");
    paper.nMaxFeed = int16(L"nMaxFeed");
    paper.nMaxLength = int16(L"nMaxLength");
    paper.nMinLength = int16(L"nMinLength");
    paper.wSplit = uint16(L"wSplit");
    paper.nClipInfoLeft = int16(L"nClipInfoLeft");
    paper.nClipInfoTop = int16(L"nClipInfoTop");
    paper.nClipInfoRight = int16(L"nClipInfoRight");
    paper.nClipInfoBottom = int16(L"nClipInfoBottom");
    paper.nVirtualOffsetX = int16(L"nVirtualOffsetX");
    paper.nVirtualOffsetY = int16(L"nVirtualOffsetY");
    // Paper ability flags are always hexadecimal, unlike the model's dwDeviceAbility values, which
    // read as decimal unless written with "0x".
    paper.dwPaperAbility01 = static_cast<uint32_t>(ParseHex(ReadKey(section, L"dwPaperAbility01", path)));
    paper.dwPaperAbility02 = static_cast<uint32_t>(ParseHex(ReadKey(section, L"dwPaperAbility02", path)));
    return true;
}

// "/L=" or "/l=" followed by at least one character sets the log path, "/S" or "/s" is skipped,
// and anything else counts as a file. Exit codes: 2 usage, 5 told to fail, 3 missing source, 4 bad
// source, 6 write failure, 0 success.
int Run(int argc, wchar_t** argv)
{
    std::wstring logPath;
    std::vector<std::wstring> files;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg.size() > 3 && (arg.compare(0, 3, L"/L=") == 0 || arg.compare(0, 3, L"/l=") == 0))
            logPath = arg.substr(3);
        else if (arg == L"/S" || arg == L"/s")
            continue;
        else
            files.push_back(arg);
    }
    // The log exists before any early return, so every outcome is written to it.
    Log log(logPath);
    // The optional delay is taken modulo 60000, keeping it under a minute, e.g. 65000 waits 5000
    // ms.
    if (const char* delay = std::getenv("KRW77HPC_DELAY_MS"); delay && *delay)
        Sleep(static_cast<DWORD>(std::strtoul(delay, nullptr, 10) % 60000));
    if (files.size() != 2) {
        log.Line(L"error: usage: krw77hpc /S /L=<log> <source> <compiled>");
        return 2;
    }
    // Only the source is made absolute, since the profile functions read it; the compiled path is
    // passed on as given.
    const std::wstring source = FullPath(files[0]);
    const std::wstring& compiled = files[1];
    log.Line(L"source: " + source);
    // Any non-empty value other than "0" forces exit code 5 before the source is even checked.
    if (const char* fail = std::getenv("KRW77HPC_FAIL"); fail && *fail && std::string(fail) != "0") {
        log.Line(L"error: told to fail");
        return 5;
    }
    if (GetFileAttributesW(source.c_str()) == INVALID_FILE_ATTRIBUTES) {
        log.Line(L"error: the source cannot be found");
        return 3;
    }
    zkvformat::CompiledZkv zkv;
    std::wstring error;
    if (!ReadModel(source, zkv.model, error)) {
        log.Line(L"error: " + error);
        return 4;
    }
    // Sections are read as Paper00, Paper01 and so on, and the first missing or keyless one ends
    // the list, so a gap drops every later paper.
    for (int i = 0; i < kMaxSections; ++i) {
        wchar_t name[16];
        swprintf(name, std::size(name), L"Paper%02d", i);
        if (!SectionExists(name, source))
            break;
        zkvformat::PaperRecord paper{};
        if (!ReadPaper(name, source, paper)) {
            log.Line(std::wstring(L"error: [") + name + L"] has no szPaperName_mm");
            return 4;
        }
        zkv.papers.push_back(paper);
    }
    // The file is written once, from the finished record, only after every paper section has been
    // read.
    if (!zkvformat::WriteZkvFile(compiled, zkv)) {
        log.Line(L"error: cannot write " + compiled);
        return 6;
    }
    log.Line(L"compiled: " + compiled + L", " + std::to_wstring(zkv.papers.size()) + L" papers");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    return Run(argc, argv);
}
