// The installer's error messages by code. The firewall opener and the network search report
// codes; the flow's own checks show the same texts with the same caption.
#pragma once

#include "DeviceRecord.h"

#include <cstdint>
#include <string>

// Codes of the messages besides the firewall results 411 and 414 (FirewallOpener.h).
inline constexpr int32_t ErrorComInit = 412;
inline constexpr int32_t ErrorFirewallPolicy = 413;
inline constexpr int32_t ErrorSetupProgramMissing = 415;
inline constexpr int32_t ErrorSearchLibraryMissing = 512;
inline constexpr int32_t ErrorAgentFileMissing = 513;
inline constexpr int32_t ErrorDeviceListMissing = 514;
inline constexpr int32_t ErrorSetupFileMissing = 515;
inline constexpr int32_t ErrorModelNotFound = 516;        // names the record's model
inline constexpr int32_t ErrorLanguageNotFound = 517;     // names the record's language
inline constexpr int32_t ErrorNoLanguageList = 518;
inline constexpr int32_t ErrorNoModelList = 519;          // names the record's language
inline constexpr int32_t ErrorNoConnection = 520;
inline constexpr int32_t ErrorNoDriverType = 521;
inline constexpr int32_t ErrorPrintUiMissing = 522;
inline constexpr int32_t ErrorPrintUiEntryMissing = 523;
inline constexpr int32_t ErrorNoCurrentPath = 524;
inline constexpr int32_t ErrorTempFileMissing = 525;
inline constexpr int32_t ErrorInstallationFailed = 526;
inline constexpr int32_t ErrorStorageModeLibraryMissing = 527;

// The caption of most of the installer's messages.
inline constexpr wchar_t kErrorCaption[] = L"Error Message";
// The caption of the installation's own messages (526, the storage-mode switch).
inline constexpr wchar_t kDriversInstallationCaption[] = L"Qorvane Drivers Installation";

// The message of a code; the record (which may be null) names the model or language of 516, 517
// and 519. A code without a message gives the empty text.
std::wstring InstallErrorText(int32_t code, const DeviceRecord* record);
std::wstring InstallErrorCaption(int32_t code);

// Shows the message of the code with the error icon.
void ShowInstallError(int32_t code, const DeviceRecord* record = nullptr);
