// Lengths as the paper tool shows, types, steps and checks them: unit conversions and rounding in
// single precision, decimal texts with the user's separator, the numeric edit filter, range
// messages, unit labels, the tool prefix and file checks.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Process-wide values that the editing dialogs set when they open and the helpers read.
struct EditContext {
    wchar_t chDecimal = 0;  // the user's decimal separator; 0 until a dialog sets it
    int32_t nUnit = 0;      // 0 millimetres, 1 inches
    int32_t nTextLimit = 0; // longest text a numeric edit box accepts
};

EditContext& GetEditContext();
// First character of the user locale's decimal separator ('.' when the locale gives none).
wchar_t UserDecimalSeparator();

// Text of a string of the current resource module (the tool's resource library once loaded);
// empty when the string is missing.
std::wstring LoadToolString(UINT id);
// Fills each "%s" of a format with the next text and turns "%%" into "%"; other characters as
// they are. Resource texts are never used as printf formats.
std::wstring FormatWithTexts(const std::wstring& format, std::initializer_list<std::wstring> texts);
// printf-style formatting of one number into a wide text ("." as decimal point).
std::wstring FormatNumber(const char* format, double value);

// Conversions and rounding, single precision.
float DotsToMm(int32_t dots, int32_t resolution);
float DotsToInch(int32_t dots, int32_t resolution);
float MmToInch(float mm);
float RoundToDecimals(float x, int32_t decimals);
float RoundPositiveToDecimals(float x, int32_t decimals);
int32_t RoundDivPow10(int32_t a, int32_t decimals);

// Texts and separator.
std::wstring LocaleSeparatorToDot(const std::wstring& text);
std::wstring DotToLocaleSeparator(const std::wstring& text);
int32_t ParseDecimal(const std::wstring& text, int32_t decimals);
// A text read like the C library's text-to-double conversion with "." as decimal point; 0 when
// it holds no number.
double ParseDotNumber(const std::wstring& text);
// A decimal number at the start of a text (blanks skipped): an optional sign, digits and at most
// one decimal point, written "." or `separator`; reading stops at the first other character. 0
// when the text starts with no such number or the number lies beyond the 32-bit range. Other
// notations (hexadecimal, exponents, infinities) are not numbers here.
double ParseDecimalNumber(const std::wstring& text, wchar_t separator);
std::wstring GetUnitLabel(int32_t unit);
std::wstring FormatValueByUnit(int32_t unit, float value);
void SetValueWithUnit(const std::wstring& text, std::wstring& target);
std::wstring FormatFloatPrecision(const std::wstring& mmText, int32_t decimals, bool signedValue);

// Spin-button stepping; bounds in millimetres.
std::wstring StepEditValue(const std::wstring& text, float upper, float lower, int32_t direction);
std::wstring StepValueText(const std::wstring& text, float upper, float lower, bool up);

// Range checks; bounds in thousandths of the current unit. The messages carry the error icon.
bool CheckValueInRange(UINT nameId, int32_t upper, int32_t lower, const std::wstring& text);
bool ShowRangeError(UINT nameId, int32_t upper, int32_t lower);
bool ShowRangeErrorWithName(UINT firstNameId, UINT secondNameId, int32_t upper, int32_t lower);

// The rules of the numeric edit filter on one change of an edit box's text.
struct NumericEditChange {
    std::wstring text;        // in: the previous text; out: the text the box keeps
    int32_t selStart = 0;     // in: selection after the change; out: selection to set
    int32_t selEnd = 0;
    bool signChanged = false; // out: the integer parts of the old and new text differ in sign
};
void FilterNumericText(NumericEditChange& change, const std::wstring& newText, bool wide,
                       bool signedValue);
// The filter bound to an edit box: `text` holds the previous text and receives the kept one; the
// echo control (optional) shows the kept text with the unit; a change of sign invalidates `dialog`.
void FilterNumericEdit(HWND dialog, std::wstring& text, HWND edit, bool wide, bool signedValue,
                       bool echo, std::wstring* echoTarget, HWND echoControl = nullptr);

// Tool prefix and files.
std::wstring ToolPrefixFromFileName(const std::wstring& fileName);
std::wstring GetToolPrefix();
bool FileMissing(const std::wstring& path);
bool CheckFileExists(HWND dialog, const std::wstring& path);
