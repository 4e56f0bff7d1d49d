// The splash window: the splash text and the build date in their
// placeholders over the white background with the pictures, and the status
// line start-up writes into it.
#include <cstdint>
#include <cstring>

#include "about_drawing.h"
#include "event_log.h"
#include "splash_about.h"
#include "test_hooks.h"
#include "wfc.h"

namespace tabulo::app {
namespace {

// Runs the splash as a single modeless dialog whose window, palette, library and status text are
// kept in variables here. OpenSplash fills them and forces the first paint, SplashProc draws from
// them, and SetSplashStatus stores a line and draws it at once, without waiting for a paint
// message. CloseSplash clears the window handle, after which OpenSplash can create the window
// again.
constexpr int kSplashDialog = 1128, kSplashText = 1128;
constexpr int kDateItem = 26003, kStatusItem = 26004;
constexpr int kBuildDateResource = 7, kBuildDateString = 1011;

HWND gSplash = nullptr;
HPALETTE gSplashPalette = nullptr;
HINSTANCE gSplashLibrary = nullptr;
std::string gStatus;

std::string LibraryString(int id) {
  char text[256] = {};
  ::LoadStringA(gSplashLibrary, UINT(id), text, sizeof text);
  return text;
}

// "Built " and the date of resource 7 in the user's short date format;
// empty when the resource holds no year.
std::string BuildDateText() {
  DWORD size = 0;
  auto* data = static_cast<const uint16_t*>(
      GetResourcePtr(MAKEINTRESOURCEA(kBuildDateResource), MAKEINTRESOURCEA(10), nullptr, &size));
  // The year, month and day are three 16-bit words, hence the least size of 6 bytes: 2001, 5, 14
  // is 14 May 2001.
  if (data == nullptr || size < 6 || data[0] == 0) return std::string();
  SYSTEMTIME date = {};
  date.wYear = data[0];
  date.wMonth = data[1];
  date.wDay = data[2];
  char text[64] = {};
  // A date that cannot exist, such as month 13, fails here and gives an empty text, so the paint
  // leaves the item out.
  if (::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, nullptr, text, sizeof text) == 0) return {};
  return LibraryString(kBuildDateString) + text;
}

void DrawStatus(HDC dc) {
  HFONT font = MakeHelvFont(8, false);
  DrawTextIntoItem(gSplash, dc, kStatusItem, gStatus, font);
  ::DeleteObject(font);
}

INT_PTR CALLBACK SplashProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (HandleAboutPalette(window, message, wParam, gSplashPalette)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      CentreOnScreen(window);
      gSplashPalette = MakeAboutPalette(window);
      // FALSE keeps the dialog manager from setting the keyboard focus itself.
      return FALSE;
    // Nothing is erased here, because WM_PAINT draws the background itself before the texts.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      PaintAboutBackground(window, dc, gSplashPalette);
      HFONT font = MakeHelvFont(8, false);
      DrawTextIntoItem(window, dc, kPageArea, AboutTextBlock(kSplashText), font);
      std::string date = BuildDateText();
      if (!date.empty()) DrawTextIntoItem(window, dc, kDateItem, date, font);
      ::DeleteObject(font);
      DrawStatus(dc);
      ::EndPaint(window, &paint);
      return TRUE;
    }
    case WM_DESTROY:
      if (gSplashPalette != nullptr) ::DeleteObject(gSplashPalette);
      // HandleAboutPalette is given this handle with each message, and WM_NCDESTROY still follows,
      // so a deleted palette must not stay in it.
      gSplashPalette = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void OpenSplash(HINSTANCE resourceLibrary) {
  if (gSplash != nullptr || resourceLibrary == nullptr) return;
  gSplashLibrary = resourceLibrary;
  gSplash = ::CreateDialogParamA(resourceLibrary, MAKEINTRESOURCEA(kSplashDialog), nullptr, SplashProc, 0);
  if (gSplash == nullptr) return;
  ::ShowWindow(gSplash, SW_SHOWNORMAL);
  ::UpdateWindow(gSplash);
  LogEvent("splash shown");
}

void SetSplashStatus(const std::string& text) {
  if (gSplash == nullptr) return;
  // Kept so that a later WM_PAINT draws the same line again; a text that comes while no splash is
  // up is dropped.
  gStatus = text;
  HDC dc = ::GetDC(gSplash);
  DrawStatus(dc);
  ::ReleaseDC(gSplash, dc);
  LogEvent("splash status %s", text.c_str());
}

void CloseSplash() {
  if (gSplash == nullptr) return;
  // The hook runs before the window is destroyed, so the handle it gets is still valid.
  if (TestHooks* hooks = ProgramTestHooks()) hooks->SplashClosing(gSplash);
  ::DestroyWindow(gSplash);
  gSplash = nullptr;
  LogEvent("splash closed");
}

}  // namespace tabulo::app
