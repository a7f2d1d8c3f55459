// Stand-in for the driver family's ZKV reader library krw77hi3.dll: opens compiled ZKV files
// and answers with their model and paper records. README.md tells how to make it fail.
#include "ZkvReaderApi.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "ZkvFormat.h"

namespace {
// g_lock guards both g_files and g_nextHandle. Every function below takes it before touching
// either of them; Open takes it only for the insertion, after the file has already been read.
std::mutex g_lock;
// Each open handle owns a full decoded copy of its file. Close erases the entry; until then the
// records stay in memory.
std::map<ZkvHandle, zkvformat::CompiledZkv> g_files;
// Handles start at 1 and only grow, so 0 is never handed out and a closed handle is not reused
// until the 32-bit counter wraps.
ZkvHandle g_nextHandle = 1;

std::string Environment(const char* name)
{
    char value[1024] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    // When the buffer is too small, GetEnvironmentVariableA returns the size it would need, which
    // is at least 1024. So an unset, empty or over-long variable all yield an empty string.
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// The failure words of KRW77HI3_FAIL, comma-separated; read at every call so that a test can
// change them while the library stays loaded.
bool FailureSet(const char* word)
{
    // Wrapping the list and the word in commas makes the match whole-word. With
    // KRW77HI3_FAIL=open,size-short, ",size-short," is found but ",size," is not. Spaces are not
    // trimmed, so "open, papers" never matches "papers".
    std::string words(1, ',');
    words.append(Environment("KRW77HI3_FAIL")).push_back(',');
    std::string wanted(1, ',');
    wanted.append(word).push_back(',');
    return words.find(wanted) != std::string::npos;
}

void Log(const std::string& line)
{
    const std::string path = Environment("KRW77HI3_LOG");
    // Logging is off unless the variable names a file. The file is opened in append mode for each
    // line, and a line that cannot be written is dropped silently.
    if (path.empty())
        return;
    if (FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

std::string Result(int32_t result)
{
    return " -> " + std::to_string(result);
}

std::wstring Widen(const char* text)
{
    // With no output buffer, the call returns the length in wide characters including the
    // terminating zero.
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    // Drops the terminating zero that the conversion wrote: "a.zkv" gives a length of 6 and a
    // string of 5.
    wide.resize(static_cast<size_t>(length - 1));
    return wide;
}

// A bare file name is looked up in the folder this library was loaded from.
std::wstring ResolvePath(const char* fileName)
{
    std::wstring name = Widen(fileName);
    // Any backslash, slash or drive colon marks a path, which is then used exactly as given,
    // whether it is relative or not.
    if (name.find_first_of(L"\\/:") != std::wstring::npos)
        return name;
    HMODULE self = nullptr;
    // Looking up the address of this function finds the module that contains it, which is this
    // library rather than the host program. The unchanged-refcount flag means nothing has to be
    // freed afterwards.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ResolvePath), &self);
    wchar_t module[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(self, module, MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so no folder is used.
    std::wstring folder(module, length < MAX_PATH ? length : 0);
    // When there is no backslash, npos + 1 wraps to 0 and the folder becomes empty, leaving the
    // bare name to be opened as it stands.
    folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
    return folder + name;
}

int32_t WINAPI Open(ZkvHandle* handle, const char* fileName)
{
    int32_t result = 0;
    if (handle && fileName && !FailureSet("open")) {
        // A missing file, one over the size limit or a bad header returns 0 and leaves *handle
        // untouched.
        if (std::optional<zkvformat::CompiledZkv> zkv = zkvformat::ReadZkvFile(ResolvePath(fileName))) {
            std::lock_guard<std::mutex> hold(g_lock);
            *handle = g_nextHandle++;
            g_files[*handle] = std::move(*zkv);
            result = 1;
        }
    }
    Log(std::string("Open name=") + (fileName ? fileName : "(null)") + Result(result));
    return result;
}

int32_t WINAPI Close(ZkvHandle handle)
{
    std::lock_guard<std::mutex> hold(g_lock);
    // erase returns how many entries it removed, so an unknown or already closed handle gives 0.
    const int32_t result = g_files.erase(handle) ? 1 : 0;
    Log("Close" + Result(result));
    return result;
}

int32_t WINAPI GetHeader(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize, uint32_t* needed)
{
    int32_t result = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto file = g_files.find(handle);
        if (file != g_files.end() && kind == kZkvRecordKind) {
            const uint32_t size = sizeof(zkvformat::ModelRecord);
            // needed is set even when the buffer is missing or too small, although the result
            // stays 0 in that case; a first call can learn the 118 bytes.
            if (needed)
                *needed = size;
            if (buffer && bufferSize >= size && !FailureSet("header")) {
                std::memcpy(buffer, &file->second.model, size);
                result = 1;
            }
        }
    }
    Log("GetHeader kind=" + std::to_string(kind) + " buffer=" + (buffer ? "yes" : "no") +
        " size=" + std::to_string(bufferSize) + Result(result));
    return result;
}

// Without a buffer: the size and count, and success. With one: the records when they fit.
int32_t WINAPI GetPapers(ZkvHandle handle, int32_t kind, void* buffer, uint32_t bufferSize, uint32_t* needed,
                         uint32_t* count)
{
    int32_t result = 0;
    {
        std::lock_guard<std::mutex> hold(g_lock);
        auto file = g_files.find(handle);
        if (file != g_files.end() && kind == kZkvRecordKind) {
            const std::vector<zkvformat::PaperRecord>& papers = file->second.papers;
            // For example, three papers take 3 * 252 = 756 bytes.
            const uint32_t total = static_cast<uint32_t>(papers.size() * sizeof(zkvformat::PaperRecord));
            uint32_t size = total;
            uint32_t papersTold = static_cast<uint32_t>(papers.size());
            // Answers that a careful caller must not take at their word.
            if (FailureSet("count-over"))
                papersTold += 1000;
            // size-short reports 100 bytes fewer than there are: 756 becomes 656.
            if (FailureSet("size-short") && size >= 100)
                size -= 100;
            if (count)
                *count = papersTold;
            // Without a buffer the call succeeds whatever bufferSize is, and the "papers" word has
            // no effect.
            if (!buffer) {
                if (needed)
                    *needed = size;
                result = 1;
            } else if (!FailureSet("papers") && (bufferSize >= total || FailureSet("size-short"))) {
                // This can cut a record in two: a bufferSize of 656 holds two whole records (504
                // bytes) and 152 bytes of the third.
                const uint32_t copied = bufferSize < total ? bufferSize : total;
                if (copied)
                    std::memcpy(buffer, papers.data(), copied);
                // needed tells how many bytes were actually copied, not how many the file holds.
                if (needed)
                    *needed = copied;
                result = 1;
            }
        }
    }
    Log("GetPapers kind=" + std::to_string(kind) + " buffer=" + (buffer ? "yes" : "no") +
        " size=" + std::to_string(bufferSize) + Result(result));
    return result;
}
}  // namespace

extern "C" int32_t WINAPI ZKV_InitializeA(ZkvReaderFunctions* functions)
{
    int32_t result = 0;
    // A caller whose table is smaller than ours would be written past its end.
    if (functions && functions->size >= sizeof(ZkvReaderFunctions) && !FailureSet("initialize")) {
        functions->Open = Open;
        functions->Close = Close;
        functions->GetHeader = GetHeader;
        functions->GetPapers = GetPapers;
        result = 1;
    }
    // The size is logged whether or not the table was filled.
    Log("ZKV_InitializeA size=" + (functions ? std::to_string(functions->size) : std::string("(null)")) +
        Result(result));
    return result;
}
