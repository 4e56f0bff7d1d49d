// Which cursor the mouse shows where it stands over a document window: the
// rules of the move handler, apart from any window. The caller reads the
// place (which area holds the point, what the window's active text and the
// layout tool are) and sets the kind chosen, or asks the owners of the area
// outside the records in turn.
#pragma once
#include <cstdint>

#include "content_geometry.h"
#include "doc_record.h"

namespace tabulo::shell {

// Cursor kinds of the cursor stack (cursor_stack.h) the move handler sets.
constexpr uint8_t kFieldToolCursor = 11;
// A part boundary to drag: the up-and-down arrows of the horizontal guide.
constexpr uint8_t kPartBoundaryCursor = 8;

struct MouseCursorPlace {
  // Nothing is set while any of these hold.
  bool scriptRunning = false;
  bool helpMode = false;
  bool printingPort = false;
  // No document window under the mouse, or the tab-order dialog open: the arrow.
  bool overDocWindow = true;
  bool tabOrderDialogOpen = false;
  uint8_t mode = kBrowseMode;
  bool inRecordArea = false;
  // Browse and find: a field has the input and its text is active.
  bool fieldTextActive = false;
  bool inTextView = false;    // the point lies in the text's view
  bool inSelection = false;   // and in its selection
  bool dragAndDrop = false;   // the preference to drag text
  // Layout mode: the tool and the T-squares at the point (content pixels).
  int16_t tool = 1;
  bool tSquaresShown = false;
  TSquareLines tSquares = {0, 0};
  XNPoint point = {0, 0};
  bool onPartBoundary = false;  // a part's boundary band lies under the pointer tool
};

enum class MouseCursorAction : uint8_t {
  kLeave,      // nothing is set
  kSet,        // the kind is set
  kAskOwners,  // rulers, column headers, then the status area
};
struct MouseCursorChoice {
  MouseCursorAction action;
  uint8_t kind;
};

// In the record area with a field's text active: the I-beam inside the
// text's view (outside its selection when text may be dragged, which the
// selection shows with the arrow), else the arrow; otherwise the arrow
// outside layout mode and the layout tool's cursor in it (the pointer over a
// part's boundary shows the boundary's). Outside the record
// area the areas' owners decide.
MouseCursorChoice ChooseMouseCursor(const MouseCursorPlace& place);

// The status strip's cursor: the I-beam over the record number being typed,
// in layout mode the field tool's cursor over the field and part tools, else
// the arrow.
struct StatusCursorPlace {
  uint8_t mode = kBrowseMode;
  bool numberEntryActive = false;
  bool inNumberBox = false;
  bool inLayoutTools = false;  // the field tool or the part tool
};
uint8_t StatusAreaCursorKind(const StatusCursorPlace& place);

}  // namespace tabulo::shell
