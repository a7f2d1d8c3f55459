// The label template export.
#include <windows.h>

#include <string>

#include "CnvTlq.h"
#include "CnvTlqTrailer.h"
#include "ExportFrames.h"
#include "FileUtil.h"
#include "Globals.h"
#include "IniViewCache.h"
#include "MakeUniFile.h"
#include "PictureCache.h"
#include "TlqFile.h"
#include "Vexlor.h"
#include "Wx3File.h"

extern "C" int32_t WINAPI CnvTlqToWx3W(const wchar_t* templatePath, const wchar_t* transferPath)
{
    // Both error globals start clear, so one call's outcome does not carry into the next.
    LastErrorCode = 0;
    ObjectFailedFlag = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(templatePath);
        // A null transferPath becomes an empty output path.
        const std::wstring output = transferPath ? std::wstring(transferPath) : std::wstring();
        CMakeUniFile view(source);
        CTlqFile reader(view.GetViewPath(), source);
        // The view does not change during the conversion: it is parsed once for all its key reads.
        CIniViewCache keys(view.GetViewPath());
        CPictureCache pictures;
        // A template whose four object counts all read 0 has nothing to convert and fails with
        // code 6.
        if (CTlqFile::ReadBarcodeNum() == 0 && CTlqFile::ReadImageNum() == 0 && CTlqFile::Read2DBarcodeNum() == 0 &&
            CTlqFile::ReadTextNum() == 0) {
            LastErrorCode = 6;
            return 0;
        }
        // A template made for another model fails with code 11 before any output file is created.
        if (!IsThisModel(CTlqFile::ReadTemplatePrinterID())) {
            LastErrorCode = 11;
            return 0;
        }

        CWx3File file(output, CFile::modeCreate | CFile::modeReadWrite);
        CCnvTlq(reader, file);
        if (!CCnvTlqTrailer::Write(file, source, view.GetViewPath()))
            return 0;  // the header stays a placeholder
        file.Finish(kKindTemplate, source, view.GetViewPath());
        file.Close();
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
    // On success the result comes from ObjectFrameResult, not a fixed 1.
    return ObjectFrameResult();
}
