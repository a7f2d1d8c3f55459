// Reading back what the installer left in the registry, in one registry view or the other, and the
// installer's setup key in every view.
#pragma once

#include "DriverCommands.h"
#include "SystemPaths.h"

#include "TestFiles.h"

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

struct StoredValue {
    bool found = false;
    DWORD type = 0;
    Bytes data;
};

// The value under HKEY_LOCAL_MACHINE\keyPath in the view (KEY_WOW64_32KEY, KEY_WOW64_64KEY or 0).
inline StoredValue ReadValue(const std::wstring& keyPath, const std::wstring& name, REGSAM view)
{
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return value;
    DWORD size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.data.resize(size);
        value.found = RegQueryValueExW(key, name.c_str(), nullptr, &value.type, value.data.data(), &size) ==
                      ERROR_SUCCESS;
        value.data.resize(size);
    }
    RegCloseKey(key);
    return value;
}

inline bool KeyExists(const std::wstring& keyPath, REGSAM view)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_QUERY_VALUE | view, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The bytes a string value holds: its UTF-16 code units and a terminating zero.
inline Bytes StoredTextBytes(const std::wstring& text)
{
    return Concat({BytesOfWords(std::vector<uint16_t>(text.begin(), text.end())), {0, 0}});
}

// The registry views in which the installer's setup values are expected: both on 64-bit Windows.
inline std::vector<REGSAM> SetupViews()
{
    if (RunsOn64BitWindows())
        return {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
    return {0};
}

// Removes the installer's setup key, and its parents when they hold nothing else, from both views.
inline void RemoveSetupKey()
{
    const std::wstring setup = kSetupRegistryKey;
    std::vector<std::wstring> keys{setup};
    for (size_t cut = setup.rfind(L'\\'); keys.size() < 4 && cut != std::wstring::npos; cut = setup.rfind(L'\\', cut - 1))
        keys.push_back(setup.substr(0, cut));
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        for (const std::wstring& key : keys)
            RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
    }
}

inline bool operator==(const StoredValue& a, const StoredValue& b)
{
    return a.found == b.found && a.type == b.type && a.data == b.data;
}

inline void PrintTo(const StoredValue& value, std::ostream* out)
{
    if (!value.found) {
        *out << "(absent)";
        return;
    }
    *out << "type " << value.type << ",";
    for (uint8_t byte : value.data)
        *out << " " << static_cast<int>(byte);
}

// The setup value as each registry view shows it.
inline std::vector<StoredValue> SetupValueInViews(const std::wstring& name)
{
    std::vector<StoredValue> values;
    for (REGSAM view : SetupViews())
        values.push_back(ReadValue(kSetupRegistryKey, name, view));
    return values;
}

// The same value in every view; an absent value is StoredValue{}.
inline std::vector<StoredValue> InEveryView(const StoredValue& value)
{
    return std::vector<StoredValue>(SetupViews().size(), value);
}

// A string value as the installer writes it: with its terminating zero.
inline StoredValue TextValue(const std::wstring& text)
{
    return {true, REG_SZ, StoredTextBytes(text)};
}

inline StoredValue DwordValue(uint32_t value)
{
    return {true, REG_DWORD, LeBytes(value, 4)};
}
