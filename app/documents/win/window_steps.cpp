// Minimising a document window and fitting it to its content.
#include "window_steps.h"

#include "browse_window.h"
#include "doc_window_drawing.h"
#include "document_windows.h"
#include "event_log.h"
#include "layout_parts.h"
#include "main_frame_face.h"
#include "page_composition.h"
#include "print_commands.h"
#include "subsystem_seams.h"

namespace tabulo::app {
namespace {

// Minimises document windows and sizes them to what their current mode shows. For the sizing, the
// frame and its parent's client area are brought into one coordinate system, the content's extent
// is measured for the mode, and what surrounds the content now is added as margins;
// shell::SizeWindowToContent then works out the rectangle. Rectangles travel as XNRect in the
// order top, left, bottom, right. Minimising takes its own path: the active field has to be left
// first, and the scripts are then pointed at the next front document.
std::string NameOf(const shell::DocRecord* doc) {
  return doc == nullptr ? std::string("-")
                        : std::string(reinterpret_cast<const char*>(doc->fileSpec + 1), doc->fileSpec[0]);
}

bool HasStyle(HWND window, DWORD style) { return (::GetWindowLongA(window, GWL_STYLE) & style) != 0; }

}  // namespace

// Null has two meanings: nothing was minimised (no window, or the active field refused to be
// left), or no visible document remains afterwards. A refusal returns before the minimise message
// is sent, so the window, the menus and the scripts' current document stay as they were.
shell::DocRecord* MinimizeDocWindow(shell::DocRecord* doc) {
  if (doc == nullptr || doc->window == nullptr) return nullptr;
  // Only the front window holds an active field.
  if (doc == ActiveDocRecord() && !ExitActiveField(true, true)) return nullptr;
  ::SendMessageA(static_cast<HWND>(doc->window), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  PostMenuBarRebuild();
  // The minimised window is no longer visible: the front document is the
  // next visible one, or none.
  shell::DocRecord* next = DocOfWindow(FrontDocWindow());
  SetScriptCurrentDocument(next);
  LogEvent("minimized %s next %s", NameOf(doc).c_str(), NameOf(next).c_str());
  return next;
}

// The extent stays 0 by 0 for a null document or one without browse sources.
ModeExtent GetModeExtent(shell::DocRecord* doc) {
  ModeExtent extent;
  browse::BrowseSources sources;
  if (doc == nullptr || !browse::BrowseSourcesOf(doc, &sources)) return extent;
  const browse::PrinterPage printer = browse::DocumentPrinterPage(doc);
  switch (doc->mode) {
    case shell::kPreviewMode:
      // The printer page's width leaves out the margins, so the sheet is the sum: 18 + 576 + 18
      // gives 612.
      extent.width = printer.marginLeft + printer.width + printer.marginRight;
      extent.height = printer.marginTop + printer.height + printer.marginBottom;
      break;
    case shell::kLayoutMode:
      extent.width = printer.width;
      extent.height = layout::GetLayoutBottom(sources.layout->parts);
      break;
    default:
      // Browse, find and any other mode end at the right edge of the layout's objects, not at the
      // printer page's width.
      extent.width = sources.layout->metrics.objectsRight;
      extent.height = layout::GetLayoutBottom(sources.layout->parts);
      break;
  }
  return extent;
}

// `doc` and its window must exist: the frame is used before GetModeExtent tests for null.
shell::XNRect SizeWindowToContent(shell::DocRecord* doc, const shell::XNRect& window, const shell::XNRect& limit) {
  HWND frame = static_cast<HWND>(doc->window);
  RECT outer{}, client{};
  ::GetWindowRect(frame, &outer);
  ::GetClientRect(frame, &client);
  ModeExtent extent = GetModeExtent(doc);
  shell::ContentSizing sizing;
  sizing.contentWidth = extent.width;
  sizing.contentHeight = extent.height;
  sizing.listView = (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) && browse::BrowseListView(doc);
  // Everything around the content: the frame's edges and caption, and the
  // status area, rulers and bars inside the client area.
  const shell::XNRect& content = doc->contentRect;
  // Taken from the window as it stands: a frame 640 wide around a content rectangle 600 wide gives
  // a margin of 40.
  sizing.marginWidth = int16_t((outer.right - outer.left) - (content.right - content.left));
  sizing.marginHeight = int16_t((outer.bottom - outer.top) - (content.bottom - content.top));
  sizing.kioskMode = FrameKioskMode();
  sizing.hasVerticalBar = HasStyle(frame, WS_VSCROLL);
  sizing.hasHorizontalBar = HasStyle(frame, WS_HSCROLL);
  sizing.scrollBarWidth = int16_t(::GetSystemMetrics(SM_CXVSCROLL));
  return shell::SizeWindowToContent(ScaleOfDoc(doc), sizing, window, limit);
}

shell::XNRect FitDocWindowToContent(shell::DocRecord* doc) {
  shell::XNRect none{};
  if (doc == nullptr || doc->window == nullptr) return none;
  HWND frame = static_cast<HWND>(doc->window);
  HWND mdiClient = ::GetParent(frame);
  RECT area{}, outer{};
  ::GetClientRect(mdiClient, &area);
  ::GetWindowRect(frame, &outer);
  ::MapWindowPoints(nullptr, mdiClient, reinterpret_cast<POINT*>(&outer), 2);
  // XNRect begins with top where RECT begins with left, so the fields are passed by name.
  shell::XNRect window{int16_t(outer.top), int16_t(outer.left), int16_t(outer.bottom), int16_t(outer.right)};
  shell::XNRect limit{int16_t(area.top), int16_t(area.left), int16_t(area.bottom), int16_t(area.right)};
  shell::XNRect fitted = SizeWindowToContent(doc, window, limit);
  // A maximised or minimised frame is restored first, so that it takes the fitted rectangle as an
  // ordinary window.
  if (::IsZoomed(frame) || ::IsIconic(frame)) ::ShowWindow(frame, SW_RESTORE);
  ::MoveWindow(frame, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top, TRUE);
  ModeExtent extent = GetModeExtent(doc);
  LogEvent("fitted %s extent %d %d zoom %d limit %d %d %d %d to %d %d %d %d content %d %d", NameOf(doc).c_str(),
           extent.width, extent.height, doc->zoom, limit.top, limit.left, limit.bottom, limit.right, fitted.top,
           fitted.left, fitted.bottom, fitted.right, doc->contentRect.right - doc->contentRect.left,
           doc->contentRect.bottom - doc->contentRect.top);
  return fitted;
}

}  // namespace tabulo::app
