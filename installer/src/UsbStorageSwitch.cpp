// The USB storage-mode switch of the flow, through the maker's library QvDuvelin.dll.
#include "UsbStorageSwitch.h"

#include "AnsiText.h"
#include "InstallErrors.h"
#include "InstallerFlow.h"
#include "SetupConfig.h"
#include "UICommon.h"
#include "resource.h"

#include "classlib/MessageBox.h"

#include <windows.h>

#include <array>

namespace {

// The library's exports, with the C calling convention.
using OpenUsbStorIOFunction = int(__cdecl*)(const char* reserved, const char* massStorageId, const char* printerId,
                                            void** handle);
using GetMassStorageVolumeNameFunction = void(__cdecl*)(char* buffer, int size, void* handle);
using SwitchVTtoETempFunction = int(__cdecl*)(void* handle);
using CheckSwitchedPrinterOnFunction = int(__cdecl*)(void* handle);
using CloseDuvelinFunction = void(__cdecl*)(void* handle);

// Size of the buffer the library fills with the volume name, passed to it as the buffer size.
constexpr int kVolumeNameBytes = 1024;

template <typename Function>
Function Export(HMODULE library, const char* name)
{
    // Converts through void* to turn the FARPROC into the typed pointer; a missing export gives
    // null.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The library with all five exports, or nothing: a library that lacks one cannot switch the
// printer and counts as missing.
class StorageModeLibrary {
public:
    // When loading fails every pointer stays null, so Usable() is false and the destructor frees
    // nothing.
    explicit StorageModeLibrary(const std::wstring& path) : m_module(LoadLibraryW(path.c_str()))
    {
        if (!m_module)
            return;
        open = Export<OpenUsbStorIOFunction>(m_module, "QvKdOpenUsbStorIO");
        getVolumeName = Export<GetMassStorageVolumeNameFunction>(m_module, "QvKdGetMassStorageVolumeName");
        switchTemporarily = Export<SwitchVTtoETempFunction>(m_module, "QvKdSwitchVTtoETemp");
        checkSwitched = Export<CheckSwitchedPrinterOnFunction>(m_module, "QvKdCheckSwitchedPrinterOn");
        close = Export<CloseDuvelinFunction>(m_module, "QvCloseDuvelin");
    }
    ~StorageModeLibrary()
    {
        if (m_module)
            FreeLibrary(m_module);
    }
    // Copying is deleted so that no second object frees the same module.
    StorageModeLibrary(const StorageModeLibrary&) = delete;
    StorageModeLibrary& operator=(const StorageModeLibrary&) = delete;

    bool Usable() const { return open && getVolumeName && switchTemporarily && checkSwitched && close; }

    OpenUsbStorIOFunction open = nullptr;
    GetMassStorageVolumeNameFunction getVolumeName = nullptr;
    SwitchVTtoETempFunction switchTemporarily = nullptr;
    CheckSwitchedPrinterOnFunction checkSwitched = nullptr;
    CloseDuvelinFunction close = nullptr;

private:
    HMODULE m_module;
};

}  // namespace

std::wstring FormatStorageModeMessage(const std::wstring& text, const std::wstring& model)
{
    std::wstring message;
    for (size_t i = 0; i < text.size(); ++i) {
        // "%s" becomes the model and "%%" one percent sign; any other percent, including a lone
        // trailing one, is copied as it is. With model "P5", "Switch %s (100%%)" gives "Switch P5
        // (100%)".
        if (text[i] == L'%' && i + 1 < text.size() && (text[i + 1] == L's' || text[i + 1] == L'%')) {
            message += text[i + 1] == L's' ? model : L"%";
            ++i;
        } else {
            message += text[i];
        }
    }
    return message;
}

void InstallerFlow::SwitchUsbStorageToPrinter(const DeviceRecord& record, const std::wstring& setupFile)
{
    // Only models whose Vantile key in the setup file is 1, and whose record carries both USB ids,
    // go on; all others return before the library is loaded.
    if (ReadIniInt(record.strModel, L"Vantile", setupFile) != 1 || record.strVendorProductId.empty() ||
        record.strVendorProductIdMassStorage.empty())
        return;
    // Loaded by the full path built from m_strFolder, and freed when library goes out of scope at
    // any return.
    StorageModeLibrary library(m_strFolder + kStorageModeLibraryName);
    if (!library.Usable()) {
        ShowInstallError(ErrorStorageModeLibraryMissing);
        return;
    }
    const std::string massStorageId = ToAnsiString(L"USB\\" + record.strVendorProductIdMassStorage);
    const std::string printerId = ToAnsiString(L"USB\\" + record.strVendorProductId);
    void* handle = nullptr;
    // An open that returns 0 ends the switch with no message and no close call.
    if (library.open("", massStorageId.c_str(), printerId.c_str(), &handle) == 0)
        return;

    // Zero-filled, so a library that writes nothing leaves the first byte 0 and no switch is
    // tried.
    std::array<char, kVolumeNameBytes> volumeName{};
    library.getVolumeName(volumeName.data(), kVolumeNameBytes, handle);
    // The printer is in its storage mode while it shows a volume.
    if (volumeName[0] != '\0') {
        const std::wstring text = CUICommon::LoadStringResource(IDS_STORAGE_MODE_SWITCH);
        if (!text.empty())
            ShowMessageBox(nullptr, FormatStorageModeMessage(text, record.strModel), kDriversInstallationCaption,
                           MB_OK | MB_ICONINFORMATION);
        // The check runs only when the switch returns nonzero, and its result is not used.
        if (library.switchTemporarily(handle) != 0)
            library.checkSwitched(handle);
    }
    // Close runs after every successful open, whether or not a volume was found.
    library.close(handle);
}
