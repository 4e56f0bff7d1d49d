// The arrange commands of layout mode as the menus reach them
// (layout_mode.h): clear, duplicate, group, ungroup, lock, unlock and the
// stacking order, each an undoable command over the window's selection
// (layout_arrange.h does the work), the quarter turns of Arrange > Rotate
// (object_rotation.h), the pen and fill codes (layout_format_commands.cpp),
// and the window's current tool.
//
// A selection holding a locked object is ungrouped only after alert 3406
// (the locked groups stay); ungrouping a button asks alert 3416 first.
#include <windows.h>

#include "alert_wiring.h"
#include "apply_formats.h"
#include "event_log.h"
#include "layout_arrange.h"
#include "layout_mode.h"
#include "layout_mode_window.h"
#include "object_rotation.h"

namespace tabulo::app {
namespace {

constexpr int16_t kLockedObjectsAlert = 3406, kUngroupButtonAlert = 3416;
constexpr int32_t kGroup = 1, kUngroup = 2, kLock = 3, kUnlock = 4, kToFront = 36, kToBack = 37, kForward = 38,
                  kBackward = 39, kDuplicate = 40, kAlign = 41;

void Finish(shell::DocRecord* doc, layout::WindowLayout* layout, int32_t code) {
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  LogEvent("layout arrange %d objects %d", int(code), int(objects.count));
  layout_mode::LogSelection(doc, layout, "arrange");
  layout_mode::Redraw(doc);
}

// A quarter turn of the selection, one undo step with the styles whose
// fills it may change.
int32_t RotateLayoutSelection(shell::DocRecord* doc, layout::WindowLayout* layout, int32_t code) {
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  if (layout::CountSelectedObjects(objects) == 0) return 0;
  if (layout::AnySelectedLocked(objects)) {
    LogEvent("layout alert %d", kLockedObjectsAlert);
    ShowErrorAlert(kLockedObjectsAlert);
  }
  if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoFormat)) return 0;
  const int16_t turned = layout::RotateSelection(layout->id, code);
  LogEvent("layout rotate %d objects %d", int(layout::RotationCodeAngle(code)), int(turned));
  Finish(doc, layout, code);
  return turned >= 0 ? 1 : 0;
}

}  // namespace

bool LayoutClear(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || layout::CountSelectedObjects(layout_mode::ObjectsOf(layout)) == 0) return false;
  if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoClear)) return true;
  const int16_t cleared = layout::ClearSelectedObjects(layout_mode::ObjectsOf(layout));
  LogEvent("layout cleared %d", int(cleared));
  layout_mode::LogSelection(doc, layout, "clear");
  layout_mode::Redraw(doc);
  return true;
}

bool LayoutSelectAll(shell::DocRecord* doc) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr) return false;
  EndLayoutTextEditing(doc);
  layout_mode::WindowState(doc).selectedPart = -1;
  // A marquee over the whole coordinate range takes every object, each
  // group whole, as a drag around them all would.
  const layout::LayoutRect everything{INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX};
  layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  layout::DeselectAllObjects(objects);
  const int16_t last = layout::SelectObjectsInRect(objects, everything, true);
  LogEvent("layout select all %d", int(layout::CountSelectedObjects(objects)));
  layout_mode::LogSelection(doc, layout, "select all");
  layout_mode::Redraw(doc);
  return last >= 0;
}

int32_t ApplyLayoutFormatCommand(shell::DocRecord* doc, int32_t code) {
  layout::WindowLayout* layout = layout_mode::LayoutOf(doc);
  if (layout == nullptr || doc->mode != shell::kLayoutMode || !MayEditWindowLayout(doc, true)) return 0;
  layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  if (layout::IsGraphicFormatCode(code)) return layout_mode::ApplyGraphicFormatCommand(doc, code);
  if (layout::RotationCodeAngle(code) != 0) return RotateLayoutSelection(doc, layout, code);
  // The other codes (text formats) are not applied here yet.
  const bool arranging = (code >= kGroup && code <= kUnlock) || (code >= kToFront && code <= kAlign);
  if (!arranging || layout::CountSelectedObjects(objects) == 0) return 0;
  layout_mode::LayoutModeWindow& window = layout_mode::WindowState(doc);
  if (code == kUngroup && layout::AnySelectedLocked(objects)) {
    LogEvent("layout alert %d", kLockedObjectsAlert);
    ShowErrorAlert(kLockedObjectsAlert);
  }
  switch (code) {
    case kGroup:
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoGroup)) return 0;
      layout::GroupSelection(layout->id);
      break;
    case kUngroup:
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoGroup)) return 0;
      layout::UngroupSelection(layout_mode::ObjectsOf(layout), [] { return Alerts().AskErrorAlert(kUngroupButtonAlert); });
      break;
    case kLock:
    case kUnlock:
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoLock)) return 0;
      layout::SetSelectionLock(layout_mode::ObjectsOf(layout), code == kLock, false);
      window.lockUndo = code != kLock;
      break;
    case kDuplicate:
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoDuplicate)) return 0;
      layout::DuplicateSelection(layout->id, window.duplicateH, window.duplicateV, layout_mode::SharedPictureUse(doc));
      break;
    case kAlign: {
      // Undone by the copy of the array taken at its start.
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoAlign)) return 0;
      const int16_t moved = layout::AlignSelectedObjects(layout_mode::ObjectsOf(layout), window.align);
      LogEvent("layout aligned %d %d moved %d", int(window.align.horizontal), int(window.align.vertical), int(moved));
      break;
    }
    default:
      if (!layout_mode::BeginUndoable(doc, layout, layout::kUndoStacking)) return 0;
      layout::ChangeStackingOrder(layout_mode::ObjectsOf(layout), code == kToFront || code == kForward,
                                  code == kToFront || code == kToBack ? layout::StackStep::kAllTheWay
                                                                      : layout::StackStep::kOneStep);
      break;
  }
  Finish(doc, layout, code);
  return 1;
}

uint8_t LayoutCurrentTool(const shell::DocRecord* doc) {
  return doc != nullptr && doc->mode == shell::kLayoutMode ? layout_mode::WindowState(doc).tool : uint8_t(0);
}

LayoutSelectionSummary SummarizeLayoutSelection(shell::DocRecord* doc) {
  LayoutSelectionSummary summary;
  layout::WindowLayout* layout =
      doc != nullptr && doc->mode == shell::kLayoutMode ? layout_mode::LayoutOf(doc) : nullptr;
  if (layout == nullptr) return summary;
  summary.measureUnit = doc->rulerUnit;
  if (const layout_mode::LayoutModeWindow* window = layout_mode::FindWindowState(doc)) {
    summary.alignChosen = window->align.horizontal != 0 || window->align.vertical != 0;
  }
  const layout::ObjectArray objects = layout_mode::ObjectsOf(layout);
  for (int16_t i = 0; i < objects.count; ++i) {
    const layout::LayoutObjectRecord& r = objects.records[i];
    if (!(r.stateFlags & layout::kStateSelected) || (r.stateFlags & layout::kStateRemoved)) continue;
    ++summary.count;
    if (r.objectType < 16) summary.objectTypes |= uint16_t(1u << r.objectType);
    summary.objectFlags |= r.objectFlags;
    if (r.objectType == layout::kFieldObject) ++summary.fieldCount;
    if (r.objectType == layout::kFieldObject && r.kind.field.dataType < 8)
      summary.fieldDataTypes |= uint8_t(1u << r.kind.field.dataType);
  }
  return summary;
}

}  // namespace tabulo::app
