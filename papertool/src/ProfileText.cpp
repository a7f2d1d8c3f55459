#include "ProfileText.h"

#include <windows.h>

#include <vector>

std::wstring ReadProfileText(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                             uint32_t bufferChars)
{
    std::vector<wchar_t> buffer(bufferChars ? bufferChars : 1);
    const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissingKeyMarker, buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    return std::wstring(buffer.data(), std::min<size_t>(length, buffer.size() - 1));
}

std::wstring ReadProfileTextWhole(const std::wstring& section, const std::wstring& key, const std::wstring& file)
{
    for (uint32_t size = 260;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetPrivateProfileStringW(section.c_str(), key.c_str(), kMissingKeyMarker,
                                                      buffer.data(), size, file.c_str());
        // A value that filled the buffer may have been cut: read again with more room.
        if (length + 1 < size || size >= (1u << 24))
            return std::wstring(buffer.data(), std::min<size_t>(length, size - 1));
    }
}

std::wstring ReadProfileSectionWhole(const std::wstring& section, const std::wstring& file)
{
    for (uint32_t size = 13000;; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetPrivateProfileSectionW(section.c_str(), buffer.data(), size, file.c_str());
        // A cut section comes back as size - 2 characters.
        if (length + 2 < size || size >= (1u << 24))
            return std::wstring(buffer.data(), std::min<size_t>(length, size - 2));
    }
}
