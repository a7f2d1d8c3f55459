// Every build exports the whole interface at its names and ordinals and carries its version.
#include <gtest/gtest.h>

#include <vector>

#include "ConverterLibrary.h"
#include "MessageBoxRecorder.h"

namespace {
// An export's ordinal and the name it must be found under.
struct Export {
    int ordinal;
    const char* name;
};

// Ordinals run 1 to 23, one per name.
const Export kExports[] = {
    {1, "Initialize"},     {2, "TcGetLastError"}, {3, "GetKeyInfo"},     {4, "QueryInfo"},
    {5, "CnvTlqToWx3"},    {6, "CnvCsvToWx3"},    {7, "CnvBmpToWx3"},    {8, "CnvHqrToWx3"},
    {9, "CnvWx3ToHqr"},    {10, "CnvTlqToGzn"},   {11, "CnvWx3ToGzn"},   {12, "GetTLQFlag"},
    {13, "InitializeW"},   {14, "CnvTlqToWx3W"},  {15, "CnvCsvToWx3W"},  {16, "CnvBmpToWx3W"},
    {17, "CnvHqrToWx3W"},  {18, "CnvWx3ToHqrW"},  {19, "CnvTlqToGznW"},  {20, "CnvWx3ToGznW"},
    {21, "GetKeyInfoW"},   {22, "CnvBinToWx3"},   {23, "CnvBinToWx3W"},
};

// Looks a string up in the StringFileInfo block keyed 040903a4 and copies it out of info, which
// owns the memory VerQueryValueW points into. A failed lookup gives a marker that shows as a
// mismatch in the expectation rather than a null dereference.
std::wstring VersionString(const std::vector<BYTE>& info, const std::wstring& name)
{
    void* value = nullptr;
    UINT length = 0;
    std::wstring key = L"\\StringFileInfo\\040903a4\\" + name;
    if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || !value)
        return L"<missing>";
    return static_cast<const wchar_t*>(value);
}

std::wstring Widen(const char* text)
{
    // Widens byte by byte, which is right only for ASCII text.
    return std::wstring(text, text + strlen(text));
}
}  // namespace

TEST(ExportTable, EveryBuildExportsEachNameAtItsOrdinal)
{
    for (const ModelBuild& build : kBuilds) {
        SCOPED_TRACE(Narrow(build.codeText));
        ConverterLibrary library(build.codeText);
        for (const Export& entry : kExports) {
            // Resolving by name and by ordinal must give the same address. A name that resolves to
            // nothing ends the test.
            FARPROC byName = GetProcAddress(library.module, entry.name);
            FARPROC byOrdinal = GetProcAddress(library.module, MAKEINTRESOURCEA(entry.ordinal));
            ASSERT_NE(byName, nullptr) << entry.name;
            EXPECT_EQ(byName, byOrdinal) << entry.name << " @" << entry.ordinal;
        }
        // Ordinal 24 must resolve to nothing, so no export lies beyond the list.
        EXPECT_EQ(GetProcAddress(library.module, MAKEINTRESOURCEA(24)), nullptr);
    }
}

TEST(ExportTable, CallsThroughOrdinalsReachTheSameFunctions)
{
    ConverterLibrary library;
    MessageBoxRecorder boxes(library.module);
    // Each function is typed from its declaration but fetched by ordinal, so the call goes through
    // the ordinal's entry.
    auto flag = library.Get<decltype(GetTLQFlag)>(12);
    auto query = library.Get<decltype(QueryInfo)>(4);
    auto lastError = library.Get<decltype(TcGetLastError)>(2);
    auto wx3ToHqr = library.Get<decltype(CnvWx3ToHqrW)>(18);
    EXPECT_EQ(flag(), 0xF00);
    EXPECT_EQ(query(2, 0, 0), 10);
    // A failing call through its name, then the code read back through its ordinal.
    EXPECT_EQ(library.CnvBinToWx3W(L"C:\\no such folder\\x.bin", L"C:\\no such folder\\x.wx3"), 0);
    // The code set by the call made through its name is read back through ordinal 2, so both
    // routes share one error state.
    EXPECT_EQ(lastError(), 6);
    EXPECT_EQ(boxes.Boxes().size(), 1u);  // the unreadable input; the output then cannot be created
    EXPECT_EQ(wx3ToHqr(nullptr, nullptr), 1);
    // A later call that returns 1 leaves the code at 0.
    EXPECT_EQ(lastError(), 0);
}

TEST(ExportTable, VersionResourceNamesTheModel)
{
    for (const ModelBuild& build : kBuilds) {
        SCOPED_TRACE(Narrow(build.codeText));
        // The file name is KRGH followed by the build's code, the same text InternalName must
        // hold.
        const std::wstring path = ProgramFolder() + L"\\KRGH" + build.codeText + L".dll";
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        ASSERT_GT(size, 0u);
        std::vector<BYTE> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));

        const std::wstring model = Widen(build.modelName);
        const std::wstring internal = std::wstring(L"KRGH") + build.codeText;
        EXPECT_EQ(VersionString(info, L"FileDescription"), model);
        EXPECT_EQ(VersionString(info, L"ProductName"), L"Vexlor for " + model);
        EXPECT_EQ(VersionString(info, L"InternalName"), internal);
        EXPECT_EQ(VersionString(info, L"OriginalFilename"), internal + L".dll");
        EXPECT_EQ(VersionString(info, L"FileVersion"), build.version);
        EXPECT_EQ(VersionString(info, L"ProductVersion"), build.version);

        void* value = nullptr;
        UINT length = 0;
        // Translation holds WORD pairs, language then code page. At least four bytes means one
        // full pair, which must match the 0409 and 03a4 of the string block key.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length));
        ASSERT_GE(length, 4u);
        const auto* words = static_cast<const WORD*>(value);
        EXPECT_EQ(words[0], 0x0409);
        EXPECT_EQ(words[1], 0x03A4);
    }
}
