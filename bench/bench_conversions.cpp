// Times the heavy conversion paths through a built converter library, each against a baseline
// measured in the same run on the same machine:
//
//   bench_conversions [--dll PATH] [--iterations N] [--folder PATH] [--records N] [--images N]
//                     [--files N]
//
// - a 2560 x 2560 24-bit picture (CnvBmpToWx3W) against reading the picture file;
// - a database of 65,000 records (CnvCsvToWx3W) against reading the database file;
// - a template with many image objects (CnvTlqToWx3W) against reading its picture files;
// - a package of many transfer files (CnvWx3ToGznW) against copying the same bytes.
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "Vexlor.h"

namespace {
struct Options {
    std::wstring dll;
    std::wstring folder;
    int iterations = 5;
    int records = 65000;
    int images = 200;
    int files = 2000;
};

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

std::string Database(int records)
{
    std::string text = "Name,Code,Price,Date\r\n";
    text.reserve(static_cast<size_t>(records) * 48);
    for (int n = 1; n <= records; ++n)
        text += "Item " + std::to_string(n) + ",4901234" + std::to_string(100000 + n % 900000) + "," +
                std::to_string(n % 1000) + "." + std::to_string(n % 100) + ",2026/12/" + std::to_string(1 + n % 28) +
                "\r\n";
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

struct Figures {
    double best = 1e9;
    double mean = 0;
};

Figures Time(int iterations, const std::function<void()>& run)
{
    Figures figures;
    double total = 0;
    for (int i = 0; i < iterations; ++i) {
        const auto started = std::chrono::steady_clock::now();
        run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        figures.best = std::min(figures.best, seconds);
        total += seconds;
    }
    figures.mean = total / std::max(iterations, 1);
    return figures;
}

void Print(const char* what, const Figures& conversion, const char* baselineName, const Figures& baseline,
           int32_t result, int32_t code, uint64_t bytes)
{
    std::printf("%-30s result %d, last error %2d, %9llu bytes out\n", what, result, code,
                static_cast<unsigned long long>(bytes));
    std::printf("    conversion mean %9.2f ms, best %9.2f ms\n", conversion.mean * 1000, conversion.best * 1000);
    std::printf("    %-14s mean %9.2f ms, best %9.2f ms; ratio of bests %.1f\n", baselineName, baseline.mean * 1000,
                baseline.best * 1000, conversion.best / std::max(baseline.best, 1e-9));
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
        else if (name == L"--records")
            options.records = _wtoi(value);
        else if (name == L"--images")
            options.images = _wtoi(value);
        else if (name == L"--files")
            options.files = _wtoi(value);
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
    if (!initialize || !lastError || !picture || !database || !label || !package) {
        std::fwprintf(stderr, L"%ls lacks the conversion exports\n", options.dll.c_str());
        return 1;
    }
    const std::wstring paperTable = InstallPaperTable(L"5787");
    initialize(nullptr);
    const std::wstring& dir = options.folder;
    const std::wstring output = dir + L"bench_out.wx3";
    std::vector<std::wstring> made = {output};
    int32_t result = 0;
    int32_t code = 0;

    // The picture export.
    const std::wstring bmp = dir + L"bench_picture.bmp";
    const std::vector<uint8_t> bmpBytes = Picture(2560, 2560, 24);
    WriteAll(bmp, bmpBytes.data(), bmpBytes.size());
    made.push_back(bmp);
    const Figures bmpRead = Time(options.iterations, [&] { ReadAll(bmp); });
    const Figures bmpConvert = Time(options.iterations, [&] {
        result = picture(bmp.c_str(), output.c_str());
        code = lastError();
    });
    Print("picture 2560 x 2560, 24 bits", bmpConvert, "reading it", bmpRead, result, code, FileLength(output));

    // The database export.
    const std::wstring csv = dir + L"bench_database.csv";
    WriteAll(csv, Database(options.records));
    made.push_back(csv);
    const Figures csvRead = Time(options.iterations, [&] { ReadAll(csv); });
    const Figures csvConvert = Time(options.iterations, [&] {
        result = database(csv.c_str(), output.c_str());
        code = lastError();
    });
    char what[64];
    std::snprintf(what, sizeof what, "database of %d records", options.records);
    Print(what, csvConvert, "reading it", csvRead, result, code, FileLength(output));

    // A template of many image objects over four pictures.
    std::vector<std::wstring> pictures;
    for (int k = 0; k < 4; ++k) {
        pictures.push_back(dir + L"bench_image" + std::to_wstring(k) + L".bmp");
        const std::vector<uint8_t> bytes = Picture(400 + 40 * k, 400, k % 2 ? 24 : 1);
        WriteAll(pictures.back(), bytes.data(), bytes.size());
        made.push_back(pictures.back());
    }
    const std::wstring tlq = dir + L"bench_images.tlq";
    WriteAll(tlq, ImageTemplate(options.images));
    made.push_back(tlq);
    const Figures tlqRead = Time(options.iterations, [&] {
        for (int n = 1; n <= options.images; ++n)
            ReadAll(pictures[static_cast<size_t>(n % 4)]);
    });
    const Figures tlqConvert = Time(options.iterations, [&] {
        result = label(tlq.c_str(), output.c_str());
        code = lastError();
    });
    std::snprintf(what, sizeof what, "template of %d images", options.images);
    Print(what, tlqConvert, "reading pictures", tlqRead, result, code, FileLength(output));
    const std::vector<uint8_t> body = ReadAll(output);
    if (body.size() >= 144)
        std::printf("    image section %u bytes\n", body[136] | body[137] << 8 | body[138] << 16 | static_cast<uint32_t>(body[139]) << 24);

    // A package of many transfer files: a small picture's transfer file, repeated.
    const std::wstring small = dir + L"bench_small.bmp";
    const std::vector<uint8_t> smallBytes = Picture(320, 120, 24);
    WriteAll(small, smallBytes.data(), smallBytes.size());
    made.push_back(small);
    picture(small.c_str(), output.c_str());
    const std::vector<uint8_t> transfer = ReadAll(output);
    std::vector<uint8_t> many;
    many.reserve(transfer.size() * static_cast<size_t>(options.files));
    for (int i = 0; i < options.files; ++i)
        many.insert(many.end(), transfer.begin(), transfer.end());
    const std::wstring input = dir + L"bench_many.wx3";
    const std::wstring gzn = dir + L"bench_many.gzn";
    const std::wstring copy = dir + L"bench_copy.bin";
    WriteAll(input, many.data(), many.size());
    made.insert(made.end(), {input, gzn, copy});
    const Figures copyBytes = Time(options.iterations, [&] {
        const std::vector<uint8_t> bytes = ReadAll(input);
        WriteAll(copy, bytes.data(), bytes.size());
    });
    const Figures packageMany = Time(options.iterations, [&] {
        result = package(input.c_str(), gzn.c_str());
        code = lastError();
    });
    std::snprintf(what, sizeof what, "package of %d transfer files", options.files);
    std::printf("%zu bytes in, %zu bytes each\n", many.size(), transfer.size());
    Print(what, packageMany, "copying bytes", copyBytes, result, code, FileLength(gzn));

    if (!paperTable.empty())
        made.push_back(paperTable);
    for (const std::wstring& path : made)
        DeleteFileW(path.c_str());
    FreeLibrary(library);
    return 0;
}
