// ping as a test wants it: while a ScriptedPing lives, every "ping ..." command the installer runs
// through RunCommandAndWait takes the next queued answer, after the answer's duration, and is
// recorded. Other commands go on to the runner installed before (the real one when none was).
#pragma once

#include "ProcessRunner.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class ScriptedPing {
public:
    struct Answer {
        std::wstring output;        // what ping prints
        uint32_t milliseconds = 0;  // how long it takes to answer
    };
    struct Call {
        std::wstring commandLine;
        uint32_t waitMilliseconds;
        bool showWindow;
    };

    ScriptedPing();
    ~ScriptedPing();
    ScriptedPing(const ScriptedPing&) = delete;
    ScriptedPing& operator=(const ScriptedPing&) = delete;

    // Answers in order; the last one repeats. Without any, ping times out at once.
    void Queue(Answer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<Call>& Calls() const { return m_calls; }

    // ping's output for an echo reply, for a request that timed out, and for a router's answer
    // that the address cannot be reached.
    static std::wstring Reply(const std::wstring& address);
    static std::wstring TimedOut(const std::wstring& address);
    static std::wstring Unreachable(const std::wstring& address, const std::wstring& router);

private:
    int32_t Run(const std::wstring& commandLine, std::wstring& output, uint32_t wait, bool show);

    std::deque<Answer> m_answers;
    std::vector<Call> m_calls;
    CommandRunner m_previous;
};
