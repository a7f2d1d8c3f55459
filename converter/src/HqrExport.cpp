// The message template export: ten printer messages into a transfer file of kind 0x900.
#include <windows.h>

#include <string>

#include "CnvHqr.h"
#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "HqrFile.h"
#include "TlqFile.h"
#include "Vexlor.h"
#include "Wx3File.h"

extern "C" int32_t WINAPI CnvHqrToWx3W(const wchar_t* messagePath, const wchar_t* transferPath)
{
    // Both are cleared on each call, so a failure left by an earlier call cannot show in this
    // one's result.
    LastErrorCode = 0;
    ObjectFailedFlag = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(messagePath);
        CHqrFile reader(source);
        if (!IsThisModel(ReadHqrPrinterID())) {
            // The transfer file is opened only after this check, so a template of another model
            // creates no transfer file.
            LastErrorCode = 11;
            return 0;
        }
        CWx3File file(transferPath ? std::wstring(transferPath) : std::wstring(),
                      CFile::modeCreate | CFile::modeReadWrite);
        CCnvHqr(reader, file);
        file.PadToEven();
        file.Finish(kKindMessage, source, source);
        file.Close();
    } catch (...) {
        // Any exception from reading, converting or writing ends here as error 6.
        LastErrorCode = 6;
        return 0;
    }
    return ObjectFrameResult();
}
