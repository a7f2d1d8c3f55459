// Message template body (kind 0x900): ten fixed-size blocks, each with its in-use flag, its print
// text as printer text codes and its display text as display codes.
#pragma once

#include <cstdint>

class CHqrFile;
class CWx3File;

class CCnvHqr {
public:
    static constexpr int32_t kPrintSlots = 64;
    static constexpr int32_t kDisplaySlots = 15;

    // Writes the whole body, header placeholder first; leaves the reader at message 10.
    CCnvHqr(CHqrFile& reader, CWx3File& file);
    virtual ~CCnvHqr() = default;

    // The length word and the slots of the current message's print and display texts.
    static void WritePrintMsg(const CHqrFile& reader, CWx3File& file);
    static void WriteDispMsg(const CHqrFile& reader, CWx3File& file);
};
