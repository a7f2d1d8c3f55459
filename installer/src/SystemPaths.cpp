#include "SystemPaths.h"

#include "SetupConfig.h"

#include <windows.h>

#include <vector>

std::wstring GetSystemFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const UINT length = GetSystemDirectoryW(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            std::wstring folder(buffer.data(), length);
            if (!folder.empty() && folder.back() == L'\\')
                folder.pop_back();
            return folder;
        }
        buffer.resize(length + 1);
    }
}

std::wstring SystemFilePath(const std::wstring& fileName)
{
    return GetSystemFolder() + L"\\" + fileName;
}

std::wstring MakerFilePath(const std::wstring& fileName)
{
    return GetModuleFolder() + fileName;
}

bool RunsOn64BitWindows()
{
#ifdef _WIN64
    return true;
#else
    // Looked up by name: Windows versions without WOW64 do not have it.
    using IsWow64ProcessFunction = BOOL(WINAPI*)(HANDLE, PBOOL);
    const HMODULE kernel = GetModuleHandleW(L"kernel32");
    const auto isWow64Process =
        kernel ? reinterpret_cast<IsWow64ProcessFunction>(
                     reinterpret_cast<void*>(GetProcAddress(kernel, "IsWow64Process")))
               : nullptr;
    BOOL wow64 = FALSE;
    return isWow64Process && isWow64Process(GetCurrentProcess(), &wow64) && wow64;
#endif
}
