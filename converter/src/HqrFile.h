// The message template reader: section Message and the ten sections MsgData1 to MsgData10,
// read from the message template itself.
#pragma once

#include <cstdint>
#include <string>

#include "MyIniFile.h"

class CHqrFile : public CMyIniFile {
public:
    static constexpr int32_t kMessageCount = 10;

    explicit CHqrFile(const std::wstring& path);
    ~CHqrFile() override = default;

    // Messages count from 1, as in the section names.
    void SetMessageNumber(int32_t n) { m_message = n; }
    int32_t GetMessageNumber() const { return m_message; }

    // A text of section Message.
    static std::wstring ReadMessageText(const wchar_t* key);
    // A text or integer of the current message's section; an absent integer reads as 0.
    std::wstring ReadHqrMessageText(const wchar_t* key) const;
    int32_t ReadHqrMessageInt(const wchar_t* key) const;
    std::wstring ReadPrintMsg() const { return ReadHqrMessageText(L"PrintMsg"); }
    std::wstring ReadDispMsg() const { return ReadHqrMessageText(L"DispMsg"); }
    bool IsSelected() const { return ReadHqrMessageInt(L"Selected") != 0; }

private:
    int32_t m_message = 1;
};
