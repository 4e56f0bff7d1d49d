// The paint and activation of document windows (doc_window_paint.h).
#include "doc_window_paint.h"

#include <string>

#include "browse_window.h"
#include "colors_patterns.h"
#include "container_movie_commands.h"
#include "deferred_window_updates.h"
#include "doc_window_drawing.h"
#include "doc_window_ops.h"
#include "document_windows.h"
#include "browse_text_ruler.h"
#include "drawing_geometry.h"
#include "event_log.h"
#include "layout_mode.h"
#include "main_frame_face.h"
#include "native_dialogs.h"
#include "page_background.h"
#include "port_window.h"
#include "preview_window.h"
#include "qv_dialog.h"
#include "ruler_drawing.h"
#include "spelling_wiring.h"
#include "status_area.h"
#include "subsystem_seams.h"
#include "xqd.h"
#include "xresource.h"

namespace tabulo::app {
namespace {

constexpr int16_t kNoticeList = 1004, kNoticeItem = 12;
constexpr uint32_t kViewNoLayout = 0x4000;

int gPaintBusy = 0;  // raised while a window paints

std::string DocName(const shell::DocRecord* doc) {
  return std::string(reinterpret_cast<const char*>(doc->fileSpec + 1), doc->fileSpec[0]);
}

void DrawEmptyNotice() {
  XNRect local{};
  XQD::GetPortRect(XQD::GetCurrentPort(), &local);
  XQD::PenNormal();
  XQD::FillRect(&local, toolbox::kGrayPatternCode);
  unsigned char text[256] = {};
  XGetIndString(text, kNoticeList, kNoticeItem);
  int16_t saveFont = XQD::GetTextFont(), saveSize = XQD::GetTextSize(), saveFace = XQD::GetTextFace();
  XQD::TextFont(0);
  XQD::TextSize(12);
  XQD::TextFace(int16_t(1));  // bold
  shell::EmptyNoticeGeometry g = shell::EmptyNoticePlaces(XQD::StringWidth(text));
  // The band between the lines is cleared, so the text reads on the pattern.
  ::XNRect band{int16_t(g.topLine + 1), g.lineLeft, g.bottomLine, g.lineRight};
  XQD::EraseRect(&band);
  XQD::MoveTo(g.lineLeft, g.topLine);
  XQD::LineTo(int16_t(g.lineRight - 1), g.topLine);
  XQD::MoveTo(g.lineLeft, g.bottomLine);
  XQD::LineTo(int16_t(g.lineRight - 1), g.bottomLine);
  XQD::MoveTo(g.textLeft, g.baseline);
  XQD::DrawString(text);
  XQD::TextFont(saveFont);
  XQD::TextSize(saveSize);
  XQD::TextFace(saveFace);
}

}  // namespace

void UpdateDocWindow(WindowPtr window, bool force) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  if (doc->deferredRedraw & shell::kRedrawCurrentRecord) {
    doc->deferredRedraw &= uint8_t(~shell::kRedrawCurrentRecord);
    LogEvent("redraw-record %s", DocName(doc).c_str());
  }
  shell::PaintState state;
  state.force = force;
  state.scriptRunning = ScriptRunning();
  // A script's message or any dialog it opens shows over its window: the
  // window is painted under it, not left blank or stale until the run ends.
  state.dialogUp = GetModalDialogCount() > 0 || GetModalAlertCount() > 0 || IsNativeModalActive();
  state.busyCount = gPaintBusy;
  HRGN visible = XMLWindow::GetVisRgn(window);
  RECT box{};
  state.visibleRegionEmpty = visible == nullptr || ::GetRgnBox(visible, &box) == NULLREGION;
  if (visible != nullptr) ::DeleteObject(visible);
  switch (shell::DecidePaint(*doc, state)) {
    case shell::PaintDecision::kQueue:
      SuspendWindowUpdate(window->port.window);
      return;
    case shell::PaintDecision::kAcceptEmpty:
      XMLWindow::BeginUpdate(window);
      XMLWindow::EndUpdate(window);
      return;
    case shell::PaintDecision::kPaint: break;
  }
  ++gPaintBusy;
  {
    shell::PortSaver saver(PortStack());
    // A put-off area joins this paint.
    RestoreWindowUpdates(window->port.window);
    XPaintThroughPort(window->port.window, window, [&] {
      doc->focusKind = kFocusNone;  // the update changed the port's clip
      DrawDocContent(window);
    });
    XMLWindow::SetMacPaint(window, FALSE);
  }
  // The player draws a movie and its bar on the window itself, over the
  // content just painted.
  browse::DrawContainerMovie(doc);
  --gPaintBusy;
}

void DrawDocContent(WindowPtr window) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  FocusDocWindow(doc, kFocusContent);
  if (doc->contentInvalid) {
    if (doc->mode == shell::kBrowseMode || doc->mode == shell::kFindMode) {
      ::XNRect content{doc->scrollOrigin.v, doc->scrollOrigin.h,
                       int16_t(doc->scrollOrigin.v + doc->contentRect.bottom - doc->contentRect.top),
                       int16_t(doc->scrollOrigin.h + doc->contentRect.right - doc->contentRect.left)};
      XQD::EraseRect(&content);
    }
    doc->contentInvalid = 0;
  }
  // The window exists before the password check; its file shows only once
  // the check has let the open through (the window is drawn again then).
  if (!DocumentAdmitted(doc)) return;
  if (browse::DrawPreviewContent(doc) || browse::DrawBrowseContent(doc)) {
    browse::DrawStatusArea(doc);
    DrawTextRuler(doc);
    return;
  }
  if (doc->docFlags & kViewNoLayout) {
    if (EventLogEnabled()) {
      POINT origin{doc->contentRect.left, doc->contentRect.top};
      ::ClientToScreen(window->port.window, &origin);
      LogEvent("notice %s at %ld %ld", DocName(doc).c_str(), origin.x, origin.y);
    }
    DrawEmptyNotice();
    browse::DrawStatusArea(doc);
    return;
  }
  // The text ruler's item strip came or went: drawn again below it.
  if (doc->mode == shell::kLayoutMode && PlaceTextRulerStrip(doc)) return;
  if (doc->mode == shell::kLayoutMode && DrawPageBackground(doc)) {
    DrawLayoutModeContent(doc);
    if (doc->docFlags & shell::kViewTSquares) DrawTSquares(doc);
    browse::DrawStatusArea(doc);
    return;
  }
  LogEvent("draw-records %s mode %d", DocName(doc).c_str(), doc->mode);
}

void ActivateDocWindow(WindowPtr window, bool active) {
  shell::DocRecord* doc = DocOfWindow(window);
  if (doc == nullptr) return;
  LogEvent("activate %s %d", DocName(doc).c_str(), active ? 1 : 0);
  if (active) {
    SetupDocumentSpelling(doc, false);
    PostMenuBarRebuild();
  }
  if (gPaintBusy > 0) return;
  shell::PortSaver saver(PortStack());
  FocusDocWindow(doc, kFocusContent);
}

}  // namespace tabulo::app
