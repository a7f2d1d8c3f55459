/*
 * Owning wrappers for fonts, bitmaps and device contexts. A create or load call first deletes the
 * object held before, and each destructor releases what it holds.
 */
#include "classlib/Gdi.h"

#include "classlib/Wnd.h"

BOOL CFont::CreateFontIndirect(const LOGFONTW& logFont)
{
    DeleteObject();
    m_hObject = ::CreateFontIndirectW(&logFont);
    return m_hObject != nullptr;
}

void CFont::DeleteObject()
{
    if (m_hObject)
        ::DeleteObject(m_hObject);
    m_hObject = nullptr;
}

bool CFont::GetLogFont(HFONT font, LOGFONTW& logFont)
{
    // GetObjectW returns the bytes written, which equal sizeof(LOGFONTW) only for a font.
    return font && ::GetObjectW(font, sizeof logFont, &logFont) == sizeof logFont;
}

BOOL CBitmap::LoadBitmap(UINT id, HINSTANCE module)
{
    DeleteObject();
    m_hObject = ::LoadBitmapW(module ? module : AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
    return m_hObject != nullptr;
}

void CBitmap::DeleteObject()
{
    if (m_hObject)
        ::DeleteObject(m_hObject);
    m_hObject = nullptr;
}

SIZE CBitmap::GetSize() const
{
    BITMAP info{};
    if (!m_hObject || !::GetObjectW(m_hObject, sizeof info, &info))
        return {0, 0};
    return {info.bmWidth, info.bmHeight};
}

// m_ps is declared before m_hDC, so it is already zeroed when BeginPaint fills it.
CPaintDC::CPaintDC(HWND hwnd) : m_hWnd(hwnd), m_hDC(::BeginPaint(hwnd, &m_ps)) {}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(HWND hwnd) : m_hWnd(hwnd), m_hDC(::GetDC(hwnd)) {}

CClientDC::~CClientDC()
{
    if (m_hDC)
        ::ReleaseDC(m_hWnd, m_hDC);
}

void DrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, int cx, int cy)
{
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info))
        return;
    HDC source = ::CreateCompatibleDC(dc);
    // The old object is selected back before DeleteDC. COLORONCOLOR drops pixels instead of
    // blending them: shrinking 64 by 64 to 32 by 32 keeps one pixel in two each way.
    HGDIOBJ previous = ::SelectObject(source, bitmap);
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, x, y, cx, cy, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
}
