// The pointer tool of layout mode (layout_mode.h): drawing the objects
// and handles, clicks, drags, handle resizes, arrow nudges and their undo.
//
// Points: a click arrives in content coordinates; the layout's point
// (0, 0) lies at the page's printable top-left (LayoutOriginOf), and layout
// points are screen pixels under the window's scale. A drag moves the
// selection by whole grid steps from where it started (when the window
// aligns to the grid, option 0x02), kept inside the layout; a handle drag
// gives the selection new bounds from the corner opposite the handle.
// A press on no object drags a marquee; with a drawing tool it drags out
// a new object (layout_creation_tools.cpp). Every move or resize keeps a
// copy of the array before it, which Undo swaps with the array (a second
// Undo swaps back); the commands that add, clear or lock objects are
// undone by the marks they leave (layout_arrange.h).
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "browse/win/feature_calls.h"
#include "browse_window.h"
#include "button_definition.h"
#include "colors_patterns.h"
#include "doc_window_drawing.h"
#include "event_log.h"
#include "key_events.h"
#include "layout_buttons.h"
#include "layout_geometry.h"
#include "layout_mode.h"
#include "layout_rulers.h"
#include "layout_text_ruler.h"
#include "layout_mode_window.h"
#include "undo_state.h"
#include "layout_portal_setup.h"
#include "portal_setup.h"
#include "layout_tab_order.h"
#include "layout_parts.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "t_square_snap.h"
#include "new_objects.h"
#include "page_background.h"
#include "port_scaling.h"
#include "xevt.h"
#include "xqd.h"

namespace tabulo::app {
namespace layout_mode {

namespace {

constexpr uint32_t kAlignToGrid = 0x00000002;
// Handles: 4 pixels square, their frame 2 pixels outside the object.
constexpr int kHandleSize = 4, kHandleOffset = 2;
constexpr uint32_t kLeftArrow = 0x1C, kRightArrow = 0x1D, kUpArrow = 0x1E, kDownArrow = 0x1F;
constexpr uint32_t kBackspace = 8, kDelete = 127;

// Makes the layout's array the records given (Undo of a command that
// added or removed records puts back an array of another length).
bool ReplaceObjectArray(int16_t id, const std::vector<layout::LayoutObjectRecord>& records) {
  int16_t count = 0;
  layout::LookupLayoutEntry(id, &count);
  while (size_t(count) < records.size()) {
    if (!layout::AppendObjectRecord(id, records[size_t(count)])) return false;
    ++count;
  }
  while (size_t(count) > records.size()) layout::RemoveObjectRecordAt(id, --count);
  layout::LayoutObjectRecord* now = layout::LookupLayoutEntry(id, &count);
  std::copy(records.begin(), records.end(), now);
  return true;
}

}  // namespace

LayoutModeWindow& WindowState(const shell::DocRecord* doc) { return doc->views.Get<LayoutModeWindow>(); }

LayoutModeWindow* FindWindowState(const shell::DocRecord* doc) {
  // Asked with no document (no window in front) as well.
  return doc != nullptr ? doc->views.Find<LayoutModeWindow>() : nullptr;
}

layout::WindowLayout* LayoutOf(shell::DocRecord* doc) {
  browse::BrowseSources sources;
  return doc != nullptr && browse::BrowseSourcesOf(doc, &sources) ? sources.layout : nullptr;
}

layout::ObjectArray ObjectsOf(const layout::WindowLayout* layout) {
  layout::ObjectArray objects;
  objects.records = layout::LookupLayoutEntry(layout->id, &objects.count);
  return objects;
}

bool MappingOf(shell::DocRecord* doc, Mapping* mapping) {
  mapping->scale = ScaleOfDoc(doc);
  return LayoutOriginOf(doc, &mapping->origin);
}

// What was changed is in its portal, or out of it, before anything reads
// it; each object whose portal changed is traced.
void FollowPortalMembers(layout::WindowLayout* layout) {
  layout::ObjectArray objects = ObjectsOf(layout);
  std::vector<int16_t> before(size_t(objects.count));
  for (int16_t i = 0; i < objects.count; ++i) before[size_t(i)] = objects.records[i].portalIndex;
  layout::AssignPortalMembers(layout->id);
  objects = ObjectsOf(layout);
  for (int16_t i = 0; i < objects.count && size_t(i) < before.size(); ++i)
    if (objects.records[i].portalIndex != before[size_t(i)])
      LogEvent("layout portal member %d portal %d", i, objects.records[i].portalIndex);
}

void Redraw(shell::DocRecord* doc) {
  if (layout::WindowLayout* layout = LayoutOf(doc)) FollowPortalMembers(layout);
  ::InvalidateRect(static_cast<HWND>(doc->window), nullptr, FALSE);
  // Every change that is drawn again is shown in the size palette too.
  RefreshLayoutSizePalette(doc);
}

void LogSelection(shell::DocRecord* doc, layout::WindowLayout* layout, const char* what) {
  const layout::ObjectArray objects = ObjectsOf(layout);
  layout::LayoutRect bounds{};
  const bool any = layout::GetSelectionBounds(objects, &bounds);
  Mapping mapping;
  ::XNRect screen = MappingOf(doc, &mapping) ? mapping.ToScreen(bounds) : ::XNRect{};
  // Where the bounds' top-left shows on the screen.
  POINT corner{screen.left - doc->scrollOrigin.h + doc->contentRect.left,
               screen.top - doc->scrollOrigin.v + doc->contentRect.top};
  ::ClientToScreen(static_cast<HWND>(doc->window), &corner);
  LogEvent("layout %s selected %d bounds %d %d %d %d at %ld %ld", what, layout::CountSelectedObjects(objects),
           any ? bounds.top : 0, any ? bounds.left : 0, any ? bounds.bottom : 0, any ? bounds.right : 0, corner.x,
           corner.y);
}

bool BeginUndoable(shell::DocRecord* doc, layout::WindowLayout* layout, uint8_t kind) {
  if (!MayEditWindowLayout(doc, true)) return false;
  // A part action pending until now is done for good.
  CommitPartChange(doc, layout);
  // What the last command cleared cannot come back any more.
  layout::PurgeClearedObjects(layout->id, ReleasedPictureUse(doc));
  const layout::ObjectArray objects = ObjectsOf(layout);
  layout::MarkSelectionForUndo(objects, kind);
  LayoutModeWindow& window = WindowState(doc);
  if (layout::UndoKindUsesMarks(kind)) window.undoCopy.clear();
  else window.undoCopy.assign(objects.records, objects.records + objects.count);
  window.styleUndo.clear();
  if (kind == layout::kUndoFormat) window.styleUndo = layout::KeepSelectedStyles(layout->id);
  window.undone = false;
  window.nudging = false;
  doc->undoKind = kind;
  return true;
}

// The outline of the selection while it is dragged, drawn and erased in XOR.
void XorFrame(const Mapping& mapping, const layout::LayoutRect& bounds) {
  XQD::PenNormal();
  XQD::PenMode(toolbox::kPatXor);
  XQD::PenPat(toolbox::kGrayPatternCode);
  ::XNRect r = mapping.ToScreen(bounds);
  XQD::FrameRect(&r);
  XQD::PenNormal();
}

layout::LayoutPoint MouseInLayout(const Mapping& mapping) {
  XNPoint mouse{};
  XEvt::GetMouse(&mouse);
  return mapping.ToLayout(mouse.h, mouse.v);
}

bool GridOn(const shell::DocRecord* doc, uint16_t modifiers) {
  return (doc->docFlags & kAlignToGrid) != 0 && !(modifiers & shell::kClickAlt);
}

namespace {

void DrawHandles(const Mapping& mapping, const layout::LayoutObjectRecord& object) {
  ::XNRect r = mapping.ToScreen(object.bounds);
  const int16_t top = int16_t(r.top - kHandleOffset), left = int16_t(r.left - kHandleOffset);
  const int16_t bottom = int16_t(r.bottom + kHandleOffset), right = int16_t(r.right + kHandleOffset);
  XQD::PenPat((object.objectFlags & layout::kObjectLocked) ? toolbox::kGrayPatternCode : toolbox::kBlackPatternCode);
  const ::XNRect corners[4] = {{top, left, int16_t(top + kHandleSize), int16_t(left + kHandleSize)},
                               {top, int16_t(right - kHandleSize), int16_t(top + kHandleSize), right},
                               {int16_t(bottom - kHandleSize), left, bottom, int16_t(left + kHandleSize)},
                               {int16_t(bottom - kHandleSize), int16_t(right - kHandleSize), bottom, right}};
  for (const ::XNRect& square : corners) XQD::PaintRect(&square);
}

// A drag of the selection: the move by whole grid steps, kept inside the
// layout; over another window the drag manager takes it on. False when the
// mouse was released where it was pressed.
bool DragSelection(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                   layout::LayoutPoint start, uint16_t modifiers) {
  SelectionDragRule rule;
  if (!MakeSelectionDragRule(doc, layout, mapping, start, modifiers, &rule)) return false;
  const layout::LayoutRect bounds = rule.bounds;
  LogEvent("layout drag grid %d", rule.step);
  int16_t dh = 0, dv = 0;
  bool shown = false, handed = false;
  auto frameAt = [&](int16_t h, int16_t v) {
    XorFrame(mapping, layout::LayoutRect{int16_t(bounds.top + v), int16_t(bounds.left + h),
                                         int16_t(bounds.bottom + v), int16_t(bounds.right + h)});
  };
  auto showAt = [&](int16_t h, int16_t v) {
    const layout::LayoutRect moved{int16_t(bounds.top + v), int16_t(bounds.left + h), int16_t(bounds.bottom + v),
                                   int16_t(bounds.right + h)};
    ShowRectInLayoutSizePalette(doc, moved);
    FollowDragOnRulers(doc, moved);
  };
  const bool moved = TrackScrollingDrag(doc, mapping, start, [&](layout::LayoutPoint point) {
    if (HandsDragToDragManager(doc)) {
      handed = true;
      return false;
    }
    int16_t h = 0, v = 0;
    rule.OffsetAt(point, &h, &v);
    if (shown && h == dh && v == dv) return true;
    if (shown) frameAt(dh, dv);
    dh = h;
    dv = v;
    frameAt(dh, dv);
    showAt(dh, dv);
    shown = true;
    return true;
  }, [&] {
    if (shown) frameAt(dh, dv);
    shown = false;
  });
  if (shown) frameAt(dh, dv);
  EndDragOnRulers(doc);
  bool duplicate = (modifiers & shell::kClickControl) != 0;
  if (handed) {
    const ObjectDragEnd end = DragSelectionOut(doc, layout, mapping, rule);
    if (!end.onSource) return true;
    dh = end.dh;
    dv = end.dv;
    duplicate = end.copy;
  }
  if (!moved) return false;
  return ApplySelectionDrag(doc, layout, dh, dv, duplicate);
}

}  // namespace

void SelectionDragRule::OffsetAt(layout::LayoutPoint point, int16_t* dh, int16_t* dv) const {
  layout::LayoutPoint snapped = layout::SnapPointToGrid(start, step, point);
  if (axisOnly) snapped = layout::ConstrainPoint(start, snapped, layout::ConstrainShape::kAxisOnly);
  int16_t h = int16_t(snapped.h - start.h), v = int16_t(snapped.v - start.v);
  if (tSquares) {
    int16_t sh = 0, sv = 0;
    layout::SnapRectToTSquares(guide, layout::LayoutRect{int16_t(bounds.top + v), int16_t(bounds.left + h),
                                                         int16_t(bounds.bottom + v), int16_t(bounds.right + h)},
                               &sh, &sv);
    h = int16_t(h + sh);
    v = int16_t(v + sv);
  }
  layout::ClampMoveIntoLayout(bounds, layoutBottom, &h, &v);
  *dh = h;
  *dv = v;
}

bool MakeSelectionDragRule(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                           layout::LayoutPoint start, uint16_t modifiers, SelectionDragRule* rule) {
  *rule = SelectionDragRule();
  if (!layout::GetSelectionBounds(ObjectsOf(layout), &rule->bounds)) return false;
  rule->start = start;
  rule->step = GridOn(doc, modifiers) ? doc->gridSpacing : int16_t(1);
  rule->axisOnly = (modifiers & shell::kClickShift) != 0;
  rule->tSquares = TSquareGuide(doc, mapping, modifiers, true, &rule->guide);
  rule->layoutBottom = LayoutBottom(*layout);
  return true;
}

bool ApplySelectionDrag(shell::DocRecord* doc, layout::WindowLayout* layout, int16_t dh, int16_t dv, bool duplicate) {
  if (dh == 0 && dv == 0) return false;
  LayoutModeWindow& window = WindowState(doc);
  if (duplicate) {
    // Ctrl: the selection is duplicated where it was dropped; the next
    // duplicate lands as far again.
    if (!BeginUndoable(doc, layout, layout::kUndoDuplicate)) return true;
    window.duplicateH = dh;
    window.duplicateV = dv;
    const int16_t copies = layout::DuplicateSelection(layout->id, dh, dv, SharedPictureUse(doc));
    LogEvent("layout duplicated %d by %d %d", copies, dh, dv);
    return true;
  }
  // A copy just made and moved: the next duplicate follows the move.
  if (doc->undoKind == layout::kUndoDuplicate) {
    window.duplicateH = int16_t(window.duplicateH + dh);
    window.duplicateV = int16_t(window.duplicateV + dv);
  }
  if (!BeginUndoable(doc, layout, layout::kUndoMove)) return true;
  layout::MoveSelectedObjects(ObjectsOf(layout), dh, dv);
  LogEvent("layout moved by %d %d", dh, dv);
  return true;
}

namespace {

// After a resize by a handle, fields keep at least one line of their text
// with their borders and portals twice their pen and 5 points each way.
void KeepMinimumSizes(layout::WindowLayout* layout) {
  const layout::ObjectArray objects = ObjectsOf(layout);
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord object = objects.records[i];
    if (!(object.stateFlags & layout::kStateSelected) || (object.objectFlags & layout::kObjectLocked)) continue;
    uint8_t style[layout::kStyleBufferSize];
    if ((object.objectType != layout::kFieldObject && object.objectType != layout::kPortalObject) ||
        !layout::LoadObjectTextStyle(layout->id, object, style))
      continue;
    layout::LayoutRect bounds = object.bounds;
    if (object.objectType == layout::kFieldObject) {
      const auto* field = reinterpret_cast<const layout::FieldTextStyle*>(style);
      const layout::PointExtent least = layout::FieldFrameExtent(object.rotation, field->text, field->borderFlags,
                                                                 field->pen, field->fill, object.kind.field.repetitions);
      layout::ApplyMinimumSize(&bounds, least.v, least.h);
    } else {
      const int16_t side = layout::PortalMinimumSide(reinterpret_cast<const layout::PortalStyle*>(style)->pen.width);
      layout::ApplyMinimumSize(&bounds, side, side);
    }
    // Reading the style may have moved the array.
    ObjectsOf(layout).records[i].bounds = bounds;
  }
}

layout::LayoutRect Upright(const layout::LayoutRect& r) {
  return layout::LayoutRect{std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
                            std::max(r.left, r.right)};
}

// A handle drag: the selection's bounds from the fixed corner to the mouse.
void ResizeByHandle(shell::DocRecord* doc, layout::WindowLayout* layout, const Mapping& mapping,
                    layout::LayoutPoint start, int handle, int16_t index, uint16_t modifiers) {
  const layout::ObjectArray objects = ObjectsOf(layout);
  layout::LayoutRect from;
  if (layout::CountSelectedObjects(objects) == 1) from = objects.records[index].bounds;
  else if (!layout::GetSelectionBounds(objects, &from)) return;
  const int16_t step = GridOn(doc, modifiers) ? doc->gridSpacing : int16_t(1);
  // The moving corner follows the mouse at the offset it had at the press.
  const bool left = handle == 1 || handle == 3, top = handle == 1 || handle == 2;
  const layout::LayoutPoint corner{top ? from.top : from.bottom, left ? from.left : from.right};
  const layout::LayoutPoint anchor{top ? from.bottom : from.top, left ? from.right : from.left};
  layout::LayoutPoint guide{};
  const bool tSquares = TSquareGuide(doc, mapping, modifiers, false, &guide);
  layout::LayoutRect to = from;
  bool shown = false;
  const bool moved = TrackScrollingDrag(doc, mapping, start, [&](layout::LayoutPoint point) {
    layout::LayoutPoint moving{int16_t(corner.v + point.v - start.v), int16_t(corner.h + point.h - start.h)};
    moving = layout::SnapPointToGrid(corner, step, moving);
    if (tSquares) moving = layout::SnapPointToTSquares(guide, moving, anchor, false);
    moving = layout::ClampPointToLayout(moving, LayoutBottom(*layout));
    layout::LayoutRect next = from;
    (top ? next.top : next.bottom) = moving.v;
    (left ? next.left : next.right) = moving.h;
    if (shown) XorFrame(mapping, Upright(to));
    to = next;
    const layout::LayoutRect upright = Upright(to);
    XorFrame(mapping, upright);
    ShowRectInLayoutSizePalette(doc, upright);
    FollowDragOnRulers(doc, upright);
    shown = true;
  }, [&] {
    if (shown) XorFrame(mapping, Upright(to));
    shown = false;
  });
  if (shown) XorFrame(mapping, Upright(to));
  EndDragOnRulers(doc);
  // An empty side keeps one point.
  if (to.bottom == to.top) to.bottom = int16_t(to.top + 1);
  if (to.right == to.left) to.right = int16_t(to.left + 1);
  if (!moved || (to.top == from.top && to.left == from.left && to.bottom == from.bottom && to.right == from.right))
    return;
  if (!BeginUndoable(doc, layout, layout::kUndoResize)) return;
  layout::ResizeSelectedObjects(ObjectsOf(layout), from, to, handle);
  KeepMinimumSizes(layout);
  LogEvent("layout resized handle %d to %d %d %d %d", handle, to.top, to.left, to.bottom, to.right);
}

}  // namespace
}  // namespace layout_mode

using namespace layout_mode;

void DrawLayoutModeContent(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return;
  // A portal draws its members: those standing in its first row now.
  FollowPortalMembers(layout);
  // Each part draws the objects its list holds: an object just made (a
  // typed text, a placed field, a new button) or moved into another part
  // belongs to the part that holds its top from now on, not only once the
  // layout is written.
  if (!layout->tableVariantActive) layout::RebuildPartObjectLists(&layout->parts, layout->id);
  DrawLayoutRulerLines(doc, LayoutBottom(*layout));
  browse::DrawLayoutModeObjects(doc, mapping.origin.h, mapping.origin.v);
  DrawPartBoundaries(doc, layout);
  DrawColumnBands(doc, layout);
  DrawPartLabels(doc, layout);
  const layout::ObjectArray objects = ObjectsOf(layout);
  XQD::PenNormal();
  // The handles of the selected objects at the top level: a group shows its end's.
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const layout::LayoutObjectRecord& object = objects.records[i];
    const int16_t start = object.objectType == layout::kGroupEnd ? layout::GroupStartOf(objects, i) : int16_t(-1);
    if ((object.stateFlags & layout::kStateSelected) && !(object.stateFlags & layout::kStateRemoved))
      DrawHandles(mapping, object);
    if (start >= 0) i = start;
  }
  DrawTypingCaret(doc, mapping);
  XQD::PenNormal();
  DrawTabOrderArrows(doc);
  DrawLayoutRulers(doc);
  UpdateLayoutScrollBars(doc);
}

bool LayoutContextClick(shell::DocRecord* doc, int h, int v) {
  layout::WindowLayout* layout = LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return false;
  // The rulers' menu leaves the selection as it is.
  if (OnLayoutRulers(doc, h, v)) return true;
  LayoutModeWindow& window = WindowState(doc);
  // A text being typed keeps its menu; a selected part keeps the part's.
  if (window.editingText >= 0 || window.selectedPart >= 0) return true;
  const layout::LayoutPoint point = mapping.ToLayout(h, v);
  window.insertion = point;
  layout::ObjectArray objects = ObjectsOf(layout);
  std::vector<layout::LayoutObjectRecord> before(objects.records, objects.records + objects.count);
  layout::ClickResult click = layout::SelectObjectAt(objects, point, kHandleOffset, false, true);
  // An object already selected keeps the selection as it is; another one
  // becomes the selection alone; the background leaves nothing selected.
  std::copy(before.begin(), before.end(), objects.records);
  if (click.hit >= 0 && !click.changed) return true;
  window.newObjectPending = false;
  layout::DeselectAllObjects(objects);
  if (click.hit >= 0) layout::SelectObjectAt(objects, point, kHandleOffset, false, true);
  LogSelection(doc, layout, "context");
  Redraw(doc);
  return true;
}

bool LayoutMouseDown(shell::DocRecord* doc, int h, int v, uint16_t modifiers) {
  layout::WindowLayout* layout = LayoutOf(doc);
  Mapping mapping;
  if (layout == nullptr || !MappingOf(doc, &mapping)) return false;
  if (TabOrderMouseDown(doc, h, v)) return true;
  // The text ruler's markers over a typed text come before the rulers' own band.
  if (LayoutTextRulerMouseDown(doc, h, v, modifiers)) return true;
  if (LayoutRulerMouseDown(doc, h, v)) return true;
  // A press in the layout closes the embedded object last opened in it
  // (what its server changed is stored first).
  browse::EndFieldOleObject(doc);
  const layout::LayoutPoint point = mapping.ToLayout(h, v);
  layout::ObjectArray objects = ObjectsOf(layout);
  const bool shift = (modifiers & shell::kClickShift) != 0;
  LayoutModeWindow& window = WindowState(doc);
  if (window.tool == kPointerTool && window.editingText < 0 && TrackTSquares(doc, mapping, h, v)) return true;
  // A click ends the typing of a text, and the time in which formats
  // chosen for a new object are also the defaults.
  // A press on the text being typed goes to its editor; elsewhere it ends the typing.
  if (ClickIntoTypedText(doc, h, v, modifiers)) return true;
  if (window.editingText >= 0) EndLayoutTextEditing(doc);
  window.newObjectPending = false;
  window.insertion = point;
  if (window.tool == layout::kTextTool) return TextToolClick(doc, layout, point, true);
  // Handles belong to the pointer.
  int16_t index = -1;
  const int handle = window.tool == kPointerTool ? layout::HandleHitTest(objects, point, kHandleOffset, &index) : 0;
  if (handle != 0 && !shift) {
    ResizeByHandle(doc, layout, mapping, point, handle, index, modifiers);
    LogSelection(doc, layout, "resize");
    Redraw(doc);
    return true;
  }
  if (window.tool != kPointerTool) return CreationToolMouseDown(doc, layout, mapping, point, modifiers);
  // Part labels come before the objects, boundaries after them.
  if (PartLabelMouseDown(doc, layout, h, v, modifiers)) return true;
  if (window.selectedPart >= 0) {
    window.selectedPart = -1;
    Redraw(doc);
  }
  // A click on an object not selected without Shift starts a new selection.
  std::vector<layout::LayoutObjectRecord> before(objects.records, objects.records + objects.count);
  layout::ClickResult click = layout::SelectObjectAt(objects, point, kHandleOffset, shift, true);
  if (!shift && click.changed) {
    // It was not selected: the others go, this one (or its group) stays.
    std::copy(before.begin(), before.end(), objects.records);
    layout::DeselectAllObjects(objects);
    click = layout::SelectObjectAt(objects, point, kHandleOffset, false, true);
  }
  if (click.changed) {
    window.duplicateH = window.duplicateV = doc->gridSpacing;
  }
  window.nudging = false;
  if (click.hit < 0) {
    if (PartBoundaryMouseDown(doc, layout, h, v, modifiers)) return true;
    // The background: a marquee from the point.
    MarqueeSelect(doc, layout, mapping, point, modifiers);
    LogSelection(doc, layout, "marquee");
    Redraw(doc);
    return true;
  }
  LogSelection(doc, layout, "click");
  Redraw(doc);
  // A double click on a button opens its definition.
  if ((modifiers & shell::kClickDouble) && click.selected && !shift &&
      layout::HasButtonStep(ObjectsOf(layout).records[click.hit])) {
    DefineButtonOnSelection(doc, layout);
    return true;
  }
  // A double click on a portal opens its setup.
  if ((modifiers & shell::kClickDouble) && click.selected && !shift &&
      ObjectsOf(layout).records[click.hit].objectType == layout::kPortalObject) {
    PortalSetupCommand(doc);
    return true;
  }
  if (click.selected && !shift) {
    // A press that does not drag: a double click on a field, text or
    // picture opens what its type asks for; a Ctrl-click takes the object's
    // formats up as the defaults.
    const bool dragged = DragSelection(doc, layout, mapping, point, modifiers);
    LogSelection(doc, layout, "drag");
    Redraw(doc);
    if (!dragged && (modifiers & shell::kClickDouble)) ObjectDoubleClick(doc, layout, click.hit, point, modifiers);
    else if (!dragged && (modifiers & shell::kClickControl)) PickUpFormatsAsDefaults(doc, layout, click.hit);
  }
  return true;
}

bool LayoutKeyDown(shell::DocRecord* doc, uint32_t character, uint16_t modifiers) {
  if (doc == nullptr || doc->mode != shell::kLayoutMode) return false;
  if (TabOrderKeyDown(doc, character)) return true;
  if (TypeIntoLayout(doc, character, modifiers)) return true;
  if (layout::WindowLayout* layout = LayoutOf(doc); layout != nullptr && PartKeyDown(doc, layout, character, modifiers))
    return true;
  if (character == kBackspace || character == kDelete) return LayoutClear(doc);
  int16_t dh = 0, dv = 0;
  switch (character) {
    case kLeftArrow: dh = -1; break;
    case kRightArrow: dh = 1; break;
    case kUpArrow: dv = -1; break;
    case kDownArrow: dv = 1; break;
    default: return false;
  }
  layout::WindowLayout* layout = LayoutOf(doc);
  if (layout == nullptr) return false;
  layout::LayoutRect bounds;
  if (!layout::GetSelectionBounds(ObjectsOf(layout), &bounds)) return true;
  layout::ClampMoveIntoLayout(bounds, LayoutBottom(*layout), &dh, &dv);
  LayoutModeWindow& window = WindowState(doc);
  // A run of nudges is one step for Undo: the copy is taken at its first.
  const bool continuing = window.nudging && doc->undoKind == layout::kUndoMove && layout->changed;
  if (!continuing && !BeginUndoable(doc, layout, layout::kUndoMove)) return true;
  window.nudging = true;
  layout::MoveSelectedObjects(ObjectsOf(layout), dh, dv);
  LogSelection(doc, layout, "nudge");
  Redraw(doc);
  return true;
}

bool LayoutUndo(shell::DocRecord* doc) {
  layout::WindowLayout* layout = LayoutOf(doc);
  LayoutModeWindow* found = FindWindowState(doc);
  // While a text is typed, Undo is the text's: its last typing, deletion or format.
  if (found != nullptr && found->textEditor != nullptr) {
    fieldtext::UndoCommand(doc);
    LogEvent("layout text %d undo", found->editingText);
    TypedTextChanged(doc);
    return true;
  }
  // What Undo keeps belongs to the editing phase it was taken in.
  if (layout == nullptr || found == nullptr || !layout->changed || doc->undoKind == 0) return false;
  LayoutModeWindow& window = *found;
  window.nudging = false;
  if (window.partUndo) return UndoPartChange(doc, layout);
  if (doc->undoKind == layout::kUndoLock) {
    layout::SetSelectionLock(ObjectsOf(layout), window.lockUndo, true);
    window.lockUndo = !window.lockUndo;
  } else if (layout::UndoKindUsesMarks(doc->undoKind)) {
    // Undo, and again redo, of the objects the command added or cleared.
    layout::UndoObjectMarks(ObjectsOf(layout), doc->undoKind, window.undone);
    window.undone = !window.undone;
  } else {
    // The array and the copy change places: a second Undo redoes.
    std::vector<layout::LayoutObjectRecord> now;
    const layout::ObjectArray objects = ObjectsOf(layout);
    now.assign(objects.records, objects.records + objects.count);
    if (!ReplaceObjectArray(layout->id, window.undoCopy)) return false;
    window.undoCopy.swap(now);
    if (!window.styleUndo.empty())
      LogEvent("layout undo styles %d", int(layout::SwapKeptStyles(layout->id, &window.styleUndo)));
  }
  LogSelection(doc, layout, "undo");
  Redraw(doc);
  return true;
}

void ForgetLayoutModeWindow(const shell::DocRecord* doc) {
  ForgetSizePaletteDocument(doc);
  ForgetTabOrderWindow(doc);
  if (doc != nullptr) doc->views.Drop<LayoutModeWindow>();
}

}  // namespace tabulo::app
