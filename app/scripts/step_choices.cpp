/*
 * Turns the option bits, choice numbers and positions of window steps into plain results for the
 * caller to carry out. The functions keep no state between calls. A choice number outside the
 * known ones gives a result that asks for nothing. ChooseStepNumber alone calls back out, through
 * `ask`, and only for a choice by number.
 */
#include "step_choices.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace tabulo::scripts {
namespace {

// The next view of the cycle after `first` is not offered: `second`, else
// nothing.
LayoutView FirstOffered(uint16_t viewFlags, LayoutView first, LayoutView second) {
  const auto offered = [viewFlags](LayoutView view) {
    switch (view) {
      case LayoutView::kForm: return (viewFlags & kFormUnavailable) == 0;
      case LayoutView::kList: return (viewFlags & kListUnavailable) == 0;
      case LayoutView::kTable: return (viewFlags & kTableUnavailable) == 0;
      default: return false;
    }
  };
  if (offered(first)) return first;
  if (offered(second)) return second;
  return LayoutView::kUnchanged;
}

}  // namespace

LayoutView ViewAfterViewAsStep(uint16_t viewFlags, uint32_t stepFlags) {
  const bool on = (stepFlags & kStepOnOption) != 0, off = (stepFlags & kStepOffOption) != 0;
  if (on) return off ? LayoutView::kForm : LayoutView::kList;
  if (off) return LayoutView::kTable;
  // Table is tested before list because a table view carries the list bit as well: 0x4200 must go
  // on to form, while testing list first would pick table again.
  if (viewFlags & kViewTable) return FirstOffered(viewFlags, LayoutView::kForm, LayoutView::kList);
  if (viewFlags & kViewList) return FirstOffered(viewFlags, LayoutView::kTable, LayoutView::kForm);
  return FirstOffered(viewFlags, LayoutView::kList, LayoutView::kTable);
}

WindowAdjustment AdjustmentOfStep(uint32_t stepFlags) {
  const bool on = (stepFlags & kStepOnOption) != 0, off = (stepFlags & kStepOffOption) != 0;
  if (on && off) return WindowAdjustment::kFitToContent;
  if (on) return WindowAdjustment::kRestore;
  if (off) return WindowAdjustment::kMaximize;
  return WindowAdjustment::kMinimize;
}

ZoomChoice ZoomOfChoice(uint8_t choice) {
  static const int kPercents[] = {25, 50, 75, 100, 150, 200, 300, 400};
  ZoomChoice zoom;
  // The range test keeps the index within 0 to 7: choice 4 reads kPercents[3], 100 %.
  if (choice >= 1 && choice <= 8) {
    zoom.kind = ZoomChoice::kPercent;
    zoom.percent = kPercents[choice - 1];
  } else if (choice == 9) {
    zoom.kind = ZoomChoice::kIn;
  } else if (choice == 10) {
    zoom.kind = ZoomChoice::kOut;
  }
  return zoom;
}

ScrollChoice ScrollOfChoice(uint8_t choice) {
  switch (choice) {
    case 1: return ScrollChoice::kHome;
    case 2: return ScrollChoice::kEnd;
    case 3: return ScrollChoice::kPageUp;
    case 4: return ScrollChoice::kPageDown;
    case 5: return ScrollChoice::kIntoView;
    default: return ScrollChoice::kNone;
  }
}

NumberChoice ChooseStepNumber(const NumberRequest& request, const std::function<bool(int32_t*)>& ask) {
  NumberChoice result;
  // Captures `result` by reference, fills in the error and returns a copy; `move` stays false, so
  // the target is not to be used.
  const auto outOfRecords = [&result, &request] {
    result.error = kOutOfRecords;
    result.leaveLoop = request.exitAfterLast;
    return result;
  };
  // With nothing to go to, any choice ends here, before the dialog could be shown.
  if (request.count <= 0) return outOfRecords();
  int32_t target = 0;
  switch (request.choice) {
    case kChooseFirst: target = 1; break;
    case kChooseLast: target = request.count; break;
    case kChoosePrevious:
      if (request.position - 1 < 1) return outOfRecords();
      target = request.position - 1;
      break;
    case kChooseNext:
      // Position 0 is accepted here and leads to 1, while for the previous choice it is out of
      // records, as position 1 is.
      if (request.position >= request.count) return outOfRecords();
      target = request.position + 1;
      break;
    case kChooseByNumber:
      target = request.number;
      if (ask && !ask(&target)) {
        result.error = 1;
        return result;
      }
      // The limits are applied after the dialog, so they bind a number the user typed too. With a
      // count of 10, 0 becomes 1 without an error; 15 becomes 10 with error 101, yet the move is
      // still made and `leaveLoop` stays false. In a preview 15 stays 15.
      if (target < 1) target = 1;
      if (!request.preview && target > request.count) {
        target = request.count;
        result.error = kOutOfRecords;
      }
      break;
    default: return result;  // nothing moves
  }
  result.move = true;
  result.target = target;
  return result;
}

int32_t StepNumberFromText(const std::string& text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r')) ++at;
  bool negative = false;
  // Either sign is stepped over, but only '-' negates. Digits must follow at once: "+7" gives 7,
  // "- 7" gives 0.
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  int64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + (text[at] - '0');
    // The 64-bit value has room for one digit past the limit, so the cut comes before any
    // overflow. It is made before the sign is applied: "-2147483648" gives -2147483647.
    if (value > std::numeric_limits<int32_t>::max()) {
      value = std::numeric_limits<int32_t>::max();
      break;
    }
  }
  return int32_t(negative ? -value : value);
}

}  // namespace tabulo::scripts
