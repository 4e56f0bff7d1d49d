// The list manager's answers to the user, without the window: selecting and
// scrolling rows, click tracking (selection following the pointer, check
// states painted over rows, reorder handles dragged), the keyboard, the Ctrl
// move of a row and type-ahead search. The list window turns mouse, key and
// scroll-bar messages into these calls and draws through the list's surface.
#pragma once
#include <cstdint>
#include "list_record.h"

void LMSelectRow(LMList list, int32_t row, bool select);
bool LMIsRowVisible(LMList list, int32_t row);
void LMScrollRows(LMList list, int32_t delta);
void LMScrollToSelection(LMList list);
void LMSelectFirstEnabled(LMList list);

// Where a mouse-down landed, in rows and columns (the window works it out
// from the geometry).
struct LMHit {
  int32_t row;            // hit row (may be past the last row)
  bool inRowArea;         // horizontally within the row area
  bool inCheckColumn;     // within the check column as clicks see it
  bool inCheckBox;        // within the 14-pixel box itself
  bool inHandleColumn;    // within the handle column as clicks see it
};

// One click, from mouse-down to release. The window calls MoveTo with the
// row under the pointer (and whether the pointer is inside the row area) as
// it follows the mouse, scrolling first when the pointer is beyond the ends.
class LMClickTracking {
 public:
  LMClickTracking(LMList list, const LMHit& hit, uint32_t ticks);
  void MoveTo(int32_t row, bool inRowArea);
  void Release();
  bool IsHandleDrag() const { return handleDrag_; }
  bool IsCheckPaint() const { return checkHit_; }
  int32_t CurrentRow() const { return current_; }

 private:
  void Step(int32_t next);
  LMList list_;
  int32_t origin_ = -1;
  int32_t current_ = -1;
  bool checkHit_ = false;
  bool handleDrag_ = false;
  bool selects_ = false;
  bool outside_ = false;
  int32_t paintedState_ = 0;
};

// Key codes of the page keys (high byte of the toolbox key message).
enum : uint8_t { kLMKeyHome = 115, kLMKeyPageUp = 116, kLMKeyEnd = 119, kLMKeyPageDown = 121 };
constexpr uint16_t kLMCommandModifier = 0x100;

struct LMKeyEvent {
  uint8_t charCode;
  uint8_t keyCode;
  uint16_t modifiers;
  uint32_t when;  // ticks
};

void LMSetDoubleClickTicks(uint32_t ticks);
void LMKey(LMList list, const LMKeyEvent& event);

// The Ctrl move: each step moves the selected row one place up (-1) or
// down (+1), never past the ends or onto a locked row. True when it moved.
bool LMMoveSelectedRow(LMList list, int direction);
// Whether a Ctrl move may start on this list (handle list with stored rows,
// a selection that is not locked, more than one row).
bool LMCanMoveRowByKeys(LMList list);

// Searches for `text` (null: the typed buffer) and selects the row found.
bool LMTypeAhead(LMList list, const unsigned char* text, int32_t* row);
// The typed buffer shared by all lists (for tests and the key poll).
const unsigned char* LMTypedBuffer();
// Called when a list is freed: a list made later at its address types afresh.
void LMForgetTypingInto(LMList list);
