// Transfer file writer: a 128-byte header, then the body the converters append.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "classlib/File.h"

class CTlqFile;

class CWx3File : public CFile {
public:
    static constexpr int kHeaderSize = 128;

    CWx3File();
    CWx3File(const std::wstring& path, UINT openFlags);
    ~CWx3File() override;

    void InitHeader();
    void WriteHeader();
    void Write8(const void* value);
    void Write16(const void* value);
    void Write32(const void* value);
    // The same for values at hand.
    void WriteWord(uint16_t word) { Write16(&word); }
    void WriteLong(uint32_t value) { Write32(&value); }
    void WriteDword(const void* value);
    void Write3Words(const uint16_t* words);
    void Write6Words(const uint16_t* words);
    void SeekTo(uint64_t position);

    static int32_t GetHeaderSize() { return kHeaderSize; }
    static int32_t GetTextReserve() { return 10; }
    static int32_t GetTextReserve2() { return 16; }
    void SetRecordCount(int32_t count) { m_recordCount = count; }
    int32_t GetRecordCount() const { return m_recordCount; }

    // Encodes the first count code units of name into a 16-byte header field (at most 15 bytes
    // and a terminating zero), in the narrow code page of the character mode.
    static void PutNarrowName(const std::wstring& name, size_t count, uint8_t* field);
    // Appends one zero byte when the file's length is odd.
    void PadToEven();
    // From here on the body is summed as it is written, and Finish takes that sum instead of
    // reading the body back: only for an export that writes each byte of its body once.
    void SumBodyAsWritten()
    {
        m_summing = true;
        m_bodySum = 0;
    }
    // Completes the header from the body and the source; 1 when the header was written.
    int32_t Finish(uint16_t kind, const std::wstring& sourcePath, const std::wstring& iniViewPath);

    const std::array<uint8_t, kHeaderSize>& Header() const { return m_header; }

    // Writes are gathered here and reach the file in large blocks.
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    uint64_t Seek(int64_t offset, UINT from) override;
    uint64_t GetLength() const override;
    uint64_t GetPosition() const override;
    void Close() override;
    void Flush() const;

private:
    void Append(const void* buffer, UINT count);

    std::array<uint8_t, kHeaderSize> m_header{};
    int32_t m_basePosition = 0;
    int32_t m_recordCount = 0;
    mutable std::vector<uint8_t> m_pending;
    bool m_summing = false;
    uint32_t m_bodySum = 0;
};
