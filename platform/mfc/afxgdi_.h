// Device contexts and drawing objects: thin owners of the system's handles.
// A CDC made on the fly for a foreign handle (FromHandle) is temporary, like a
// window's. CPaintDC brackets WM_PAINT handling; CClientDC and CWindowDC
// borrow a window's context for their lifetime.
#pragma once

// Holds GDI handles and device contexts as objects, so that drawing code makes Win32 calls through
// members instead of bare handles. Each create call of the pen, brush, font, bitmap and palette
// classes hands the system's result to Attach, which turns a failed creation into FALSE, and the
// base destructor deletes whatever handle is still held. CDC forwards its drawing calls to m_hDC
// without testing it, so a context has to be attached first. An object selected into a context
// must be swapped out again before it is destroyed, since the system does not delete a pen, brush
// or bitmap while it is selected.
class CGdiObject : public CObject {
  DECLARE_DYNCREATE(CGdiObject)
 public:
  HGDIOBJ m_hObject = nullptr;
  ~CGdiObject() override { DeleteObject(); }
  operator HGDIOBJ() const { return m_hObject; }
  // A null handle returns FALSE and leaves the present one in place. A handle already held is
  // overwritten, not deleted, so call DeleteObject or Detach before reusing the object.
  BOOL Attach(HGDIOBJ hObject) {
    if (hObject == nullptr) return FALSE;
    m_hObject = hObject;
    return TRUE;
  }
  // Passes ownership to the caller: with m_hObject null, the destructor has nothing left to
  // delete.
  HGDIOBJ Detach() {
    HGDIOBJ hObject = m_hObject;
    m_hObject = nullptr;
    return hObject;
  }
  // Detach clears the member before the system call runs, so a second call, or the destructor
  // afterwards, finds null and returns FALSE instead of deleting the handle twice.
  BOOL DeleteObject() {
    if (m_hObject == nullptr) return FALSE;
    return ::DeleteObject(Detach());
  }
  int GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectA(m_hObject, nCount, lpObject); }
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)
 public:
  CPen() = default;
  // A constructor returns nothing, so a failed creation shows only as m_hObject still being null.
  CPen(int nPenStyle, int nWidth, COLORREF crColor) { CreatePen(nPenStyle, nWidth, crColor); }
  BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor) { return Attach(::CreatePen(nPenStyle, nWidth, crColor)); }
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)
 public:
  CBrush() = default;
  explicit CBrush(COLORREF crColor) { CreateSolidBrush(crColor); }
  BOOL CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
  BOOL CreatePatternBrush(HBITMAP hBitmap) { return Attach(::CreatePatternBrush(hBitmap)); }
  BOOL CreateSysColorBrush(int nIndex) { return Attach(::GetSysColorBrush(nIndex)); }
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)
 public:
  BOOL CreateFontIndirect(const LOGFONTA* lpLogFont) { return Attach(::CreateFontIndirectA(lpLogFont)); }
  // Returns the number of bytes copied, not a BOOL; 0 means failure.
  int GetLogFont(LOGFONTA* pLogFont) const { return GetObject(sizeof(LOGFONTA), pLogFont); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  BOOL LoadBitmap(UINT nIDResource);
  // Pass the context of the screen or window, not a fresh memory context: that one holds a 1 by 1
  // monochrome bitmap, and the new bitmap would be monochrome too.
  BOOL CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(hDC, nWidth, nHeight));
  }
  BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits) {
    return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
  }
  int GetBitmap(BITMAP* pBitMap) const { return GetObject(sizeof(BITMAP), pBitMap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CPalette : public CGdiObject {
  DECLARE_DYNAMIC(CPalette)
 public:
  BOOL CreatePalette(const LOGPALETTE* lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }
  operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
};

class CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
 public:
  HDC m_hDC = nullptr;
  ~CDC() override;
  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }

  static CDC* FromHandle(HDC hDC);  // temporary unless attached
  BOOL Attach(HDC hDC);
  HDC Detach();
  // A null pDC gives a memory context that matches the screen. Select a bitmap into it before
  // drawing, as it starts with a single pixel.
  BOOL CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr)); }
  BOOL DeleteDC();

  // Returns the handle that was selected before. Keep it and select it back before pObject is
  // destroyed. pObject must not be null.
  HGDIOBJ SelectObject(CGdiObject* pObject) { return ::SelectObject(m_hDC, pObject->m_hObject); }
  // Takes a bare handle, which suits putting back the value the other overload returned.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }
  HGDIOBJ SelectStockObject(int nIndex) { return ::SelectObject(m_hDC, ::GetStockObject(nIndex)); }
  int SaveDC() { return ::SaveDC(m_hDC); }
  // Takes the number SaveDC returned, or a negative one counted from the latest save: -1 undoes
  // the last SaveDC.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }

  // The brush is dereferenced to reach its HBRUSH conversion, so pBrush must not be null.
  void FillRect(LPCRECT lpRect, CBrush* pBrush) { ::FillRect(m_hDC, lpRect, *pBrush); }
  void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush) { ::FrameRect(m_hDC, lpRect, *pBrush); }
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount) { return ::TextOutA(m_hDC, x, y, lpszString, nCount); }
  // An nCount of -1 means the text ends at its NUL. With DT_CALCRECT in nFormat nothing is drawn
  // and lpRect receives the measured size, which is why it is not const.
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }
  // pSrcDC may be null for raster operations that read no source, such as PATBLT or BLACKNESS.
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
  }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  BOOL GetTextMetrics(LPTEXTMETRICA lpMetrics) const { return ::GetTextMetricsA(m_hDC, lpMetrics); }
  CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
};

class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  // Ending the paint takes the window as well as m_ps, and CDC itself keeps only the context.
  HWND m_hWnd;
};

class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
 public:
  explicit CClientDC(CWnd* pWnd);
  ~CClientDC() override;

 protected:
  // Giving back a borrowed context takes both the window and the context, so the window's handle
  // is kept here.
  HWND m_hWnd;
};

class CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
 public:
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

 protected:
  HWND m_hWnd;
};
