// GDI objects and device contexts: each class owns one handle and frees it with itself.
#pragma once

#include <windows.h>

class CFont {
public:
    CFont() = default;
    ~CFont() { DeleteObject(); }
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    BOOL CreateFontIndirect(const LOGFONTW& logFont);
    void DeleteObject();
    HFONT GetSafeHandle() const { return m_hObject; }
    operator HFONT() const { return m_hObject; }

    // The LOGFONT of a font handle; false for a null or invalid handle.
    static bool GetLogFont(HFONT font, LOGFONTW& logFont);

private:
    HFONT m_hObject = nullptr;
};

class CBitmap {
public:
    CBitmap() = default;
    ~CBitmap() { DeleteObject(); }
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Loads a BITMAP resource of the current resource module (or of `module`); false when missing.
    BOOL LoadBitmap(UINT id, HINSTANCE module = nullptr);
    void DeleteObject();
    HBITMAP GetSafeHandle() const { return m_hObject; }
    operator HBITMAP() const { return m_hObject; }
    // Width and height in pixels; 0 x 0 without a bitmap.
    SIZE GetSize() const;

private:
    HBITMAP m_hObject = nullptr;
};

// The device context of one WM_PAINT: BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC {
public:
    explicit CPaintDC(HWND hwnd);
    ~CPaintDC();
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;

    operator HDC() const { return m_hDC; }
    const PAINTSTRUCT& PaintStruct() const { return m_ps; }

private:
    HWND m_hWnd;
    PAINTSTRUCT m_ps{};
    HDC m_hDC;
};

// The client-area device context of a window, or of the whole screen for a null window.
class CClientDC {
public:
    explicit CClientDC(HWND hwnd);
    ~CClientDC();
    CClientDC(const CClientDC&) = delete;
    CClientDC& operator=(const CClientDC&) = delete;

    operator HDC() const { return m_hDC; }
    int GetDeviceCaps(int index) const { return m_hDC ? ::GetDeviceCaps(m_hDC, index) : 0; }

private:
    HWND m_hWnd;
    HDC m_hDC;
};

// Copies the whole bitmap into the rectangle (x, y, cx, cy) of `dc`, stretched to fit.
// Nothing for a null bitmap.
void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy);
