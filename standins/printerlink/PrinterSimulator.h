// The printer behind the two port library stand-ins: takes writes, logs them and answers scripted
// requests with queued reply chunks. README.md describes the control variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// Takes one write on `port`. False when LABELSUITE_PRINTER_FAIL names exactly these bytes: such a
// write is neither logged nor answered.
bool Write(const std::wstring& port, const uint8_t* data, size_t length);

// Moves up to `length` bytes of the oldest queued reply chunk into `buffer` (the rest of the chunk
// stays queued) and answers how many; 0 at once when nothing is queued.
size_t Read(uint8_t* buffer, size_t length);

// True when LABELSUITE_PRINTER_FAIL holds the word "open".
bool OpenRefused();

// Hex byte pairs with optional blanks ("1B 69 61 01", "1b696101"); nothing for any other
// character or an odd number of digits.
std::optional<std::vector<uint8_t>> ParseHex(std::string_view text);

// The narrow port name as the USB library gets it, in the process's ANSI code page.
std::wstring WidenPort(const char* port);

}  // namespace printersim
