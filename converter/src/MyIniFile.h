// Typed reads of INI-style inputs through the profile functions. The files read are process-wide:
// the last reader constructed with paths decides them for every reader.
#pragma once

#include <cstdint>
#include <string>

struct QuadValue {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

class CMyIniFile {
public:
    CMyIniFile() = default;
    CMyIniFile(const std::wstring& readPath, const std::wstring& sourcePath);
    virtual ~CMyIniFile() = default;

    static void SetPaths(const std::wstring& readPath, const std::wstring& sourcePath);
    static const std::wstring& GetReadPath();
    static const std::wstring& GetSourcePath();
    // Drive and folder of the source path, with the trailing backslash.
    static std::wstring GetSourceFolder();

    // Each reader gives whether the value is valid; numbers that parse are stored even when the
    // rest of the pattern fails, so callers preset what they want for a miss.
    static bool ReadString(const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue,
                           std::wstring& value);
    static bool ReadText(const wchar_t* section, const wchar_t* key, std::wstring& value);
    static bool ReadInt(const wchar_t* section, const wchar_t* key, int32_t& value);
    static bool ReadHex(const wchar_t* section, const wchar_t* key, int32_t& value);
    // "%d,%d" with the first number in slot 1 and the second in slot 0.
    static bool ReadPair(const wchar_t* section, const wchar_t* key, int32_t (&pair)[2]);
    static bool ReadQuad(const wchar_t* section, const wchar_t* key, QuadValue& quad);
};
