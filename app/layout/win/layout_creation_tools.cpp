// The drawing tools and the marquee of layout mode (layout_mode_window.h).
//
// A press with the line, rectangle, rounded rectangle or oval tool drags
// out a new object from the point (snapped to the grid, kept inside the
// layout): Shift keeps it level or upright, Ctrl makes squares and
// 45-degree lines. An object more than 3 points wide or high is made from
// the document's default formats, selected alone and undoable (Undo
// clears it again); until the next click a format chosen for it also
// becomes the default. The tool then turns back into the pointer unless it
// was chosen to stay. The button tool's object is defined as a button
// through its dialog at once (layout_buttons.h), the portal tool's is set
// up through Portal Setup (layout_portal_setup.h); either goes again when
// its dialog is cancelled.
//
// A press on no object with the pointer drags a marquee; the objects it
// encloses (with Ctrl, touches) are selected, added to the selection with
// Shift.
#include <windows.h>

#include "colors_patterns.h"
#include "doc_fonts.h"
#include "event_log.h"
#include "key_events.h"
#include "layout_buttons.h"
#include "layout_generation.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "layout_rulers.h"
#include "layout_portal_setup.h"
#include "t_square_snap.h"
#include "layout_object_store.h"
#include "loaded_layouts.h"
#include "new_objects.h"
#include "port_canvas.h"
#include "tool_palette.h"
#include "xqd.h"

namespace tabulo::app::layout_mode {
namespace {

constexpr uint8_t kButtonToolObject = 12;

// The object type each tool draws; 0xFF for the tools that draw nothing here.
uint8_t DrawnObjectType(uint8_t tool) {
  const uint8_t type = layout::ToolObjectType(tool);
  return (type >= layout::kRisingLine && type <= layout::kOval) || type == kButtonToolObject ||
                 type == layout::kPortalObject
             ? type
             : uint8_t(0xFF);
}

bool IsLine(uint8_t type) { return type == layout::kRisingLine || type == layout::kFallingLine; }

// The dragged shape's outline in XOR: a line along its diagonal, an oval,
// a rounded rectangle (corners of 10 points, 16 from 36 on both sides) or
// a frame.
void XorShape(const Mapping& mapping, const layout::LayoutRect& r, uint8_t type) {
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatXor);
  XQD::PenPat(IsLine(type) ? toolbox::kBlackPatternCode : toolbox::kGrayPatternCode);
  const ::XNRect screen = mapping.ToScreen(r);
  if (IsLine(type)) {
    const bool falling = type == layout::kFallingLine;
    XQD::MoveTo(screen.left, falling ? screen.top : screen.bottom);
    XQD::LineTo(screen.right, falling ? screen.bottom : screen.top);
  } else if (type == layout::kOval) {
    XQD::FrameOval(&screen);
  } else if (type == layout::kRoundRectangle) {
    const int16_t corner = (r.bottom - r.top >= 36 && r.right - r.left >= 36) ? 16 : 10;
    XQD::FrameRoundRect(&screen, corner, corner);
  } else {
    XQD::FrameRect(&screen);
  }
  XQD::PenNormal();
}

}  // namespace

bool CreationToolMouseDown(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                           layout::LayoutPoint point, uint16_t modifiers) {
  LayoutModeWindow& window = WindowState(doc);
  uint8_t type = DrawnObjectType(window.tool);
  // Objects are drawn only above the layout's bottom.
  if (type == 0xFF || point.v >= LayoutBottom(*layout) || !MayEditWindowLayout(doc, true)) return true;
  layout::DeselectAllObjects(ObjectsOf(layout));
  Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  const bool line = IsLine(type);
  const int16_t step = GridOn(doc, modifiers) ? doc->gridSpacing : int16_t(1);
  const layout::LayoutPoint anchor =
      layout::ClampPointToLayout(layout::SnapPointToGrid(layout::LayoutPoint{0, 0}, step, point), LayoutBottom(*layout));
  layout::LayoutRect rect = layout::DraggedRect(anchor, anchor, line, &type);
  layout::LayoutPoint guide{};
  const bool tSquares = TSquareGuide(doc, mapping, modifiers, false, &guide);
  bool shown = false;
  TrackScrollingDrag(doc, mapping, point, [&](layout::LayoutPoint mouse) {
    layout::LayoutPoint at = layout::SnapPointToGrid(anchor, step, mouse);
    // Onto the guide itself: the dragged rectangle takes the point past it.
    if (tSquares) at = layout::SnapPointToTSquares(guide, at, anchor, true);
    if (modifiers & shell::kClickControl)
      at = layout::ConstrainPoint(anchor, at, line ? layout::ConstrainShape::kLine : layout::ConstrainShape::kSquare);
    if (modifiers & shell::kClickShift) {
      // Level or upright: the axis the mouse moved less along keeps the anchor's place.
      if (std::abs(at.v - anchor.v) <= std::abs(at.h - anchor.h)) at.v = anchor.v;
      else at.h = anchor.h;
    }
    at = layout::ClampPointToLayout(at, LayoutBottom(*layout));
    uint8_t nextType = type;
    const layout::LayoutRect next = layout::DraggedRect(anchor, at, line, &nextType);
    if (shown && nextType == type && next.top == rect.top && next.left == rect.left && next.bottom == rect.bottom &&
        next.right == rect.right)
      return;
    if (shown) XorShape(mapping, rect, type);
    rect = next;
    type = nextType;
    XorShape(mapping, rect, type);
    ShowRectInLayoutSizePalette(doc, rect);
    FollowDragOnRulers(doc, rect);
    shown = true;
  }, [&] {
    if (shown) XorShape(mapping, rect, type);
    shown = false;
  });
  if (shown) XorShape(mapping, rect, type);
  EndDragOnRulers(doc);
  // The tool is used once unless it was chosen to stay.
  if (!window.toolSticky) SetCurrentTool(doc, kPointerTool, true);
  if (rect.right - rect.left <= 3 && rect.bottom - rect.top <= 3) {
    LogEvent("layout new object none tool %d", int(window.tool));
    return true;
  }
  if (!BeginUndoable(doc, layout, layout::kUndoNewObject)) return true;
  layout::DefaultFormats formats = StoredDefaults(doc);
  if (type == layout::kPortalObject) {
    // A portal's rows are as high as the default text measures.
    browse::PortCanvas canvas;
    assistant::CanvasTextMeasure measure(canvas, app::DocFontMap(doc));
    measure.Measure(&formats.text);
  }
  layout::LayoutObjectRecord record;
  uint8_t style[layout::kStyleBufferSize];
  layout::NewObjectRecord(type, rect, &record, style, nullptr, formats);
  record.stateFlags = layout::kStateSelected | layout::kStateChanged;
  const int16_t index = layout::AddObjectRecord(layout->id, &record, style, formats);
  window.newObjectPending = index >= 0;
  LogEvent("layout new object %d type %d grid %d bounds %d %d %d %d", index, int(type), step, rect.top, rect.left,
           rect.bottom, rect.right);
  LogEvent("layout new object pen %d %d %06X fill %d %d %06X", record.tail.graphic.pen.pattern,
           record.tail.graphic.pen.width, layout::ColourOf(record.tail.graphic.pen.colour),
           record.tail.graphic.fill.pattern, record.tail.graphic.fill.width,
           layout::ColourOf(record.tail.graphic.fill.colour));
  LogSelection(doc, layout, "new");
  Redraw(doc);
  if ((type == kButtonToolObject || type == layout::kPortalObject) && index >= 0) {
    ::UpdateWindow(static_cast<HWND>(doc->window));
    if (type == kButtonToolObject) FinishNewButton(doc, layout, index);
    else FinishNewPortal(doc, layout, index);
  }
  return true;
}

void DropNewObject(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t index, const char* what) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layout->id, &count);
  if (index >= 0 && index < count) layout::DeleteObjectRecord(layout->id, index, records[index]);
  WindowState(doc).newObjectPending = false;
  doc->undoKind = 0;
  LogEvent("layout %s cancelled", what);
  Redraw(doc);
}

void MarqueeSelect(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                   layout::LayoutPoint start, uint16_t modifiers) {
  if (!(modifiers & shell::kClickShift)) layout::DeselectAllObjects(ObjectsOf(layout));
  Redraw(doc);
  ::UpdateWindow(static_cast<HWND>(doc->window));
  layout::LayoutRect marquee = layout::DraggedRect(start, start, false, nullptr);
  bool shown = false;
  const bool moved = TrackScrollingDrag(doc, mapping, start, [&](layout::LayoutPoint point) {
    const layout::LayoutRect next = layout::DraggedRect(start, point, false, nullptr);
    if (shown) XorFrame(mapping, marquee);
    marquee = next;
    XorFrame(mapping, marquee);
    FollowDragOnRulers(doc, marquee);
    shown = true;
  }, [&] {
    if (shown) XorFrame(mapping, marquee);
    shown = false;
  });
  if (shown) XorFrame(mapping, marquee);
  EndDragOnRulers(doc);
  if (!moved) return;
  const int16_t last =
      layout::SelectObjectsInRect(ObjectsOf(layout), marquee, (modifiers & shell::kClickControl) != 0);
  LogEvent("layout marquee %d %d %d %d last %d", marquee.top, marquee.left, marquee.bottom, marquee.right, last);
}

}  // namespace tabulo::app::layout_mode
