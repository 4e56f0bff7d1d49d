// Palette realisation for the document windows.
#include "palette_realisation.h"

#include "doc_window_drawing.h"
#include "event_log.h"
#include "port_window.h"
#include "shell_state.h"
#include "xml_window.h"
#include "xpalettes.h"
#include "xqd.h"

namespace tabulo::app {
namespace {

// Calls `each` for every child of the MDI client that has no owner and
// shows a visible emulated window; the number of them.
template <typename Each>
int ForEachShownWindow(HWND mdiClient, Each each) {
  int count = 0;
  for (HWND child = ::GetWindow(mdiClient, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetWindow(child, GW_OWNER) != nullptr) continue;
    WindowPtr window = XMLWindow::GetWindowPtr(child);
    if (window == nullptr || !XMLWindow::GetVisible(window)) continue;
    each(child, window);
    ++count;
  }
  return count;
}

HWND MdiClientOf(WindowPtr window) { return window != nullptr ? ::GetParent(window->port.window) : nullptr; }

// Selects and realises the palette in the window's device context.
int Realize(WindowPtr window, HPALETTE palette, bool background) {
  HWND hwnd = window->port.window;
  HDC dc = ::GetDC(hwnd);
  if (dc == nullptr) return 0;
  HPALETTE previous = ::SelectPalette(dc, palette, background ? TRUE : FALSE);
  int changed = int(::RealizePalette(dc));
  if (previous != nullptr) ::SelectPalette(dc, previous, TRUE);
  ::ReleaseDC(hwnd, dc);
  return changed;
}

}  // namespace

int RealizePaletteForeground(HPALETTE palette) {
  WindowPtr front = FrontDocWindow();
  if (front == nullptr || palette == nullptr) return 0;
  int changed = Realize(front, palette, false);
  if (changed > 0)
    ForEachShownWindow(MdiClientOf(front), [](HWND child, WindowPtr) { ::InvalidateRect(child, nullptr, FALSE); });
  return changed;
}

int RealizePaletteBackground(HWND, HPALETTE palette) {
  WindowPtr front = FrontDocWindow();
  if (front == nullptr || palette == nullptr) return 0;
  int changed = Realize(front, palette, true);
  if (changed > 0)
    ForEachShownWindow(MdiClientOf(front), [](HWND child, WindowPtr window) {
      HDC dc = ::GetDC(child);
      if (dc == nullptr) return;
      // Only what the window's clip lets through takes the new colours.
      XQD::ResetWinClipRgn(&window->port);
      ::UpdateColors(dc);
      XQD::DesetWinClipRgn(&window->port);
      ::ReleaseDC(child, dc);
    });
  // No OLE object is ever active in place in a document window, so no
  // object's window has to hear of the change.
  return changed;
}

int CountPaletteWindows() {
  WindowPtr front = FrontDocWindow();
  return front == nullptr ? 0 : ForEachShownWindow(MdiClientOf(front), [](HWND, WindowPtr) {});
}

HPALETTE ProgramPalette() {
  if (Shell() != nullptr && Shell()->drawingPalette != nullptr) return Shell()->drawingPalette;
  XColorPalette* palette = XColorPalette::GetGlobalColorPalette();
  return palette != nullptr ? static_cast<HPALETTE>(palette->GetPalette256()) : nullptr;
}

HPALETTE InitDrawingPalette(HMODULE module) {
  HRSRC found = ::FindResourceA(module, "CLUT256", MAKEINTRESOURCEA(10));  // RT_RCDATA
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module, found) : nullptr;
  const auto* bytes = loaded != nullptr ? static_cast<const uint8_t*>(::LockResource(loaded)) : nullptr;
  const DWORD size = found != nullptr ? ::SizeofResource(module, found) : 0;
  // The entries the resource holds are all it may claim.
  if (bytes == nullptr || size < 4) return nullptr;
  const uint16_t version = uint16_t(bytes[0] | bytes[1] << 8), count = uint16_t(bytes[2] | bytes[3] << 8);
  if (version != 0x300 || count == 0 || 4u + 4u * count > size) return nullptr;
  HPALETTE palette = ::CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes));
  if (palette == nullptr || Shell() == nullptr) return palette;
  Shell()->drawingPalette = palette;
  XSetQDWndPalette(palette);
  LogEvent("drawing palette %u entries", unsigned(count));
  return palette;
}

}  // namespace tabulo::app
