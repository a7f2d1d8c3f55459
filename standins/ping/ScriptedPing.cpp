/*
 * Answers "ping" commands from a queue while an instance lives. The constructor installs Run as
 * the command runner and keeps the runner it replaced, and the destructor puts that one back. Run
 * hands every other command on, records each ping call, takes the front answer, waits its duration
 * and returns its text. The static helpers build one-packet texts shaped like Windows ping output
 * for tests to queue.
 */
#include "ScriptedPing.h"

#include <windows.h>

namespace {

bool IsPing(const std::wstring& commandLine)
{
    // A prefix test, so only command lines that start with "ping " and a space are answered here.
    return commandLine.rfind(L"ping ", 0) == 0;
}

std::wstring Framed(const std::wstring& address, const std::wstring& lines, int received)
{
    // With `received` 1 the statistics read "Lost = 0 (0% loss)", and with 0 they read "Lost = 1
    // (100% loss)".
    return L"\r\nPinging " + address + L" with 32 bytes of data:\r\n" + lines + L"\r\nPing statistics for " + address +
           L":\r\n    Packets: Sent = 1, Received = " + std::to_wstring(received) + L", Lost = " +
           std::to_wstring(1 - received) + L" (" + (received ? L"0" : L"100") + L"% loss),\r\n";
}

}  // namespace

ScriptedPing::ScriptedPing()
{
    m_previous = SetCommandRunner([this](const std::wstring& commandLine, std::wstring& output, uint32_t wait,
                                         bool show) { return Run(commandLine, output, wait, show); });
}

ScriptedPing::~ScriptedPing()
{
    SetCommandRunner(m_previous);
}

int32_t ScriptedPing::Run(const std::wstring& commandLine, std::wstring& output, uint32_t wait, bool show)
{
    if (!IsPing(commandLine))
        return m_previous ? m_previous(commandLine, output, wait, show)
                          : RunProcessAndWait(commandLine, output, wait, show);
    m_calls.push_back({commandLine, wait, show});
    Answer answer = m_answers.empty() ? Answer{L"", 0} : m_answers.front();
    // The front answer is popped only while another follows, so with [A, B] the first call gets A
    // and every later call gets B.
    if (m_answers.size() > 1)
        m_answers.pop_front();
    if (answer.milliseconds > 0)
        Sleep(answer.milliseconds);
    // As the real runner: the output, or the exit code when nothing was printed (ping's 1).
    output = answer.output.empty() ? L"1" : answer.output;
    // Every ping answer returns RunStarted, whatever text was queued.
    return RunStarted;
}

std::wstring ScriptedPing::Reply(const std::wstring& address)
{
    return Framed(address, L"Reply from " + address + L": bytes=32 time<1ms TTL=64\r\n", 1) +
           L"Approximate round trip times in milli-seconds:\r\n    Minimum = 0ms, Maximum = 0ms, Average = 0ms\r\n";
}

std::wstring ScriptedPing::TimedOut(const std::wstring& address)
{
    return Framed(address, L"Request timed out.\r\n", 0);
}

std::wstring ScriptedPing::Unreachable(const std::wstring& address, const std::wstring& router)
{
    return Framed(address, L"Reply from " + router + L": Destination host unreachable.\r\n", 1);
}
