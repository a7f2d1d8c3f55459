/*
 * Implements the value helpers that the editing dialogs share. Most text functions read the
 * process-wide EditContext for the decimal separator, unit and text limit, so a dialog sets it
 * before they run. Texts switch between the user's separator and "." around numeric conversions.
 * Range checks work in thousandths of the current unit. Conversions from dots or millimetres round
 * the magnitude half up. Message texts come from the current resource module. Range errors show a
 * message box and then return false to the caller.
 */
#include "ValueHelpers.h"

#include "classlib/MessageBox.h"
#include "classlib/WinApp.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <vector>

namespace {
constexpr UINT kStringFileMissing = 1101;
constexpr UINT kStringOutOfRange = 1108;
constexpr UINT kStringMillimetres = 1505;
constexpr UINT kStringInches = 1506;
// Beyond any length the tool keeps, in any unit; larger numbers are not taken.
constexpr double kLargestDecimal = 2147483647.0;

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
}  // namespace

EditContext& GetEditContext()
{
    // Created on first use and shared by every caller in the process; its values stay until a
    // dialog changes them.
    static EditContext context;
    return context;
}

wchar_t UserDecimalSeparator()
{
    wchar_t buffer[8] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 0 && buffer[0])
        return buffer[0];
    return L'.';
}

std::wstring LoadToolString(UINT id)
{
    const CWinApp* app = AfxGetApp();
    HINSTANCE module = app ? app->GetResourceHandle() : AfxGetInstanceHandle();
    const wchar_t* text = nullptr;
    // With a buffer length of 0 the call hands back a read-only pointer into the resource itself,
    // which is not zero-terminated, so the returned length bounds the copy.
    const int length = LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || !text)
        return {};
    return std::wstring(text, static_cast<size_t>(length));
}

std::wstring FormatWithTexts(const std::wstring& format, std::initializer_list<std::wstring> texts)
{
    std::wstring result;
    auto next = texts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // A "%" at the very end or before any other character is copied as it is, and a "%s" with
        // no text left turns into nothing: "%s = %s%%" with {"Width"} gives "Width = %".
        if (format[i] == L'%' && i + 1 < format.size()) {
            if (format[i + 1] == L's') {
                if (next != texts.end())
                    result += *next++;
                ++i;
                continue;
            }
            if (format[i + 1] == L'%') {
                result += L'%';
                ++i;
                continue;
            }
        }
        result += format[i];
    }
    return result;
}

std::wstring FormatNumber(const char* format, double value)
{
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof buffer, format, value);
    if (length < 0)
        return {};
    // snprintf reports the length it would have written, so the copy is cut to the 255 characters
    // the buffer can hold.
    return std::wstring(buffer, buffer + std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

float DotsToMm(int32_t dots, int32_t resolution)
{
    const float magnitude = static_cast<float>(std::abs(static_cast<int64_t>(dots)));
    const float mm10 = magnitude / static_cast<float>(resolution) * 25.4f * 10.0f;
    // Rounds the magnitude to tenths half up and then puts the sign back, so halves go away from
    // zero: 600 dots at 600 dpi give 254 tenths, 25.4 mm.
    const float result = std::floor(mm10 + 0.5f) / 10.0f;
    return dots < 0 ? -result : result;
}

float DotsToInch(int32_t dots, int32_t resolution)
{
    const float magnitude = static_cast<float>(std::abs(static_cast<int64_t>(dots)));
    const float inch100 = magnitude / static_cast<float>(resolution) * 100.0f;
    const float result = std::floor(inch100 + 0.5f) / 100.0f;
    return dots < 0 ? -result : result;
}

float MmToInch(float mm)
{
    const float inch100 = std::fabs(mm) / 25.4f * 100.0f;
    const float result = std::floor(inch100 + 0.5f) / 100.0f;
    return mm < 0 ? -result : result;
}

float RoundToDecimals(float x, int32_t decimals)
{
    // One decimal more than wanted is kept as an integer, and a last digit of 5 or more adds one
    // to the kept digits. For example, 1.2367 with 2 decimals gives 1236, last digit 6, so 1246,
    // then 124, then 1.24. Decimals other than 1 or 2 round to a whole number.
    const float scale = decimals == 2 ? 1000.0f : decimals == 1 ? 100.0f : 10.0f;
    const float scaled = std::fabs(x) * scale;
    int64_t u = static_cast<int64_t>(scaled);
    if (u % 10 >= 5)
        u += 10;
    float result = static_cast<float>(u / 10);
    if (decimals == 2)
        result = result / 100.0f;
    else if (decimals == 1)
        result = result / 10.0f;
    return x < 0 ? -result : result;
}

float RoundPositiveToDecimals(float x, int32_t decimals)
{
    if (x < 0)
        return 0.0f;
    return RoundToDecimals(x, decimals);
}

int32_t RoundDivPow10(int32_t a, int32_t decimals)
{
    if (decimals <= 0)
        return a;
    int64_t power = 1;
    // Powers stop at 10^18, the largest that fits in 64 bits.
    for (int32_t i = 0; i < decimals && i < 18; ++i)
        power *= 10;
    const int64_t half = 5 * (power / 10);
    // Half the power is added away from zero before the division truncates, so halves round away
    // from zero: 1250 with 2 decimals gives 13, -1250 gives -13, 1249 gives 12.
    const int64_t value = a >= 0 ? (static_cast<int64_t>(a) + half) / power
                                 : (static_cast<int64_t>(a) - half) / power;
    return static_cast<int32_t>(value);
}

std::wstring LocaleSeparatorToDot(const std::wstring& text)
{
    std::wstring result = text;
    const wchar_t separator = GetEditContext().chDecimal;
    for (wchar_t& c : result)
        if (c == separator)
            c = L'.';
    return result;
}

std::wstring DotToLocaleSeparator(const std::wstring& text)
{
    std::wstring result = text;
    const wchar_t separator = GetEditContext().chDecimal;
    for (wchar_t& c : result)
        if (c == L'.')
            c = separator;
    return result;
}

// Reads a decimal text as an integer scaled by 10^decimals. With "." as separator, "12.5" with 3
// decimals gives 12500, and "1.23456" gives 1235 because the digit after the last kept one rounds
// it up. Characters other than digits, the first separator and a leading minus are skipped. With 0
// decimals reading stops at the separator, so the fraction is cut off.
int32_t ParseDecimal(const std::wstring& text, int32_t decimals)
{
    const wchar_t separator = GetEditContext().chDecimal;
    // Unsigned arithmetic: a long run of digits wraps instead of overflowing.
    uint32_t value = 0;
    bool negative = false;
    bool inDecimals = false;
    int32_t wanted = decimals;
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'-') {
            if (i == 0)
                negative = true;
            continue;
        }
        // While the context's separator is still 0, no character is taken as one.
        if (c == separator && separator != 0) {
            if (inDecimals)
                continue;
            inDecimals = true;
            if (decimals == 0)
                break;
            continue;
        }
        if (!IsDigit(c))
            continue;
        value = value * 10u + static_cast<uint32_t>(c - L'0');
        if (inDecimals && --wanted == 0) {
            if (i + 1 < text.size() && text[i + 1] >= L'5' && text[i + 1] <= L'9')
                ++value;
            break;
        }
    }
    // Missing decimals are filled with zeros so every result carries the same scale.
    for (; wanted > 0; --wanted)
        value *= 10u;
    return static_cast<int32_t>(negative ? 0u - value : value);
}

double ParseDotNumber(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text) {
        // Reading stops at the first character outside ASCII; strtod then reads the leading number
        // and ignores whatever follows it.
        if (c > 0x7f)
            break;
        narrow += static_cast<char>(c);
    }
    // The C library's own conversion; the tool never changes the C locale, so "." is the point.
    return std::strtod(narrow.c_str(), nullptr);
}

double ParseDecimalNumber(const std::wstring& text, wchar_t separator)
{
    size_t i = text.find_first_not_of(L" \t");
    if (i == std::wstring::npos)
        return 0;
    std::string number;
    if (text[i] == L'-' || text[i] == L'+')
        number += static_cast<char>(text[i++]);
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (IsDigit(c)) {
            digits = true;
            number += static_cast<char>(c);
        } else if (!point && (c == L'.' || c == separator)) {
            point = true;
            number += '.';
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // Only signs, digits and one point reach the conversion, so it reads nothing but decimals.
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) && std::fabs(value) <= kLargestDecimal ? value : 0;
}

std::wstring GetUnitLabel(int32_t unit)
{
    return LoadToolString(unit == 1 ? kStringInches : kStringMillimetres);
}

std::wstring FormatValueByUnit(int32_t unit, float value)
{
    std::wstring number;
    if (unit == 0)
        number = FormatNumber("%0.1f", value);
    else if (unit == 1)
        number = FormatNumber("%0.2f", value);
    number = DotToLocaleSeparator(number);
    // Millimetres get a blank before their label, inches none.
    return number + (unit == 0 ? L" " : L"") + GetUnitLabel(unit);
}

void SetValueWithUnit(const std::wstring& text, std::wstring& target)
{
    const int32_t unit = GetEditContext().nUnit;
    target = text + (unit == 0 ? L" " : L"") + GetUnitLabel(unit);
}

std::wstring FormatFloatPrecision(const std::wstring& mmText, int32_t decimals, bool signedValue)
{
    float value = static_cast<float>(ParseDotNumber(mmText));
    const bool negative = signedValue && value < 0;
    if (negative)
        value = -value;
    // Converts millimetres to inches; when the field is unsigned, a negative value rounds to 0.
    // "25.4" with 2 decimals gives "1.00".
    const float inch = value * 10.0f / 254.0f;
    float rounded = RoundPositiveToDecimals(inch, decimals);
    if (negative && rounded != 0.0f)
        rounded = -rounded;
    const std::string format = "%0." + std::to_string(decimals) + "f";
    return FormatNumber(format.c_str(), rounded);
}

std::wstring StepEditValue(const std::wstring& text, float upper, float lower, int32_t direction)
{
    return StepValueText(text, upper, lower, direction > 0);
}

std::wstring StepValueText(const std::wstring& text, float upper, float lower, bool up)
{
    const bool inches = GetEditContext().nUnit == 1;
    const float step = inches ? 0.01f : 0.1f;
    if (inches) {
        upper = MmToInch(upper);
        lower = MmToInch(lower);
    }
    const float value = static_cast<float>(ParseDotNumber(LocaleSeparatorToDot(text)));
    // The step moves towards a bound, and the second clamp pulls a typed value that lies outside
    // the bounds back in. In millimetres, "150.0" stepped down with an upper bound of 100 gives
    // "100.0", while "5.0" stepped up gives "5.1".
    float next = up ? std::min(upper, value + step) : std::max(lower, value - step);
    next = std::min(upper, std::max(lower, next));
    return DotToLocaleSeparator(FormatNumber(inches ? "%0.2f" : "%0.1f", next));
}

bool CheckValueInRange(UINT nameId, int32_t upper, int32_t lower, const std::wstring& text)
{
    // Three decimals put the text into thousandths, the scale of the bounds: "12.5" is 12500.
    const int32_t value = ParseDecimal(text, 3);
    if (value < lower || value > upper)
        return ShowRangeError(nameId, upper, lower);
    return true;
}

namespace {
std::wstring RangeText(float lower, float upper)
{
    std::wstring text;
    if (GetEditContext().nUnit == 1)
        text = L"\n( " + FormatNumber("%0.2f", lower) + L"\" - " + FormatNumber("%0.2f", upper) + L"\" )";
    else
        text = L"\n( " + FormatNumber("%0.1f", lower) + L" mm - " + FormatNumber("%0.1f", upper) + L" mm )";
    return DotToLocaleSeparator(text);
}
}  // namespace

bool ShowRangeError(UINT nameId, int32_t upper, int32_t lower)
{
    // Bounds in thousandths become whole units for the message: 100000 is shown as 100.0 mm or
    // 100.00".
    const float lowerValue = static_cast<float>(lower) / 1000.0f;
    const float upperValue = static_cast<float>(upper) / 1000.0f;
    const std::wstring message = FormatWithTexts(LoadToolString(kStringOutOfRange), {LoadToolString(nameId)}) +
                                 RangeText(lowerValue, upperValue);
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    return false;
}

bool ShowRangeErrorWithName(UINT firstNameId, UINT secondNameId, int32_t upper, int32_t lower)
{
    std::wstring names = LoadToolString(firstNameId);
    if (secondNameId != 0)
        names += L" + " + LoadToolString(secondNameId);
    // The lower bound is shown cut to two decimals after a small lift.
    const float lifted = static_cast<float>(lower) / 1000.0f + 0.005f;
    const float hundredths = lifted * 100.0f;
    const float lowerValue = static_cast<float>(static_cast<int32_t>(hundredths)) / 100.0f;
    const float upperValue = static_cast<float>(upper) / 1000.0f;
    const std::wstring message =
        FormatWithTexts(LoadToolString(kStringOutOfRange), {names}) + RangeText(lowerValue, upperValue);
    AfxMessageBox(message, MB_OK | MB_ICONERROR);
    return false;
}

void FilterNumericText(NumericEditChange& change, const std::wstring& newText, bool wide, bool signedValue)
{
    const EditContext& context = GetEditContext();
    const std::wstring previous = change.text;
    const int32_t previousWhole = ParseDecimal(previous, 0);
    change.text = newText;
    const int32_t newWhole = ParseDecimal(newText, 0);
    change.signChanged = false;

    // A text longer than the limit is refused, and both selection ends move back one place, to
    // where the caret stood before the last typed character.
    if (static_cast<int64_t>(newText.size()) > context.nTextLimit) {
        change.text = previous;
        --change.selStart;
        --change.selEnd;
        return;
    }

    // Each decimal is counted before this limit is tested, so millimetres keep one decimal and
    // inches two.
    const int32_t decimalLimit = context.nUnit == 1 ? 3 : 2;
    int32_t separators = 0;
    int32_t decimals = 0;
    for (size_t i = 0; i < newText.size(); ++i) {
        const wchar_t c = newText[i];
        bool allowed = false;
        if (c == context.chDecimal && context.chDecimal != 0) {
            allowed = ++separators == 1;
        } else if (std::iswalnum(c) && !std::iswalpha(c)) {
            if (separators > 0)
                ++decimals;
            allowed = !(separators > 0 && decimals >= decimalLimit);
        } else if (c == L'-' && i == 0 && (signedValue || !wide)) {
            allowed = true;
        }
        if (!allowed) {
            change.text = previous;
            --change.selStart;
            --change.selEnd;
            break;
        }
        // The range is checked on the text as it stands after each character. A value out of range
        // brings back the previous text without moving the selection. Wide boxes allow up to
        // 9999.9, others 999.9 either way.
        const double value = ParseDotNumber(change.text);
        const bool outside = wide ? (value > 9999.9 || (signedValue && value < -9999.9))
                                  : (value > 999.9 || value < -999.9);
        if (outside)
            change.text = previous;
    }
    // The sign is judged on the integer parts, read with the context's separator.
    if (signedValue)
        change.signChanged = (previousWhole < 0) != (newWhole < 0);
}

namespace {
std::wstring WindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One character more than the reported length leaves room for the terminating zero; a failed
    // read gives an empty text.
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    const int read = GetWindowTextW(window, buffer.data(), length + 1);
    return std::wstring(buffer.data(), static_cast<size_t>(std::max(read, 0)));
}

void SetWindowTextIfChanged(HWND window, const std::wstring& text)
{
    // Setting an edit's text sends another change notification: only set what differs.
    if (window && WindowText(window) != text)
        SetWindowTextW(window, text.c_str());
}
}  // namespace

void FilterNumericEdit(HWND dialog, std::wstring& text, HWND edit, bool wide, bool signedValue, bool echo,
                       std::wstring* echoTarget, HWND echoControl)
{
    NumericEditChange change;
    change.text = text;
    DWORD start = 0;
    DWORD end = 0;
    // The selection after the user's change is read before filtering, since the filter moves it
    // back when it refuses the change.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    change.selStart = static_cast<int32_t>(start);
    change.selEnd = static_cast<int32_t>(end);
    FilterNumericText(change, WindowText(edit), wide, signedValue);
    text = change.text;
    if (echo && echoTarget) {
        SetValueWithUnit(text, *echoTarget);
        SetWindowTextIfChanged(echoControl, *echoTarget);
    }
    SetWindowTextIfChanged(edit, text);
    // The selection is set after the text so that it applies to the kept text, and the caret is
    // then scrolled into view.
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(change.selStart), static_cast<LPARAM>(change.selEnd));
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    if (change.signChanged && dialog)
        InvalidateRect(dialog, nullptr, TRUE);
}

std::wstring ToolPrefixFromFileName(const std::wstring& fileName)
{
    std::wstring name = fileName;
    if (size_t slash = name.rfind(L'\\'); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (size_t slash = name.rfind(L'/'); slash != std::wstring::npos)
        name.erase(0, slash + 1);
    if (!name.empty())
        CharLowerBuffW(name.data(), static_cast<DWORD>(name.size()));
    // Strips the trailing run of the characters c, t, ".", e and x, the "ct.exe" ending:
    // "C:\Tools\ZDct.EXE" becomes "zd".
    while (!name.empty() && std::wstring_view(L"ct.ex").find(name.back()) != std::wstring_view::npos)
        name.pop_back();
    return name;
}

std::wstring GetToolPrefix()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return ToolPrefixFromFileName(std::wstring(buffer.data(), length));
        // A full buffer may mean a cut path, so the buffer doubles and the name is read again.
        buffer.resize(buffer.size() * 2);
    }
}

bool FileMissing(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return true;
    FindClose(find);
    return false;
}

// True means the file is missing: the message is shown and the dialog, when given, ends with code
// 10; false when the file is there.
bool CheckFileExists(HWND dialog, const std::wstring& path)
{
    if (!FileMissing(path))
        return false;
    AfxMessageBox(LoadToolString(kStringFileMissing), MB_OK | MB_ICONERROR);
    if (dialog)
        EndDialog(dialog, 10);
    return true;
}
