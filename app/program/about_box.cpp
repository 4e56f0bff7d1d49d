// The about box: three pages in the page area over the white background with
// the pictures -- a text, credits scrolling in from below, and what the
// computer is -- chosen by their buttons.
#include <string>
#include <vector>

#include "about_box_rules.h"
#include "about_drawing.h"
#include "event_log.h"
#include "splash_about.h"
#include "xsysenv.h"

namespace tabulo::app {
namespace {

// Runs the about box as one modal dialog whose state sits on the stack of RunAboutBox and is
// reached through gAbout. The dialog procedure sets up palette and page area, then painting draws
// the background followed by the chosen page. The credits are rendered once into a bitmap on their
// first painting, which also starts the timer; each tick then moves the offset from which the page
// is copied. Destroying the dialog stops the timer and frees bitmap and palette.
constexpr int kAboutDialog = 1129;
// The ids must stay consecutive with the information page lowest and the text page highest, since
// AboutProc recognises the page buttons by that range.
constexpr int kInformationPage = 26101, kCreditsPage = 26102, kTextPage = 26103;
constexpr UINT_PTR kScrollTimer = 2;
constexpr UINT kScrollMilliseconds = 20;

// The about box lives for one modal run; its state is the run's.
struct AboutState {
  HINSTANCE library = nullptr;
  HPALETTE palette = nullptr;
  int page = kTextPage;
  RECT area = {10000, 10000, 10100, 10100};  // outside the window without item 26000
  HBITMAP credits = nullptr;
  int creditsWrap = 0;
  int offset = 0;
};
// Null except while the box runs, which also lets RunAboutBox detect a second call.
AboutState* gAbout = nullptr;

std::string LibraryString(int id) {
  // Zeroed, so an id missing from the library yields an empty string.
  char text[256] = {};
  ::LoadStringA(gAbout->library, UINT(id), text, sizeof text);
  return text;
}

shell::ComputerFacts Facts() {
  shell::ComputerFacts facts;
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  ::GetVersionExA(&version);
#pragma GCC diagnostic pop
  facts.majorVersion = version.dwMajorVersion;
  facts.minorVersion = version.dwMinorVersion;
  facts.buildNumber = version.dwBuildNumber;
  facts.systemName = LibraryString(shell::SystemNameString(gXSysEnv.Has32s(), gXSysEnv.HasNT(),
                                                           gXSysEnv.HasWin95(), version.dwMinorVersion));
  SYSTEM_INFO system;
  ::GetSystemInfo(&system);
  facts.processorName = LibraryString(shell::ProcessorNameString(system.dwProcessorType));
  MEMORYSTATUSEX memory = {};
  memory.dwLength = sizeof memory;
  ::GlobalMemoryStatusEx(&memory);
  facts.physicalMegabytes = double(memory.ullTotalPhys) / (1024.0 * 1024.0);
  facts.memoryLoad = memory.dwMemoryLoad;
  // The point stays in use if the locale cannot be read.
  char separator[4] = ".";
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator);
  facts.decimalSeparator = separator[0];
  return facts;
}

int LineHeight(HDC dc, HFONT font) {
  HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICA metrics;
  ::GetTextMetricsA(dc, &metrics);
  ::SelectObject(dc, old);
  return metrics.tmHeight + metrics.tmExternalLeading;
}

void DrawInformation(HDC dc) {
  HFONT font = MakeHelvFont(8, false);
  HGDIOBJ old = ::SelectObject(dc, font);
  ::FillRect(dc, &gAbout->area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(dc, TRANSPARENT);
  int height = LineHeight(dc, font), top = gAbout->area.top;
  // The facts are gathered again at each painting, so the memory load shown is that of the last
  // repaint.
  for (const std::string& line : shell::InformationLines(AboutTextBlock(kInformationPage), Facts())) {
    ::TextOutA(dc, gAbout->area.left, top, line.c_str(), int(line.size()));
    LogEvent("about information %s", line.c_str());
    top += height;
  }
  ::SelectObject(dc, old);
  ::DeleteObject(font);
}

// The credits drawn once into a bitmap a page higher than them at each end,
// so they scroll in from below and out at the top.
void BuildCredits(HWND dialog, HDC dc) {
  std::vector<shell::CreditLine> lines = shell::SplitCredits(AboutTextBlock(kCreditsPage));
  HFONT small = MakeHelvFont(8, false), large = MakeHelvFont(14, true);
  int width = gAbout->area.right - gAbout->area.left, pageHeight = gAbout->area.bottom - gAbout->area.top;
  // Reserves the large font's height for every line, an upper bound while small lines are no
  // taller. Ten lines at 20 pixels with a page of 100 give 10 * 20 + 2 * 100 = 400.
  int height = int(lines.size()) * LineHeight(dc, large) + 2 * pageHeight;
  HDC memory = ::CreateCompatibleDC(dc);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would give a
  // monochrome copy.
  gAbout->credits = ::CreateCompatibleBitmap(dc, width, height);
  // The old bitmap must go back in before the DC is deleted: a bitmap can be selected into only
  // one DC at a time, and DrawCredits selects this one into its own.
  HGDIOBJ oldBitmap = ::SelectObject(memory, gAbout->credits);
  RECT all = {0, 0, width, height};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::SetBkMode(memory, TRANSPARENT);
  HGDIOBJ oldFont = ::SelectObject(memory, small);
  // Text starts one page down, so offset 0 shows an empty page and the first line enters from
  // below.
  int top = pageHeight, lastTop = top;
  for (const shell::CreditLine& line : lines) {
    HFONT font = line.kind == shell::CreditKind::kHeading ? large : small;
    ::SelectObject(memory, font);
    int left = line.kind == shell::CreditKind::kIndented ? shell::kCreditIndent : 0;
    ::TextOutA(memory, left, top, line.text.c_str(), int(line.text.size()));
    lastTop = top;
    top += LineHeight(memory, font);
  }
  ::SelectObject(memory, oldFont);
  ::SelectObject(memory, oldBitmap);
  ::DeleteDC(memory);
  ::DeleteObject(small);
  ::DeleteObject(large);
  gAbout->creditsWrap = lastTop;
  gAbout->offset = 0;
  ::SetTimer(dialog, kScrollTimer, kScrollMilliseconds, nullptr);
  LogEvent("about credits %d lines wrap %d", int(lines.size()), lastTop);
}

void DrawCredits(HWND dialog, HDC dc) {
  // Building waits for the first painting of this page; later paintings and returns to the page
  // reuse the bitmap.
  if (gAbout->credits == nullptr) BuildCredits(dialog, dc);
  HDC memory = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(memory, gAbout->credits);
  ::BitBlt(dc, gAbout->area.left, gAbout->area.top, gAbout->area.right - gAbout->area.left,
           gAbout->area.bottom - gAbout->area.top, memory, 0, gAbout->offset, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

void Paint(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(dialog, &paint);
  PaintAboutBackground(dialog, dc, gAbout->palette);
  if (gAbout->page == kInformationPage) {
    DrawInformation(dc);
  } else if (gAbout->page == kCreditsPage) {
    DrawCredits(dialog, dc);
  } else {
    HFONT font = MakeHelvFont(8, false);
    DrawTextIntoItem(dialog, dc, kPageArea, AboutTextBlock(kTextPage), font);
    ::DeleteObject(font);
  }
  ::EndPaint(dialog, &paint);
}

// Focus and the default button go to OK before the pressed page button is disabled, as a disabled
// control holding the focus would leave the keyboard dead. The disabled button marks the current
// page.
void ChoosePage(HWND dialog, int page) {
  ::SendMessageA(dialog, DM_SETDEFID, IDOK, 0);
  ::SendDlgItemMessageA(dialog, page, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  ::SetFocus(::GetDlgItem(dialog, IDOK));
  if (page == gAbout->page) return;
  ::EnableWindow(::GetDlgItem(dialog, gAbout->page), TRUE);
  ::EnableWindow(::GetDlgItem(dialog, page), FALSE);
  gAbout->page = page;
  // Credits start again from the empty page each time they are chosen.
  gAbout->offset = 0;
  ::InvalidateRect(dialog, &gAbout->area, FALSE);
  LogEvent("about page %d", page);
}

void ScrollCredits(HWND dialog) {
  // The timer keeps running after the user leaves the credits, so ticks on other pages are ignored
  // here.
  if (gAbout->page != kCreditsPage) return;
  // The high bit means the button is down now; holding either mouse button pauses the scrolling.
  if ((::GetAsyncKeyState(VK_LBUTTON) & 0x8000) || (::GetAsyncKeyState(VK_RBUTTON) & 0x8000)) return;
  gAbout->offset = shell::NextCreditOffset(gAbout->offset, gAbout->creditsWrap);
  ::InvalidateRect(dialog, &gAbout->area, FALSE);
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (gAbout != nullptr && HandleAboutPalette(dialog, message, wParam, gAbout->palette)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      CentreOnScreen(dialog);
      gAbout->palette = MakeAboutPalette(dialog);
      // Without the item the area keeps its place outside the window, so page drawing lands out of
      // sight.
      ItemClientRect(dialog, kPageArea, &gAbout->area);
      ::EnableWindow(::GetDlgItem(dialog, gAbout->page), FALSE);
      LogAboutPlace(dialog, "about shown");
      return TRUE;
    }
    // Skips the default erase, since painting fills the whole client area white itself.
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(dialog); return TRUE;
    case WM_TIMER:
      if (wParam == kScrollTimer) ScrollCredits(dialog);
      return TRUE;
    case WM_COMMAND: {
      int item = LOWORD(wParam);
      if (item == IDOK || item == IDCANCEL) {
        ::EndDialog(dialog, item);
      } else if (item >= kInformationPage && item <= kTextPage) {
        ChoosePage(dialog, item);
      }
      return TRUE;
    }
    case WM_DESTROY:
      ::KillTimer(dialog, kScrollTimer);
      if (gAbout->credits != nullptr) ::DeleteObject(gAbout->credits);
      if (gAbout->palette != nullptr) ::DeleteObject(gAbout->palette);
      // Cleared so that a later message cannot use a deleted handle.
      gAbout->credits = nullptr;
      gAbout->palette = nullptr;
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void RunAboutBox(HINSTANCE resourceLibrary) {
  if (gAbout != nullptr) return;
  AboutState state;
  state.library = resourceLibrary;
  // A pointer to a local is enough because the modal call returns only after the dialog has ended.
  gAbout = &state;
  ::DialogBoxParamA(resourceLibrary, MAKEINTRESOURCEA(kAboutDialog), ::GetActiveWindow(), AboutProc, 0);
  gAbout = nullptr;
  LogEvent("about closed");
}

}  // namespace tabulo::app
