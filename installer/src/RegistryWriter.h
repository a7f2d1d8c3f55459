// The installer's registry writes: values under HKEY_LOCAL_MACHINE, in both registry views on
// 64-bit Windows, so that 32-bit and 64-bit readers find the same values.
#pragma once

#include <cstdint>
#include <string>

// Writes one value under HKEY_LOCAL_MACHINE\keyPath, creating the key (in the view that `access`
// selects) when it cannot be opened. A string (REG_SZ, REG_EXPAND_SZ) that does not end with a
// zero character is stored with one. True when the value was set.
bool WriteRegistryValue(const std::wstring& keyPath, const std::wstring& valueName, const void* data,
                        uint32_t byteCount, uint32_t valueType, uint32_t access);

// Writes the value in the 32-bit view and, on 64-bit Windows, once more in the 64-bit view; the
// second write only follows a first that succeeded. The result is that of the last write.
bool WriteSetupValue(const std::wstring& keyPath, const std::wstring& valueName, const void* data,
                     uint32_t byteCount, uint32_t valueType);
