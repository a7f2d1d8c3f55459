// Times the heavy conversion paths through a built converter library, each against copying its
// own input (reading it whole and writing the same bytes to a new file) in the same process and
// the same run, so that the ratio says more than the milliseconds on a loaded machine:
//
//   bench_conversions [--dll PATH] [--iterations N] [--folder PATH] [--scale N]
//
// - a 2560 x 2560 24-bit picture (CnvBmpToWx3W);
// - a database of 65,000 records of five fields in the ANSI code page (CnvCsvToWx3W);
// - a package of 100 transfer files of 200 KB run together (CnvWx3ToGznW);
// - a template with 200 image objects over four pictures (CnvTlqToWx3W), with the number of
//   times the library opened each picture file during one conversion.
// With --scale N (10 for the linearity check) the database and the package are also timed with N
// times the records and the transfer files.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Vexlor.h"

namespace {
struct Options {
    std::wstring dll;
    std::wstring folder;
    int iterations = 9;
    int scale = 1;
};

constexpr int kRecords = 65000;
constexpr int kTransferFiles = 100;
constexpr size_t kTransferFileBytes = 200 * 1024;
constexpr int kImages = 200;

std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

void WriteAll(const std::wstring& path, const void* data, size_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    ::WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr);
    CloseHandle(file);
}

void WriteAll(const std::wstring& path, const std::string& text) { WriteAll(path, text.data(), text.size()); }

// The whole file into bytes, which keep their memory when they have room.
void ReadAll(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    if (!bytes.empty())
        ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
}

std::vector<uint8_t> ReadAll(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    ReadAll(path, bytes);
    return bytes;
}

uint64_t FileLength(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A BMP of width x height at 24 or 1 bits per pixel, with shapes that give both runs and
// literals once reduced to black and white.
std::vector<uint8_t> Picture(int32_t width, int32_t height, int bitCount)
{
    const uint32_t stride = (static_cast<uint32_t>(width) * bitCount + 31) / 32 * 4;
    const uint32_t paletteBytes = bitCount == 1 ? 8 : 0;
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, 14 + 40 + paletteBytes + stride * static_cast<uint32_t>(height));
    Put32(file, 0);
    Put32(file, 14 + 40 + paletteBytes);
    Put32(file, 40);
    Put32(file, static_cast<uint32_t>(width));
    Put32(file, static_cast<uint32_t>(height));
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(bitCount));
    for (uint32_t v : {0u, stride * static_cast<uint32_t>(height), 2835u, 2835u, bitCount == 1 ? 2u : 0u, 0u})
        Put32(file, v);
    if (bitCount == 1) {
        Put32(file, 0xFFFFFF);
        Put32(file, 0);
    }
    for (int32_t y = 0; y < height; ++y) {
        std::vector<uint8_t> row(stride, 0);
        for (int32_t x = 0; x < width; ++x) {
            const int dx = x - width / 2;
            const int dy = y - height / 2;
            const bool ring = (dx * dx + dy * dy) / 400 % 3 == 0;
            const bool dark = ring || ((x / 7 + y / 5) % 11 == 0) || ((x * 31 + y * 17) % 97 < 3);
            if (bitCount == 1) {
                if (dark)
                    row[static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            } else {
                const uint8_t grey = static_cast<uint8_t>(dark ? 20 + x % 60 : 200 + y % 50);
                for (int c = 0; c < 3; ++c)
                    row[static_cast<size_t>(x) * 3 + static_cast<size_t>(c)] = grey;
            }
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// Records of five short fields, about 40 bytes each.
std::string Database(int records)
{
    std::string text = "Name,Code,Price,Date,Shelf\r\n";
    text.reserve(static_cast<size_t>(records) * 42);
    for (int n = 1; n <= records; ++n)
        text += std::to_string(n) + ",49012" + std::to_string(1000000 + n % 9000000) + "," +
                std::to_string(n % 1000) + "." + std::to_string(10 + n % 90) + ",2026/12/" +
                std::to_string(10 + n % 19) + "," + static_cast<char>('A' + n % 26) + std::to_string(n % 10) + "\r\n";
    return text;
}

std::string ImageTemplate(int images)
{
    std::string text = "[Template]\r\nUnit=300\r\nPaperID=1\r\nPrinterID=5787\r\nSize=1200,600\r\n"
                       "Orientation=0\r\nBottomToTop=0\r\nTitle=Image benchmark\r\nImageNum=" +
                       std::to_string(images) + "\r\n";
    for (int n = 1; n <= images; ++n) {
        const int left = (n * 37) % 600;
        text += "[Image" + std::to_string(n) + "]\r\nImageFile=bench_image" + std::to_string(n % 4) + ".bmp\r\n";
        text += "Rect=" + std::to_string(left) + ",20," + std::to_string(left + 400) + ",420\r\n";
        text += "ObjectName=Image" + std::to_string(n) + "\r\n";
    }
    return text;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Seconds(const std::function<void()>& run)
{
    const auto started = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

struct Figures {
    double conversion = 0;  // medians, in seconds
    double copy = 0;
    double warmCopy = 0;
};

// The copy reads into a new buffer, as a program that copies a file once does; the warm copy
// reuses one buffer across runs, which leaves only the reading and writing (on a machine where
// touching new memory is dear, the difference is large). Copies and conversion take turns, so
// that a change in the machine's load hits them alike.
Figures Measure(int iterations, const std::vector<std::wstring>& inputs, const std::wstring& copyPath,
                const std::function<void()>& convert)
{
    auto copy = [&](std::vector<uint8_t>* reused) {
        for (const std::wstring& input : inputs) {
            std::vector<uint8_t> fresh;
            std::vector<uint8_t>& bytes = reused ? *reused : fresh;
            ReadAll(input, bytes);
            WriteAll(copyPath, bytes.data(), bytes.size());
        }
    };
    std::vector<uint8_t> buffer;
    convert();  // the first run fills the caches and loads what the library loads once
    copy(&buffer);
    std::vector<double> copies;
    std::vector<double> warmCopies;
    std::vector<double> conversions;
    for (int i = 0; i < iterations; ++i) {
        copies.push_back(Seconds([&] { copy(nullptr); }));
        warmCopies.push_back(Seconds([&] { copy(&buffer); }));
        conversions.push_back(Seconds(convert));
    }
    return {Median(conversions), Median(copies), Median(warmCopies)};
}

void Print(const char* what, uint64_t inputBytes, const Figures& figures, int32_t result, int32_t code,
           uint64_t outputBytes)
{
    std::printf("%-34s %10llu bytes in, %10llu out, result %d, last error %d\n", what,
                static_cast<unsigned long long>(inputBytes), static_cast<unsigned long long>(outputBytes), result,
                code);
    std::printf("    median: conversion %8.2f ms, copy %8.2f ms (ratio %5.2f), warm copy %8.2f ms (ratio %5.2f)\n",
                figures.conversion * 1000, figures.copy * 1000, figures.conversion / std::max(figures.copy, 1e-9),
                figures.warmCopy * 1000, figures.conversion / std::max(figures.warmCopy, 1e-9));
}

// The build's paper table in the printer driver folder, read by InitializeW, with one paper
// (key 1) wide enough for the images; written only when the folder has none.
std::wstring InstallPaperTable(const std::wstring& code)
{
    wchar_t drivers[MAX_PATH] = {};
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(drivers), sizeof drivers, &needed))
        return {};
    const std::wstring folder = std::wstring(drivers) + L"\\3";
    const std::wstring path = folder + L"\\ZVt" + code + L"a.bin";
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {};
    CreateDirectoryW(drivers, nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    std::vector<uint8_t> table = {'E', 'E', 'E', 'E', 0x1B, 0x69, 0x55, 0x77, 1};
    std::vector<uint8_t> record(127, 0x5A);
    record[0] = 0xEE;
    auto put = [&](size_t at, uint16_t v) {
        record[at] = static_cast<uint8_t>(v);
        record[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    put(6, 40);     // head offset
    put(8, 1000);   // width
    put(21, 1);     // key
    put(115, 36);   // margins
    put(122, 48);
    table.insert(table.end(), record.begin(), record.end());
    WriteAll(path, table.data(), table.size());
    return path;
}

template <typename F>
F Export(HMODULE library, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Counts the files the library opens, by name, through its import of CreateFileW.
std::map<std::wstring, int> g_Opens;
decltype(&CreateFileW) g_CreateFileW = nullptr;

HANDLE WINAPI CountingCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flags, HANDLE templateFile)
{
    if (name) {
        std::wstring path(name);
        ++g_Opens[path.substr(path.find_last_of(L"\\/") + 1)];
    }
    return g_CreateFileW(name, access, share, security, disposition, flags, templateFile);
}

bool CountOpens(HMODULE library)
{
    auto* base = reinterpret_cast<uint8_t*>(library);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); d->Name; ++d) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), "CreateFileW") != 0)
                continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            g_CreateFileW = reinterpret_cast<decltype(&CreateFileW)>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&CountingCreateFileW);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    Options options;
    options.dll = ProgramFolder() + L"\\KRGH5787.dll";
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    options.folder = temp;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring name = argv[i];
        const wchar_t* value = argv[i + 1];
        if (name == L"--dll")
            options.dll = value;
        else if (name == L"--folder")
            options.folder = value;
        else if (name == L"--iterations")
            options.iterations = std::max(1, _wtoi(value));
        else if (name == L"--scale")
            options.scale = std::max(1, _wtoi(value));
    }
    if (!options.folder.empty() && options.folder.back() != L'\\')
        options.folder += L'\\';

    HMODULE library = LoadLibraryW(options.dll.c_str());
    if (!library) {
        std::fwprintf(stderr, L"cannot load %ls\n", options.dll.c_str());
        return 1;
    }
    auto initialize = Export<decltype(&InitializeW)>(library, "InitializeW");
    auto lastError = Export<decltype(&TcGetLastError)>(library, "TcGetLastError");
    auto picture = Export<decltype(&CnvBmpToWx3W)>(library, "CnvBmpToWx3W");
    auto database = Export<decltype(&CnvCsvToWx3W)>(library, "CnvCsvToWx3W");
    auto label = Export<decltype(&CnvTlqToWx3W)>(library, "CnvTlqToWx3W");
    auto package = Export<decltype(&CnvWx3ToGznW)>(library, "CnvWx3ToGznW");
    auto raw = Export<decltype(&CnvBinToWx3W)>(library, "CnvBinToWx3W");
    if (!initialize || !lastError || !picture || !database || !label || !package || !raw) {
        std::fwprintf(stderr, L"%ls lacks the conversion exports\n", options.dll.c_str());
        return 1;
    }
    const bool counting = CountOpens(library);
    const std::wstring paperTable = InstallPaperTable(L"5787");
    initialize(nullptr);
    const std::wstring& dir = options.folder;
    const std::wstring output = dir + L"bench_out.wx3";
    const std::wstring copy = dir + L"bench_copy.bin";
    std::vector<std::wstring> made = {output, copy};
    int32_t result = 0;
    int32_t code = 0;
    auto convert = [&](auto function, const std::wstring& input, const std::wstring& out) {
        return [&result, &code, lastError, function, input, out] {
            result = function(input.c_str(), out.c_str());
            code = lastError();
        };
    };
    char what[64];

    // The picture export.
    const std::wstring bmp = dir + L"bench_picture.bmp";
    const std::vector<uint8_t> bmpBytes = Picture(2560, 2560, 24);
    WriteAll(bmp, bmpBytes.data(), bmpBytes.size());
    made.push_back(bmp);
    Figures figures = Measure(options.iterations, {bmp}, copy, convert(picture, bmp, output));
    Print("picture 2560 x 2560, 24 bits", FileLength(bmp), figures, result, code, FileLength(output));

    // The database export, at its record limit and, for the linearity check, beyond it.
    std::vector<int> recordCounts = {kRecords};
    if (options.scale > 1)
        recordCounts.push_back(kRecords * options.scale);
    for (int records : recordCounts) {
        const std::wstring csv = dir + L"bench_database.csv";
        WriteAll(csv, Database(records));
        made.push_back(csv);
        figures = Measure(options.iterations, {csv}, copy, convert(database, csv, output));
        std::snprintf(what, sizeof what, "database of %d records", records);
        Print(what, FileLength(csv), figures, result, code, FileLength(output));
    }

    // A package of transfer files of 200 KB each (raw data conversions), run together.
    const std::wstring rawData = dir + L"bench_raw.bin";
    std::vector<uint8_t> rawBytes(kTransferFileBytes - 128 - 32);
    for (size_t i = 0; i < rawBytes.size(); ++i)
        rawBytes[i] = static_cast<uint8_t>((i * 131 + i / 977) & 0xFF);
    WriteAll(rawData, rawBytes.data(), rawBytes.size());
    made.push_back(rawData);
    raw(rawData.c_str(), output.c_str());
    const std::vector<uint8_t> transfer = ReadAll(output);
    std::vector<int> fileCounts = {kTransferFiles};
    if (options.scale > 1)
        fileCounts.push_back(kTransferFiles * options.scale);
    const std::wstring input = dir + L"bench_many.wx3";
    const std::wstring gzn = dir + L"bench_many.gzn";
    made.insert(made.end(), {input, gzn});
    for (int files : fileCounts) {
        std::vector<uint8_t> many;
        many.reserve(transfer.size() * static_cast<size_t>(files));
        for (int i = 0; i < files; ++i)
            many.insert(many.end(), transfer.begin(), transfer.end());
        WriteAll(input, many.data(), many.size());
        many = {};
        figures = Measure(options.iterations, {input}, copy, convert(package, input, gzn));
        std::snprintf(what, sizeof what, "package of %d transfer files", files);
        Print(what, FileLength(input), figures, result, code, FileLength(gzn));
    }

    // A template of many image objects over four pictures: each picture should be read once.
    std::vector<std::wstring> inputs;
    const std::wstring tlq = dir + L"bench_images.tlq";
    WriteAll(tlq, ImageTemplate(kImages));
    inputs.push_back(tlq);
    for (int k = 0; k < 4; ++k) {
        inputs.push_back(dir + L"bench_image" + std::to_wstring(k) + L".bmp");
        const std::vector<uint8_t> bytes = Picture(400 + 40 * k, 400, k % 2 ? 24 : 1);
        WriteAll(inputs.back(), bytes.data(), bytes.size());
    }
    made.insert(made.end(), inputs.begin(), inputs.end());
    figures = Measure(options.iterations, inputs, copy, convert(label, tlq, output));
    uint64_t inputBytes = 0;
    for (const std::wstring& path : inputs)
        inputBytes += FileLength(path);
    std::snprintf(what, sizeof what, "template of %d images", kImages);
    Print(what, inputBytes, figures, result, code, FileLength(output));
    if (counting) {
        g_Opens.clear();
        convert(label, tlq, output)();
        std::printf("    files opened in one conversion:");
        for (int k = 0; k < 4; ++k)
            std::printf(" bench_image%d.bmp %d times;", k, g_Opens[L"bench_image" + std::to_wstring(k) + L".bmp"]);
        std::printf("\n");
    }

    if (!paperTable.empty())
        made.push_back(paperTable);
    for (const std::wstring& path : made)
        DeleteFileW(path.c_str());
    FreeLibrary(library);
    return 0;
}
