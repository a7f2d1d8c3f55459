// The flat exported interface: capability queries, initialisation and the conversion frames.
#include "Vexlor.h"

#include <winspool.h>

#include <cstring>
#include <new>
#include <string>

#include "CnvBin.h"
#include "ExportFrames.h"
#include "FileUtil.h"
#include "FontInfo.h"
#include "GznFile.h"
#include "Globals.h"
#include "MakeUniFile.h"
#include "ModelConfig.h"
#include "PaperTable.h"
#include "Wx3File.h"

namespace {
constexpr int kMaxPathUnits = 259;  // the ANSI wrappers' 260-unit buffers, less the terminator

std::wstring PathOf(const wchar_t* path)
{
    return path ? std::wstring(path) : std::wstring();
}

// A narrow path of the ANSI code page as UTF-16; false when it does not fit 259 code units.
bool WidenPath(const char* narrow, std::wstring& wide)
{
    wide.clear();
    if (!narrow || !*narrow)
        return true;
    int length = static_cast<int>(strnlen(narrow, 4 * (kMaxPathUnits + 1)));
    int units = MultiByteToWideChar(CP_ACP, 0, narrow, length, nullptr, 0);
    // A failed conversion or one over the limit rejects the path: a 300-character ASCII path gives
    // 300 units, so the result is false and wide is left empty.
    if (units <= 0 || units > kMaxPathUnits)
        return false;
    wide.resize(static_cast<size_t>(units));
    MultiByteToWideChar(CP_ACP, 0, narrow, length, wide.data(), units);
    return true;
}

// Shared body of the ANSI exports. Both narrow paths are widened, null or empty ones to an empty
// string rather than null. The wide export is called only when both fit; otherwise the result is
// code 6 and 0, with no file touched.
template <int32_t(WINAPI* Wide)(const wchar_t*, const wchar_t*)>
int32_t CallWide(const char* first, const char* second)
{
    std::wstring a;
    std::wstring b;
    if (!WidenPath(first, a) || !WidenPath(second, b)) {
        LastErrorCode = 6;
        return 0;
    }
    return Wide(a.c_str(), b.c_str());
}

const char* const kKeyDash = "-";
}  // namespace

extern "C" {

int32_t WINAPI Initialize(const char* text)
{
    std::wstring wide;
    WidenPath(text, wide);  // the argument is not used, whatever its length
    return InitializeW(wide.c_str());
}

int32_t WINAPI InitializeW(const wchar_t*)
{
    // Resets the session's state before rebuilding it: the font table is emptied so BuildFontList
    // fills it from row 0, and the paper table is cleared before the loads below.
    CharacterMode = 0;
    g_FontTable.count = 0;
    FontInfo::BuildFontList();
    ClearPaperTable();

    // The buffer starts zeroed, so a call that fills nothing leaves it reading as empty; its size
    // goes in bytes, the call's result is not checked, and the last unit is zeroed to keep the
    // string terminated.
    wchar_t directory[260] = {};
    DWORD needed = 0;
    GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(directory), sizeof directory,
                               &needed);
    directory[259] = 0;
    if (directory[0]) {
        // Without a driver directory there is nowhere to look: "\3\..." would be the drive's root.
        const std::wstring folder = std::wstring(directory) + L"\\";
        const std::wstring code = g_Model.modelCodeText;
        // Both suffixes are tried in turn, each first in the "3" subfolder and in the directory
        // itself only when that load fails: for a model code X the names are ZVtXa.bin, then
        // ZVtX.bin.
        for (const wchar_t* suffix : {L"a.bin", L".bin"}) {
            const std::wstring name = L"ZVt" + code + suffix;
            if (!LoadPaperTable(folder + L"3\\" + name))
                LoadPaperTable(folder + name);
        }
    }
    return 1;
}

int32_t WINAPI TcGetLastError()
{
    return LastErrorCode;
}

int32_t WINAPI GetTLQFlag()
{
    return 0xF00;
}

int32_t WINAPI QueryInfo(int32_t query, int32_t value, int32_t)
{
    switch (query) {
    case 1:
        return value == 0x100 || value == 0x200 || value == 0x800 || value == 0xA00 || value == 0xB00;
    case 2:
        return 10;
    case 3:
        return value == 0 || value == 2 ? 15 : value == 1 ? 64 : 0;
    case 4:
        return value == 1;
    case 5:
    case 7:
    case 8:
        return 1;
    case 6:
        // Query 6 records the ANSI code page in force and picks the character mode: 0x31 gives 1,
        // 0x32 gives 2, any other value 0.
        RecordedAnsiCodePage = static_cast<uint16_t>(GetACP());
        CharacterMode = value == 0x31 ? 1 : value == 0x32 ? 2 : 0;
        return 1;
    default:
        return 0;
    }
}

// The limit comes from bits 8 to 15 of kind: 10 when they are 9, else 255, stored through maximum
// when it is given. A null destination only asks for the limit and returns 1 unless those bits are
// 9. Kind 0x100 with index 42 gives "42" and 1; index 300 gives "-" and 0.
int32_t WINAPI GetKeyInfo(uint32_t index, int32_t kind, char* destination, uint32_t* maximum)
{
    uint32_t ignored = 0;
    uint32_t& max = maximum ? *maximum : ignored;
    const uint32_t high = (static_cast<uint32_t>(kind) >> 8) & 0xFF;
    max = high == 9 ? 10 : 255;
    if (!destination)
        return high != 9;
    if ((kind & 0xFFFF) == 0 || high == 1 || high == 8) {
        if (index <= max) {
            if (index == 0)
                std::strcpy(destination, kKeyDash);
            else
                std::strcpy(destination, std::to_string(index).c_str());
            return 1;
        }
    }
    std::strcpy(destination, kKeyDash);
    return 0;
}

int32_t WINAPI GetKeyInfoW(uint32_t index, int32_t kind, wchar_t* destination, uint32_t* maximum)
{
    char name[12] = {};
    int32_t result = GetKeyInfo(index, kind, name, maximum);
    if (destination) {
        // GetKeyInfo writes "-" or at most three digits, so four wide units hold the name with its
        // terminator; a conversion that fails leaves an empty string.
        int units = MultiByteToWideChar(CP_ACP, 0, name, -1, destination, 4);
        if (units == 0)
            destination[0] = 0;
    }
    return result;
}

int32_t WINAPI CnvWx3ToHqrW(const wchar_t*, const wchar_t*)
{
    LastErrorCode = 0;
    return 1;
}




// LastErrorCode is cleared first so that a code left by an earlier call does not fail this one.
// Any exception while reading, converting or writing gives code 6 and 0, and a code set without a
// throw still gives 0 through FrameResult.
int32_t WINAPI CnvBinToWx3W(const wchar_t* rawPath, const wchar_t* transferPath)
{
    LastErrorCode = 0;
    try {
        const std::wstring source = CFileUtil::MakeAbsolute(rawPath);
        CMakeUniFile view(source);
        CWx3File file(PathOf(transferPath), CFile::modeCreate | CFile::modeReadWrite);
        CCnvBin(source, file);
        file.PadToEven();
        file.Finish(kKindRaw, source, view.GetViewPath());
        file.Close();
    } catch (...) {
        LastErrorCode = 6;
        return 0;
    }
    return FrameResult();
}

int32_t WINAPI CnvTlqToGznW(const wchar_t* templatePath, const wchar_t* packagePath)
{
    const std::wstring package = PathOf(packagePath);
    // The transfer file sits beside the package with its extension swapped: label.gzn gives
    // label.WX3, or label-1.WX3 and so on when that name is taken. CreateUniqueFile leaves the
    // file created and empty.
    const std::wstring transfer = CFileUtil::CreateUniqueFile(CFileUtil::ReplaceExtension(package), L".WX3");
    const int32_t result = CnvTlqToWx3W(templatePath, transfer.c_str());
    if (result == 1) {
        const bool packaged = Package(transfer, package);
        // The transfer file is removed whether or not packaging succeeded; only the package is
        // kept.
        CFileUtil::RemoveIfExists(transfer);
        return packaged ? 1 : 0;
    }
    // The name was reserved empty; a conversion that never wrote to it leaves nothing behind.
    if (!transfer.empty() && CFileUtil::FileExists(transfer) && CFileUtil::GetFileLength(transfer) == 0)
        CFileUtil::RemoveFile(transfer);
    return result;
}

int32_t WINAPI CnvWx3ToGznW(const wchar_t* transferPath, const wchar_t* packagePath)
{
    return Package(CFileUtil::MakeAbsolute(transferPath), PathOf(packagePath)) ? 1 : 0;
}

int32_t WINAPI CnvTlqToWx3(const char* a, const char* b) { return CallWide<CnvTlqToWx3W>(a, b); }
int32_t WINAPI CnvCsvToWx3(const char* a, const char* b) { return CallWide<CnvCsvToWx3W>(a, b); }
int32_t WINAPI CnvBmpToWx3(const char* a, const char* b) { return CallWide<CnvBmpToWx3W>(a, b); }
int32_t WINAPI CnvHqrToWx3(const char* a, const char* b) { return CallWide<CnvHqrToWx3W>(a, b); }
int32_t WINAPI CnvWx3ToHqr(const char* a, const char* b) { return CallWide<CnvWx3ToHqrW>(a, b); }
int32_t WINAPI CnvTlqToGzn(const char* a, const char* b) { return CallWide<CnvTlqToGznW>(a, b); }
int32_t WINAPI CnvWx3ToGzn(const char* a, const char* b) { return CallWide<CnvWx3ToGznW>(a, b); }
int32_t WINAPI CnvBinToWx3(const char* a, const char* b) { return CallWide<CnvBinToWx3W>(a, b); }

}  // extern "C"
