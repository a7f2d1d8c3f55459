// The one way the installer runs another program: the command's standard output and error are
// captured, and the caller gets that text, or the exit code as text when the program printed
// nothing. Tests put a recording runner in its place, so that no installation, restart or
// network check runs for real.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Results of RunCommandAndWait.
inline constexpr int32_t RunStarted = 0;
inline constexpr int32_t RunPipeFailed = -1;
inline constexpr int32_t RunStartFailed = -2;

using CommandRunner = std::function<int32_t(const std::wstring& commandLine, std::wstring& output,
                                            uint32_t waitMilliseconds, bool showWindow)>;

// Installs a runner that every RunCommandAndWait goes to (an empty one restores the real runner)
// and returns the previous one. Set it before the installer runs anything.
CommandRunner SetCommandRunner(CommandRunner runner);

// Runs the command and waits for it, at most `waitMilliseconds` (0: without limit), then reads its
// output to the end. `output` becomes the output text, or the exit code in decimal when there was
// none (259 for a program still running when the wait ended); it stays as passed when the program
// did not start. Returns RunStarted, RunPipeFailed or RunStartFailed.
int32_t RunCommandAndWait(const std::wstring& commandLine, std::wstring& output, uint32_t waitMilliseconds,
                          bool showWindow);

// The real runner, whatever runner is installed.
int32_t RunProcessAndWait(const std::wstring& commandLine, std::wstring& output, uint32_t waitMilliseconds,
                          bool showWindow);

// The full path of the program a command line starts: a bare name (no folder) is taken from the
// system folder, ".exe" added when it has no extension; an absolute path is taken as it stands.
// Empty for a relative path with a folder and for an empty command.
std::wstring ProgramPathOfCommand(const std::wstring& commandLine);

// The command as a writable, NUL-terminated buffer, as process creation needs it.
std::vector<wchar_t> GetCommandLineBuffer(const std::wstring& commandText);
