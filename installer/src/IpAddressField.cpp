/*
 * Turns an IP address control into dotted decimal text, but only when all four fields are filled.
 */
#include "IpAddressField.h"

#include <commctrl.h>

std::wstring FilledIpAddress(HWND control)
{
    DWORD address = 0;
    // IPM_GETADDRESS returns the number of filled fields, so three filled fields give an empty
    // text.
    if (SendMessageW(control, IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)) != 4)
        return std::wstring();
    return std::to_wstring(FIRST_IPADDRESS(address)) + L"." + std::to_wstring(SECOND_IPADDRESS(address)) + L"." +
           std::to_wstring(THIRD_IPADDRESS(address)) + L"." + std::to_wstring(FOURTH_IPADDRESS(address));
}
