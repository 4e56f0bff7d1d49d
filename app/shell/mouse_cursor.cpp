// The cursor the mouse shows over a document window.
#include "mouse_cursor.h"

#include "cursor_stack.h"

namespace tabulo::shell {

// The tests stand in order of precedence and the first that holds decides, so each later line may
// rely on the earlier ones having failed. The arrow returned with kLeave or kAskOwners only fills
// the field.
MouseCursorChoice ChooseMouseCursor(const MouseCursorPlace& place) {
  if (place.scriptRunning || place.helpMode || place.printingPort) return {MouseCursorAction::kLeave, kArrowCursor};
  if (!place.overDocWindow || place.tabOrderDialogOpen) return {MouseCursorAction::kSet, kArrowCursor};
  if (!place.inRecordArea) return {MouseCursorAction::kAskOwners, kArrowCursor};
  const bool recordsMode = place.mode == kBrowseMode || place.mode == kFindMode;
  if (recordsMode && place.fieldTextActive) {
    // With dragAndDrop on, a point inside both view and selection gets the arrow; with it off, the
    // same point gets the I-beam.
    const bool text = place.inTextView && !(place.dragAndDrop && place.inSelection);
    return {MouseCursorAction::kSet, text ? kIBeamCursor : kArrowCursor};
  }
  if (place.mode != kLayoutMode) return {MouseCursorAction::kSet, kArrowCursor};
  // Only a plain arrow from here can give way to the boundary cursor below; any other kind stands.
  const uint8_t kind = uint8_t(CursorKindForTool(place.tool, place.tSquaresShown, place.tSquares, place.point));
  // The T-squares lie over the parts.
  if (place.tool == 1 && kind == kArrowCursor && place.onPartBoundary)
    return {MouseCursorAction::kSet, kPartBoundaryCursor};
  return {MouseCursorAction::kSet, kind};
}

uint8_t StatusAreaCursorKind(const StatusCursorPlace& place) {
  if (place.numberEntryActive && place.inNumberBox) return kIBeamCursor;
  if (place.mode == kLayoutMode && place.inLayoutTools) return kFieldToolCursor;
  return kArrowCursor;
}

}  // namespace tabulo::shell
