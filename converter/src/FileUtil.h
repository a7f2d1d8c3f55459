// Small file helpers used across the converter.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MemAlloc.h"

#include "classlib/File.h"

class CTemplateNameSearch;

class CFileUtil {
public:
    virtual ~CFileUtil() = default;

    // The whole file in a new buffer of length + 1 bytes (the extra byte is zero). Returns the
    // length; 0 and no buffer when the file is empty or cannot be opened or read, or memory runs
    // out, each reported by a message box.
    static uint64_t ReadWholeFile(const std::wstring& path, CMemAlloc& buffer);
    // Opens the file to be read whole, with ReadWholeFile's checks and message boxes short of
    // reading it: its length, or 0 when it is empty or cannot be opened, or its length does not
    // fit a buffer.
    static uint64_t OpenWholeFile(const std::wstring& path, CFile& file);
    // ReadWholeFile's message box for a file that could not be read.
    static void ReportReadError(const std::wstring& path);
    // Reads at most capacity bytes of the file; the buffer, or null when the file cannot be opened.
    static uint8_t* ReadFile(const std::wstring& path, uint8_t* buffer, uint64_t capacity);
    static uint32_t GetFileLength(const std::wstring& path);
    static int32_t FileExists(const std::wstring& path);
    static int32_t RemoveFile(const std::wstring& path);
    static int32_t RemoveIfExists(const std::wstring& path);
    static std::wstring GetFileName(const std::wstring& path);
    // The path without the extension of its last component; the caller appends the new one.
    static std::wstring ReplaceExtension(const std::wstring& path);

    // The file's name up to its first "." (the title the headers and trailers carry).
    static std::wstring GetTitle(const std::wstring& path);
    // The absolute form of a path (null reads as empty), so that profile reads never fall back
    // to the Windows folder.
    static std::wstring MakeAbsolute(const wchar_t* path);
    // Creates stem + extension, or stem-1 + extension and so on when that exists, without ever
    // opening an existing file; returns the path created, or an empty path when none could be.
    static std::wstring CreateUniqueFile(const std::wstring& stem, const std::wstring& extension);
    // False only when the file cannot hold a "Template" section name for the profile reader in
    // any encoding it knows (single bytes, UTF-16 either way round, any case): a read of the
    // section, which parses the whole file, then gives nothing and can be left out.
    static bool MayHoldTemplateSection(const std::wstring& path);
    // The same for a search that has seen the file's first search.Seen() bytes already: only the
    // rest is read.
    static bool MayHoldTemplateSection(const std::wstring& path, CTemplateNameSearch& search);
};

// Looks for a "Template" section name as CFileUtil::MayHoldTemplateSection does, in a file's bytes
// given a block at a time.
class CTemplateNameSearch {
public:
    static constexpr size_t kOverlap = 16;  // the name as UTF-16, and the byte before it

    // Looks at the file's next bytes; true once the name may be in the bytes seen so far.
    bool Look(const uint8_t* bytes, size_t count);
    bool Found() const { return m_found; }
    // How many of the file's bytes were given so far.
    uint64_t Seen() const { return m_seen; }

private:
    uint8_t m_tail[kOverlap] = {};  // the last bytes seen
    size_t m_tailSize = 0;
    uint64_t m_seen = 0;
    bool m_found = false;
};

// A vector whose storage goes to a small store of the process when it is done with, for the next
// one to take. Memory that a process touches for the first time costs a page fault a page (under
// Wine on a virtual machine about 5 ms a megabyte, more than streaming a file through it), and the
// heap gives a large block back to the system when it is freed: the blocks that conversions read
// and write their files through would be touched anew by every conversion.
template <typename T>
class CKeptBuffer : public std::vector<T> {
public:
    explicit CKeptBuffer(size_t size = 0) : std::vector<T>(Take()) { this->resize(size); }
    ~CKeptBuffer()
    {
        std::vector<std::vector<T>>& store = Store();
        if (this->capacity() * sizeof(T) > kLargest || store.size() >= kMost)
            return;
        try {
            store.push_back(std::move(static_cast<std::vector<T>&>(*this)));
        } catch (...) {
            // Not kept, then: the storage goes back to the heap.
        }
    }
    CKeptBuffer(const CKeptBuffer&) = delete;
    CKeptBuffer& operator=(const CKeptBuffer&) = delete;

private:
    static constexpr size_t kMost = 8;
    static constexpr size_t kLargest = size_t{1} << 20;  // bytes

    static std::vector<std::vector<T>>& Store()
    {
        static std::vector<std::vector<T>> store;
        return store;
    }
    static std::vector<T> Take()
    {
        std::vector<std::vector<T>>& store = Store();
        if (store.empty())
            return {};
        std::vector<T> kept = std::move(store.back());
        store.pop_back();
        return kept;
    }
};

// Bytes gathered into blocks on their way to a file, so that many small pieces cost one write a
// block.
class CBlockWriter {
public:
    static constexpr uint64_t kAppend = UINT64_MAX;

    // The blocks go where the file stands; given a position, they go there one after another
    // whatever the file does in between, so that two writers can fill two parts of one file.
    explicit CBlockWriter(CFile& file, size_t block = size_t{1} << 16, uint64_t position = kAppend)
        : m_file(file), m_buffer(block), m_position(position)
    {
    }

    void Append(const uint8_t* bytes, size_t count)
    {
        if (m_used + count > m_buffer.size()) {
            Flush();
            if (count > m_buffer.size()) {
                WriteOut(bytes, count);
                m_written += count;
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, bytes, count);
        m_used += count;
        m_written += count;
    }
    // Room for at most count bytes at the end, of which Commit keeps the first ones; a piece
    // larger than a block gets a buffer that holds it.
    uint8_t* Reserve(size_t count)
    {
        if (m_used + count > m_buffer.size()) {
            Flush();
            if (count > m_buffer.size())
                m_buffer.resize(count);
        }
        return m_buffer.data() + m_used;
    }
    void Commit(size_t count)
    {
        m_used += count;
        m_written += count;
    }
    void Flush()
    {
        if (m_used)
            WriteOut(m_buffer.data(), m_used);
        m_used = 0;
    }
    // The bytes appended so far.
    uint64_t Written() const { return m_written; }

private:
    void WriteOut(const uint8_t* bytes, size_t count)
    {
        if (m_position != kAppend) {
            m_file.Seek(static_cast<int64_t>(m_position), CFile::begin);
            m_position += count;
        }
        m_file.Write(bytes, static_cast<UINT>(count));
    }

    CFile& m_file;
    CKeptBuffer<uint8_t> m_buffer;
    size_t m_used = 0;
    uint64_t m_written = 0;
    uint64_t m_position;
};
