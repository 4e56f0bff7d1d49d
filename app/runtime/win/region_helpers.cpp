// Clip, region and colour helpers over the toolbox's ports.
#include "region_helpers.h"

#include <memory>

#include "colors_patterns.h"
#include "drawing_geometry.h"
#include "event_log.h"
#include "xevt.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

// A channel of 0xF0 becomes 0xF000, and full white is 0xFF00 in each channel.
XNRGBColor SystemColour(int index) {
  COLORREF c = ::GetSysColor(index);
  // Each 8-bit channel becomes the 16-bit channel times 256.
  return XNRGBColor{uint16_t(GetRValue(c) << 8), uint16_t(GetGValue(c) << 8), uint16_t(GetBValue(c) << 8)};
}

// The screen under a tracked area, kept to draw its pressed and released looks.
class SavedArea {
 public:
  // The copy has to be taken before any pressed look is drawn, since Show rebuilds both looks from
  // it. When either GDI object cannot be made, fSaved stays false and the destructor frees
  // whichever one exists.
  SavedArea(HDC dc, const RECT& box) : fDc(dc), fBox(box) {
    fMemory = ::CreateCompatibleDC(dc);
    fBitmap = ::CreateCompatibleBitmap(dc, Width(), Height());
    if (fMemory == nullptr || fBitmap == nullptr) return;
    fOld = ::SelectObject(fMemory, fBitmap);
    fSaved = ::BitBlt(fMemory, 0, 0, Width(), Height(), dc, box.left, box.top, SRCCOPY) != FALSE;
  }
  ~SavedArea() {
    // The bitmap is selected out first because GDI does not delete a bitmap that is still selected
    // into a device context.
    if (fOld != nullptr) ::SelectObject(fMemory, fOld);
    if (fBitmap != nullptr) ::DeleteObject(fBitmap);
    if (fMemory != nullptr) ::DeleteDC(fMemory);
  }
  bool Saved() const { return fSaved; }
  // Pressed: the saved contents combined with the face pattern (source
  // and not pattern) in the button face colour; released: copied back.
  void Show(bool pressed) {
    if (!pressed) {
      ::BitBlt(fDc, fBox.left, fBox.top, Width(), Height(), fMemory, 0, 0, SRCCOPY);
      return;
    }
    static const WORD kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // Rows of a monochrome bitmap are padded to 16 bits, which is why each of the eight rows takes
    // a whole WORD.
    HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, kChecker);
    HBRUSH brush = ::CreatePatternBrush(pattern);
    // A monochrome pattern brush has no colours of its own: it takes them from the text and
    // background colours of the device context. Both are therefore set before the blit and put
    // back after it.
    COLORREF oldText = ::SetTextColor(fDc, ::GetSysColor(COLOR_BTNFACE));
    COLORREF oldBack = ::SetBkColor(fDc, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ oldBrush = ::SelectObject(fDc, brush);
    ::BitBlt(fDc, fBox.left, fBox.top, Width(), Height(), fMemory, 0, 0, 0x000C0324);
    ::SelectObject(fDc, oldBrush);
    ::SetTextColor(fDc, oldText);
    ::SetBkColor(fDc, oldBack);
    ::DeleteObject(brush);
    ::DeleteObject(pattern);
  }

 private:
  int Width() const { return fBox.right - fBox.left; }
  int Height() const { return fBox.bottom - fBox.top; }
  HDC fDc;
  RECT fBox;
  HDC fMemory = nullptr;
  HBITMAP fBitmap = nullptr;
  HGDIOBJ fOld = nullptr;
  bool fSaved = false;
};

}  // namespace

// The hit test and the inversion use the region's exact shape, while the saved copy and the
// invalidated area cover its bounding box. A style of 0 or less inverts; a positive style uses the
// copy when one could be made.
bool TrackClickInRegion(XNPoint point, XNRgnHandle region, int style) {
  HDC dc = XQD::GetSafeDC();
  RECT box{};
  ::GetRgnBox(region, &box);
  std::unique_ptr<SavedArea> saved;
  if (style > 0 && XGetSysEnv().HasColorQD() && dc != nullptr) saved = std::make_unique<SavedArea>(dc, box);
  bool shown = false;
  // Each call flips the look, so calls must alternate between entering and leaving. Inverting
  // relies on this, because a second inversion restores the pixels.
  auto toggle = [&] {
    shown = !shown;
    if (style <= 0) {
      XQD::InvertRgn(region);
    } else if (saved && saved->Saved()) {
      saved->Show(shown);
    } else {
      // Without a copy of the screen the area is drawn again instead.
      ::XNRect area{int16_t(box.top), int16_t(box.left), int16_t(box.bottom), int16_t(box.right)};
      XMLWindow::InvalRect(&area);
    }
    LogEvent("track %s", shown ? "pressed" : "released");
  };
  // Starting as outside makes a press within the region count as an entry, so the first pass
  // already shows it pressed.
  bool inside = false;
  do {
    bool now = XQD::PtInRgn(point, region) != 0;
    if (now != inside) {
      inside = now;
      toggle();
    }
    XEvt::GetMouse(&point);
  } while (XEvt::StillDown());
  // The loop ends right after reading the mouse, so that last position is tested here and decides
  // the result. The look on screen still follows the position before it.
  inside = XQD::PtInRgn(point, region) != 0;
  XEvt::Delay(4, nullptr);
  if (shown) toggle();  // released inside: the pressed look goes after a short flash
  LogEvent("track ended inside %d", inside ? 1 : 0);
  return inside;
}

// The temporary region lives until tracking ends, as the loop tests the mouse against it
// throughout.
bool TrackClickInRect(XNPoint point, const ::XNRect& rect, int style) {
  XNRgnHandle region = XQD::NewRgn();
  XQD::RectRgn(region, &rect);
  bool inside = TrackClickInRegion(point, region, style);
  XQD::DisposeRgn(region);
  return inside;
}

// The new clip is the intersection with the old one, so it can only shrink: a clip spanning 0 to
// 100 across and a rectangle from 50 to 150 leave 50 to 100. The caller supplies `save` as an
// existing region.
void ClipToRect(XNRgnHandle save, const ::XNRect& rect) {
  XQD::GetClip(save);
  XNRgnHandle scratch = XQD::NewRgn();
  XQD::RectRgn(scratch, &rect);
  XQD::SectRgn(save, scratch, scratch);
  XQD::SetClip(scratch);
  XQD::DisposeRgn(scratch);
}

void ClipToDiagonalRegion(XNRgnHandle save, XNPoint p1, XNPoint p2) {
  // The clip is saved before the polygon is tried, so the caller can restore from `save` even when
  // no polygon was made.
  XQD::GetClip(save);
  shell::DiagonalPolygon corners = shell::MakeDiagonalPolygon(p1.h, p1.v, p2.h, p2.v);
  POINT points[5];
  for (int i = 0; i < 5; ++i) points[i] = POINT{corners.h[i], corners.v[i]};
  HRGN polygon = ::CreatePolygonRgn(points, 5, WINDING);
  if (polygon == nullptr) return;
  XQD::SectRgn(save, polygon, polygon);
  XQD::SetClip(polygon);
  ::DeleteObject(polygon);
}

void GetRegionBounds(XNRgnHandle region, ::XNRect* rect) {
  RECT box{};
  ::GetRgnBox(region, &box);
  *rect = ::XNRect{int16_t(box.top), int16_t(box.left), int16_t(box.bottom), int16_t(box.right)};
}

bool HasVisibleRegion(WindowPtr window) {
  if (window == nullptr || !XMLWindow::GetVisible(window)) return false;
  // This function deletes the region it is handed here, so each path after the null check must
  // reach the DeleteObject.
  HRGN visible = XMLWindow::GetVisRgn(window);
  if (visible == nullptr) return false;
  RECT box{};
  bool any = ::GetRgnBox(visible, &box) != NULLREGION;
  ::DeleteObject(visible);
  return any;
}

// One plane of 32 bits gives 32, and a port without a device context gives 0.
int GetPortColorDepth() {
  HDC dc = XQD::GetSafeDC();
  return dc != nullptr ? ::GetDeviceCaps(dc, PLANES) * ::GetDeviceCaps(dc, BITSPIXEL) : 0;
}

void EraseWithWindowColour(const ::XNRect& rect) {
  XNRGBColor saved{};
  XQD::GetBackColor(&saved);
  XNRGBColor window = SystemColour(COLOR_WINDOW);
  XQD::RGBBackColor(&window);
  XQD::EraseRect(&rect);
  XQD::RGBBackColor(&saved);
}

// Both port colours are swapped for the fill and restored, since the pattern is drawn with
// whatever the port holds.
void FillFacePattern(const ::XNRect& rect) {
  XNRGBColor fore{}, back{};
  XQD::GetForeColor(&fore);
  XQD::GetBackColor(&back);
  XNRGBColor face = SystemColour(COLOR_BTNFACE), highlight = SystemColour(COLOR_BTNHIGHLIGHT);
  XQD::RGBForeColor(&face);
  XQD::RGBBackColor(&highlight);
  XQD::FillRect(&rect, toolbox::kGrayPatternCode);
  XQD::RGBForeColor(&fore);
  XQD::RGBBackColor(&back);
}

}  // namespace tabulo::app
