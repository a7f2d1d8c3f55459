// Reading the setup file (Setup.ini beside the installer), which holds everything model-specific:
// pages to show, languages, models per language, their connections and identifiers, and where the
// packages lie.
#pragma once

#include "DeviceRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// A text value is read into a buffer of this many characters, so at most one less arrives.
inline constexpr uint32_t kIniTextChars = 2024;
// The [Nation] section is read into a buffer of this many characters.
inline constexpr uint32_t kIniSectionChars = 1023;

// The value of a key, or empty when the key or the file is missing.
std::wstring ReadIniString(const std::wstring& section, const std::wstring& key, const std::wstring& file);
// The value of a key as a number, or `defaultValue` when the key or the file is missing.
int32_t ReadIniInt(const std::wstring& section, const std::wstring& key, const std::wstring& file,
                   int32_t defaultValue = -1);
// Appends each non-empty "key=value" line of a section to the list, in file order. Only lines that
// fit whole into the section buffer are seen.
void ReadIniSection(const std::wstring& section, const std::wstring& file, std::vector<std::wstring>& list);
// Appends the pieces of `text` between separators to the list. Pieces are not trimmed; an empty
// piece before a separator is kept unless `skipEmpty`, an empty last piece never.
void SplitString(const std::wstring& text, wchar_t separator, std::vector<std::wstring>& list, bool skipEmpty);

// The folder part of a path, up to and including its last "\" or "/"; empty when it has none.
std::wstring FolderOfPath(const std::wstring& path);
// True when the path names a file (not a folder).
bool IsExistingFile(const std::wstring& path);
// The running program's drive and folder, ending in "\"; empty when it cannot be found.
std::wstring GetModuleFolder();
// "<installer folder><code>.dll", or empty when the installer folder is unknown.
std::wstring GetLanguageDllPath(const std::wstring& code);
// The setup file beside the running program.
std::wstring GetSetupFilePath();

// Fills strDriverType and wWlanWizard; false, with the record untouched, when the file is missing.
bool ReadInstallOptions(const std::wstring& setupFile, DeviceRecord& record);
// Appends the model names listed for the record's language (strNation).
void ReadModelList(const DeviceRecord& record, const std::wstring& setupFile, std::vector<std::wstring>& list);
// Adds one record per listed model, up to the first model that supports no connection.
void ReadModelSections(const DeviceRecord& record, const std::wstring& setupFile, ModelMap& models);
