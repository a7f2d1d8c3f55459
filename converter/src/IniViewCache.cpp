/*
 * Reads a template view once, decodes its UTF-16 text by its byte-order mark and parses it into
 * maps keyed by names with ASCII letters lowered, so Read answers from memory. Each cache made
 * becomes the active one and keeps the one it replaced, which its destructor puts back. A view
 * that cannot be opened, read or decoded, or that holds a name with a non-ASCII case partner,
 * leaves the cache unusable, and every Read then goes to GetPrivateProfileStringW.
 */
#include "IniViewCache.h"

#include <algorithm>
#include <cstring>

#include "classlib/File.h"

namespace {
// Most recent live cache, null when none; earlier ones are chained through m_previous.
CIniViewCache* g_active = nullptr;

bool IsBlank(wchar_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x1A || c == 0x20;
}

// Characters outside ASCII that some platform's case rules pair with an ASCII letter.
bool HasAsciiCasePartner(wchar_t c)
{
    return c == 0x0130 || c == 0x0131 || c == 0x017F || c == 0x212A;
}

// Names the cache answers for: plain ASCII, not empty, no blank at either end.
bool IsPlainName(const wchar_t* name)
{
    if (!name || !*name)
        return false;
    size_t length = 0;
    for (const wchar_t* p = name; *p; ++p, ++length) {
        if (*p >= 0x80)
            return false;
    }
    // The empty name returned above, so length is at least 1 and name[length - 1] is in range.
    return !IsBlank(name[0]) && !IsBlank(name[length - 1]);
}

std::wstring Fold(const wchar_t* begin, const wchar_t* end)
{
    // Only A to Z are lowered; this is why names holding a character with an ASCII case partner
    // are kept out of the cache.
    std::wstring folded(begin, end);
    for (wchar_t& c : folded) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
}

// Text up to a NUL character, as the profile functions' strings end there.
const wchar_t* EndAtNul(const wchar_t* begin, const wchar_t* end)
{
    const wchar_t* nul = std::find(begin, end, L'\0');
    return nul;
}

void Trim(const wchar_t*& begin, const wchar_t*& end)
{
    while (begin < end && IsBlank(*begin))
        ++begin;
    while (end > begin && IsBlank(end[-1]))
        --end;
}

// The profile function's copy: one pair of matching outer quotes dropped, the value cut to the
// buffer (and, when it was cut, its last character kept dropped too); the length copied.
DWORD CopyEntry(const wchar_t* value, size_t length, wchar_t* buffer, DWORD size)
{
    wchar_t quote = 0;
    // Worked: the value 'abc' (length 5) drops its first quote and becomes abc' of length 4, its
    // closing quote still inside.
    if (length >= 2 && (value[0] == L'\'' || value[0] == L'"') && value[length - 1] == value[0]) {
        quote = value[0];
        ++value;
        --length;
    }
    // size is at least 1 here, since Read returns 0 on a zero size before calling either copy, so
    // one unit is left for the NUL.
    size_t copied = std::min<size_t>(length, size - 1);
    std::memcpy(buffer, value, copied * sizeof(wchar_t));
    buffer[copied] = 0;
    // With size 10, copied is 4 (abc') and the closing quote is cut, giving abc and 3; with size
    // 4, copied is 3 (abc) and, size being at least length, the c goes too, giving ab and 2; with
    // size 3, ab stays and 2 is returned.
    if (quote && size >= length && copied > 0)
        buffer[--copied] = 0;
    return static_cast<DWORD>(copied);
}

DWORD CopyDefault(const wchar_t* defaultValue, wchar_t* buffer, DWORD size)
{
    const wchar_t* value = defaultValue ? defaultValue : L"";
    size_t length = wcslen(value);
    // Trailing blanks go, but a default of blanks keeps its first.
    while (length > 1 && value[length - 1] == L' ')
        --length;
    return CopyEntry(value, length, buffer, size);
}
}  // namespace

CIniViewCache::CIniViewCache(const std::wstring& path) : m_path(path), m_previous(g_active)
{
    // The cache becomes active before any check below, so a view it could not load is still the
    // active one and, m_usable being false, passes every read with a buffer to the platform.
    g_active = this;
    if (path.empty())
        return;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return;  // the platform reads what it can
    try {
        const uint64_t length = file.GetLength();
        // Fewer than 2 bytes cannot hold a byte-order mark, and views over 1 GiB are left to the
        // platform.
        if (length < 2 || length > (uint64_t{1} << 30))
            return;
        std::vector<uint8_t> bytes(static_cast<size_t>(length) + 1, 0);
        if (file.Read(bytes.data(), static_cast<UINT>(length)) != length)
            return;
        const bool little = bytes[0] == 0xFF && bytes[1] == 0xFE;
        const bool big = bytes[0] == 0xFE && bytes[1] == 0xFF;
        if (!little && !big)
            return;
        // An odd last byte still makes a character, its other half zero.
        const size_t units = static_cast<size_t>((length - 2 + 1) / 2);
        std::vector<wchar_t> text(units);
        for (size_t i = 0; i < units; ++i) {
            const uint8_t first = bytes[2 + 2 * i];
            // For a length of 7, units is (7 - 2 + 1) / 2 = 3, and the third unit takes bytes[6]
            // with a second byte of 0.
            const uint8_t second = 2 + 2 * i + 1 < length ? bytes[2 + 2 * i + 1] : 0;
            text[i] = static_cast<wchar_t>(little ? first | second << 8 : first << 8 | second);
        }
        Parse(text);
    } catch (const CFileException&) {
        m_usable = false;
        m_sections.clear();
    }
}

CIniViewCache::~CIniViewCache()
{
    // Right only when caches end in the reverse order of their making.
    g_active = m_previous;
}

CIniViewCache* CIniViewCache::ActiveFor(const std::wstring& path)
{
    return g_active && !path.empty() && g_active->m_path == path ? g_active : nullptr;
}

void CIniViewCache::Parse(const std::vector<wchar_t>& text)
{
    m_usable = true;
    const wchar_t* next = text.data();
    const wchar_t* const end = text.data() + text.size();
    // Keys before the first section belong to a section without name, which no read names.
    Section* current = nullptr;
    bool currentIsFirst = false;
    auto ambiguous = [](const wchar_t* begin, const wchar_t* finish) {
        return std::any_of(begin, finish, HasAsciiCasePartner);
    };
    while (next < end) {
        const wchar_t* line = next;
        while (next < end && *next != L'\n' && *next != L'\r')
            ++next;
        while (next < end && (*next == L'\n' || *next == L'\r'))
            ++next;
        const wchar_t* lineEnd = next;
        Trim(line, lineEnd);
        if (line >= lineEnd)
            continue;

        if (*line == L'[') {
            const wchar_t* close = lineEnd;
            // The search goes back from the end for the last ], so [a]b] names the section a]b.
            while (close > line && close[-1] != L']')
                --close;
            if (close > line) {
                const wchar_t* name = line + 1;
                const wchar_t* nameEnd = close - 1;
                if (nameEnd < name)
                    nameEnd = name;
                Trim(name, nameEnd);
                nameEnd = EndAtNul(name, nameEnd);
                if (ambiguous(name, nameEnd)) {
                    m_usable = false;
                    m_sections.clear();
                    return;
                }
                const std::wstring folded = Fold(name, nameEnd);
                // A repeated section name finds the earlier entry, added is false, and its keys
                // are dropped.
                auto [found, added] = m_sections.try_emplace(folded);
                // Only the first section of a name is ever read.
                currentIsFirst = added;
                current = &found->second;
                continue;
            }
            // Without "]" the line is a key.
        }

        // Only the first = splits, so a=b=c is key a with value b=c.
        const wchar_t* equals = std::find(line, lineEnd, L'=');
        const wchar_t* nameEnd = equals;
        std::optional<std::wstring> value;
        if (equals < lineEnd) {
            while (nameEnd > line && IsBlank(nameEnd[-1]))
                --nameEnd;
            const wchar_t* valueStart = equals + 1;
            while (valueStart < lineEnd && IsBlank(*valueStart))
                ++valueStart;
            value = std::wstring(valueStart, EndAtNul(valueStart, lineEnd));
        }
        nameEnd = EndAtNul(line, nameEnd);
        // Checked before the section test below, so a name with a case partner in any section,
        // even an ignored one, makes the cache unusable.
        if (ambiguous(line, nameEnd)) {
            m_usable = false;
            m_sections.clear();
            return;
        }
        if (!current || !currentIsFirst)
            continue;
        current->keys.try_emplace(Fold(line, nameEnd), std::move(value));
    }
}

DWORD CIniViewCache::Platform(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                              wchar_t* buffer, DWORD size)
{
    ++m_platformCalls;
    return GetPrivateProfileStringW(section, key, defaultValue, buffer, size, m_path.c_str());
}

std::optional<bool> CIniViewCache::HasSection(const wchar_t* section) const
{
    if (!m_usable || !IsPlainName(section))
        return std::nullopt;
    const wchar_t* end = section + wcslen(section);
    return m_sections.find(Fold(section, end)) != m_sections.end();
}

DWORD CIniViewCache::Read(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue, wchar_t* buffer,
                          DWORD size)
{
    // Checked first, so no read happens and the copy helpers always get a size of 1 or more.
    if (!buffer || size == 0)
        return 0;
    if (!m_usable || !IsPlainName(section) || !IsPlainName(key))
        return Platform(section, key, defaultValue, buffer, size);
    const auto found = m_sections.find(Fold(section, section + wcslen(section)));
    if (found == m_sections.end())
        return CopyDefault(defaultValue, buffer, size);
    const auto entry = found->second.keys.find(Fold(key, key + wcslen(key)));
    if (entry == found->second.keys.end() || !entry->second)
        return CopyDefault(defaultValue, buffer, size);
    const std::wstring& value = *entry->second;
    return CopyEntry(value.c_str(), value.size(), buffer, size);
}
