// The label template export.
#include <windows.h>

#include <string>

#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Vexlor.h"
#include "MakeUniFile.h"
#include "TlqFile.h"

extern "C" int32_t WINAPI CnvTlqToWx3W(const wchar_t* templatePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    ObjectFailedFlag = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(templatePath);
        CMakeUniFile view(source);
        CTlqFile reader(view.GetViewPath(), source);
        if (CTlqFile::ReadBarcodeNum() == 0 && CTlqFile::ReadImageNum() == 0 && CTlqFile::Read2DBarcodeNum() == 0 &&
            CTlqFile::ReadTextNum() == 0) {
            LastErrorCode = 6;
            return 0;
        }
        if (!IsThisModel(CTlqFile::ReadTemplatePrinterID())) {
            LastErrorCode = 11;
            return 0;
        }
        return BodyNotAvailable();
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
}
