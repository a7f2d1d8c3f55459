// What the tests of the installer's wizard pages share: the pages run as real dialogs made from
// start.exe's own resources, with message boxes, commands and the shell recorded instead of shown
// or run, and optional pictures of the pages for the documentation.
#pragma once

#include "KDInstallerDlgEx.h"
#include "ProcessRunner.h"
#include "ShellLauncher.h"
#include "resource.h"

#include "DialogDriver.h"
#include "MessageBoxRecorder.h"
#include "PageCapture.h"
#include "StartModule.h"
#include "TestFiles.h"

#include "classlib/Gdi.h"
#include "classlib/WinApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline const wchar_t kInstallerTitle[] = L"Qorvane Printer Driver Installation";
inline const wchar_t kQuitQuestion[] =
    L"The setup has not been completed.\nWhen setting up later, perform the setup procedure again.\n\nOK to quit?";

// Pages take their templates, strings and pictures from start.exe, at 96 pixels per inch unless a
// test says otherwise.
class PageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(StartModule(), nullptr);
        m_app.SetResourceHandle(StartModule());
        m_savedDpi = CKDInstallerDlgEx::s_nScreenDpi;
        CKDInstallerDlgEx::s_nScreenDpi = 96;
    }
    void TearDown() override { CKDInstallerDlgEx::s_nScreenDpi = m_savedDpi; }

    CWinApp m_app{L"wizard page test"};
    int32_t m_savedDpi = 0;
};

// Where a control lies in its dialog's client area.
inline RECT ClientRectOf(HWND control)
{
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

inline LONG FontHeight(HWND control)
{
    LOGFONTW font{};
    CFont::GetLogFont(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), font);
    return font.lfHeight;
}

// The colour the screen shows at a client point of the window.
inline COLORREF ScreenPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// The colour of a picture of the current resource module at one of its pixels.
inline COLORREF PicturePixel(UINT id, int x, int y)
{
    CBitmap picture;
    picture.LoadBitmap(id);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture.GetSafeHandle());
    const COLORREF colour = GetPixel(memory, x, y);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return colour;
}

inline bool IsDefaultButton(HWND button)
{
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Ways of leaving a page that ask the quit question (or, on some pages, do not).
enum class QuitBy { esc, cancelButton, closeBox };

// Esc on a button of the page, Cancel's click, or the close box.
inline void Quit(DialogDriver& d, QuitBy how, int cancelId)
{
    int focus = 0;
    for (int id : {IDC_NEXT, IDC_AGREE, IDOK, IDC_MODEL_CANCEL, IDC_LANGUAGE_CANCEL, IDC_BACK, IDC_WIZARD_CANCEL})
        if (focus == 0 && d.Item(id) && d.Enabled(id))
            focus = id;
    switch (how) {
    case QuitBy::esc: d.Key(focus, VK_ESCAPE); break;
    case QuitBy::cancelButton: d.Click(cancelId); break;
    case QuitBy::closeBox:
        SendMessageW(d.Dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
        d.Pump();
        break;
    }
}

// Records every command instead of running it.
class RecordingRunner {
public:
    struct Run {
        std::wstring commandLine;
        uint32_t waitMilliseconds;
        bool showWindow;
    };
    RecordingRunner()
    {
        m_previous = SetCommandRunner([this](const std::wstring& commandLine, std::wstring& output,
                                             uint32_t waitMilliseconds, bool showWindow) {
            m_runs.push_back({commandLine, waitMilliseconds, showWindow});
            output = L"0";
            return RunStarted;
        });
    }
    ~RecordingRunner() { SetCommandRunner(m_previous); }
    RecordingRunner(const RecordingRunner&) = delete;
    RecordingRunner& operator=(const RecordingRunner&) = delete;

    const std::vector<Run>& Runs() const { return m_runs; }

private:
    std::vector<Run> m_runs;
    CommandRunner m_previous;
};

// Records what the pages hand to the shell, and plays the shell's window list and the browser
// from a script: each event of the browser side is noted in order.
class RecordingLauncher : public ShellLauncher {
public:
    struct Execution {
        std::wstring verb;
        std::wstring file;
        int show;
    };
    struct Script {
        bool windowListOpens = true;
        bool countReadable = true;
        // The shell's windows by index: the program name of a browser, or none for another window.
        std::vector<std::optional<std::wstring>> windows;
        bool newBrowserStarts = true;
        bool navigationSucceeds = true;
    };

    RecordingLauncher() { m_previous = SetShellLauncher(this); }
    ~RecordingLauncher() override { SetShellLauncher(m_previous); }
    RecordingLauncher(const RecordingLauncher&) = delete;
    RecordingLauncher& operator=(const RecordingLauncher&) = delete;

    Script script;
    const std::vector<Execution>& Executions() const { return m_executions; }
    // "list", "window N", "name N", "new", "navigate N <address> <flags>", "show N", "quit N",
    // "release N" (N: the window's index, "new" for a new browser).
    const std::vector<std::wstring>& Events() const { return m_events; }

    HINSTANCE Execute(HWND, const std::wstring& verb, const std::wstring& file, int show) override
    {
        m_executions.push_back({verb, file, show});
        return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(33));
    }
    std::unique_ptr<ShellWindowList> OpenShellWindows() override
    {
        m_events.push_back(L"list");
        if (!script.windowListOpens)
            return nullptr;
        return std::make_unique<List>(*this);
    }
    std::unique_ptr<BrowserWindow> NewBrowser() override
    {
        m_events.push_back(L"new");
        if (!script.newBrowserStarts)
            return nullptr;
        return std::make_unique<Browser>(*this, L"new", L"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE");
    }

private:
    class Browser : public BrowserWindow {
    public:
        Browser(RecordingLauncher& owner, std::wstring label, std::wstring name)
            : m_owner(owner), m_label(std::move(label)), m_name(std::move(name))
        {
        }
        ~Browser() override { m_owner.m_events.push_back(L"release " + m_label); }
        std::wstring FullName() override
        {
            m_owner.m_events.push_back(L"name " + m_label);
            return m_name;
        }
        bool Navigate(const std::wstring& address, int32_t flags) override
        {
            m_owner.m_events.push_back(L"navigate " + m_label + L" " + address + L" " + std::to_wstring(flags));
            return m_owner.script.navigationSucceeds;
        }
        void Quit() override { m_owner.m_events.push_back(L"quit " + m_label); }
        void Show() override { m_owner.m_events.push_back(L"show " + m_label); }

    private:
        RecordingLauncher& m_owner;
        std::wstring m_label;
        std::wstring m_name;
    };
    class List : public ShellWindowList {
    public:
        explicit List(RecordingLauncher& owner) : m_owner(owner) {}
        bool Count(int32_t& count) override
        {
            count = static_cast<int32_t>(m_owner.script.windows.size());
            return m_owner.script.countReadable;
        }
        std::unique_ptr<BrowserWindow> Browser(int32_t index) override
        {
            m_owner.m_events.push_back(L"window " + std::to_wstring(index));
            const auto& window = m_owner.script.windows.at(static_cast<size_t>(index));
            if (!window)
                return nullptr;
            return std::make_unique<RecordingLauncher::Browser>(m_owner, std::to_wstring(index), *window);
        }

    private:
        RecordingLauncher& m_owner;
    };

    std::vector<Execution> m_executions;
    std::vector<std::wstring> m_events;
    ShellLauncher* m_previous = nullptr;
};
