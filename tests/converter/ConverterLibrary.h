// One shipped converter build, loaded by path the way a transfer application loads it.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

#include "TestFiles.h"
#include "Vexlor.h"

struct ModelBuild {
    const wchar_t* codeText;
    const char* modelName;
    uint16_t codeWord;
    int dpi;
    const wchar_t* version;
};

inline constexpr ModelBuild kBuilds[] = {
    {L"5787", "ZH-5886KHAE", 0x5787, 300, L"1.0.0.0"}, {L"5987", "ZH-5876KH", 0x5987, 300, L"1.0.0.0"},
    {L"1487", "ZH-5896K", 0x1487, 300, L"1.0.0.0"},    {L"1387", "ZH-5576KH", 0x1387, 203, L"1.0.0.0"},
    {L"1287", "ZH-5596K", 0x1287, 203, L"1.0.0.0"},    {L"5187", "ZH-5796K", 0x5187, 203, L"1.0.0.1"},
};

class ConverterLibrary {
public:
    // The path is the program folder plus "KRGH", the code text and ".dll"; for example, "5787"
    // loads KRGH5787.dll from that folder. The path field is declared before the module field, so
    // it is built first and can be handed to LoadLibraryW.
    explicit ConverterLibrary(const std::wstring& codeText = L"5787")
        : path(ProgramFolder() + L"\\KRGH" + codeText + L".dll"), module(LoadLibraryW(path.c_str()))
    {
        // A failed load throws from the constructor, so the destructor never runs on a null
        // module.
        if (!module)
            throw std::runtime_error("cannot load " + Narrow(path));
    }
    ~ConverterLibrary() { FreeLibrary(module); }
    // Two copies would each call FreeLibrary on the same module.
    ConverterLibrary(const ConverterLibrary&) = delete;
    ConverterLibrary& operator=(const ConverterLibrary&) = delete;

    template <typename Function>
    Function* Get(const char* name) const
    {
        // An export the build lacks comes back as a null pointer, so check before calling.
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    template <typename Function>
    Function* Get(int ordinal) const
    {
        return reinterpret_cast<Function*>(
            reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
    }

    std::wstring path;
    HMODULE module;

// Each member takes the pointer type of the same-named function in Vexlor.h. These members are
// declared after the module field, so they are resolved only once the library is loaded.
#define VEXLOR_EXPORT(name) decltype(&::name) name = Get<decltype(::name)>(#name)
    VEXLOR_EXPORT(Initialize);
    VEXLOR_EXPORT(InitializeW);
    VEXLOR_EXPORT(TcGetLastError);
    VEXLOR_EXPORT(GetKeyInfo);
    VEXLOR_EXPORT(GetKeyInfoW);
    VEXLOR_EXPORT(QueryInfo);
    VEXLOR_EXPORT(GetTLQFlag);
    VEXLOR_EXPORT(CnvTlqToWx3);
    VEXLOR_EXPORT(CnvTlqToWx3W);
    VEXLOR_EXPORT(CnvCsvToWx3);
    VEXLOR_EXPORT(CnvCsvToWx3W);
    VEXLOR_EXPORT(CnvBmpToWx3);
    VEXLOR_EXPORT(CnvBmpToWx3W);
    VEXLOR_EXPORT(CnvHqrToWx3);
    VEXLOR_EXPORT(CnvHqrToWx3W);
    VEXLOR_EXPORT(CnvWx3ToHqr);
    VEXLOR_EXPORT(CnvWx3ToHqrW);
    VEXLOR_EXPORT(CnvTlqToGzn);
    VEXLOR_EXPORT(CnvTlqToGznW);
    VEXLOR_EXPORT(CnvWx3ToGzn);
    VEXLOR_EXPORT(CnvWx3ToGznW);
    VEXLOR_EXPORT(CnvBinToWx3);
    VEXLOR_EXPORT(CnvBinToWx3W);
#undef VEXLOR_EXPORT
};
