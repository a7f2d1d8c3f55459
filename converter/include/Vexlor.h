// Exported interface of the template converter library (KRGH<code>.dll, module name Vexlor.dll).
// Every function uses the Windows API calling convention; results are 1 for success and 0 for
// failure unless said otherwise, and TcGetLastError tells why a conversion gave 0.
#pragma once

#include <windows.h>

#include <cstdint>

extern "C" {
int32_t WINAPI Initialize(const char* text);
int32_t WINAPI TcGetLastError();
int32_t WINAPI GetKeyInfo(uint32_t index, int32_t kind, char* destination, uint32_t* maximum);
int32_t WINAPI QueryInfo(int32_t query, int32_t value, int32_t unused);
int32_t WINAPI CnvTlqToWx3(const char* templatePath, const char* transferPath);
int32_t WINAPI CnvCsvToWx3(const char* databasePath, const char* transferPath);
int32_t WINAPI CnvBmpToWx3(const char* picturePath, const char* transferPath);
int32_t WINAPI CnvHqrToWx3(const char* messagePath, const char* transferPath);
int32_t WINAPI CnvWx3ToHqr(const char* transferPath, const char* messagePath);
int32_t WINAPI CnvTlqToGzn(const char* templatePath, const char* packagePath);
int32_t WINAPI CnvWx3ToGzn(const char* transferPath, const char* packagePath);
int32_t WINAPI GetTLQFlag();
int32_t WINAPI InitializeW(const wchar_t* text);
int32_t WINAPI CnvTlqToWx3W(const wchar_t* templatePath, const wchar_t* transferPath);
int32_t WINAPI CnvCsvToWx3W(const wchar_t* databasePath, const wchar_t* transferPath);
// Turns the picture path into an absolute path and creates the transfer file. A picture that
// cannot be loaded throws a file-not-found exception, which ends as last error 2 after a message
// box. Any other exception gives last error 6, and a memory failure while converting gives 4. When
// ConvertBitmap fails, the function returns 0 before the file is padded, finished or closed.
int32_t WINAPI CnvBmpToWx3W(const wchar_t* picturePath, const wchar_t* transferPath);
int32_t WINAPI CnvHqrToWx3W(const wchar_t* messagePath, const wchar_t* transferPath);
int32_t WINAPI CnvWx3ToHqrW(const wchar_t* transferPath, const wchar_t* messagePath);
int32_t WINAPI CnvTlqToGznW(const wchar_t* templatePath, const wchar_t* packagePath);
int32_t WINAPI CnvWx3ToGznW(const wchar_t* transferPath, const wchar_t* packagePath);
int32_t WINAPI GetKeyInfoW(uint32_t index, int32_t kind, wchar_t* destination, uint32_t* maximum);
int32_t WINAPI CnvBinToWx3(const char* rawPath, const char* transferPath);
int32_t WINAPI CnvBinToWx3W(const wchar_t* rawPath, const wchar_t* transferPath);
}
