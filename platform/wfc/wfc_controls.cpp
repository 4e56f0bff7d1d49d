// CWXDCEx and the colour button. See wfc_controls.h.
#include "wfc_controls.h"

// Draws bitmap resources into a device context and paints a push button showing a small image
// beside a drop-down arrow. SetImage stores the kind and colour and requests a repaint. OnWndMsg
// then takes over WM_PAINT, turns the button's live state into a DRAWITEMSTRUCT and passes it to
// the virtual DrawItem, so a derived class can change the look by overriding that one method.
// Other messages go on to CButton.
IMPLEMENT_DYNAMIC(CWXColorButton, CButton)

BOOL CWXDCEx::DrawBitmap(UINT nIDBitmap, const RECT& rect) {
  LPCSTR name = MAKEINTRESOURCEA(nIDBitmap);
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HBITMAP bitmap = module != nullptr ? ::LoadBitmapA(module, name) : nullptr;
  if (bitmap == nullptr) return FALSE;
  BITMAP size{};
  ::GetObjectA(bitmap, sizeof size, &size);
  HDC source = ::CreateCompatibleDC(m_dc.m_hDC);
  HGDIOBJ previous = ::SelectObject(source, bitmap);
  // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining their colours.
  // The old mode is put back because the context belongs to the caller.
  int oldMode = ::SetStretchBltMode(m_dc.m_hDC, COLORONCOLOR);
  ::StretchBlt(m_dc.m_hDC, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, source, 0, 0,
               size.bmWidth, size.bmHeight, SRCCOPY);
  ::SetStretchBltMode(m_dc.m_hDC, oldMode);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
  ::DeleteObject(bitmap);
  return TRUE;
}

void CWXColorButton::SetImage(int kind, COLORREF color) {
  m_nImageKind = kind;
  m_crImage = color;
  // Before the window exists there is nothing to redraw; the stored values are used at the first
  // paint.
  if (m_hWnd != nullptr) Invalidate();
}

BOOL CWXColorButton::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_PAINT) return CButton::OnWndMsg(message, wParam, lParam, pResult);
  PAINTSTRUCT paint;
  // BeginPaint marks the window's dirty area as painted; without it Windows would keep sending
  // WM_PAINT. It must be paired with EndPaint, so DrawItem has to return normally.
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  DRAWITEMSTRUCT draw{};
  draw.CtlType = ODT_BUTTON;
  draw.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
  draw.itemAction = ODA_DRAWENTIRE;
  // The button is asked for its pushed and focus bits, which are translated into the ODS flags
  // that DrawItem reads.
  LRESULT state = ::SendMessageA(m_hWnd, BM_GETSTATE, 0, 0);
  if (state & BST_PUSHED) draw.itemState |= ODS_SELECTED;
  if (state & BST_FOCUS) draw.itemState |= ODS_FOCUS;
  if (!::IsWindowEnabled(m_hWnd)) draw.itemState |= ODS_DISABLED;
  draw.hwndItem = m_hWnd;
  draw.hDC = dc;
  ::GetClientRect(m_hWnd, &draw.rcItem);
  DrawItem(&draw);
  ::EndPaint(m_hWnd, &paint);
  if (pResult != nullptr) *pResult = 0;
  return TRUE;
}

void CWXColorButton::DrawItem(LPDRAWITEMSTRUCT lpDIS) {
  HDC dc = lpDIS->hDC;
  RECT face = lpDIS->rcItem;
  bool pushed = (lpDIS->itemState & ODS_SELECTED) != 0;
  bool disabled = (lpDIS->itemState & ODS_DISABLED) != 0;
  ::DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  // The image in the left part, the drop-down arrow at the right.
  int height = face.bottom - face.top;
  // The image keeps 4 pixels clear at the left, top and bottom, and 14 at the right for the arrow.
  RECT image = {face.left + 4, face.top + 4, face.right - 14, face.bottom - 4};
  COLORREF ink = disabled ? ::GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  HBRUSH frame = ::CreateSolidBrush(ink);
  if (m_nImageKind == kColorImage || m_nImageKind == kPatternImage) {
    HBRUSH fill = m_nImageKind == kColorImage ? ::CreateSolidBrush(m_crImage) : ::CreateHatchBrush(HS_DIAGCROSS, ink);
    // COLOR_WINDOW + 1 is the system colour form that FillRect accepts in place of a brush, so it
    // needs no deletion.
    if (m_nImageKind == kPatternImage) ::FillRect(dc, &image, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    ::FillRect(dc, &image, fill);
    ::FrameRect(dc, &image, frame);
    ::DeleteObject(fill);
  } else if (m_nImageKind == kLineImage) {
    int top = image.top;
    for (int width = 1; width <= 3 && top + width <= image.bottom; ++width) {
      RECT line = {image.left, top, image.right, top + width};
      ::FillRect(dc, &line, frame);
      top += width + 2;
    }
  }
  ::DeleteObject(frame);
  // A small triangle pointing down. In a face 60 wide and 22 high from the origin, its corners are
  // (49,10), (55,10) and (52,13), right of the image's edge at 46.
  POINT arrow[3] = {{face.right - 11, face.top + height / 2 - 1},
                    {face.right - 5, face.top + height / 2 - 1},
                    {face.right - 8, face.top + height / 2 + 2}};
  HBRUSH arrowBrush = ::CreateSolidBrush(ink);
  HGDIOBJ oldBrush = ::SelectObject(dc, arrowBrush);
  // With no pen, Polygon fills the triangle without adding an outline.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
  ::Polygon(dc, arrow, 3);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(arrowBrush);
  if (lpDIS->itemState & ODS_FOCUS) {
    RECT focus = face;
    ::InflateRect(&focus, -3, -3);
    ::DrawFocusRect(dc, &focus);
  }
}
