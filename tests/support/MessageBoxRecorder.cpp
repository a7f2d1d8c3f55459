/*
 * Either constructor routes boxes into Record. The default constructor installs a handler through
 * SetMessageBoxHandler and keeps what that call returns in m_previous. The library constructor
 * patches the library's MessageBoxW import and becomes g_active, which the static replacement
 * needs. Record appends each box and returns the next queued answer, or IDOK.
 */
#include "MessageBoxRecorder.h"

#include "ImportHook.h"

namespace {
MessageBoxRecorder* g_active = nullptr;
}

MessageBoxRecorder::MessageBoxRecorder() : m_usesHandler(true)
{
    m_previous = SetMessageBoxHandler(
        [this](HWND, const std::wstring& text, const std::wstring& caption, UINT type) {
            return Record(text, caption, type);
        });
}

MessageBoxRecorder::MessageBoxRecorder(HMODULE library)
    : m_hook(std::make_unique<ImportHook>(library, "user32.dll", "MessageBoxW",
                                          reinterpret_cast<void*>(&HookedMessageBoxW)))
{
    g_active = this;
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Only the handler mode restores anything here; the import patch is undone when m_hook is
    // destroyed.
    if (m_usesHandler)
        SetMessageBoxHandler(std::move(m_previous));
    if (g_active == this)
        g_active = nullptr;
}

std::vector<std::wstring> MessageBoxRecorder::Texts() const
{
    std::vector<std::wstring> texts;
    for (const RecordedMessageBox& box : m_boxes)
        texts.push_back(box.text);
    return texts;
}

int WINAPI MessageBoxRecorder::HookedMessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // With no active recorder, the call is answered IDOK and nothing is recorded.
    if (!g_active)
        return IDOK;
    // Null strings are recorded as empty ones.
    return g_active->Record(text ? text : L"", caption ? caption : L"", type);
}

int MessageBoxRecorder::Record(const std::wstring& text, const std::wstring& caption, UINT type)
{
    m_boxes.push_back({text, caption, type});
    if (m_answers.empty())
        return IDOK;
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
