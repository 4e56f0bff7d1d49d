// The cursor over a document window, for each place and mode, and over the
// status strip.
#include "mouse_cursor.h"

#include <gtest/gtest.h>

#include "cursor_stack.h"

namespace tabulo::shell {
namespace {

// How a case differs from a browse window with the mouse over its records.
struct Place {
  const char* name;
  // Each row passes a captureless lambda, which converts to this plain function pointer. It edits
  // a freshly built place, so a row states only what differs from the starting point.
  void (*change)(MouseCursorPlace&);
  // For kLeave and kAskOwners rows only this is checked; the kArrowCursor written beside them
  // fills the field and is not compared.
  MouseCursorAction action;
  uint8_t kind;
};

// Rows that set two conditions at once pin down precedence: the tab order dialog over a layout
// tool, preview over an active text, a T-square over a part boundary, and the text tool over a
// part boundary.
TEST(MouseCursor, EachPlaceAndModeChoosesItsCursor) {
  using A = MouseCursorAction;
  const Place cases[] = {
      {"records, nothing active", [](MouseCursorPlace&) {}, A::kSet, kArrowCursor},
      {"script running", [](MouseCursorPlace& p) { p.scriptRunning = true; }, A::kLeave, kArrowCursor},
      {"help mode", [](MouseCursorPlace& p) { p.helpMode = true; }, A::kLeave, kArrowCursor},
      {"printing port", [](MouseCursorPlace& p) { p.printingPort = true; }, A::kLeave, kArrowCursor},
      {"no window", [](MouseCursorPlace& p) { p.overDocWindow = false; }, A::kSet, kArrowCursor},
      {"tab order dialog",
       [](MouseCursorPlace& p) {
         // Mode and tool are set as in the "tool 2" row below, which gives kind 1. The arrow
         // expected here shows that the open dialog is considered before the layout tool.
         p.tabOrderDialogOpen = true;
         p.mode = kLayoutMode;
         p.tool = 2;
       },
       A::kSet, kArrowCursor},
      {"outside the records", [](MouseCursorPlace& p) { p.inRecordArea = false; }, A::kAskOwners, kArrowCursor},
      {"outside the records, field active",
       [](MouseCursorPlace& p) {
         // The text flags alone would give the I-beam, yet the expected action is still
         // kAskOwners: being outside the record area is decided before the active field is looked
         // at.
         p.inRecordArea = false;
         p.fieldTextActive = p.inTextView = true;
       },
       A::kAskOwners, kArrowCursor},
      {"in the text",
       [](MouseCursorPlace& p) { p.fieldTextActive = p.inTextView = true; }, A::kSet, kIBeamCursor},
      {"in find mode's text",
       [](MouseCursorPlace& p) {
         // Find mode follows the same text rule as browse mode, so the pair of flags that gives
         // the I-beam in the row above gives it here too.
         p.mode = kFindMode;
         p.fieldTextActive = p.inTextView = true;
       },
       A::kSet, kIBeamCursor},
      {"beside the text", [](MouseCursorPlace& p) { p.fieldTextActive = true; }, A::kSet, kArrowCursor},
      {"on the selection, no dragging",
       [](MouseCursorPlace& p) { p.fieldTextActive = p.inTextView = p.inSelection = true; }, A::kSet,
       kIBeamCursor},
      {"on the selection, dragging on",
       [](MouseCursorPlace& p) { p.fieldTextActive = p.inTextView = p.inSelection = p.dragAndDrop = true; },
       A::kSet, kArrowCursor},
      {"beside the selection, dragging on",
       [](MouseCursorPlace& p) { p.fieldTextActive = p.inTextView = p.dragAndDrop = true; }, A::kSet,
       kIBeamCursor},
      {"preview", [](MouseCursorPlace& p) { p.mode = kPreviewMode; }, A::kSet, kArrowCursor},
      {"preview ignores a stale text",
       [](MouseCursorPlace& p) {
         // These flags give the I-beam in browse and find mode. Preview has to test its mode
         // first, or a field left active would still change the cursor.
         p.mode = kPreviewMode;
         p.fieldTextActive = p.inTextView = true;
       },
       A::kSet, kArrowCursor},
      {"layout, pointer", [](MouseCursorPlace& p) { p.mode = kLayoutMode; }, A::kSet, 0},
      {"layout, tool 2",
       [](MouseCursorPlace& p) {
         p.mode = kLayoutMode;
         p.tool = 2;
       },
       A::kSet, 1},
      {"layout, another tool",
       [](MouseCursorPlace& p) {
         p.mode = kLayoutMode;
         p.tool = 5;
       },
       A::kSet, 2},
      {"layout, on the vertical T-square",
       [](MouseCursorPlace& p) {
         // The second coordinate, 101, is one pixel from the first T-square value, 100, which is a
         // hit and gives kind 9. The first coordinate, 20, is far from 50, so the other T-square
         // cannot be the cause.
         p.mode = kLayoutMode;
         p.tSquaresShown = true;
         p.tSquares = {100, 50};
         p.point = XNPoint{20, 101};
       },
       A::kSet, 9},
      {"layout, on the horizontal T-square",
       [](MouseCursorPlace& p) {
         // The mirror case: the first coordinate, 49, is one pixel short of the second T-square
         // value, 50, and 20 is far from 100. It also shows that the tolerance reaches to the
         // lower side of a line.
         p.mode = kLayoutMode;
         p.tSquaresShown = true;
         p.tSquares = {100, 50};
         p.point = XNPoint{49, 20};
       },
       A::kSet, 8},
      {"layout, two pixels beside it",
       [](MouseCursorPlace& p) {
         // Same setup as the vertical hit, moved one pixel on: 102 is two away from 100, so the
         // tolerance is exactly one pixel and the pointer's kind 0 returns.
         p.mode = kLayoutMode;
         p.tSquaresShown = true;
         p.tSquares = {100, 50};
         p.point = XNPoint{20, 102};
       },
       A::kSet, 0},
      {"layout, on a part boundary",
       [](MouseCursorPlace& p) {
         p.mode = kLayoutMode;
         p.onPartBoundary = true;
       },
       A::kSet, kPartBoundaryCursor},
      {"layout, a part boundary under the vertical T-square",
       [](MouseCursorPlace& p) {
         // Both conditions hold here, and 9 is the T-square's answer, so the T-square test has to
         // come before the part boundary test.
         p.mode = kLayoutMode;
         p.onPartBoundary = p.tSquaresShown = true;
         p.tSquares = {100, 50};
         p.point = XNPoint{20, 101};
       },
       A::kSet, 9},
      {"layout, a part boundary under the text tool",
       [](MouseCursorPlace& p) {
         // The boundary cursor belongs to the pointer only; with tool 2 chosen, its own kind 1
         // stays even on a boundary.
         p.mode = kLayoutMode;
         p.onPartBoundary = true;
         p.tool = 2;
       },
       A::kSet, 1},
      {"browse ignores a part boundary", [](MouseCursorPlace& p) { p.onPartBoundary = true; }, A::kSet,
       kArrowCursor},
  };
  for (const Place& c : cases) {
    MouseCursorPlace place;
    // Set before the row's change runs, so that a row such as "outside the records" can still
    // switch it off.
    place.inRecordArea = true;
    c.change(place);
    MouseCursorChoice choice = ChooseMouseCursor(place);
    EXPECT_EQ(choice.action, c.action) << c.name;
    if (c.action == A::kSet) {
      EXPECT_EQ(choice.kind, c.kind) << c.name;
    }
  }
}

// The I-beam needs typing and the mouse in the box together; the second and third rows each drop
// one and get the arrow. The field tool cursor likewise needs both layout mode and the tools area.
TEST(MouseCursor, TheStripShowsTheIBeamOnlyOverTheNumberBeingTyped) {
  struct Case {
    uint8_t mode;
    bool typing, inBox, inTools;
    uint8_t kind;
  } cases[] = {
      {kBrowseMode, true, true, false, kIBeamCursor},   {kBrowseMode, false, true, false, kArrowCursor},
      {kBrowseMode, true, false, false, kArrowCursor},  {kPreviewMode, true, true, false, kIBeamCursor},
      {kLayoutMode, false, false, true, kFieldToolCursor}, {kBrowseMode, false, false, true, kArrowCursor},
      {kLayoutMode, false, false, false, kArrowCursor},
  };
  for (const Case& c : cases) {
    // Filled by position, so the order of these four values must follow the member order of
    // StatusCursorPlace.
    StatusCursorPlace place{c.mode, c.typing, c.inBox, c.inTools};
    EXPECT_EQ(StatusAreaCursorKind(place), c.kind)
        << int(c.mode) << " " << c.typing << " " << c.inBox << " " << c.inTools;
  }
}

}  // namespace
}  // namespace tabulo::shell
