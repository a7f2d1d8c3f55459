// One simulated printer per loaded library. The control variables are read on every call so that
// a test can change them while the libraries stay loaded.
#include "PrinterSimulator.h"

#include <windows.h>

#include <algorithm>
#include <deque>
#include <mutex>

namespace printersim {
namespace {

// A reply chunk and how much of it the reads took so far.
struct Chunk {
    std::vector<uint8_t> bytes;
    // The offset of the first unread byte; Read drops the chunk once it reaches the chunk's size.
    size_t taken = 0;
};

// Guards g_replies and the log appends; Write and Read both hold it, so replies queued on one
// thread can be read on another.
std::mutex g_lock;
std::deque<Chunk> g_replies;

// The first try uses 256 characters.
std::wstring Environment(const wchar_t* name)
{
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        // Zero means the variable is unset or empty, and both give an empty string.
        if (length == 0)
            return {};
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // A value too long for the buffer makes the call return the size it needs, terminator
        // included, so the loop grows the buffer and asks again.
        value.resize(length);
    }
}

// A missing or unreadable script gives empty text, which ScriptedReply reads as no matching line.
std::string ReadWholeFile(const std::wstring& path)
{
    std::string text;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return text;
    char block[4096];
    DWORD got = 0;
    while (ReadFile(file, block, sizeof block, &got, nullptr) && got > 0)
        text.append(block, got);
    CloseHandle(file);
    return text;
}

void AppendToFile(const std::wstring& path, const std::string& text)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

std::string Utf8(const std::wstring& text)
{
    // Empty text returns at once, so no conversion is asked for zero characters.
    if (text.empty())
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string result(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr,
                        nullptr);
    return result;
}

std::string_view Trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The entries of LABELSUITE_PRINTER_FAIL, separated by commas or semicolons.
std::vector<std::string> FailureEntries()
{
    const std::string text = Utf8(Environment(L"LABELSUITE_PRINTER_FAIL"));
    std::vector<std::string> entries;
    size_t start = 0;
    // Uses <= so that the text after the last separator is still taken. For "open; 1B 40," the
    // entries are "open" and "1B 40", and the empty pieces are dropped.
    while (start <= text.size()) {
        size_t end = text.find_first_of(",;", start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view entry = Trim(std::string_view(text).substr(start, end - start));
        if (!entry.empty())
            entries.emplace_back(entry);
        start = end + 1;
    }
    return entries;
}

// A write is refused when an entry parses as hex equal to exactly the bytes written. "open" is not
// hex, so it never refuses a write.
bool WriteRefused(const uint8_t* data, size_t length)
{
    for (const std::string& entry : FailureEntries()) {
        const auto bytes = ParseHex(entry);
        if (bytes && bytes->size() == length && std::equal(bytes->begin(), bytes->end(), data))
            return true;
    }
    return false;
}

// The reply chunks the script gives for the request, or nothing when no line matches.
std::optional<std::vector<std::vector<uint8_t>>> ScriptedReply(const uint8_t* data, size_t length)
{
    const std::wstring path = Environment(L"LABELSUITE_PRINTER_SCRIPT");
    if (path.empty())
        return std::nullopt;
    const std::string script = ReadWholeFile(path);
    size_t start = 0;
    // Each line has the form "request = chunk | chunk". Blank lines and lines starting with '#'
    // are skipped, and the first line whose request matches answers.
    while (start < script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string::npos)
            end = script.size();
        const std::string_view line = Trim(std::string_view(script).substr(start, end - start));
        start = end + 1;
        const size_t equals = line.find('=');
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos)
            continue;
        const auto request = ParseHex(Trim(line.substr(0, equals)));
        if (!request || request->size() != length || !std::equal(request->begin(), request->end(), data))
            continue;
        std::vector<std::vector<uint8_t>> chunks;
        // For example, "1B 69 53 = 80 20 | 00" gives the chunks 80 20 and 00. A reply of nothing
        // but blanks gives no chunks, yet still counts as an answer.
        std::string_view reply = line.substr(equals + 1);
        for (;;) {
            const size_t bar = reply.find('|');
            const auto chunk = ParseHex(Trim(reply.substr(0, bar)));
            if (!chunk)
                break;
            if (!chunk->empty())
                chunks.push_back(*chunk);
            if (bar == std::string_view::npos)
                return chunks;
            reply.remove_prefix(bar + 1);
        }
        // A line whose reply is not hex answers nothing; a later line may still match.
    }
    return std::nullopt;
}

std::string LogLine(const std::wstring& port, const uint8_t* data, size_t length)
{
    // Writes the port, then each byte as two upper-case hex digits separated by spaces, e.g.
    // "COM1: 1B 40".
    static const char digits[] = "0123456789ABCDEF";
    std::string line = Utf8(port) + ": ";
    line.reserve(line.size() + length * 3 + 2);
    for (size_t i = 0; i < length; ++i) {
        if (i > 0)
            line.push_back(' ');
        line.push_back(digits[data[i] >> 4]);
        line.push_back(digits[data[i] & 0x0F]);
    }
    line += "\r\n";
    return line;
}

}  // namespace

// Spaces and tabs are skipped even between the two digits of a byte, so "1 B" gives 1B. An odd
// number of digits gives nothing, and empty text gives an empty list.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text)
{
    const auto value = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    std::vector<uint8_t> bytes;
    int high = -1;
    for (const char c : text) {
        if (c == ' ' || c == '\t')
            continue;
        const int digit = value(c);
        if (digit < 0)
            return std::nullopt;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return bytes;
}

std::wstring WidenPort(const char* port)
{
    if (!port || !*port)
        return {};
    // The length counts the terminator, which the resize after the conversion removes.
    const int length = MultiByteToWideChar(CP_ACP, 0, port, -1, nullptr, 0);
    std::wstring result(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, port, -1, result.data(), length);
    result.resize(wcslen(result.c_str()));
    return result;
}

bool Write(const std::wstring& port, const uint8_t* data, size_t length)
{
    if (length > 0 && !data)
        return false;
    // Checked before the script and the log, so a refused write is neither logged nor answered.
    if (WriteRefused(data, length))
        return false;
    const auto chunks = ScriptedReply(data, length);
    const std::wstring log = Environment(L"LABELSUITE_PRINTER_LOG");
    // The script is read before the lock is taken. The log line and the queued replies are added
    // under one lock, so their order matches across threads.
    std::lock_guard<std::mutex> hold(g_lock);
    if (!log.empty())
        AppendToFile(log, LogLine(port, data, length));
    if (chunks) {
        for (const std::vector<uint8_t>& chunk : *chunks)
            g_replies.push_back(Chunk{chunk, 0});
    }
    return true;
}

size_t Read(uint8_t* buffer, size_t length)
{
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_replies.empty() || !buffer || length == 0)
        return 0;
    Chunk& chunk = g_replies.front();
    // Takes at most the rest of the front chunk, never crossing into the next one. A 3-byte chunk
    // read 2 at a time gives 2 bytes, then 1.
    const size_t count = std::min(length, chunk.bytes.size() - chunk.taken);
    std::copy_n(chunk.bytes.data() + chunk.taken, count, buffer);
    chunk.taken += count;
    if (chunk.taken == chunk.bytes.size())
        g_replies.pop_front();
    return count;
}

bool OpenRefused()
{
    for (const std::string& entry : FailureEntries()) {
        // Compares case-insensitively, so "OPEN" also refuses. Each byte of the entry is widened
        // as one character.
        if (CompareStringOrdinal(std::wstring(entry.begin(), entry.end()).c_str(), -1, L"open", -1, TRUE) == CSTR_EQUAL)
            return true;
    }
    return false;
}

}  // namespace printersim
