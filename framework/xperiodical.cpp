// The periodic timer and the pattern brushes. See xperiodical.h.
#include "xperiodical.h"

#include <cstring>

#include "pattern_brush_bits.h"

// Wraps a window timer and the making of GDI pattern brushes. Each brush method builds the
// pattern's bits in a temporary bitmap or memory block, creates the brush from them, frees the
// temporary and attaches the handle to the object, which then owns it.
IMPLEMENT_DYNAMIC(CWinQDBrush, CBrush)

UINT_PTR CWinPeriodical::Start(CWnd* window, UINT_PTR timerID, UINT ticks) {
  // With no callback given, the ticks arrive at the window as WM_TIMER messages.
  m_nID = ::SetTimer(window->m_hWnd, timerID, XPeriodicalInterval(ticks), nullptr);
  m_pWnd = window;
  return m_nID;
}

void CWinPeriodical::Stop() {
  // Makes a second call harmless, as when the destructor runs after an explicit Stop.
  if (m_pWnd == nullptr) return;
  ::KillTimer(m_pWnd->m_hWnd, m_nID);
  m_pWnd = nullptr;
}

BOOL CWinQDBrush::CreatePatternBrush(const XNPattern& pattern) {
  // CreateBitmap wants each row padded to 16 bits, so 8 rows of 8 pixels take 8 * 2 = 16 bytes.
  uint8_t rows[16];
  XPatternMonochromeRows(pattern, rows);
  HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, rows);
  if (bitmap == nullptr) return FALSE;
  HBRUSH brush = ::CreatePatternBrush(bitmap);
  ::DeleteObject(bitmap);
  return brush != nullptr && Attach(brush);
}

BOOL CWinQDBrush::CreateColorPatternBrush(const XNPattern& pattern, COLORREF foreground, COLORREF background) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, kXPatternDibSize);
  if (block == nullptr) return FALSE;
  void* bytes = ::GlobalLock(block);
  if (bytes == nullptr) {
    ::GlobalFree(block);
    return FALSE;
  }
  XPatternDibBlock(pattern, foreground, background, static_cast<uint8_t*>(bytes));
  ::GlobalUnlock(block);
  HBRUSH brush = ::CreateDIBPatternBrush(block, DIB_RGB_COLORS);
  ::GlobalFree(block);
  return brush != nullptr && Attach(brush);
}

BOOL CWinQDBrush::CreateQDBrush(COLORREF foreground, COLORREF background, const XNPattern& pattern) {
  if (XIsSolidPattern(pattern)) return CreateSolidBrush(foreground);
  return CreateColorPatternBrush(pattern, foreground, background);
}
