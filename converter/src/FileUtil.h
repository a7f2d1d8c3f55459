// Small file helpers used across the converter.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "MemAlloc.h"

#include "classlib/File.h"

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
};

// Bytes gathered into blocks on their way to a file, so that many small pieces cost one write a
// block.
class CBlockWriter {
public:
    explicit CBlockWriter(CFile& file, size_t block = size_t{1} << 16) : m_file(file), m_buffer(block) {}

    void Append(const uint8_t* bytes, size_t count)
    {
        if (m_used + count > m_buffer.size()) {
            Flush();
            if (count > m_buffer.size()) {
                m_file.Write(bytes, static_cast<UINT>(count));
                m_written += count;
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, bytes, count);
        m_used += count;
        m_written += count;
    }
    // Room for at most count bytes at the end, of which Commit keeps the first ones.
    uint8_t* Reserve(size_t count)
    {
        if (m_used + count > m_buffer.size())
            Flush();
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
            m_file.Write(m_buffer.data(), static_cast<UINT>(m_used));
        m_used = 0;
    }
    // The bytes appended so far.
    uint64_t Written() const { return m_written; }

private:
    CFile& m_file;
    std::vector<uint8_t> m_buffer;
    size_t m_used = 0;
    uint64_t m_written = 0;
};
