// The colour and bitmap sample controls. See xsamplectl.h.
#include "xsamplectl.h"

#include "xqd.h"

// Paints dialog items that show a colour or a bitmap. The setters store the new state and
// invalidate the whole client area; the paint that follows fills the background, if one was set,
// and calls the virtual OnDraw with the control's port current.
IMPLEMENT_DYNCREATE(XSampleControl, CWinQDControl)
IMPLEMENT_DYNCREATE(XPictSampleCtl, XSampleControl)

namespace {

XNRect ClientArea(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  // XNRect takes top, left, bottom, right, so the height comes before the width.
  return XNRect{0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
}

}  // namespace

void XSampleControl::SetBackgroundColor(const XNRGBColor& color) {
  fHasBackground = true;
  fBackgroundColor = color;
  InvalRect(ClientArea(m_hWnd));
}

// Inside a system paint cycle and the control's port: the background first,
// then what the class draws.
void XSampleControl::OnPaintPort() {
  PAINTSTRUCT paint;
  ::BeginPaint(m_hWnd, &paint);
  WindowPtr record = GetWindowRecord();
  if (record != nullptr) {
    // The current port and its back colour outlive this paint, so both are put back afterwards.
    void* savedPort = XQD::GetCurrentPort();
    XQD::SetPort(record);
    if (fHasBackground) {
      XNRGBColor previous;
      XQD::GetBackColor(&previous);
      XQD::RGBBackColor(&fBackgroundColor);
      XNRect area = ClientArea(m_hWnd);
      XQD::EraseRect(&area);
      XQD::RGBBackColor(&previous);
    }
    OnDraw();
    XQD::SetPort(savedPort);
  }
  ::EndPaint(m_hWnd, &paint);
}

void XPictSampleCtl::SetPictID(int16_t id) {
  fPictID = id;
  InvalRect(ClientArea(m_hWnd));
}

void XPictSampleCtl::OnDraw() {
  if (fPictID != 0) DrawPicture(fPictID, 0, 0);
}

void XPictSampleCtl::DrawPicture(int16_t id, int x, int y) {
  LPCSTR name = MAKEINTRESOURCEA(static_cast<uint16_t>(id));
  HINSTANCE module = AfxFindResourceHandle(name, RT_BITMAP);
  HBITMAP bitmap = module != nullptr ? ::LoadBitmapA(module, name) : nullptr;
  if (bitmap == nullptr) return;
  BITMAP size;
  ::GetObjectA(bitmap, sizeof size, &size);
  WindowPtr record = GetWindowRecord();
  // The port's own DC is not released here; only one obtained from GetDC is.
  HDC target = record != nullptr ? XQD::GetSafeDC(record) : ::GetDC(m_hWnd);
  HDC source = ::CreateCompatibleDC(target);
  // The former bitmap is selected again before the clean-up, as a bitmap still selected into a DC
  // cannot be deleted.
  HGDIOBJ previous = ::SelectObject(source, bitmap);
  ::BitBlt(target, x, y, size.bmWidth, size.bmHeight, source, 0, 0, SRCCOPY);
  ::SelectObject(source, previous);
  ::DeleteDC(source);
  if (record == nullptr) ::ReleaseDC(m_hWnd, target);
  ::DeleteObject(bitmap);
}
