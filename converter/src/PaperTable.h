// The process-wide paper table, filled from binary paper table files at initialisation.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kMediaRecordSize = 127;
constexpr int kPaperRowSize = 126;  // a media record from its offset 1 on
constexpr int kPaperTableRows = 99;

using PaperRow = std::array<uint8_t, kPaperRowSize>;

struct PaperTable {
    std::array<PaperRow, kPaperTableRows> rows{};
    int32_t count = 0;
};

extern PaperTable g_PaperTable;

// 1 when the file could be opened (whatever it held), else 0.
int32_t LoadPaperTable(const std::wstring& path);
void MergePaperRecords(const uint8_t* records, uint16_t count);
void ClearPaperTable();

class CPaperTbl {
public:
    explicit CPaperTbl(int32_t key);
    virtual ~CPaperTbl() = default;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeadOffset() const { return m_headOffset; }
    int32_t GetMarginA() const { return m_marginA; }
    int32_t GetMarginB() const { return m_marginB; }
    int32_t GetRowIndex() const { return m_rowIndex; }
    void CopyRow(uint8_t* destination) const;

private:
    int32_t m_rowIndex = 0;
    int32_t m_marginA = 0;
    int32_t m_marginB = 0;
    int32_t m_width = 0;
    int32_t m_headOffset = 0;
};
