// Records the message boxes that code under test shows, and answers them, so no test ever
// waits on a real box. Either for this program (through the message box service) or for a
// loaded library (through its import of MessageBoxW).
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "classlib/MessageBox.h"

class ImportHook;

struct RecordedMessageBox {
    std::wstring text;
    std::wstring caption;
    UINT type;
};

class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    explicit MessageBoxRecorder(HMODULE library);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers given in order; IDOK once they run out.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<RecordedMessageBox>& Boxes() const { return m_boxes; }
    std::vector<std::wstring> Texts() const;
    void Clear() { m_boxes.clear(); }

private:
    static int WINAPI HookedMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
    int Record(const std::wstring& text, const std::wstring& caption, UINT type);

    std::vector<RecordedMessageBox> m_boxes;
    std::deque<int> m_answers;
    std::unique_ptr<ImportHook> m_hook;
    MessageBoxHandler m_previous;
    bool m_usesHandler = false;
};
