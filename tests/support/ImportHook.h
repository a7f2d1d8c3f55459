// Redirects one function that a loaded module imports, by patching its import address table.
// Lets a test stand between a shipped library and the system without changing the library.
#pragma once

#include <windows.h>

class ImportHook {
public:
    ImportHook(HMODULE module, const char* dllName, const char* functionName, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    bool Installed() const { return m_slot != nullptr; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};
