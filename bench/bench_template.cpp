// Times template conversions at the size limits through a built converter library.
//
//   bench_template [--dll PATH] [--iterations N] [--texts N] [--chars N] [--folder PATH]
//
// It writes a template of N texts (255 by default: the format section's limit) whose texts hold
// about --chars characters each, with line breaks, escapes, a numbering field and a date field,
// chosen so that the text buffer section ends close to its limit; converts it the given number
// of times with CnvTlqToWx3W and prints the figures. A second run converts a template whose
// object count is far beyond the limits (TextNum=65535 with no text sections).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Vexlor.h"

namespace {
// Settings from the command line; by default there are 20 runs over a template of 255 texts of 420
// characters each.
struct Options {
    std::wstring dll;
    std::wstring folder;
    int iterations = 20;
    int texts = 255;
    int chars = 420;
};

// Returns the running program's folder, cut at its last slash or backslash. The default library
// path is built from it.
std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

// CREATE_ALWAYS makes the file anew each time, so a rerun replaces the earlier template instead of
// appending to it.
void WriteFile(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Gives an empty vector when the file cannot be opened or is empty, so later offset reads find
// nothing there.
std::vector<uint8_t> ReadAll(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty())
        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return bytes;
}

// Reads a little-endian 32-bit value at offset at, or 0 when fewer than four bytes remain, so a
// short or missing output reads as an empty section. The top byte is widened to unsigned first so
// that shifting it by 24 cannot overflow a signed int.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return at + 4 <= b.size() ? b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24 : 0;
}

// Takes the size from the file's attributes without opening it, or 0 when the file does not exist.
uint64_t FileLength(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// Builds a header that declares TextNum, then one section per text with the same settings. Each
// Rect is shifted by the text's number n, and each body is padded or cut to the requested length.
std::string LimitTemplate(int texts, int chars)
{
    std::string text = "[Template]\r\nUnit=300\r\nPaperID=1\r\nPrinterID=5787\r\nSize=1200,600\r\n"
                       "Orientation=0\r\nBottomToTop=0\r\nTitle=Benchmark label\r\nTextNum=" +
                       std::to_string(texts) + "\r\n";
    for (int n = 1; n <= texts; ++n) {
        // For text 1 this prefix is 59 characters. With chars 420, eight filler sentences of 45
        // characters bring it to 419 and a ninth to 464, and the resize below cuts it back to 420.
        std::string body = "Item " + std::to_string(n) + " {{Num,0,1,0001,1}} {{Date,%Y/%m/%d,D+1}} a\\,b\\nline ";
        while (static_cast<int>(body.size()) < chars)
            body += "The quick brown fox jumps over the lazy dog. ";
        // Cuts the body to exactly chars characters, at least 1, so a small --chars also shortens
        // the fixed prefix and may split a field or an escape.
        body.resize(static_cast<size_t>(std::max(chars, 1)));
        // A cut inside one of the escapes would leave a lone backslash at the end of the value,
        // right before the line break, so it becomes a full stop.
        if (body.back() == '\\')
            body.back() = '.';
        text += "[Text" + std::to_string(n) + "]\r\n";
        text += "Rect=" + std::to_string(10 + n) + ",20," + std::to_string(400 + n) + ",120\r\n";
        text += "Rotate=0\r\nFont=Arial,0,0,1,0,0,40,0\r\nFrame=0,0,0\r\nAlignment=1\r\nVerticalAlignment=0\r\n";
        text += "LineInterval=50\r\nTextControl2=2\r\nObjectName=Field" + std::to_string(n) + "\r\n";
        text += "Text=" + body + "\r\n";
    }
    return text;
}

// Holds the times of one Time call in seconds. best starts high so the first run always lowers it,
// while result and code keep only the last run's values.
struct Figures {
    double first = 0;
    double best = 1e9;
    double mean = 0;
    int32_t result = 0;
    int32_t code = 0;
    uint64_t bytes = 0;
};

// Times only the conversion call; the error code is fetched after the clock stops. The first run
// is kept apart from best and mean so a slow start shows on its own. With zero runs, first and
// mean stay 0 and best stays 1e9.
Figures Time(decltype(&CnvTlqToWx3W) convert, decltype(&TcGetLastError) lastError, const std::wstring& input,
             const std::wstring& output, int iterations)
{
    Figures figures;
    double total = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto started = std::chrono::steady_clock::now();
        figures.result = convert(input.c_str(), output.c_str());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        figures.code = lastError();
        if (i == 0)
            figures.first = seconds;
        figures.best = std::min(figures.best, seconds);
        total += seconds;
    }
    // The max keeps a run count of 0 or less from dividing by zero.
    figures.mean = total / std::max(iterations, 1);
    // Every run writes the same output path, so this is the size left by the last run.
    figures.bytes = FileLength(output);
    return figures;
}

void Print(const char* what, const Figures& f, int iterations)
{
    std::printf("%-34s result %d, last error %2d, %8llu bytes; %d runs: first %7.1f ms, mean %7.1f ms, best %7.1f ms\n",
                what, f.result, f.code, static_cast<unsigned long long>(f.bytes), iterations, f.first * 1000,
                f.mean * 1000, f.best * 1000);
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    options.dll = ProgramFolder() + L"\\KRGH5787.dll";
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    options.folder = temp;
    // Arguments are read in name-value pairs. An unknown name skips its value too, and a last name
    // without a value is ignored. _wtoi gives 0 for text that is not a number, and the numbers are
    // not clamped here.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        const wchar_t* value = argv[i + 1];
        if (name == L"--dll")
            options.dll = value;
        else if (name == L"--folder")
            options.folder = value;
        else if (name == L"--iterations")
            options.iterations = _wtoi(value);
        else if (name == L"--texts")
            options.texts = _wtoi(value);
        else if (name == L"--chars")
            options.chars = _wtoi(value);
    }
    // The trailing backslash lets the file paths below be joined by plain concatenation.
    if (!options.folder.empty() && options.folder.back() != L'\\')
        options.folder += L'\\';

    HMODULE library = LoadLibraryW(options.dll.c_str());
    if (!library) {
        std::fwprintf(stderr, L"cannot load %ls\n", options.dll.c_str());
        return 1;
    }
    auto initialize = reinterpret_cast<decltype(&InitializeW)>(reinterpret_cast<void*>(GetProcAddress(library, "InitializeW")));
    auto convert = reinterpret_cast<decltype(&CnvTlqToWx3W)>(reinterpret_cast<void*>(GetProcAddress(library, "CnvTlqToWx3W")));
    auto lastError = reinterpret_cast<decltype(&TcGetLastError)>(reinterpret_cast<void*>(GetProcAddress(library, "TcGetLastError")));
    if (!initialize || !convert || !lastError) {
        std::fwprintf(stderr, L"%ls lacks the template exports\n", options.dll.c_str());
        return 1;
    }
    // Called once, before any conversion.
    initialize(nullptr);

    const std::wstring limits = options.folder + L"bench_limits.tlq";
    const std::wstring huge = options.folder + L"bench_huge.tlq";
    const std::wstring output = options.folder + L"bench.wx3";
    const std::string limitText = LimitTemplate(options.texts, options.chars);
    WriteFile(limits, limitText);
    // Declares 65535 texts and no images but holds no [TextN] section at all.
    WriteFile(huge, "[Template]\r\nUnit=300\r\nPaperID=1\r\nPrinterID=5787\r\nSize=1200,600\r\nTextNum=65535\r\n"
                    "ImageNum=0\r\nTitle=Huge count\r\n");

    std::printf("template of %d texts, %zu bytes of template text\n", options.texts, limitText.size());
    const Figures atLimits = Time(convert, lastError, limits, output, options.iterations);
    // Must be read before the second run, which writes to the same output path.
    const std::vector<uint8_t> converted = ReadAll(output);
    // The code takes the 32-bit value at offset 128 of the output as the text buffer section's
    // length, and takes the format section to start 20 bytes past that section's end. The record
    // count is the 16-bit value 6 bytes into it, or 0 if the file is too short.
    const uint32_t textBuffer = Le32(converted, 128);
    const uint32_t formatAt = 128 + 20 + textBuffer;
    const uint32_t records = formatAt + 8 <= converted.size() ? converted[formatAt + 6] | converted[formatAt + 7] << 8 : 0;
    std::printf("text buffer section %u bytes (limit 225970/225998), %u format records\n", textBuffer, records);
    Print("texts at the limits", atLimits, options.iterations);
    // Uses a quarter of the runs, at least one.
    const Figures hugeCount = Time(convert, lastError, huge, output, std::max(1, options.iterations / 4));
    Print("TextNum=65535, no text sections", hugeCount, std::max(1, options.iterations / 4));

    DeleteFileW(limits.c_str());
    DeleteFileW(huge.c_str());
    DeleteFileW(output.c_str());
    FreeLibrary(library);
    return 0;
}
