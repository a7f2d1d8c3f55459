// The date and time field record: the printer's format codes for the template's date and time
// formats, and the offset of a field ("today plus three days").
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

struct DateTimeFormat {
    const wchar_t* format;
    uint16_t code;
};

// Table entries 2 to 39 (0 and 1 are the reference prefixes), held as UTF-16 text so that the
// formats with the characters for year, month, day, hour and minute match on every system.
inline constexpr DateTimeFormat kDateTimeFormats[] = {
    {L"%Y/%m/%d", 16},
    {L"%y/%m/%d", 17},
    {L"%Y\u5E74%#m\u6708%#d\u65E5", 40},
    {L"%#m/%#d/%y", 21},
    {L"%m/%d/%y", 62},
    {L"%b%#d%Y", 22},
    {L"%B%d%Y", 23},
    {L"%d%B%y", 24},
    {L"%d%b%y", 25},
    {L"%I:%M%p", 31},
    {L"%H:%M", 32},
    {L"%d%m%Y", 18},
    {L"%y-%m-%d", 19},
    {L"%Y-%m-%d", 44},
    {L"%#m/%#d/%Y", 51},
    {L"%d/%m/%Y", 26},
    {L"%d/%m/%y", 28},
    {L"%d-%m-%Y", 27},
    {L"%d-%m-%y", 30},
    {L"%d%m%y", 29},
    {L"%I:%M", 33},
    {L"%D1", 49},
    {L"%D2", 50},
    {L"%T", 57},
    {L"%P%I\u6642", 54},
    {L"%H\u6642", 52},
    {L"%p%I", 56},
    {L"%I%p", 55},
    {L"%H", 53},
    {L"%P%#I\u6642%#M\u5206", 31},
    {L"%#H\u6642%#M\u5206", 32},
    {L"%y\u5E74%#m\u6708%#d\u65E5", 41},
    {L"%Y%#m%#d", 42},
    {L"%y%#m%#d", 43},
    {L"%Y\u5E74%#m\u6708", 58},
    {L"%y\u5E74%#m\u6708", 59},
    {L"%Y%#m", 60},
    {L"%y%#m", 61},
};
static_assert(std::size(kDateTimeFormats) == 38);

inline constexpr const wchar_t* kDatePrefix = L"{{Date,";
inline constexpr const wchar_t* kTimePrefix = L"{{Time,";
inline constexpr int32_t kDateTimePrefixLength = 7;
inline constexpr uint16_t kDateTimeDefaultCode = 16;

// The field's offset: a magnitude of 1 to 999 in one of six unit slots.
struct DateTimeOffset {
    bool valid = false;
    bool negative = false;
    int32_t slot = 0;  // 0 years, 1 months, 2 weeks, 3 days, 4 hours, 5 minutes
    uint16_t magnitude = 0;
};

// The format's code: the format without its backslash-comma pairs, apostrophes, blanks and full
// stops, compared exactly with the table; 16 when nothing matches.
uint16_t LookUpDateTimeFormat(const std::wstring& format);
// The offset part after the format's comma: a unit character, then a signed decimal number.
DateTimeOffset ParseDateTimeOffset(const std::wstring& part);

// The 29 words of a field record (0xF750 ... 0xF751).
struct DateTimeRecord {
    static constexpr int32_t kWords = 29;
    static constexpr int32_t kBytes = kWords * 2;
    uint16_t words[kWords];
};
DateTimeRecord MakeDateTimeRecord(uint16_t code, const DateTimeOffset& offset);
