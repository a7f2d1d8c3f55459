// The maker's USB storage-mode library: a printer that comes up as a storage volume is switched to
// the mode its label editor prints in.
#pragma once

#include <string>

// Beside the installer.
inline constexpr wchar_t kStorageModeLibraryName[] = L"QvDuvelin.dll";

// The storage-mode message (a string with "%s" for the model) with every "%s" replaced by the
// model and "%%" by "%"; nothing else in the text is taken as a placeholder.
std::wstring FormatStorageModeMessage(const std::wstring& text, const std::wstring& model);
