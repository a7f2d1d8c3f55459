/*
 * Builds full paths from the system and installer folders and tells whether the process runs under
 * WOW64. Folder queries go through FolderFrom, which grows its buffer until the call fits.
 * RunsAs32BitOn64BitWindows prefers an answer installed with SetWow64Answer, kept in a
 * function-local static, over the system's.
 */
#include "SystemPaths.h"

#include "SetupConfig.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace {

Wow64Answer& InstalledWow64Answer()
{
    static Wow64Answer answer;
    return answer;
}

bool SystemSaysWow64()
{
#ifdef _WIN64
    return false;
#else
    // Looked up by name: Windows versions without WOW64 do not have it.
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    const auto isWow64Process =
        kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                     reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
               : nullptr;
    BOOL wow64 = FALSE;
    // Any failure to find or call IsWow64Process counts as not WOW64.
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}

// A folder as a system call fills a buffer with it, without a trailing "\"; empty on failure.
template <typename Call>
std::wstring FolderFrom(Call call)
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0)
            return std::wstring();
        // The call returns the length without the terminator when the path fits, else the size it
        // needs. For a 300-character path and 260 slots it returns 301, the buffer grows to 302
        // and the retry returns 300.
        if (length < buffer.size()) {
            std::wstring folder(buffer.data(), length);
            if (!folder.empty() && folder.back() == L'\\')
                folder.pop_back();
            return folder;
        }
        buffer.resize(length + 1);
    }
}

}  // namespace

std::wstring GetSystemFolder()
{
    return FolderFrom(GetSystemDirectoryW);
}

std::wstring SystemFilePath(const std::wstring& fileName)
{
    return GetSystemFolder() + L"\\" + fileName;
}

std::wstring MakerFilePath(const std::wstring& fileName)
{
    // No separator is added here; the file name is appended to GetModuleFolder's result as it
    // stands.
    return GetModuleFolder() + fileName;
}

bool RunsOn64BitWindows()
{
#ifdef _WIN64
    return true;
#else
    return SystemSaysWow64();
#endif
}

bool RunsAs32BitOn64BitWindows()
{
    if (const Wow64Answer& answer = InstalledWow64Answer())
        return answer();
    return SystemSaysWow64();
}

Wow64Answer SetWow64Answer(Wow64Answer answer)
{
    return std::exchange(InstalledWow64Answer(), std::move(answer));
}

std::wstring GetSysnativeFolder()
{
    const std::wstring windows = FolderFrom(GetSystemWindowsDirectoryW);
    return windows.empty() ? windows : windows + L"\\Sysnative";
}
