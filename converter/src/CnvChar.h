// Text into the printer's codes, by the process-wide character mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CWx3File;

class CCnvChar {
public:
    virtual ~CCnvChar() = default;

    // UTF-16 into the narrow code page of the character mode; bytes written, 0 on failure.
    static int WideToNarrow(const wchar_t* text, int length, uint8_t* out, int capacity);
    // Narrow text of the process's ANSI code page into UTF-16; code units written.
    static int NarrowToWide(const char* text, int length, wchar_t* out, int capacity);
    // One code unit into at most capacity narrow bytes.
    static int CharToNarrow(wchar_t ch, uint8_t* out, int capacity);

    // The code page that WideToNarrow uses in the current mode. Mode 2 gives 54936, which
    // WideToNarrow encodes itself: do not hand it to the platform, which may not know it.
    static unsigned NarrowCodePage();

    // Printer text code of one code unit; returns the code units consumed (always 1).
    static int ToPrinterCode(wchar_t ch, uint16_t* code);
    // Printer text code of the GB18030 character at bytes (up to 4 are read); returns the bytes
    // the code stands for: 1, 2 or 4.
    static int GbToPrinterCode(const uint8_t* bytes, uint16_t* code);
    // The pair of display codes of one code unit into pair[0] and pair[1]; returns 1.
    static int ToDisplayCode(wchar_t ch, uint16_t* pair);
    static uint16_t GetSpaceCode();
    // Separates objects in the text buffer section.
    static uint16_t GetSeparatorCode() { return 0xF70F; }
    static uint16_t MapBarcodeByte(uint8_t byte);
    // Writes the narrow bytes of ch as barcode byte codes, one 16-bit word each; returns the
    // number of words.
    static int WriteBarcodeChar(CWx3File& file, wchar_t ch);
};

// The bytes CharToNarrow gives for each code unit in the current mode, learnt from the conversion
// on first use and kept for the process: a database or a long text asks for the same few units
// millions of times, and a call to the platform's conversion for each costs more than the rest of
// the work. An object serves the mode it was made in.
class CNarrowUnits {
public:
    struct Entry {
        uint8_t count = kUnknown;
        uint8_t bytes[4] = {};
    };

    CNarrowUnits();

    // Writes four bytes at out, of which the first ones returned are the unit's narrow bytes.
    int Convert(wchar_t ch, uint8_t* out)
    {
        Entry& entry = m_entries[static_cast<uint16_t>(ch)];
        if (entry.count == kUnknown)
            Learn(ch, entry);
        std::memcpy(out, entry.bytes, sizeof entry.bytes);
        return entry.count;
    }

private:
    static constexpr uint8_t kUnknown = 0xFF;
    static void Learn(wchar_t ch, Entry& entry);

    Entry* m_entries = nullptr;
};
