/*
 * Reads the message template: ReadMessageText reads section Message through ReadText, and the
 * per-message reads pass the MsgData%d pattern with the current message number to CTlqFile's
 * object readers.
 */
#include "HqrFile.h"

#include "TlqFile.h"

namespace {
constexpr const wchar_t* kMessageSection = L"MsgData%d";
}

CHqrFile::CHqrFile(const std::wstring& path) : CMyIniFile(path, path)
{
}

std::wstring CHqrFile::ReadMessageText(const wchar_t* key)
{
    std::wstring value;
    ReadText(L"Message", key, value);
    return value;
}

std::wstring CHqrFile::ReadHqrMessageText(const wchar_t* key) const
{
    return CTlqFile::ReadObjectText(kMessageSection, m_message, key);
}

int32_t CHqrFile::ReadHqrMessageInt(const wchar_t* key) const
{
    return CTlqFile::ReadObjectInt(kMessageSection, m_message, key);
}
