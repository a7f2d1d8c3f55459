// The picture export: a BMP file into a transfer file of kind 0x800.
#include "Vexlor.h"

#include <string>

#include "CnvBmp.h"
#include "Dib.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Wx3File.h"


extern "C" int32_t WINAPI CnvBmpToWx3W(const wchar_t* picturePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(picturePath);
        CWx3File file(transferPath ? std::wstring(transferPath) : std::wstring(),
                      CFile::modeCreate | CFile::modeReadWrite);
        CDib picture;
        // The header step's [Template] search looks at the bytes as the decoder reads them.
        CTemplateNameSearch search;
        if (!picture.Load(source, &search))
            CFileException::Throw(CFileException::fileNotFound, source, ERROR_FILE_NOT_FOUND);
        if (!CCnvBmp().ConvertBitmap(picture, file))
            return 0;
        file.PadToEven();
        const bool mayHoldSection = CFileUtil::MayHoldTemplateSection(source, search);
        file.Finish(kKindPicture, source, mayHoldSection ? source : std::wstring());
        file.Close();
    } catch (const CFileException& e) {
        e.ReportError();
        LastErrorCode = 2;
        return 0;
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
    return LastErrorCode != 0 ? 0 : 1;
}
