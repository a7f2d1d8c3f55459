/*
 * Both conversions ask for the needed size with a first call and convert with a second, passing
 * the length so no terminating zero is added. Empty input, input longer than INT_MAX units (the
 * Windows calls take int lengths) and any failed call all give an empty result.
 */
#include "AnsiText.h"

#include <windows.h>

#include <climits>

std::string ToAnsiString(const std::wstring& text)
{
    if (text.empty() || text.size() > INT_MAX)
        return std::string();
    const int length = static_cast<int>(text.size());
    const int needed = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return std::string();
    std::string narrow(static_cast<size_t>(needed), '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, text.data(), length, narrow.data(), needed, nullptr, nullptr);
    // A failed second call leaves an empty string, not the zero-filled buffer.
    narrow.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return narrow;
}

std::wstring FromAnsiString(const std::string& bytes)
{
    if (bytes.empty() || bytes.size() > INT_MAX)
        return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int needed = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return std::wstring();
    std::wstring wide(static_cast<size_t>(needed), L'\0');
    const int written = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed);
    wide.resize(written > 0 ? static_cast<size_t>(written) : 0);
    return wide;
}
