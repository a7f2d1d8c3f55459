// The registry key in which Windows lists the serial ports, set up for one test.
#pragma once

#include "TestFiles.h"

#include <windows.h>

#include <string>
#include <vector>

inline const wchar_t kSerialComm[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The serial port key for one test: its values are put aside and the test's own written, and
// everything is put back as it was at the end (the key too, when it was missing).
class SerialPortsKey {
public:
    SerialPortsKey()
    {
        DWORD disposition = 0;
        // The key lies under a volatile one, so it must be volatile too.
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &m_key, &disposition);
        m_existed = disposition == REG_OPENED_EXISTING_KEY;
        for (;;) {
            std::wstring name(16384, L'\0');
            DWORD nameChars = 16384;
            DWORD type = 0;
            DWORD size = 0;
            if (RegEnumValueW(m_key, 0, name.data(), &nameChars, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            name.resize(nameChars);
            Bytes data(size);
            RegQueryValueExW(m_key, name.c_str(), nullptr, nullptr, data.data(), &size);
            m_saved.push_back({name, type, data});
            RegDeleteValueW(m_key, name.c_str());
        }
    }
    ~SerialPortsKey()
    {
        Clear();
        for (const Saved& value : m_saved)
            RegSetValueExW(m_key, value.name.c_str(), 0, value.type, value.data.data(),
                           static_cast<DWORD>(value.data.size()));
        RegCloseKey(m_key);
        if (!m_existed)
            RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm);
    }
    SerialPortsKey(const SerialPortsKey&) = delete;
    SerialPortsKey& operator=(const SerialPortsKey&) = delete;

    bool Opened() const { return m_key != nullptr; }
    // The value as Windows writes one: a string with its terminating zero.
    void Set(const std::wstring& name, const std::wstring& port)
    {
        RegSetValueExW(m_key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(port.c_str()),
                       static_cast<DWORD>((port.size() + 1) * sizeof(wchar_t)));
    }
    // Takes the key away until the end of the test.
    void Remove() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kSerialComm); }

private:
    struct Saved {
        std::wstring name;
        DWORD type;
        Bytes data;
    };
    void Clear()
    {
        if (m_key)
            RegCloseKey(m_key);
        m_key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSerialComm, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        &m_key, nullptr);
        wchar_t name[16384];
        for (DWORD chars = 16384; RegEnumValueW(m_key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr) ==
                                  ERROR_SUCCESS;
             chars = 16384)
            RegDeleteValueW(m_key, name);
    }

    HKEY m_key = nullptr;
    bool m_existed = false;
    std::vector<Saved> m_saved;
};
