// The picture export: a BMP file into a transfer file of kind 0x800.
#include "Vexlor.h"

#include <string>
#include <vector>

#include "CnvBmp.h"
#include "Dib.h"
#include "FileUtil.h"
#include "Globals.h"
#include "Wx3File.h"

namespace {
// The header step reads [Template] DatabaseFile from the picture through the profile reader,
// which parses the whole file: for a large picture that costs more than the conversion. A file
// that holds the section name in no encoding the profile reader knows (single bytes, UTF-16
// either way round, any case) gives an empty value, so the read can be left out.
bool MayHoldTemplateSection(const std::wstring& path)
{
    static constexpr char kName[] = "template";
    static constexpr size_t kLength = sizeof kName - 1;
    static constexpr size_t kOverlap = 2 * kLength;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return true;
    auto letter = [](uint8_t byte, size_t k) { return (byte | 0x20) == kName[k]; };
    std::vector<uint8_t> buffer(kOverlap + (1 << 16));
    size_t kept = 0;
    try {
        for (;;) {
            const UINT got = file.Read(buffer.data() + kept, static_cast<UINT>(buffer.size() - kept));
            const size_t size = kept + got;
            for (size_t i = 0; i < size; ++i) {
                if (!letter(buffer[i], 0))
                    continue;
                bool narrow = i + kLength <= size;
                for (size_t k = 1; narrow && k < kLength; ++k)
                    narrow = letter(buffer[i + k], k);
                bool little = i + 2 * kLength <= size;
                for (size_t k = 0; little && k < kLength; ++k)
                    little = letter(buffer[i + 2 * k], k) && buffer[i + 2 * k + 1] == 0;
                bool big = i >= 1 && i - 1 + 2 * kLength <= size;
                for (size_t k = 0; big && k < kLength; ++k)
                    big = buffer[i - 1 + 2 * k] == 0 && letter(buffer[i + 2 * k], k);
                if (narrow || little || big)
                    return true;
            }
            if (got == 0)
                return false;
            // A name may straddle two reads.
            kept = size < kOverlap ? size : kOverlap;
            std::copy(buffer.begin() + static_cast<std::ptrdiff_t>(size - kept),
                      buffer.begin() + static_cast<std::ptrdiff_t>(size), buffer.begin());
        }
    } catch (const CFileException&) {
        return true;
    }
}
}  // namespace

extern "C" int32_t WINAPI CnvBmpToWx3W(const wchar_t* picturePath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(picturePath);
        CWx3File file(transferPath ? std::wstring(transferPath) : std::wstring(),
                      CFile::modeCreate | CFile::modeReadWrite);
        CDib picture;
        if (!picture.Load(source))
            CFileException::Throw(CFileException::fileNotFound, source, ERROR_FILE_NOT_FOUND);
        if (!CCnvBmp().ConvertBitmap(picture, file))
            return 0;
        file.PadToEven();
        file.Finish(kKindPicture, source, MayHoldTemplateSection(source) ? source : std::wstring());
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
