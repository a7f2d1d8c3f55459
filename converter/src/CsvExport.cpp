// The database export.
#include <windows.h>

#include <string>

#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Vexlor.h"

extern "C" int32_t WINAPI CnvCsvToWx3W(const wchar_t* databasePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    return BodyNotAvailable();
}
