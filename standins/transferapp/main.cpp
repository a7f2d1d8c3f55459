// Loads a converter build and runs conversions through its exports, printing what happened.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "ImportHook.h"
#include "Vexlor.h"

namespace {
// Converts to UTF-8 for printf; the first call measures the size including the terminator, and the
// final resize cuts at the first NUL so no trailing zero stays in the string.
std::string ToConsole(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

// The same conversion into the process's ANSI code page, for the narrow exports; characters that
// code page lacks become the system default character.
std::string ToAnsi(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 1), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), -1, out.data(), size, nullptr, nullptr);
    out.resize(strlen(out.c_str()));
    return out;
}

// Takes the place of MessageBoxW inside the converter: caption and text go to the console, and
// IDOK comes back at once so no dialog waits for a click.
int WINAPI PrintMessageBox(HWND, LPCWSTR text, LPCWSTR caption, UINT)
{
    std::printf("  message box [%s]: %s\n", ToConsole(caption ? caption : L"").c_str(),
                ToConsole(text ? text : L"").c_str());
    return IDOK;
}

// A command-line step name with the names of its wide and narrow converter exports.
struct Step {
    const wchar_t* name;
    const char* wideExport;
    const char* narrowExport;
};

const Step kSteps[] = {
    {L"tlq", "CnvTlqToWx3W", "CnvTlqToWx3"},        {L"csv", "CnvCsvToWx3W", "CnvCsvToWx3"},
    {L"bmp", "CnvBmpToWx3W", "CnvBmpToWx3"},        {L"hqr", "CnvHqrToWx3W", "CnvHqrToWx3"},
    {L"bin", "CnvBinToWx3W", "CnvBinToWx3"},        {L"tlq-gzn", "CnvTlqToGznW", "CnvTlqToGzn"},
    {L"wx3-gzn", "CnvWx3ToGznW", "CnvWx3ToGzn"},    {L"wx3-hqr", "CnvWx3ToHqrW", "CnvWx3ToHqr"},
};

const Step* FindStep(const std::wstring& name)
{
    for (const Step& step : kSteps)
        if (name == step.name)
            return &step;
    return nullptr;
}

long long SizeOf(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return -1;
    // Joins the two 32-bit halves of the size; -1 stands for a missing output file.
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: transferapp CONVERTER.dll [--mode 0|1|2] [--ansi] STEP INPUT OUTPUT [...]\n"
                 "steps: tlq csv bmp hqr bin tlq-gzn wx3-gzn wx3-hqr\n");
    return 2;
}

// Casts through void* to turn the GetProcAddress result into a typed function pointer; null when
// the export is missing.
template <typename F>
F* Export(HMODULE module, const char* name)
{
    return reinterpret_cast<F*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
int RunSteps(HMODULE converter, const std::vector<std::wstring>& args, size_t next, int mode, bool ansi)
{
    // Unhooked before the library goes away.
    ImportHook boxes(converter, "user32.dll", "MessageBoxW", reinterpret_cast<void*>(&PrintMessageBox));

    // These three exports are looked up first; if any is missing the library is refused before
    // anything runs.
    auto initialize = Export<decltype(InitializeW)>(converter, "InitializeW");
    auto queryInfo = Export<decltype(QueryInfo)>(converter, "QueryInfo");
    auto lastError = Export<decltype(TcGetLastError)>(converter, "TcGetLastError");
    if (!initialize || !queryInfo || !lastError) {
        std::fprintf(stderr, "the library is not a converter build\n");
        return 2;
    }
    std::printf("InitializeW -> %d\n", initialize(nullptr));
    // The mode goes as the character '0' plus mode, e.g. --mode 2 passes L'2'; without --mode,
    // mode stays -1 and QueryInfo is not called.
    if (mode >= 0)
        std::printf("QueryInfo(6, '%d') -> %d\n", mode, queryInfo(6, L'0' + mode, 0));

    int status = 0;
    // Arguments come in triples of step, input and output from `next`; wmain has already checked
    // the count and every step name, so FindStep finds each one.
    for (; next < args.size(); next += 3) {
        const Step* step = FindStep(args[next]);
        const std::wstring& input = args[next + 1];
        const std::wstring& output = args[next + 2];
        int32_t result;
        if (ansi) {
            // Every narrow export is called through the CnvBinToWx3 signature and every wide one
            // through CnvBinToWx3W, so every step takes the same two path arguments.
            auto convert = Export<decltype(CnvBinToWx3)>(converter, step->narrowExport);
            std::printf("%s(%s, %s)\n", step->narrowExport, ToConsole(input).c_str(), ToConsole(output).c_str());
            result = convert(ToAnsi(input).c_str(), ToAnsi(output).c_str());
        } else {
            auto convert = Export<decltype(CnvBinToWx3W)>(converter, step->wideExport);
            std::printf("%s(%s, %s)\n", step->wideExport, ToConsole(input).c_str(), ToConsole(output).c_str());
            result = convert(input.c_str(), output.c_str());
        }
        // Size and last error are read straight after the call, so each printed line reflects this
        // step alone.
        long long size = SizeOf(output);
        std::printf("  result %d, last error %d, ", result, lastError());
        if (size < 0)
            std::printf("no output file\n");
        else
            std::printf("output %lld bytes\n", size);
        // Any result other than 1 sets exit status 1, but the remaining steps still run.
        if (result != 1)
            status = 1;
    }
    return status;
}
}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return Usage();
    // argv[1] names the converter; options and steps start at argv[2].
    std::vector<std::wstring> args(argv + 2, argv + argc);
    int mode = -1;
    bool ansi = false;
    size_t next = 0;
    // Options end at the first argument not starting with "--"; an unknown option, or --mode with
    // no value after it, prints usage.
    while (next < args.size() && args[next].rfind(L"--", 0) == 0) {
        if (args[next] == L"--mode" && next + 1 < args.size()) {
            mode = _wtoi(args[next + 1].c_str());
            next += 2;
        } else if (args[next] == L"--ansi") {
            ansi = true;
            ++next;
        } else {
            return Usage();
        }
    }
    // At least one step and only whole triples: after the options, 6 arguments pass while 5 or 0
    // print usage.
    if ((args.size() - next) % 3 != 0 || next == args.size())
        return Usage();
    for (size_t i = next; i < args.size(); i += 3)
        if (!FindStep(args[i]))
            return Usage();

    HMODULE converter = LoadLibraryW(argv[1]);
    if (!converter) {
        std::fprintf(stderr, "cannot load %s (error %lu)\n", ToConsole(argv[1]).c_str(), GetLastError());
        return 2;
    }
    int status = RunSteps(converter, args, next, mode, ansi);
    // FreeLibrary comes only after RunSteps has returned and `boxes` has left scope.
    FreeLibrary(converter);
    return status;
}
