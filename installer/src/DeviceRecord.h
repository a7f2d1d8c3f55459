// The state of one installation as it passes through the wizard, and the per-model records read
// from the setup file.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Bits of DeviceRecord::wConnectionFlags: the connections a model supports.
inline constexpr int16_t FlagUsb = 1;
inline constexpr int16_t FlagBluetooth = 2;
inline constexpr int16_t FlagWlan = 4;
inline constexpr int16_t FlagLan = 8;

// Values of DeviceRecord::wConnection: the connection the user chose.
inline constexpr int16_t ConnUsb = 1;
inline constexpr int16_t ConnBluetooth = 2;
inline constexpr int16_t ConnWireless = 4;
inline constexpr int16_t ConnWired = 5;
inline constexpr int16_t ConnLocalPort = 6;

// Values of DeviceRecord::wSearchType: how the network device is found.
inline constexpr int16_t SearchList = 32;
inline constexpr int16_t SearchByIp = 33;
inline constexpr int16_t SearchByNode = 34;

// Values of DeviceRecord::nMode.
inline constexpr int32_t ModeNormal = 1;
inline constexpr int32_t ModeSilent = 3;

// Pages and flow steps take the record by value and work on their own copy.
struct DeviceRecord {
    std::wstring strSerialNumber;
    bool bByNodeName = false;
    std::wstring strIpAddress;
    std::wstring strNodeName;
    std::wstring strListModelName;
    std::wstring strLocalPort;
    std::wstring strNation;
    std::wstring strLanguageCode;
    std::wstring strDriverType;
    std::wstring strModel;
    int16_t wConnectionFlags = -1;
    int16_t wConnection = -1;
    bool bCustomInstall = false;
    std::wstring strTypedIpAddress;
    std::wstring strTypedNodeName;
    int16_t wSearchType = -1;
    bool bWizardRan = false;
    bool bUnconfiguredFound = false;
    bool bModelFromCommandLine = false;
    int32_t nLangId = 0;
    int32_t nModelKind = 1;
    std::wstring strVendorProductId;
    std::wstring strVendorProductIdMassStorage;
    std::wstring strPnpId;
    int32_t nLcd = 0;
    int32_t nModelId = 0;
    std::wstring strIsoLanguage;
    std::wstring strCountry;
    int32_t nMode = ModeNormal;
    uint16_t wWlanWizard = 1;
    bool bWirelessDirect = false;
    bool bRepeatSearch = false;

    bool operator==(const DeviceRecord&) const = default;
};

// The models of the chosen language by name. std::less on std::wstring compares code unit by
// code unit, case-sensitively, which is the order the model page lists. The records are held by
// value: the map owns them outright, they go with it, and a record found in it stays at its
// address while other models are added.
using ModelMap = std::map<std::wstring, DeviceRecord>;
