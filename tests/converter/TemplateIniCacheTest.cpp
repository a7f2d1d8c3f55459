// The parsed view of a template answers every key read exactly as the platform's profile
// function does, for well-formed and malformed files alike.
#include <gtest/gtest.h>

#include <random>

#include "IniViewCache.h"
#include "TestFiles.h"

namespace {
// One profile read as both readers get it; size is the buffer length in wide characters handed to
// each.
struct Request {
    std::wstring section;
    std::wstring key;
    std::wstring fallback;
    DWORD size;
};

// Label for failure messages, naming the section, key, default and buffer size of the read that
// differed.
std::wstring Describe(const Request& r)
{
    return L"[" + r.section + L"] " + r.key + L" default '" + r.fallback + L"' size " + std::to_wstring(r.size);
}

// Writes the text as UTF-16 behind a byte-order mark, FF FE for little-endian and FE FF for
// big-endian, with each code unit's bytes put in that order. With oddByte one extra byte follows,
// so the file ends in half a code unit.
void WriteView(const std::wstring& path, const std::wstring& text, bool bigEndian = false, bool oddByte = false)
{
    Bytes bytes = bigEndian ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    for (wchar_t unit : text) {
        const uint8_t low = static_cast<uint8_t>(unit);
        const uint8_t high = static_cast<uint8_t>(unit >> 8);
        bytes.push_back(bigEndian ? high : low);
        bytes.push_back(bigEndian ? low : high);
    }
    if (oddByte)
        bytes.push_back('x');
    WriteBytes(path, bytes);
}

// Both answers, with the buffer beyond the copy filled so that a stray write shows.
testing::AssertionResult SameAnswer(CIniViewCache& cache, const std::wstring& path, const Request& r)
{
    // Both buffers hold size + 8 characters of '#', and the whole vectors are compared, so the
    // copied text, its terminator and the untouched tail must all agree.
    std::vector<wchar_t> platform(r.size + 8, L'#');
    std::vector<wchar_t> cached(r.size + 8, L'#');
    const DWORD a = GetPrivateProfileStringW(r.section.c_str(), r.key.c_str(), r.fallback.c_str(), platform.data(),
                                             r.size, path.c_str());
    const DWORD b = cache.Read(r.section.c_str(), r.key.c_str(), r.fallback.c_str(), cached.data(), r.size);
    // Passes only when the returned counts and the full buffers both match; the message shows at
    // most 40 characters of each answer.
    if (a == b && platform == cached)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Narrow(Describe(r)) << ": platform " << a << " '"
                                       << Narrow(std::wstring(platform.data(), std::min<size_t>(a, 40))) << "', cache "
                                       << b << " '" << Narrow(std::wstring(cached.data(), std::min<size_t>(b, 40)))
                                       << "'";
}

// Lines that probe the parser: spacing and case around section names, embedded nulls (built with
// explicit lengths so the null stays in the string), balanced and unbalanced quotes, a comment,
// tabs, Ctrl-Z, non-ASCII letters, and values whose lengths sit near the buffer sizes in kSizes.
const std::vector<std::wstring> kLines = {
    L"[Text1]", L"[ Text1 ]", L"[text1]", L"[TEXT1] after", L"[Text1", L"[]", L"[a]b]", L"  [Text1]  ",
    std::wstring(L"[Te\0xt1]", 8), L"\t[Template]\t", L"[Template]", L"[Missing]x",
    L"Rect=1,2,3,4", L"rect = 5", L"RECT=  spaced value  ", L"Rect", L"Rect=", L"=value", L"Rect==x",
    L"Rect = \"quoted\"", L"Rect='single'", L"Rect=\"unbalanced", L"Rect=\"\"", L"Rect=\"", L"Rect=\"a\"b\"",
    std::wstring(L"Re\0ct=x", 7), std::wstring(L"Rect=val\0ue", 11), L";Rect=comment", L"Rect\t=\ttabbed",
    L"\x1aRect=ctrlz", L"Rect=\x1a", L"Text=hello", L"Text = 'x'", L"Text=\"\"\"", L"Re=short",
    L"R\u00e9ct=accent", L"[T\u00ebxt1]", L"x=1", L"  Text  =  padded  ",
    L"Rect=" + std::wstring(256, L'v'), L"Rect=\"" + std::wstring(257, L'q') + L"\"",
    L"Rect='" + std::wstring(258, L'q') + L"'", L"Text=" + std::wstring(1022, L't'),
    L"Text=\"" + std::wstring(1021, L'u') + L"\"", L"Text=\"" + std::wstring(999, L'u') + L"\"",
};
// Line breaks for the random files, including a lone CR and doubled breaks.
const std::vector<std::wstring> kBreaks = {L"\r\n", L"\n", L"\r", L"\r\r\n\n", L"\n\n"};
const std::vector<std::wstring> kSections = {L"Text1", L"text1", L"TEXT1", L"Template", L"Missing", L"a]b", L"Te"};
const std::vector<std::wstring> kKeys = {L"Rect", L"rect", L"Text", L"Re", L"x", L"Missing", L"Value"};
const std::vector<std::wstring> kDefaults = {L"", L"0", L"9999,9999", L"d  ", L"  ", L"\"q\"", L"'"};
// A size of 1 leaves room for the terminator alone, so every answer is cut to nothing.
const std::vector<DWORD> kSizes = {1, 2, 3, 4, 5, 260, 1000, 1024};
}  // namespace

// Section and key names match whatever their ASCII case, spaces around " 300 " are dropped to give
// 3 characters, the double quotes around the title are removed to give 12, and the first of two
// Text keys wins.
TEST(IniViewCache, KnownFileAnswersWithoutThePlatform)
{
    TempFolder folder;
    const std::wstring path = folder / L"known.tlq";
    WriteView(path, L"[Template]\r\nUnit = 300 \r\nTitle=\"Quoted title\"\r\n[Text1]\r\nRect=1,2,3,4\r\n"
                    L"Text=first\r\nText=second\r\n[TEXT1]\r\nFont=later section\r\nNoValue\r\n");
    CIniViewCache cache(path);
    ASSERT_TRUE(cache.Usable());
    wchar_t buffer[1000];
    EXPECT_EQ(cache.Read(L"template", L"UNIT", L"0", buffer, 260), 3u);
    EXPECT_STREQ(buffer, L"300");
    EXPECT_EQ(cache.Read(L"Template", L"Title", L"", buffer, 260), 12u);
    EXPECT_STREQ(buffer, L"Quoted title");
    EXPECT_EQ(cache.Read(L"Text1", L"Text", L"", buffer, 1000), 5u);
    EXPECT_STREQ(buffer, L"first");
    // Only the first section of a name is read.
    EXPECT_EQ(cache.Read(L"Text1", L"Font", L"none", buffer, 1000), 4u);
    EXPECT_STREQ(buffer, L"none");
    // A section that is absent gives the default, 19 characters here.
    EXPECT_EQ(cache.Read(L"Text2", L"Rect", L"9999,9999,9999,9999", buffer, 260), 19u);
    // HasSection answers true or false when the view decides it, and nullopt when it cannot, as
    // for the leading space further down.
    EXPECT_EQ(cache.HasSection(L"Text1"), std::optional<bool>(true));
    EXPECT_EQ(cache.HasSection(L"text2"), std::optional<bool>(false));
    // PlatformCalls counts the reads handed to the platform; none so far.
    EXPECT_EQ(cache.PlatformCalls(), 0);
    // What the cache cannot fold itself goes to the platform.
    EXPECT_EQ(cache.Read(L"T\u00e9xt", L"Rect", L"", buffer, 260), 0u);
    EXPECT_EQ(cache.PlatformCalls(), 1);
    EXPECT_EQ(cache.HasSection(L" Text1"), std::nullopt);
}

TEST(IniViewCache, OnlyTheActiveCacheOfTheSamePathAnswers)
{
    TempFolder folder;
    const std::wstring path = folder / L"a.tlq";
    WriteView(path, L"[Template]\r\nUnit=1\r\n");
    // ActiveFor finds a cache only while one for that exact path is alive; other paths, the empty
    // path and the path after the cache's scope all give nullptr.
    EXPECT_EQ(CIniViewCache::ActiveFor(path), nullptr);
    {
        CIniViewCache cache(path);
        EXPECT_EQ(CIniViewCache::ActiveFor(path), &cache);
        EXPECT_EQ(CIniViewCache::ActiveFor(folder / L"b.tlq"), nullptr);
        EXPECT_EQ(CIniViewCache::ActiveFor(L""), nullptr);
    }
    EXPECT_EQ(CIniViewCache::ActiveFor(path), nullptr);
}

TEST(IniViewCache, TrickyLinesGiveThePlatformsAnswers)
{
    TempFolder folder;
    const std::wstring path = folder / L"tricky.tlq";
    std::wstring all;
    for (const std::wstring& line : kLines)
        all += line + L"\r\n";
    // Every line after a section of each name, and a second helping of the same names.
    std::wstring text = all + L"[Text1]\r\n" + all + L"[a]b]\r\n[Te]\r\n" + all;
    // Each file is written four ways, both byte orders with and without the odd trailing byte, and
    // read through a new cache each time.
    for (bool bigEndian : {false, true}) {
        for (bool odd : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") + (odd ? ", odd length" : ""));
            WriteView(path, text, bigEndian, odd);
            CIniViewCache cache(path);
            for (const std::wstring& section : kSections) {
                for (const std::wstring& key : kKeys) {
                    // The default "9999,9999" has 9 characters, so size 3 truncates it while 260
                    // and 1024 hold it whole.
                    for (DWORD size : {DWORD{3}, DWORD{260}, DWORD{1024}})
                        EXPECT_TRUE(SameAnswer(cache, path, {section, key, L"9999,9999", size}));
                }
            }
            // Every default at every size, for a key that is present and for a section that is
            // absent.
            for (const std::wstring& fallback : kDefaults) {
                for (DWORD size : kSizes)
                    EXPECT_TRUE(SameAnswer(cache, path, {L"Text1", L"Rect", fallback, size}));
                EXPECT_TRUE(SameAnswer(cache, path, {L"Missing", L"Rect", fallback, 260}));
            }
        }
    }
}

TEST(IniViewCache, RandomFilesGiveThePlatformsAnswers)
{
    TempFolder folder;
    const std::wstring path = folder / L"random.tlq";
    // A fixed seed makes the 60 rounds repeatable; each round joins 1 to 30 random lines with
    // random breaks.
    std::mt19937 random(20240601);
    auto pick = [&](const auto& list) { return list[random() % list.size()]; };
    for (int round = 0; round < 60; ++round) {
        std::wstring text;
        for (int line = 0, lines = 1 + static_cast<int>(random() % 30); line < lines; ++line)
            text += pick(kLines) + pick(kBreaks);
        SCOPED_TRACE(round);
        // Rounds 3, 10, 17 and so on are written big-endian; this test never adds the odd byte.
        WriteView(path, text, round % 7 == 3);
        CIniViewCache cache(path);
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(SameAnswer(cache, path, {pick(kSections), pick(kKeys), pick(kDefaults), pick(kSizes)}));
    }
}

TEST(IniViewCache, ViewsItCannotParseGoToThePlatform)
{
    TempFolder folder;
    const std::wstring path = folder / L"ansi.tlq";
    // Written through AsBytes with no byte-order mark; the cache reports itself unusable and sends
    // the read to the platform, which still returns 3 characters.
    WriteBytes(path, AsBytes("[Template]\r\nUnit=300\r\n"));
    CIniViewCache cache(path);
    EXPECT_FALSE(cache.Usable());
    wchar_t buffer[260];
    EXPECT_EQ(cache.Read(L"Template", L"Unit", L"0", buffer, 260), 3u);
    EXPECT_EQ(cache.PlatformCalls(), 1);

    // A name whose case partner is ASCII on some platform: the platform decides.
    const std::wstring partner = folder / L"partner.tlq";
    // A key holding U+0130 makes the cache unusable, and both reads must still agree with the
    // platform.
    WriteView(partner, L"[Template]\r\nUn\u0130t=7\r\n[Text1]\r\nRect=1\r\n");
    CIniViewCache careful(partner);
    EXPECT_FALSE(careful.Usable());
    EXPECT_TRUE(SameAnswer(careful, partner, {L"Template", L"Unit", L"0", 260}));
    EXPECT_TRUE(SameAnswer(careful, partner, {L"Text1", L"Rect", L"0", 260}));

    // A missing file, and a view of the mark alone.
    CIniViewCache missing(folder / L"none.tlq");
    EXPECT_FALSE(missing.Usable());
    const std::wstring empty = folder / L"empty.tlq";
    WriteView(empty, L"");
    CIniViewCache bare(empty);
    EXPECT_TRUE(bare.Usable());
    EXPECT_TRUE(SameAnswer(bare, empty, {L"Template", L"Unit", L"5 ", 260}));
}
