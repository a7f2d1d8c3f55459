// How the installer's pages hand a document or an address to the shell, and reach the web browser
// through the shell's window list and the browser automation object. Tests put a launcher of
// their own in its place, so that no document, help page or browser opens for real.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

// One browser window reached through the browser automation object; destroying the object
// releases the reference.
class BrowserWindow {
public:
    virtual ~BrowserWindow() = default;
    // The browser's full program name; empty when it cannot be read.
    virtual std::wstring FullName() = 0;
    // Navigates to the address with the navigation flags (no target, post data or headers);
    // false when the browser refuses.
    virtual bool Navigate(const std::wstring& address, int32_t flags) = 0;
    virtual void Quit() = 0;
    virtual void Show() = 0;
};

// The shell's list of its open windows.
class ShellWindowList {
public:
    virtual ~ShellWindowList() = default;
    // False when the count cannot be read.
    virtual bool Count(int32_t& count) = 0;
    // The window at the index as a browser, or null when it is none.
    virtual std::unique_ptr<BrowserWindow> Browser(int32_t index) = 0;
};

class ShellLauncher {
public:
    virtual ~ShellLauncher() = default;
    // Opens a document or an address the way the shell does (ShellExecuteW); its result.
    virtual HINSTANCE Execute(HWND owner, const std::wstring& verb, const std::wstring& file, int show) = 0;
    // Initialises the component object library for the thread (and leaves it so) and creates the
    // shell's window list; null when that fails.
    virtual std::unique_ptr<ShellWindowList> OpenShellWindows() = 0;
    // Starts a new browser (a local server); null when none can be created.
    virtual std::unique_ptr<BrowserWindow> NewBrowser() = 0;
};

// The launcher the pages use: the one installed, else the real shell.
ShellLauncher& GetShellLauncher();
// Installs a launcher (null restores the real shell) and returns the one installed before (null
// for the real shell). The caller keeps ownership.
ShellLauncher* SetShellLauncher(ShellLauncher* launcher);
