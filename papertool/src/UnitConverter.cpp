/*
 * Decodes a media description from the printer, sent as two parallel byte blocks, into display
 * texts. One block holds validity flags and the other the values. Values are little-endian 16-bit
 * fields or single signed bytes at fixed positions. Lengths in dots become millimetres or inches
 * through the resolution and the conversion helpers, and the kind byte at 121 decides which slots
 * are filled.
 */
#include "UnitConverter.h"

#include "ValueHelpers.h"

namespace {

// Positions in the media record.
constexpr int kPosWidth = 8;
constexpr int kPosLength = 10;
constexpr int kPosKindOneLength = 111;
constexpr int kPosLeading = 115;
constexpr int kPosKindTwoLength = 117;
constexpr int kPosKindTwoAltLength = 119;
constexpr int kPosKind = 121;
constexpr int kPosTrailing = 122;
constexpr int kPosFirstAdjust = 124;
constexpr int kPosSecondAdjust = 125;

// The printer leaves this margin on each side of the measured media.
constexpr float kSideMarginMm = 1.5f;

}  // namespace

int16_t UnitConverter::MakeInt16(uint8_t high, uint8_t low)
{
    // The byte at the lower position is the low byte: 0x2C followed by 0x01 gives 0x012C, 300; a
    // high byte of 0x80 or more gives a negative value.
    return static_cast<int16_t>(static_cast<uint16_t>((high << 8) | low));
}

const std::wstring& UnitConverter::FormatDots(int32_t dots)
{
    const int32_t resolution = static_cast<int32_t>(m_nResolution);
    if (m_nUnit == 1)
        m_strWork = FormatNumber("%.2f", DotsToInch(dots, resolution));
    else
        m_strWork = FormatNumber("%.1f", DotsToMm(dots, resolution));
    // The result refers to the shared work text, which the next call overwrites, so callers copy
    // it before formatting again.
    return m_strWork;
}

CalibrationStrings UnitConverter::DecodeCalibration(const uint8_t* validity, const uint8_t* values)
{
    CalibrationStrings result;
    if (validity == nullptr || values == nullptr)
        return result;

    // Only a flag of exactly 1 counts; any other byte leaves that value's slot empty.
    const auto valid = [validity](int position) { return validity[position] == 1; };
    const auto value = [values](int position) -> int32_t {
        return MakeInt16(values[position + 1], values[position]);
    };
    const uint8_t kind = values[kPosKind];

    result.slots[0] = std::to_wstring(kind == 1 ? 0x4b : kind == 2 ? 0x4c : 0x4a);

    if (valid(kPosWidth)) {
        const int32_t resolution = static_cast<int32_t>(m_nResolution);
        if (m_nUnit == 1) {
            const float margin = MmToInch(kSideMarginMm);
            // The width comes without the side margins, so both are added back: 2400 dots at 600
            // dpi is 4.00 inches, plus two margins of 0.06 gives 4.12; in millimetres 101.6 plus
            // 3.0 gives 104.6.
            result.slots[1] = FormatNumber("%.2f", DotsToInch(value(kPosWidth), resolution) + 2 * margin);
            result.slots[3] = FormatNumber("%.2f", margin);
        } else {
            result.slots[1] = FormatNumber("%.1f", DotsToMm(value(kPosWidth), resolution) + 2 * kSideMarginMm);
            result.slots[3] = FormatNumber("%.1f", kSideMarginMm);
        }
        result.slots[4] = result.slots[3];
    }

    int32_t leading = 0;
    if (valid(kPosLeading)) {
        leading = value(kPosLeading);
        result.slots[5] = FormatDots(leading);
    }
    int32_t trailing = 0;
    if (valid(kPosTrailing)) {
        trailing = value(kPosTrailing);
        result.slots[6] = FormatDots(trailing);
    }

    // Leading and trailing lengths that are not valid count as 0 here; the sum is also what slot 7
    // subtracts, and it stays 0 when the length at 10 is not valid.
    int32_t sum = 0;
    if (valid(kPosLength)) {
        sum = value(kPosLength) + leading + trailing;
        if (kind != 0)
            result.slots[2] = FormatDots(sum);
    }

    if (kind == 1 && valid(kPosKindOneLength))
        result.slots[7] = FormatDots(value(kPosKindOneLength) - sum);

    if (kind == 2) {
        // The length at 117 is preferred; 119 stands in when 117 is not valid.
        if (valid(kPosKindTwoAltLength))
            result.slots[8] = FormatDots(value(kPosKindTwoAltLength));
        if (valid(kPosKindTwoLength))
            result.slots[8] = FormatDots(value(kPosKindTwoLength));
    }

    if (kind == 1 || kind == 2) {
        if (valid(kPosFirstAdjust))
            result.slots[14] = std::to_wstring(static_cast<int8_t>(values[kPosFirstAdjust]));
        if (valid(kPosSecondAdjust))
            result.slots[15] = std::to_wstring(static_cast<int8_t>(values[kPosSecondAdjust]));
    }
    return result;
}
