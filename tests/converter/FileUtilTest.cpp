// The converter's file helpers.
#include <gtest/gtest.h>

#include "FileUtil.h"
#include "MessageBoxRecorder.h"
#include "TestFiles.h"

TEST(FileUtil, NamesAndExtensions)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* withoutExtension;
        const wchar_t* title;
    } cases[] = {
        {L"C:\\labels\\shop.gzn", L"shop.gzn", L"C:\\labels\\shop", L"shop"},
        {L"C:\\labels\\shop.old\\price", L"price", L"C:\\labels\\shop.old\\price", L"price"},
        {L"C:\\labels\\", L"", L"C:\\labels\\", L""},
        {L"C:\\x\\label.old.tlq", L"label.old.tlq", L"C:\\x\\label.old", L"label"},
        {L"plain", L"plain", L"plain", L"plain"},
        {L"dot.", L"dot.", L"dot", L"dot"},
        {L"C:\\my folder.v2\\a b.c", L"a b.c", L"C:\\my folder.v2\\a b", L"a b"},
    };
    // The cases set the rules: a trailing backslash leaves an empty name, and a dot in a folder is
    // no extension. ReplaceExtension drops only the last extension, GetTitle cuts the name at its
    // first dot, and a trailing dot counts as an empty extension.
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        EXPECT_EQ(CFileUtil::GetFileName(c.path), c.name);
        EXPECT_EQ(CFileUtil::ReplaceExtension(c.path), c.withoutExtension);
        EXPECT_EQ(CFileUtil::GetTitle(c.path), c.title);
    }
}

TEST(FileUtil, ReadWholeFileAndItsMessages)
{
    TempFolder folder;
    MessageBoxRecorder boxes;
    const std::wstring path = folder / L"five.bin";
    WriteBytes(path, {1, 2, 3, 4, 5});
    CMemAlloc buffer;
    ASSERT_EQ(CFileUtil::ReadWholeFile(path, buffer), 5u);
    // Six bytes are read although the file holds five: the buffer must carry a zero after the
    // content.
    EXPECT_EQ(Bytes(buffer.Get(), buffer.Get() + 6), (Bytes{1, 2, 3, 4, 5, 0}));
    EXPECT_TRUE(boxes.Boxes().empty());

    const std::wstring empty = folder / L"empty.bin";
    WriteBytes(empty, {});
    CMemAlloc none;
    // An empty file yields 0 and no buffer, and it is reported with the same message as a missing
    // one. Both boxes are checked, the second also for its type.
    EXPECT_EQ(CFileUtil::ReadWholeFile(empty, none), 0u);
    EXPECT_EQ(none.Get(), nullptr);
    const std::wstring missing = folder / L"missing.bin";
    EXPECT_EQ(CFileUtil::ReadWholeFile(missing, none), 0u);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, L"ファイル " + empty + L" が開けません");
    EXPECT_EQ(boxes.Boxes()[1].text, L"ファイル " + missing + L" が開けません");
    EXPECT_EQ(boxes.Boxes()[1].type, static_cast<UINT>(MB_OK));
}

TEST(FileUtil, ExistenceLengthAndRemoval)
{
    TempFolder folder;
    const std::wstring path = folder / L"f.txt";
    // Before the file exists, every call answers 0, including both removals.
    EXPECT_EQ(CFileUtil::FileExists(path), 0);
    EXPECT_EQ(CFileUtil::GetFileLength(path), 0u);
    EXPECT_EQ(CFileUtil::RemoveIfExists(path), 0);
    EXPECT_EQ(CFileUtil::RemoveFile(path), 0);
    WriteText(path, "hello");
    EXPECT_EQ(CFileUtil::FileExists(path), 1);
    EXPECT_EQ(CFileUtil::GetFileLength(path), 5u);
    uint8_t buffer[3] = {};
    // ReadFile returns the caller's buffer on success and nullptr once the file is gone. Only
    // three of the five bytes are asked for, so the buffer holds "hel".
    EXPECT_EQ(CFileUtil::ReadFile(path, buffer, 3), buffer);
    EXPECT_EQ(Bytes(buffer, buffer + 3), AsBytes("hel"));
    EXPECT_EQ(CFileUtil::RemoveIfExists(path), 1);
    // This FileExists is the test helper, checking the removal apart from CFileUtil.
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(CFileUtil::ReadFile(path, buffer, 3), nullptr);
}

TEST(FileUtil, UniqueFilesNeverReplaceExistingOnes)
{
    TempFolder folder;
    const std::wstring stem = folder / L"shop";
    WriteText(stem + L".WX3", "first");
    WriteText(stem + L"-1.WX3", "second");
    // The plain name and the -1 name are taken, so -2 is chosen. The new file is created empty,
    // and the existing ones keep their content.
    EXPECT_EQ(CFileUtil::CreateUniqueFile(stem, L".WX3"), stem + L"-2.WX3");
    EXPECT_EQ(FileSize(stem + L"-2.WX3"), 0u);
    EXPECT_EQ(ReadBytes(stem + L".WX3"), AsBytes("first"));
    EXPECT_EQ(ReadBytes(stem + L"-1.WX3"), AsBytes("second"));
    // In a folder that does not exist no file can be created, and the answer is an empty path.
    EXPECT_EQ(CFileUtil::CreateUniqueFile(folder / L"none\\x", L".WX3"), L"");
}

TEST(FileUtil, PathsAreMadeAbsolute)
{
    TempFolder folder;
    wchar_t previous[MAX_PATH] = {};
    // The previous directory is restored before any expectation runs and before TempFolder is
    // destroyed, since Windows cannot remove a folder that is a process's current directory.
    GetCurrentDirectoryW(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryW(folder.Path().c_str()));
    const std::wstring relative = CFileUtil::MakeAbsolute(L"sub\\a.tlq");
    const std::wstring dotted = CFileUtil::MakeAbsolute(L".\\b.tlq");
    SetCurrentDirectoryW(previous);
    EXPECT_EQ(relative, folder / L"sub\\a.tlq");
    EXPECT_EQ(dotted, folder / L"b.tlq");
    // nullptr gives an empty string, and an absolute path comes back unchanged.
    EXPECT_EQ(CFileUtil::MakeAbsolute(nullptr), L"");
    EXPECT_EQ(CFileUtil::MakeAbsolute(L"C:\\x\\y.tlq"), L"C:\\x\\y.tlq");
}

namespace {
// Each character becomes two bytes with a zero high byte, placed first for big-endian: "ab"
// big-endian is 00 61 00 62.
Bytes Wide(const std::string& text, bool bigEndian)
{
    Bytes bytes;
    for (char c : text)
        bytes.insert(bytes.end(), bigEndian ? std::initializer_list<uint8_t>{0, static_cast<uint8_t>(c)}
                                            : std::initializer_list<uint8_t>{static_cast<uint8_t>(c), 0});
    return bytes;
}

// A section name or a near miss, and whether the search must take it for the name.
struct SectionName {
    // what names the case in traces, bytes is the encoded name or near miss, and found is the
    // expected answer.
    const char* what;
    Bytes bytes;
    bool found;
};
}  // namespace

TEST(FileUtil, TemplateSectionNameIsFoundInEveryEncodingAndPlace)
{
    // The name in single bytes or UTF-16 either way round, any case, on either side of the scan's
    // 16- and 64-byte steps and of the 64 KB reads, amid text full of near misses; a near miss alone is no match.
    TempFolder folder;
    const std::wstring path = folder / L"scan.bin";
    const SectionName names[] = {
        {"narrow", AsBytes("TeMpLaTe"), true},
        {"little-endian", Wide("template", false), true},
        {"big-endian", Wide("Template", true), true},
        {"cut short", AsBytes("Templat"), false},
        {"spaced", AsBytes("temp late"), false},
        {"wide, one byte off", Wide("templatx", false), false},
    };
    // The filler repeats partial names in mixed case, "temp", "Te", "TEMPLA" and a trailing "t". A
    // search must therefore restart correctly after each partial match, neither missing the name
    // nor inventing one.
    const std::string filler = "tempo, Tea; TEMPLAr t";
    for (const SectionName& name : names) {
        // Offsets straddle the 16- and 64-byte steps and the 65536 and 131072 boundaries. At
        // 131069, an eight-byte name spans 131069 to 131076 and crosses the second 64 KB read.
        for (size_t at : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 65530u, 65535u, 65536u, 65541u, 131069u}) {
            SCOPED_TRACE(std::string(name.what) + " at " + std::to_string(at));
            Bytes content;
            // At least 140000 bytes, so even a 16-byte wide name at 131069, with its '#' at
            // 131085, fits.
            while (content.size() < 140000)
                content.insert(content.end(), filler.begin(), filler.end());
            std::copy(name.bytes.begin(), name.bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(at));
            content[at + name.bytes.size()] = '#';  // so that the filler cannot finish a near miss
            WriteBytes(path, content);
            EXPECT_EQ(CFileUtil::MayHoldTemplateSection(path), name.found);
        }
    }
    // An empty file holds no name. A missing file answers true instead, so a file that cannot be
    // read counts as possibly holding the section.
    WriteBytes(path, {});
    EXPECT_FALSE(CFileUtil::MayHoldTemplateSection(path));
    EXPECT_TRUE(CFileUtil::MayHoldTemplateSection(folder / L"missing.bin"));
}

TEST(FileUtil, TemplateSectionNameIsFoundInBlocksOfAnySize)
{
    // The database reader hands the search the blocks it happens to read: a name is found however
    // the bytes are cut, also into pieces shorter than the name.
    const SectionName names[] = {
        {"narrow", AsBytes("tEMPLATE"), true},
        {"little-endian", Wide("TEMPLATE", false), true},
        {"big-endian", Wide("template", true), true},
        {"cut short", AsBytes("templat"), false},
        {"wide, one byte off", Wide("xemplate", true), false},
    };
    for (const SectionName& name : names) {
        // Blocks of 200 bytes take the whole: the name then lies behind long stretches without a "t".
        for (size_t block : {1u, 2u, 5u, 15u, 16u, 17u, 31u, 64u, 200u}) {
            // Positions up to 177 leave room for the 16 bytes of a wide name inside the 200.
            for (size_t at = 0; at < 180; at += 3) {
                SCOPED_TRACE(std::string(name.what) + ", blocks of " + std::to_string(block) + ", at " +
                             std::to_string(at));
                Bytes content(200, '-');
                std::copy(name.bytes.begin(), name.bytes.end(), content.begin() + static_cast<std::ptrdiff_t>(at));
                // A fresh search for each layout. Look must carry a partial match from block to
                // block, since with blocks of 1 every byte arrives alone.
                CTemplateNameSearch search;
                for (size_t start = 0; start < content.size(); start += block)
                    search.Look(content.data() + start, std::min(block, content.size() - start));
                EXPECT_EQ(search.Found(), name.found);
            }
        }
    }
}
