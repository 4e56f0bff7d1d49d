// What the window steps choose from their options before the window does
// it: the view View As goes to, what Adjust Window does, the zoom of Set
// Zoom, the way Scroll Window scrolls, and the record, request, page or
// portal row Go to Record and Go to Portal Row go to. Free of any window, so
// that the rules are tested alone.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tabulo::scripts {

// The view flags of a layout View As reads: list view (bit 9), table view
// (bit 14, which implies 9), and a view the layout does not offer (bits 2,
// 4 and 8: form, list, table).
enum : uint16_t {
  kViewList = 0x0200,
  kViewTable = 0x4000,
  kFormUnavailable = 0x0004,
  kListUnavailable = 0x0010,
  kTableUnavailable = 0x0100,
};
// The on/off options of the window steps: on (0x80), off or cycle (0x400).
enum : uint32_t { kStepOnOption = 0x80, kStepOffOption = 0x400 };

enum class LayoutView : uint8_t { kUnchanged, kForm, kList, kTable };
// View As: 0x80 alone list view, with 0x400 form view, 0x400 alone table
// view; neither cycles form, list, table, skipping a view the layout does
// not offer (unchanged when none other is offered).
LayoutView ViewAfterViewAsStep(uint16_t viewFlags, uint32_t stepFlags);

enum class WindowAdjustment : uint8_t { kFitToContent, kRestore, kMaximize, kMinimize };
// Adjust Window: both options fit the window to its content, 0x80 alone
// restores, 0x400 alone maximises, neither minimises.
WindowAdjustment AdjustmentOfStep(uint32_t stepFlags);

// Set Zoom: choices 1 to 8 are 25, 50, 75, 100, 150, 200, 300 and 400 %,
// 9 a step in, 10 a step out; any other choice leaves the zoom as it is.
struct ZoomChoice {
  enum Kind : uint8_t { kNone, kPercent, kIn, kOut } kind = kNone;
  int percent = 0;
};
ZoomChoice ZoomOfChoice(uint8_t choice);

// Scroll Window: 1 home, 2 end, 3 a page up, 4 a page down, 5 the current
// record (or the active field) into view; any other choice nothing.
enum class ScrollChoice : uint8_t { kNone, kHome, kEnd, kPageUp, kPageDown, kIntoView };
ScrollChoice ScrollOfChoice(uint8_t choice);

// Choices of Go to Record/Request/Page and Go to Portal Row.
enum : uint8_t { kChooseFirst = 1, kChooseLast = 2, kChoosePrevious = 3, kChooseNext = 4, kChooseByNumber = 5 };
// The preview's page count while the last page is not composed yet.
constexpr int32_t kUnknownPageCount = 99999999;
constexpr int16_t kOutOfRecords = 101;

struct NumberRequest {
  uint8_t choice = 0;
  int32_t position = 0;  // the current record, request, page or row
  int32_t count = 0;
  int32_t number = 0;  // by number: the stored number or the field's value
  bool exitAfterLast = false;  // option 0x2000
  bool preview = false;  // pages: a number past the count is not cut
};
struct NumberChoice {
  int16_t error = 0;  // 101 out of records (also after a number cut to the count), 1 cancelled
  bool leaveLoop = false;  // out of records with the exit option: the loop (or script) is left
  bool move = false;
  int32_t target = 0;
};
// The number to go to. `ask` (null: no dialog) lets the user change a
// number chosen by number; false when cancelled (error 1, nothing moves).
NumberChoice ChooseStepNumber(const NumberRequest& request, const std::function<bool(int32_t*)>& ask);

// A field's text read as a whole number: leading blanks skipped, an
// optional sign, then its digits (0 when none follow; cut at the limits of
// 32 bits).
int32_t StepNumberFromText(const std::string& text);

}  // namespace tabulo::scripts
