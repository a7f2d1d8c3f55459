/*
 * Stores installer values under HKEY_LOCAL_MACHINE. WriteSetupValue calls WriteRegistryValue first
 * with the 32-bit view's access and, on 64-bit Windows, again with KEY_WOW64_64KEY. Each call
 * opens the key, creating it when the open fails, and passes string values through
 * WithTerminatingZero before storing them.
 */
#include "RegistryWriter.h"

#include "SystemPaths.h"

#include <windows.h>

#include <vector>

namespace {

// A string value ends with a zero character; readers that trust the stored size depend on it.
std::vector<BYTE> WithTerminatingZero(const void* data, uint32_t byteCount)
{
    // A null data pointer gives an empty copy, which then gets a terminator. Example: six bytes
    // holding three wide characters, the last one nonzero, get two zero bytes and are stored as
    // eight. Seven bytes, an odd count, are stored as passed.
    const auto* bytes = static_cast<const BYTE*>(data);
    std::vector<BYTE> copy;
    if (bytes)
        copy.assign(bytes, bytes + byteCount);
    byteCount = static_cast<uint32_t>(copy.size());
    const bool ends = byteCount >= sizeof(wchar_t) && copy[byteCount - 1] == 0 && copy[byteCount - 2] == 0;
    if (byteCount % sizeof(wchar_t) == 0 && !ends)
        copy.insert(copy.end(), sizeof(wchar_t), 0);
    return copy;
}

}  // namespace

bool WriteRegistryValue(const std::wstring& keyPath, const std::wstring& valueName, const void* data,
                        uint32_t byteCount, uint32_t valueType, uint32_t access)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, access, &key) != ERROR_SUCCESS) {
        // The create keeps the view bits of `access`, so the key appears in the same view the open
        // asks for. The key is then opened again with the caller's access, and the handle from the
        // create is closed unused.
        const REGSAM view = access & (KEY_WOW64_32KEY | KEY_WOW64_64KEY);
        HKEY created = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS | view, nullptr, &created, nullptr) == ERROR_SUCCESS)
            RegCloseKey(created);
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, access, &key) != ERROR_SUCCESS)
            return false;
    }
    LSTATUS status;
    if (valueType == REG_SZ || valueType == REG_EXPAND_SZ) {
        const std::vector<BYTE> text = WithTerminatingZero(data, byteCount);
        status = RegSetValueExW(key, valueName.c_str(), 0, valueType, text.data(), static_cast<DWORD>(text.size()));
    } else {
        // Every other type is stored byte for byte, with the caller's count.
        status = RegSetValueExW(key, valueName.c_str(), 0, valueType, static_cast<const BYTE*>(data), byteCount);
    }
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool WriteSetupValue(const std::wstring& keyPath, const std::wstring& valueName, const void* data,
                     uint32_t byteCount, uint32_t valueType)
{
    // A 64-bit build names the 32-bit view itself, so it leaves what the 32-bit program leaves.
#ifdef _WIN64
    const uint32_t firstAccess = KEY_SET_VALUE | KEY_WOW64_32KEY;
#else
    const uint32_t firstAccess = KEY_SET_VALUE;
#endif
    if (!WriteRegistryValue(keyPath, valueName, data, byteCount, valueType, firstAccess))
        return false;
    if (!RunsOn64BitWindows())
        return true;
    return WriteRegistryValue(keyPath, valueName, data, byteCount, valueType, KEY_SET_VALUE | KEY_WOW64_64KEY);
}
