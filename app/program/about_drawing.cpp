// The splash window's and about box's shared drawing.
#include "about_drawing.h"

#include <algorithm>
#include <cstring>

#include "about_box_rules.h"
#include "clut256.h"
#include "event_log.h"
#include "resource_picture.h"
#include "wfc.h"

namespace tabulo::app {
namespace {

// Supplies palette, font, text and background drawing to the about windows. On a palette screen
// the caller creates a palette once, passes window messages to HandleAboutPalette and hands the
// palette to each background painting; elsewhere the palette is null and those steps fall away.
// The background needs the page area item to place its pictures, which are loaded anew at each
// painting. Palettes and fonts returned here belong to the caller, who must delete them.
constexpr int kFirstPicture = 1128;

using Picture = ResourcePicture;

bool LoadPicture(int id, Picture* picture) { return LoadResourcePicture(id, picture); }
void DrawPicture(HDC dc, const Picture& picture, int x, int y) { DrawResourcePicture(dc, picture, x, y); }

bool PaletteScreen(HDC dc) { return (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0; }

}  // namespace

HPALETTE MakeAboutPalette(HWND window) {
  HDC dc = ::GetDC(window);
  bool palette = PaletteScreen(dc);
  ::ReleaseDC(window, dc);
  // Null is the normal answer on screens without a palette, not an error.
  if (!palette) return nullptr;
  return ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(XGetClut256Resource()));
}

bool HandleAboutPalette(HWND window, UINT message, WPARAM wParam, HPALETTE palette) {
  if (palette == nullptr) return false;
  // The window's own realizing sends this message too; answering it by realizing again could go on
  // without end.
  if (message == WM_PALETTECHANGED && HWND(wParam) == window) return true;
  if (message != WM_QUERYNEWPALETTE && message != WM_PALETTECHANGED) return false;
  HDC dc = ::GetDC(window);
  HPALETTE old = ::SelectPalette(dc, palette, FALSE);
  // RealizePalette returns how many entries changed, so the window is redrawn only when its
  // colours moved.
  if (::RealizePalette(dc) != 0) ::InvalidateRect(window, nullptr, TRUE);
  ::SelectPalette(dc, old, FALSE);
  ::ReleaseDC(window, dc);
  return true;
}

void CentreOnScreen(HWND window) {
  RECT rect;
  ::GetWindowRect(window, &rect);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  ::SetWindowPos(window, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (::GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// "Helv" is a bitmap face where the about box was made: it comes in fixed
// sizes, and a request below its smallest (8 points, 13 pixels at 96
// pixels an inch) gets that smallest size. Where a scalable face stands in
// for it, the request is raised to that size, so the text reads as there.
HFONT MakeHelvFont(int height, bool bold) {
  HDC screen = ::GetDC(nullptr);
  const int pixelsPerInch = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ::ReleaseDC(nullptr, screen);
  // At 96 pixels an inch this is 13, so a request of 8 becomes 13 while 14 stays 14; at 120 it is
  // 16, and both become 16.
  const int smallestBitmapSize = ::MulDiv(13, pixelsPerInch, 96);
  return ::CreateFontA(std::max(height, smallestBitmapSize), 6, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Helv");
}

std::string AboutTextBlock(int id) {
  DWORD size = 0;
  auto* text = static_cast<const char*>(GetResourcePtr(MAKEINTRESOURCEA(id), "TEXTBLOCK", nullptr, &size));
  if (text == nullptr) return std::string();
  // Stops at the first zero byte or at the resource's end, so the block needs no terminator.
  return std::string(text, strnlen(text, size));
}

// Answers false and leaves the rectangle untouched when the item does not exist, so callers can
// preset a fallback. Mapping both corners as two points turns screen coordinates into client ones.
bool ItemClientRect(HWND dialog, int item, RECT* rect) {
  HWND control = ::GetDlgItem(dialog, item);
  if (control == nullptr) return false;
  ::GetWindowRect(control, rect);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(rect), 2);
  return true;
}

void PaintAboutBackground(HWND dialog, HDC dc, HPALETTE palette) {
  HPALETTE old = nullptr;
  if (palette != nullptr) {
    old = ::SelectPalette(dc, palette, FALSE);
    ::RealizePalette(dc);
  }
  RECT client;
  ::GetClientRect(dialog, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // The count is palette entries on a palette screen and bits per pixel otherwise; the flag passed
  // with it tells which.
  int count = palette != nullptr ? ::GetDeviceCaps(dc, SIZEPALETTE) : ::GetDeviceCaps(dc, BITSPIXEL);
  int base = shell::AboutPictureBase(palette != nullptr, count, count);
  RECT area;
  Picture first, second, third;
  // Without the page area or the first picture the background stays plain white.
  if (ItemClientRect(dialog, kPageArea, &area) && LoadPicture(kFirstPicture + base, &first)) {
    RECT window;
    ::GetWindowRect(dialog, &window);
    // Loaded before the second because its size takes part in the placing. A set is three
    // consecutive ids: a base of 3 would mean 1131, 1132 and 1133.
    LoadPicture(kFirstPicture + base + 2, &third);
    shell::AboutPicturePlaces places =
        shell::PlaceAboutPictures(client.right, window.right - window.left, area.left, area.right, area.bottom,
                                  {first.width, first.height}, {third.width, third.height});
    DrawPicture(dc, first, places.first.x, places.first.y);
    // The third picture may have failed to load; the others are still drawn.
    if (third.info != nullptr) DrawPicture(dc, third, places.third.x, places.third.y);
    // Drawn last, so it covers the other two wherever they overlap.
    if (LoadPicture(kFirstPicture + base + 1, &second)) DrawPicture(dc, second, places.second.x, places.second.y);
    LogEvent("about pictures %d first %d %d third %d %d second %d %d", kFirstPicture + base, places.first.x,
             places.first.y, places.third.x, places.third.y, places.second.x, places.second.y);
  }
  if (old != nullptr) ::SelectPalette(dc, old, FALSE);
}

void LogAboutPlace(HWND dialog, const char* what) {
  // The area starts at zeros, which are logged when the item is missing.
  RECT client, area = {};
  ::GetClientRect(dialog, &client);
  ItemClientRect(dialog, kPageArea, &area);
  POINT origin = {0, 0};
  ::ClientToScreen(dialog, &origin);
  LogEvent("%s at %ld %ld client %ld %ld area %ld %ld %ld %ld", what, origin.x, origin.y, client.right, client.bottom,
           area.left, area.top, area.right, area.bottom);
}

void DrawTextIntoItem(HWND dialog, HDC dc, int item, const std::string& text, HFONT font) {
  RECT rect;
  if (!ItemClientRect(dialog, item, &rect)) return;
  ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // The caller's font is selected out again at the end, so the caller can delete it.
  HGDIOBJ old = ::SelectObject(dc, font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::DrawTextA(dc, text.c_str(), int(text.size()), &rect, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
  ::SelectObject(dc, old);
}

}  // namespace tabulo::app
