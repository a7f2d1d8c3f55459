// Turns the printer's media description into display texts in the current unit.
#pragma once

#include <cstdint>
#include <string>

// Display texts of one calibration, by slot:
//  0 media code, 1 paper width, 2 length sum, 3 and 4 margins, 5 and 6 lengths, 7 remaining
//  length (kind 1), 8 length (kind 2), 14 and 15 adjustment values; 9 to 13 are never filled.
struct CalibrationStrings {
    static constexpr int kSlotCount = 16;
    std::wstring slots[kSlotCount];
};

class UnitConverter {
public:
    static constexpr int32_t kBlockLength = 127;

    void SetUnit(int32_t unit) { m_nUnit = unit; }
    int32_t GetUnit() const { return m_nUnit; }
    void SetResolution(uint32_t resolution) { m_nResolution = resolution; }
    uint32_t GetResolution() const { return m_nResolution; }

    // Two bytes as a signed 16-bit value.
    static int16_t MakeInt16(uint8_t high, uint8_t low);

    // Both blocks are kBlockLength bytes: a validity byte of 1 marks the value starting at the
    // same position of `values` as valid. Set unit and resolution first.
    CalibrationStrings DecodeCalibration(const uint8_t* validity, const uint8_t* values);

private:
    // A length in dots as text in the current unit.
    const std::wstring& FormatDots(int32_t dots);

    int32_t m_nUnit = 0;         // 0 millimetres, 1 inches
    uint32_t m_nResolution = 0;  // dots per inch
    std::wstring m_strWork;
};
