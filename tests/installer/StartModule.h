// The built start.exe beside the tests, loaded once as a data file: its English resources are the
// ones the installer's pages run with.
#pragma once

#include "TestFiles.h"

#include <windows.h>

inline HMODULE StartModule()
{
    static const HMODULE module =
        LoadLibraryExW((ProgramFolder() + L"\\start.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}
