// The message template export.
#include <windows.h>

#include <string>

#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Vexlor.h"
#include "TlqFile.h"

extern "C" int32_t WINAPI CnvHqrToWx3W(const wchar_t* messagePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    ObjectFailedFlag = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(messagePath);
        CMyIniFile reader(source, source);
        if (!IsThisModel(ReadHqrPrinterID())) {
            LastErrorCode = 11;
            return 0;
        }
        return BodyNotAvailable();
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
}
