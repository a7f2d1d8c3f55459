/*
 * Appends a template file's trailer at the end of a transfer file. It writes the template's title
 * as a counted UTF-16 name, then the database title from the view's profile, or a lone zero word
 * when there is none. After that come a 32-bit length, twelve zero bytes, the template's bytes and
 * padding to an even length. A template of 2^32-1 bytes or more, or one that reads short, sets
 * LastErrorCode to 6 and returns false after the names are already written.
 */
#include "CnvTlqTrailer.h"

#include <windows.h>

#include <vector>

#include "FileUtil.h"
#include "Globals.h"
#include "Wx3File.h"

namespace {
constexpr size_t kZeros = 12;

void WriteCountedName(CWx3File& file, const std::wstring& name)
{
    // A word count, then one word per UTF-16 unit: "Label" gives 5 followed by five words.
    const uint16_t count = static_cast<uint16_t>(name.size());
    file.Write16(&count);
    for (wchar_t unit : name) {
        const uint16_t word = static_cast<uint16_t>(unit);
        file.Write16(&word);
    }
}
}  // namespace

std::wstring CCnvTlqTrailer::ReadDatabaseTitle(const std::wstring& viewPath)
{
    if (viewPath.empty())
        return std::wstring();
    // 260 units hold at most 259 characters plus the terminator; a missing key reads as the empty
    // default.
    wchar_t value[260] = {};
    GetPrivateProfileStringW(L"Template", L"DatabaseFile", L"", value, 260, viewPath.c_str());
    const std::wstring name(value);
    // Cut at the first dot: "db.v2.csv" gives "db", and a name without a dot stays whole because
    // npos keeps the full string.
    return name.substr(0, name.find(L'.'));
}

bool CCnvTlqTrailer::Write(CWx3File& file, const std::wstring& sourcePath, const std::wstring& viewPath)
{
    CFile original(sourcePath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary);
    return Write(file, sourcePath, viewPath, original);
}

bool CCnvTlqTrailer::Write(CWx3File& file, const std::wstring& sourcePath, const std::wstring& viewPath,
                           CFile& original)
{
    file.SeekToEnd();
    WriteCountedName(file, CFileUtil::GetTitle(sourcePath));
    const std::wstring database = ReadDatabaseTitle(viewPath);
    if (database.empty()) {
        const uint16_t none = 0;
        file.Write16(&none);
    } else {
        WriteCountedName(file, database);
    }

    const uint64_t length = original.GetLength();
    // The length must fit the 32-bit field that follows.
    if (length >= UINT32_MAX) {
        LastErrorCode = 6;
        return false;
    }
    const uint32_t length32 = static_cast<uint32_t>(length);
    file.Write32(&length32);
    const uint8_t zeros[kZeros] = {};
    file.Write(zeros, kZeros);
    std::vector<uint8_t> bytes(length32);
    // Reading is skipped for an empty template, which then adds only the length, the zeros and the
    // padding.
    if (length32 != 0 && original.Read(bytes.data(), length32) != length32) {
        // A decided mend: a template that cannot be read back in full is a failure of its own.
        LastErrorCode = 6;
        return false;
    }
    file.Write(bytes.data(), length32);
    file.PadToEven();
    return true;
}
