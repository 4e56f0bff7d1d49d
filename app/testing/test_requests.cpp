// The test requests: an alert by code, a progress timeline on the real
// clock, each logged with what the user answered, a context menu, a
// put-off paint, ruler numbers, resource bitmaps, T-squares and a redraw check.
#include "test_requests.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alert_wiring.h"
#include "bitmap_helpers.h"
#include "colors_patterns.h"
#include "context_menus.h"
#include "deferred_window_updates.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "frame_commands.h"
#include "menu_bar_wiring.h"
#include "param_texts.h"
#include "ruler_drawing.h"
#include "shell_state.h"
#include "subsystem_seams.h"
#include "test_wave_devices.h"
#include "palette_realisation.h"
#include "port_window.h"
#include "region_helpers.h"
#include "window_steps.h"
#include "windows_hosts.h"
#include "xmenu.h"

namespace tabulo::app {
namespace {

constexpr int16_t kCompactionProgress = 7088;
constexpr int16_t kTestContextMenu = 0x7FF0;

void Log(const std::string& line) {
  const char* path = std::getenv("TABULO_TEST_LOG");
  if (path == nullptr || *path == 0) return;
  if (FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "%s\n", line.c_str());
    std::fclose(out);
  }
}

void RunProgress(int seconds) {
  shell::DocRecord* front = FrontDocument();
  std::string name = front != nullptr ? std::string(reinterpret_cast<const char*>(front->fileSpec + 1),
                                                    front->fileSpec[0])
                                      : std::string();
  unsigned char text[256] = {uint8_t(std::min<size_t>(name.size(), 255))};
  name.copy(reinterpret_cast<char*>(text + 1), text[0]);
  SetDialogParamTexts(text, nullptr, nullptr, nullptr);
  shell::Progress& progress = ProgressWindows();
  shell::ProgressRecord* record = nullptr;
  int32_t maximum = seconds * 60;
  progress.NewProgress(&record, true, kCompactionProgress, 0, maximum);
  uint32_t start = ::GetTickCount();
  int32_t value = 0, windowAt = -1;
  bool goOn = true;
  while (goOn && value < maximum) {
    value = int32_t((::GetTickCount() - start) * 60 / 1000);
    goOn = progress.CheckUserAbort(record, std::min(value, maximum));
    if (windowAt < 0 && shell::IsRealProgress(record) && record->window != nullptr) {
      windowAt = value;
      Log("progress window " + std::to_string(windowAt));
    }
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);  // the work of one step
  }
  int32_t shown = shell::IsRealProgress(record) ? record->value : -1;
  Log(std::string(goOn ? "progress finished " : "progress cancelled ") + std::to_string(value) + " shown " +
      std::to_string(shown));
  progress.DisposeProgress(&record);
}

// A context menu made of the bar's edit commands, two link items, the
// format submenus and the verbs of the selected object, dumped as the menu
// bars are.
void RunContextMenu() {
  const char* path = std::getenv("TABULO_TEST_LOG");
  XMenu* menu = XMenu::Create(kTestContextMenu, XString("Context"), nullptr);
  if (menu == nullptr || path == nullptr) return;
  AppendEditCommands(menu);
  AppendLinkItem(menu, true, std::string("a&b.html"));
  AppendLinkItem(menu, false, std::nullopt);
  AppendFormatSubMenus(menu);
  AppendObjectVerbs(FrontDocument(), menu);
  if (FILE* out = std::fopen(path, "a")) {
    std::fprintf(out, "context-menu verb0 %d\n", IsObjectVerbEnabled(0) ? 1 : 0);
    DumpMenuTree(out, AfxGetMainWnd()->m_hWnd, menu->m_hMenu, 0, nullptr);
    std::fprintf(out, "context-menu end\n");
    std::fclose(out);
  }
  menu->Destroy();
}

// A paint put off while the front window's painting is suppressed keeps its
// area, which the periodic work gives back and the next paint draws; each
// step goes to the event log.
void RunDeferredPaint() {
  shell::DocRecord* doc = FrontDocument();
  if (doc == nullptr || doc->window == nullptr || Shell() == nullptr || !Shell()->tickHost) return;
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);  // what the opening left pending
  ++doc->paintSuppress;
  RECT area{10, 10, 50, 40};
  ::InvalidateRect(window, &area, FALSE);
  ::UpdateWindow(window);
  RECT pending{};
  BOOL any = ::GetUpdateRect(window, &pending, FALSE);
  LogEvent("deferred suspended %d pending %d", WindowUpdateSuspended(window) ? 1 : 0, any ? 1 : 0);
  --doc->paintSuppress;
  Shell()->tickHost->ApplyDeferredUpdates();
  any = ::GetUpdateRect(window, &pending, FALSE);
  LogEvent("deferred restored %d area %ld %ld %ld %ld", any ? 1 : 0, pending.left, pending.top, pending.right,
           pending.bottom);
  ::UpdateWindow(window);
  any = ::GetUpdateRect(window, &pending, FALSE);
  LogEvent("deferred painted pending %d suspended %d", any ? 1 : 0, WindowUpdateSuspended(window) ? 1 : 0);
}

// Numbers of the graphic rulers at 50 % zoom, drawn on white boxes in the
// front window: 72 on the vertical ruler (edge at 40, tick at 200) and on
// the horizontal one (tick at 100, baseline 40); and two part labels turned
// upward beside them. The places go to the event log with the window's
// screen origin.
void RunRulerNumbers() {
  shell::DocRecord* doc = FrontDocument();
  if (doc == nullptr || doc->window == nullptr) return;
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);
  SetCurrentDocRecord(doc);
  int16_t zoom = doc->zoom;
  doc->zoom = 50;
  HDC dc = ::GetDC(window);
  RECT side{0, 120, 60, 220}, top{80, 0, 200, 50};
  ::FillRect(dc, &side, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  ::FillRect(dc, &top, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  std::vector<RECT> cells;
  DrawRulerNumberOn(dc, false, 200, 40, 0, 72, 0, &cells);
  DrawRulerNumberOn(dc, true, 100, 0, 40, 72, 0);
  // Two part labels in columns 24 pixels wide on a white box: one that
  // fits, one cut to 60 pixels.
  RECT labels{220, 40, 300, 245};
  ::FillRect(dc, &labels, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  COLORREF oldInk = ::SetTextColor(dc, RGB(0, 0, 0));
  const uint8_t header[] = "\x06Header", longer[] = "\x15Summary of all things";
  RECT fits = DrawVerticalTextOn(dc, header, 180, 230, 254, 235);
  RECT cut = DrawVerticalTextOn(dc, longer, 60, 264, 288, 235);
  ::SetTextColor(dc, oldInk);
  ::SelectObject(dc, oldFont);
  ::ReleaseDC(window, dc);
  ::ValidateRect(window, nullptr);
  doc->zoom = zoom;
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  std::string line = "ruler-numbers origin " + std::to_string(origin.x) + " " + std::to_string(origin.y) +
                     " digits " + std::to_string(HasDigitsBitmap() ? 1 : 0) + " cells";
  for (const RECT& cell : cells)
    line += " " + std::to_string(cell.left) + "," + std::to_string(cell.top) + "," + std::to_string(cell.right) +
            "," + std::to_string(cell.bottom);
  LogEvent("%s", line.c_str());
  LogEvent("vertical-text origin %ld %ld box 220 40 300 245 columns 230 254 264 288 fits %ld %ld %ld %ld cut %ld %ld %ld %ld",
           origin.x, origin.y, fits.left, fits.top, fits.right, fits.bottom, cut.left, cut.top, cut.right, cut.bottom);
}

// Bitmap 1020 of the resource library copied into the front window at
// (10, 260), item 3 of the image list cut from it in 16 x 16 items at
// (10, 290), and the bitmap in the window colour's mode at (10, 305), on a
// white box, then bitmap 1511 masked onto green beside the item and the
// ruler's markers 1430 and 1431 in the system's colours; the places go to
// the event log.
void RunBitmaps() {
  shell::DocRecord* doc = FrontDocument();
  if (doc == nullptr || doc->window == nullptr) return;
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);
  HDC dc = ::GetDC(window);
  RECT box{0, 250, 300, 325};
  ::FillRect(dc, &box, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  DrawBitmapResourceOn(dc, 1020, 0, POINT{10, 260}, 0, false);
  ImageListHandle* images = LoadImageListHandle(1020, 16, 16);
  DrawImageListItemOn(dc, images, 3, POINT{10, 290});
  DrawBitmapResourceOn(dc, 1020, 0, POINT{10, 305}, kWindowColourMode, false);
  int16_t width = 0, height = 0;
  GetImageListItemSize(images, &width, &height);
  DisposeImageListHandle(images);
  // The definition lists' bitmap 1511 masked by its key colour onto green,
  // through an offscreen copy at (100, 288) and directly into the window's
  // port at (130, 288),
  // beside the image list's item (the window's own paint later covers
  // what lies below the white box).
  RECT green{90, 287, 300, 305};
  HBRUSH greenBrush = ::CreateSolidBrush(RGB(0, 0xFF, 0));
  ::FillRect(dc, &green, greenBrush);
  ::DeleteObject(greenBrush);
  HBITMAP rows = LoadBitmapResource(1511);
  int16_t rowsWidth = 0, rowsHeight = 0;
  GetBitmapSize(rows, &rowsWidth, &rowsHeight);
  DrawBitmapMaskedOn(dc, rows, RECT{100, 288, 100 + rowsWidth, 288 + rowsHeight}, true, kImageKeyColour);
  {
    // The direct one into the window's port, as the shell's drawing does.
    shell::PortSaver saver(PortStack());
    FocusDocWindow(doc, kFocusWindow);
    DrawBitmapMasked(rows, RECT{130, 288, 130 + rowsWidth, 288 + rowsHeight}, false, kImageKeyColour);
    // The ruler's indent markers in the system's button colours, at
    // (160, 288) and (180, 288).
    for (int16_t id : {int16_t(1430), int16_t(1431)}) {
      HBITMAP marker = LoadBitmapResource(id);
      int16_t markerWidth = 0, markerHeight = 0;
      GetBitmapSize(marker, &markerWidth, &markerHeight);
      DeleteGdiObject(marker);
      const int left = id == 1430 ? 160 : 180;
      DrawSysColorBitmap(id, RECT{left, 288, left + markerWidth, 288 + markerHeight});
    }
  }
  DeleteGdiObject(rows);
  ::ReleaseDC(window, dc);
  ::ValidateRect(window, nullptr);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  LogEvent("bitmaps origin %ld %ld item %d %d", origin.x, origin.y, width, height);
  LogEvent("masked-bitmap size %d %d at 100 288 and 130 288", rowsWidth, rowsHeight);
  // The system's button colours as RRGGBB.
  auto hex = [](int element) {
    const COLORREF c = ::GetSysColor(element);
    return unsigned(GetRValue(c)) << 16 | unsigned(GetGValue(c)) << 8 | GetBValue(c);
  };
  LogEvent("sys-color-bitmaps 1430 at 160 288 1431 at 180 288 text %06X shadow %06X face %06X highlight %06X",
           hex(COLOR_BTNTEXT), hex(COLOR_BTNSHADOW), hex(COLOR_BTNFACE), hex(COLOR_BTNHIGHLIGHT));
}

// The T-squares of the front window at 200 % through (h 36, v 18) on a
// white content; the window's screen origin and the lines' places go to the
// event log.
void RunTSquares() {
  shell::DocRecord* doc = FrontDocument();
  if (doc == nullptr || doc->window == nullptr) return;
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);
  int16_t zoom = doc->zoom;
  doc->zoom = 200;
  doc->tSquarePosition = shell::XNPoint{18, 36};
  HDC dc = ::GetDC(window);
  RECT client{};
  ::GetClientRect(window, &client);
  ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  DrawTSquaresOn(dc, doc);
  ::ReleaseDC(window, dc);
  ::ValidateRect(window, nullptr);
  doc->zoom = zoom;
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  LogEvent("t-squares origin %ld %ld size %ld %ld", origin.x, origin.y, client.right, client.bottom);
}

}  // namespace

// A floating palette titled "Gr\x9A\xA7e" (in the documents' characters)
// at global (500, 300) sized 140 x 80, left open for the test to find and
// type into; a second one made and disposed at once. What the window
// manager and the searches report goes to the event log.
void RunFloatingWindow() {
  const uint8_t title[] = "\x05Gr\x9A\xA7" "e";
  WindowPtr palette = NewFloatingWindow(XNRect{300, 500, 380, 640}, title);
  if (palette == nullptr) {
    LogEvent("floating none");
    return;
  }
  HWND window = palette->port.window;
  char className[64] = {};
  ::GetClassNameA(window, className, sizeof className);
  RECT outer{};
  ::GetWindowRect(window, &outer);
  CWnd* main = AfxGetMainWnd();
  const bool owned = main != nullptr && ::GetWindow(window, GW_OWNER) == main->m_hWnd;
  POINT client{0, 0};
  ::ClientToScreen(window, &client);
  WindowPtr front = FrontDocWindow();
  LogEvent("floating kind %d record %d class %s style %08lx exstyle %08lx owned %d at %ld %ld %ld %ld client %ld %ld "
           "front-doc %d non-floating %d focus %d first %d",
           XMLWindow::GetWindowKind(palette), XMLWindow::GetWindowPtr(window) == palette ? 1 : 0, className,
           static_cast<unsigned long>(::GetWindowLongA(window, GWL_STYLE)),
           static_cast<unsigned long>(::GetWindowLongA(window, GWL_EXSTYLE)), owned ? 1 : 0, outer.left, outer.top,
           outer.right, outer.bottom, client.x, client.y, front != nullptr ? 1 : 0, FrontNonFloatingWindow() == front ? 1 : 0,
           FrontFocusWindow() == front ? 1 : 0, FirstListedWindow() == front ? 1 : 0);
  WindowPtr other = NewFloatingWindow(XNRect{0, 0, 40, 40}, title);
  HWND otherWindow = other != nullptr ? other->port.window : nullptr;
  DisposeFloatingWindow(other);
  LogEvent("floating disposed %d", other != nullptr && !::IsWindow(otherWindow) ? 1 : 0);
}

// The region and colour helpers in the front window's port (its client
// coordinates) on a white box from (310, 60) to (430, 160): the face
// pattern at (320, 70) 16 pixels square; a black band at (350, 70) to
// (386, 86) erased inside by 4 pixels in the window colour; black painted
// through the diagonal clip from (h 320, v 90) to (h 360, v 150), the clip
// then given back and the rectangle framed one pixel outside. The places
// and the system colours go to the event log.
void RunRegionHelpers() {
  shell::DocRecord* doc = FrontDocument();
  if (doc == nullptr || doc->window == nullptr) return;
  HWND window = static_cast<HWND>(doc->window);
  ::UpdateWindow(window);
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusWindow);
  XQD::PenNormal();
  XQD::ForeColor(toolbox::kBlackColor);
  XQD::BackColor(toolbox::kWhiteColor);
  ::XNRect box{60, 310, 160, 430}, face{70, 320, 86, 336}, band{70, 350, 86, 386}, inner{74, 354, 82, 382};
  XQD::EraseRect(&box);
  FillFacePattern(face);
  XQD::PaintRect(&band);
  EraseWithWindowColour(inner);
  XNRgnHandle save = XQD::NewRgn();
  ClipToDiagonalRegion(save, XNPoint{90, 320}, XNPoint{150, 360});
  ::XNRect diagonal{90, 320, 150, 360}, bounds{};
  GetRegionBounds(XQD::GetClipRgn(XQD::GetCurrentPort()), &bounds);
  XQD::PaintRect(&diagonal);
  XQD::SetClip(save);
  XQD::DisposeRgn(save);
  ::XNRect frame{89, 319, 151, 361};
  XQD::FrameRect(&frame);
  ::ValidateRect(window, nullptr);
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  COLORREF faceColour = ::GetSysColor(COLOR_BTNFACE), highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT),
           windowColour = ::GetSysColor(COLOR_WINDOW);
  LogEvent("region-helpers origin %ld %ld face %06X highlight %06X window %06X clip %d %d %d %d depth %d visible %d",
           origin.x, origin.y, unsigned(RGB(GetBValue(faceColour), GetGValue(faceColour), GetRValue(faceColour))),
           unsigned(RGB(GetBValue(highlight), GetGValue(highlight), GetRValue(highlight))),
           unsigned(RGB(GetBValue(windowColour), GetGValue(windowColour), GetRValue(windowColour))), bounds.top,
           bounds.left, bounds.bottom, bounds.right, GetPortColorDepth(),
           HasVisibleRegion(WindowOfDoc(doc)) ? 1 : 0);
}

// The main window told to realise its palette in the foreground and, as if
// another program had changed the system's palette, in the background.
void RunPalette() {
  CWnd* main = AfxGetMainWnd();
  if (main == nullptr) return;
  LRESULT foreground = main->SendMessage(WM_QUERYNEWPALETTE);
  main->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(::GetDesktopWindow()));
  LogEvent("palette program %d foreground %ld windows %d", ProgramPalette() != nullptr ? 1 : 0, long(foreground),
           CountPaletteWindows());
  // The palette's entries as RRGGBB, 32 to a line, and whether the
  // windows' ports take it.
  PALETTEENTRY entries[256] = {};
  const UINT count = ProgramPalette() != nullptr ? ::GetPaletteEntries(ProgramPalette(), 0, 256, entries) : 0;
  for (UINT from = 0; from < count; from += 32) {
    std::string listed;
    char one[8];
    for (UINT i = from; i < count && i < from + 32; ++i) {
      std::snprintf(one, sizeof one, " %02X%02X%02X", entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
      listed += one;
    }
    LogEvent("palette entries %u of %u windows' %d%s", from, count, XGetQDWndPalette() == ProgramPalette() ? 1 : 0,
             listed.c_str());
  }
}

// The front window fitted to its content, minimised (the next front
// document named) and given back as it was fitted.
void RunWindowSteps() {
  shell::DocRecord* front = FrontDocument();
  if (front == nullptr) return;
  FitDocWindowToContent(front);
  MinimizeDocWindow(front);
  ::SendMessageA(static_cast<HWND>(front->window), WM_SYSCOMMAND, SC_RESTORE, 0);
  LogEvent("window steps done");
}

// The redraw check, in two steps each started by the file named by
// TABULO_TEST_REDRAW (removed then): first the screen rectangles of the
// front document window and of its child controls (scroll bars, grow box)
// as they are drawn now; then the whole frame drawn again from nothing, so
// that the test can compare the two screens.
namespace {

bool RedrawRequested() {
  const char* path = std::getenv("TABULO_TEST_REDRAW");
  if (path == nullptr || ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return false;
  ::DeleteFileA(path);
  return true;
}

std::string ScreenRect(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom);
}

BOOL CALLBACK ListShownControl(HWND control, LPARAM lines) {
  if (::IsWindowVisible(control)) reinterpret_cast<std::string*>(lines)->append(" control " + ScreenRect(control));
  return TRUE;
}

// Covers the front document window with a colour no drawing of the program
// uses, so that a pixel the redraw after it does not reach keeps the mark
// and differs from the screen before.
void MarkFrontWindow() {
  shell::DocRecord* front = FrontDocument();
  if (front == nullptr || front->window == nullptr) return;
  HWND window = static_cast<HWND>(front->window);
  HDC dc = ::GetDCEx(window, nullptr, DCX_WINDOW | DCX_CACHE);
  if (dc == nullptr) return;
  RECT whole{};
  ::GetWindowRect(window, &whole);
  ::OffsetRect(&whole, -whole.left, -whole.top);
  if (HBRUSH mark = ::CreateSolidBrush(RGB(255, 0, 255)); mark != nullptr) {
    ::FillRect(dc, &whole, mark);
    ::DeleteObject(mark);
  }
  ::ReleaseDC(window, dc);
}

void CALLBACK RedrawAllTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!RedrawRequested()) return;
  ::KillTimer(nullptr, timer);
  MarkFrontWindow();
  if (CWnd* main = AfxGetMainWnd(); main != nullptr)
    ::RedrawWindow(main->m_hWnd, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  LogEvent("redraw-check redrawn");
}

void CALLBACK RedrawListTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!RedrawRequested()) return;
  ::KillTimer(nullptr, timer);
  shell::DocRecord* front = FrontDocument();
  std::string line = "redraw-check";
  if (front != nullptr && front->window != nullptr) {
    HWND window = static_cast<HWND>(front->window);
    line += " window " + ScreenRect(window);
    ::EnumChildWindows(window, ListShownControl, reinterpret_cast<LPARAM>(&line));
  }
  LogEvent("%s", line.c_str());
  ::SetTimer(nullptr, 0, 200, RedrawAllTimer);
}

}  // namespace

// The window steps wait for the test: they run once the file named by
// TABULO_TEST_WINDOW_STEPS exists (it is removed then).
void CALLBACK WindowStepsTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  const char* path = std::getenv("TABULO_TEST_WINDOW_STEPS");
  if (path == nullptr || ::GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return;
  ::KillTimer(nullptr, timer);
  ::DeleteFileA(path);
  RunWindowSteps();
}

void RunTestRequests() {
  InstallTestWaveDevices();
  if (const char* code = std::getenv("TABULO_TEST_ALERT"); code != nullptr && *code != 0) {
    if (const char* text = std::getenv("TABULO_TEST_ALERT_TEXT")) Alerts().SetAlertParamTexts(text);
    Log("alert " + std::string(code));
    ShowErrorAlert(int16_t(std::atoi(code)));
    Log("alert closed");
  }
  if (const char* asked = std::getenv("TABULO_TEST_TSQUARES"); asked != nullptr && *asked != 0) RunTSquares();
  if (const char* asked = std::getenv("TABULO_TEST_BITMAPS"); asked != nullptr && *asked != 0) RunBitmaps();
  if (const char* asked = std::getenv("TABULO_TEST_RULER_NUMBERS"); asked != nullptr && *asked != 0)
    RunRulerNumbers();
  if (const char* asked = std::getenv("TABULO_TEST_DEFERRED_PAINT"); asked != nullptr && *asked != 0)
    RunDeferredPaint();
  if (const char* asked = std::getenv("TABULO_TEST_FLOATING"); asked != nullptr && *asked != 0) RunFloatingWindow();
  if (const char* asked = std::getenv("TABULO_TEST_REGION_HELPERS"); asked != nullptr && *asked != 0)
    RunRegionHelpers();
  if (const char* asked = std::getenv("TABULO_TEST_PALETTE"); asked != nullptr && *asked != 0) RunPalette();
  if (const char* path = std::getenv("TABULO_TEST_WINDOW_STEPS"); path != nullptr && *path != 0)
    ::SetTimer(nullptr, 0, 200, WindowStepsTimer);
  if (const char* path = std::getenv("TABULO_TEST_REDRAW"); path != nullptr && *path != 0)
    ::SetTimer(nullptr, 0, 200, RedrawListTimer);
  if (const char* asked = std::getenv("TABULO_TEST_CONTEXT_MENU"); asked != nullptr && *asked != 0) RunContextMenu();
  if (const char* seconds = std::getenv("TABULO_TEST_PROGRESS"); seconds != nullptr && *seconds != 0)
    RunProgress(std::atoi(seconds));
}

}  // namespace tabulo::app
