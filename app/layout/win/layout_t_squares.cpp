// The T-squares of layout mode (layout_mode_window.h): the two guide
// lines the window shows with Layouts > T-Squares, dragged with the
// pointer (a press within a pixel of a line moves that line alone) and
// snapped to by drags, handle resizes and the drawing tools
// (t_square_snap.h). The guide is where the lines are drawn, read back
// as layout points.
#include <windows.h>

#include <algorithm>

#include "colors_patterns.h"
#include "content_geometry.h"
#include "event_log.h"
#include "key_events.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "port_scaling.h"
#include "xevt.h"
#include "xqd.h"

namespace tabulo::app::layout_mode {
namespace {

// The farthest a line goes in the content's pixels.
constexpr int kLongestExtent = 32742;

bool Shown(const shell::DocRecord* doc) { return doc != nullptr && (doc->docFlags & shell::kViewTSquares) != 0; }

// One of the lines in XOR, across the content.
void XorLine(const shell::DocRecord* doc, shell::TSquareHit which, int at) {
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatXor);
  XQD::PenPat(toolbox::kGrayPatternCode);
  const int width = doc->contentRect.right - doc->contentRect.left,
            height = doc->contentRect.bottom - doc->contentRect.top;
  const int16_t h0 = doc->scrollOrigin.h, v0 = doc->scrollOrigin.v;
  if (which == shell::TSquareHit::kVertical) {
    XQD::MoveTo(int16_t(at), v0);
    XQD::LineTo(int16_t(at), int16_t(v0 + height));
  } else {
    XQD::MoveTo(h0, int16_t(at));
    XQD::LineTo(int16_t(h0 + width), int16_t(at));
  }
  XQD::PenNormal();
}

}  // namespace

bool TSquareGuide(const shell::DocRecord* doc, const Mapping& mapping, uint16_t modifiers, bool moving,
                  layout::LayoutPoint* guide) {
  if (!Shown(doc) || (modifiers & shell::kClickAlt) || (moving && (modifiers & shell::kClickShift))) return false;
  const shell::TSquareLines lines = shell::TSquareScreenLines(mapping.scale, doc->tSquarePosition);
  *guide = mapping.ToLayout(lines.x, lines.y);
  return true;
}

bool TrackTSquares(shell::DocRecord* doc, const Mapping& mapping, int h, int v) {
  if (!Shown(doc)) return false;
  const shell::TSquareLines lines = shell::TSquareScreenLines(mapping.scale, doc->tSquarePosition);
  const shell::TSquareHit which = shell::HitTSquare(lines, shell::XNPoint{int16_t(v), int16_t(h)});
  if (which == shell::TSquareHit::kNone) return false;
  const bool upright = which == shell::TSquareHit::kVertical;
  const int from = upright ? lines.x : lines.y;
  int at = from;
  bool shown = false;
  do {
    XNPoint mouse{};
    XEvt::GetMouse(&mouse);
    const int next = std::clamp(from + (upright ? mouse.h - h : mouse.v - v), 0, kLongestExtent);
    if (shown && next == at) continue;
    if (shown) XorLine(doc, which, at);
    at = next;
    XorLine(doc, which, at);
    shown = true;
  } while (XEvt::StillDown());
  if (shown) XorLine(doc, which, at);
  if (at == from) return true;
  doc->tSquarePosition = shell::MovedTSquarePosition(mapping.scale, doc->tSquarePosition, which, int16_t(at - from));
  LogEvent("layout t-squares at %d %d", int(doc->tSquarePosition.v), int(doc->tSquarePosition.h));
  Redraw(doc);
  return true;
}

}  // namespace tabulo::app::layout_mode
