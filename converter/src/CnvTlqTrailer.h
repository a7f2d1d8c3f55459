// The trailer of a template transfer file: the template's title and its database's title as
// counted UTF-16 names, then the template file itself, padded to an even length.
#pragma once

#include <string>

class CFile;
class CWx3File;

class CCnvTlqTrailer {
public:
    // Appends the trailer at the end of the file. False, with last error 6, when the template
    // cannot be read back in full (the header then stays a placeholder).
    static bool Write(CWx3File& file, const std::wstring& sourcePath, const std::wstring& viewPath);
    // The same, reading the template through the given open file.
    static bool Write(CWx3File& file, const std::wstring& sourcePath, const std::wstring& viewPath, CFile& original);
    // [Template] DatabaseFile as the view holds it (at most 259 characters), up to its first ".".
    static std::wstring ReadDatabaseTitle(const std::wstring& viewPath);
};
