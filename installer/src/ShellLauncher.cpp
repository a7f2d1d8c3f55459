/*
 * Wraps ShellExecuteW and the COM shell-window and browser automation behind the ShellLauncher,
 * ShellWindowList and BrowserWindow interfaces. OpenShellWindows gives a list of open shell
 * windows, and that list hands out a ComBrowser for each index that exposes IWebBrowserApp. Each
 * wrapper owns exactly one COM reference and releases it in its destructor. Copying is deleted, so
 * no reference is released twice. GetShellLauncher returns the launcher installed through
 * SetShellLauncher, or the built-in one when none is installed.
 */
#include "ShellLauncher.h"

#include <exdisp.h>
#include <oleauto.h>
#include <shellapi.h>

#include <utility>

namespace {

// A BSTR that frees itself.
class Bstr {
public:
    Bstr() = default;
    // The length is passed explicitly, so any embedded zero characters are kept.
    explicit Bstr(const std::wstring& text) : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(m_text); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    // Gives COM an out-parameter slot. It is used only on a Bstr that is still empty, because an
    // old string there would be overwritten.
    BSTR* Out() { return &m_text; }
    BSTR Get() const { return m_text; }
    // A null BSTR, which COM may return for an empty value, gives an empty string.
    std::wstring Text() const { return m_text ? std::wstring(m_text, SysStringLen(m_text)) : std::wstring(); }

private:
    BSTR m_text = nullptr;
};

class ComBrowser : public BrowserWindow {
public:
    explicit ComBrowser(IWebBrowserApp* browser) : m_browser(browser) {}
    // Takes over the one reference passed to the constructor and releases it here.
    ~ComBrowser() override { m_browser->Release(); }
    ComBrowser(const ComBrowser&) = delete;
    ComBrowser& operator=(const ComBrowser&) = delete;

    std::wstring FullName() override
    {
        Bstr name;
        if (FAILED(m_browser->get_FullName(name.Out())))
            return {};
        return name.Text();
    }
    bool Navigate(const std::wstring& address, int32_t flags) override
    {
        IWebBrowser2* browser = nullptr;
        // Navigate2 belongs to IWebBrowser2, so that interface is queried for each call and
        // released straight after it.
        if (FAILED(m_browser->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
            return false;
        Bstr text(address);
        VARIANT url;
        VariantInit(&url);
        url.vt = VT_BSTR;
        // The VARIANT borrows text's BSTR without copying it. VariantClear is not called, so only
        // the Bstr frees the string.
        url.bstrVal = text.Get();
        VARIANT navigationFlags;
        VariantInit(&navigationFlags);
        navigationFlags.vt = VT_I4;
        navigationFlags.lVal = flags;
        // One VT_EMPTY value serves as the target frame, post data and headers.
        VARIANT empty;
        VariantInit(&empty);
        const HRESULT result = browser->Navigate2(&url, &navigationFlags, &empty, &empty, &empty);
        browser->Release();
        return SUCCEEDED(result);
    }
    void Quit() override { m_browser->Quit(); }
    void Show() override { m_browser->put_Visible(VARIANT_TRUE); }

private:
    IWebBrowserApp* m_browser;
};

class ComShellWindows : public ShellWindowList {
public:
    explicit ComShellWindows(IShellWindows* windows) : m_windows(windows) {}
    ~ComShellWindows() override { m_windows->Release(); }
    ComShellWindows(const ComShellWindows&) = delete;
    ComShellWindows& operator=(const ComShellWindows&) = delete;

    bool Count(int32_t& count) override
    {
        long value = 0;
        if (FAILED(m_windows->get_Count(&value)))
            return false;
        count = static_cast<int32_t>(value);
        return true;
    }
    std::unique_ptr<BrowserWindow> Browser(int32_t index) override
    {
        VARIANT item;
        VariantInit(&item);
        // The window is picked by its index as a VT_I4 value.
        item.vt = VT_I4;
        item.lVal = index;
        IDispatch* window = nullptr;
        if (FAILED(m_windows->Item(item, &window)) || !window)
            return nullptr;
        IWebBrowserApp* browser = nullptr;
        const HRESULT result = window->QueryInterface(IID_IWebBrowserApp, reinterpret_cast<void**>(&browser));
        // The dispatch reference is released whether or not the query worked, because the browser
        // pointer holds its own reference.
        window->Release();
        if (FAILED(result) || !browser)
            return nullptr;
        return std::make_unique<ComBrowser>(browser);
    }

private:
    IShellWindows* m_windows;
};

class RealShellLauncher : public ShellLauncher {
public:
    HINSTANCE Execute(HWND owner, const std::wstring& verb, const std::wstring& file, int show) override
    {
        return ShellExecuteW(owner, verb.c_str(), file.c_str(), nullptr, nullptr, show);
    }
    std::unique_ptr<ShellWindowList> OpenShellWindows() override
    {
        // COM must be initialized on this thread before CoCreateInstance; the CoInitialize result
        // is not checked.
        CoInitialize(nullptr);
        IShellWindows* windows = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                    reinterpret_cast<void**>(&windows))) ||
            !windows)
            return nullptr;
        return std::make_unique<ComShellWindows>(windows);
    }
    std::unique_ptr<BrowserWindow> NewBrowser() override
    {
        IWebBrowser2* browser = nullptr;
        // The browser is created out of process, as a local server.
        if (FAILED(CoCreateInstance(CLSID_InternetExplorer, nullptr, CLSCTX_LOCAL_SERVER, IID_IWebBrowser2,
                                    reinterpret_cast<void**>(&browser))) ||
            !browser)
            return nullptr;
        // IWebBrowser2 derives from IWebBrowserApp: the one reference serves both.
        return std::make_unique<ComBrowser>(browser);
    }
};

ShellLauncher*& InstalledLauncher()
{
    // Stays null until SetShellLauncher installs a launcher. The launcher it points to is not
    // owned here.
    static ShellLauncher* launcher = nullptr;
    return launcher;
}

}  // namespace

ShellLauncher& GetShellLauncher()
{
    static RealShellLauncher real;
    ShellLauncher* installed = InstalledLauncher();
    return installed ? *installed : real;
}

ShellLauncher* SetShellLauncher(ShellLauncher* launcher)
{
    // Returns the previous launcher so the caller can put it back. Passing nullptr switches back
    // to the built-in launcher.
    return std::exchange(InstalledLauncher(), launcher);
}
