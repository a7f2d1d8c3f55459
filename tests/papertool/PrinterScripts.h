// Scripts of the simulated printer (standins/printerlink) for media measurements: the printer's
// media record and the replies to the measurement queries.
#pragma once

#include "UnitConverter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace papertool_test {

// A media record as the printer reports it: values and, by position, whether a value is valid.
struct MediaRecord {
    uint8_t validity[UnitConverter::kBlockLength] = {};
    uint8_t values[UnitConverter::kBlockLength] = {};

    MediaRecord& Set(int position, int16_t value)
    {
        values[position] = static_cast<uint8_t>(static_cast<uint16_t>(value) & 0xff);
        values[position + 1] = static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8);
        validity[position] = 1;
        return *this;
    }
};

// Bytes as the script writes them: hex pairs separated by blanks.
inline std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += i ? " " : "";
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

// The measurement queries.
inline constexpr char kStartQuery[] = "1B 69 55 6D 10 00";
inline constexpr char kValidityQuery[] = "1B 69 55 6D 12";
inline constexpr char kValuesQuery[] = "1B 69 55 52 3F";
inline constexpr char kWidthQuery[] = "1B 69 55 6D 11";

// The script lines of a calibration that reports `record`.
inline std::vector<std::string> CalibrationScript(const MediaRecord& record)
{
    return {std::string(kStartQuery) + " = 00 01",
            std::string(kValidityQuery) + " = " + Hex(record.validity, UnitConverter::kBlockLength),
            std::string(kValuesQuery) + " = " + Hex(record.values, UnitConverter::kBlockLength)};
}

}  // namespace papertool_test
