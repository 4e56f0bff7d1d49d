// The choices of the window steps. View As: both options form view, 0x80
// list, 0x400 table; neither cycles form → list → table → form, a view the
// layout does not offer skipped, unchanged when no other is offered. Adjust
// Window: fit, restore, maximise, minimise by its two options. Set Zoom's
// ten choices and Scroll Window's five, others nothing. Go to Record:
// first, last, previous and next within the count (out of records 101, the
// loop left only with the exit option), by number cut to 1..count with 101
// past the count (not in preview), the dialog's changed number used and its
// Cancel giving 1; a number from a field's text.
#include <gtest/gtest.h>

#include "step_choices.h"

namespace tabulo::scripts {
namespace {

TEST(StepChoices, ViewAsGoesToTheViewItsOptionsName) {
  struct Case {
    uint16_t viewFlags;
    uint32_t stepFlags;
    LayoutView view;
  };
  const uint16_t list = kViewList, table = kViewList | kViewTable;
  const Case cases[] = {
      {0, 0x80 | 0x400, LayoutView::kForm},
      {table, 0x80, LayoutView::kList},
      {0, 0x400, LayoutView::kTable},
      // The cycle from each view.
      {0, 0, LayoutView::kList},
      {list, 0, LayoutView::kTable},
      {table, 0, LayoutView::kForm},
      // Views not offered are skipped.
      {kListUnavailable, 0, LayoutView::kTable},
      {kListUnavailable | kTableUnavailable, 0, LayoutView::kUnchanged},
      {list | kTableUnavailable, 0, LayoutView::kForm},
      {list | kTableUnavailable | kFormUnavailable, 0, LayoutView::kUnchanged},
      {table | kFormUnavailable, 0, LayoutView::kList},
      {table | kFormUnavailable | kListUnavailable, 0, LayoutView::kUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.viewFlags << " " << c.stepFlags);
    EXPECT_EQ(ViewAfterViewAsStep(c.viewFlags, c.stepFlags), c.view);
  }
}

TEST(StepChoices, AdjustWindowByItsOptions) {
  EXPECT_EQ(AdjustmentOfStep(0x80 | 0x400), WindowAdjustment::kFitToContent);
  EXPECT_EQ(AdjustmentOfStep(0x80), WindowAdjustment::kRestore);
  EXPECT_EQ(AdjustmentOfStep(0x400), WindowAdjustment::kMaximize);
  EXPECT_EQ(AdjustmentOfStep(0x20), WindowAdjustment::kMinimize);
}

TEST(StepChoices, ZoomAndScrollChoices) {
  const int percents[] = {25, 50, 75, 100, 150, 200, 300, 400};
  for (uint8_t choice = 1; choice <= 8; ++choice) {
    const ZoomChoice zoom = ZoomOfChoice(choice);
    EXPECT_EQ(zoom.kind, ZoomChoice::kPercent);
    EXPECT_EQ(zoom.percent, percents[choice - 1]);
  }
  EXPECT_EQ(ZoomOfChoice(9).kind, ZoomChoice::kIn);
  EXPECT_EQ(ZoomOfChoice(10).kind, ZoomChoice::kOut);
  EXPECT_EQ(ZoomOfChoice(0).kind, ZoomChoice::kNone);
  EXPECT_EQ(ZoomOfChoice(11).kind, ZoomChoice::kNone);
  const ScrollChoice scrolls[] = {ScrollChoice::kNone,     ScrollChoice::kHome,     ScrollChoice::kEnd,
                                  ScrollChoice::kPageUp,   ScrollChoice::kPageDown, ScrollChoice::kIntoView,
                                  ScrollChoice::kNone};
  for (uint8_t choice = 0; choice <= 6; ++choice) EXPECT_EQ(ScrollOfChoice(choice), scrolls[choice]);
}

TEST(StepChoices, RecordNumbers) {
  struct Case {
    uint8_t choice;
    int32_t position, count, number;
    bool exitAfterLast, preview;
    int16_t error;
    bool leaveLoop, move;
    int32_t target;
  };
  const Case cases[] = {
      {kChooseFirst, 4, 10, 0, false, false, 0, false, true, 1},
      {kChooseLast, 4, 10, 0, false, false, 0, false, true, 10},
      {kChoosePrevious, 4, 10, 0, false, false, 0, false, true, 3},
      {kChoosePrevious, 1, 10, 0, true, false, 101, true, false, 0},
      {kChoosePrevious, 1, 10, 0, false, false, 101, false, false, 0},
      {kChooseNext, 9, 10, 0, false, false, 0, false, true, 10},
      {kChooseNext, 10, 10, 0, true, false, 101, true, false, 0},
      {kChooseNext, 10, 10, 0, false, false, 101, false, false, 0},
      {kChooseByNumber, 1, 10, 7, false, false, 0, false, true, 7},
      {kChooseByNumber, 1, 10, -3, false, false, 0, false, true, 1},
      {kChooseByNumber, 1, 10, 12, false, false, 101, false, true, 10},
      {kChooseByNumber, 1, kUnknownPageCount, 120, false, true, 0, false, true, 120},
      {kChooseByNumber, 1, 10, 12, false, true, 0, false, true, 12},
      {kChooseFirst, 0, 0, 0, true, false, 101, true, false, 0},
      {kChooseFirst, 0, 0, 0, false, false, 101, false, false, 0},
      {9, 4, 10, 0, false, false, 0, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.choice) << " at " << c.position << " of " << c.count);
    const NumberChoice got =
        ChooseStepNumber({c.choice, c.position, c.count, c.number, c.exitAfterLast, c.preview}, nullptr);
    EXPECT_EQ(got.error, c.error);
    EXPECT_EQ(got.leaveLoop, c.leaveLoop);
    EXPECT_EQ(got.move, c.move);
    if (c.move) {
      EXPECT_EQ(got.target, c.target);
    }
  }
}

TEST(StepChoices, TheNumberDialogChangesOrCancels) {
  int32_t shown = 0;
  const NumberChoice changed = ChooseStepNumber({kChooseByNumber, 1, 10, 4, false, false}, [&](int32_t* number) {
    shown = *number;
    *number = 40;
    return true;
  });
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(changed.move);
  EXPECT_EQ(changed.target, 10);
  EXPECT_EQ(changed.error, 101);
  const NumberChoice cancelled =
      ChooseStepNumber({kChooseByNumber, 1, 10, 4, false, false}, [](int32_t*) { return false; });
  EXPECT_FALSE(cancelled.move);
  EXPECT_EQ(cancelled.error, 1);
  bool asked = false;
  (void)ChooseStepNumber({kChooseNext, 1, 10, 4, false, false}, [&](int32_t*) { return asked = true; });
  EXPECT_FALSE(asked) << "only a number chosen by number is asked for";
}

TEST(StepChoices, NumbersFromFieldText) {
  struct Case {
    const char* text;
    int32_t number;
  };
  const Case cases[] = {{"3", 3}, {"  12 records", 12}, {"-4", -4}, {"+7", 7}, {"", 0}, {"abc", 0},
                        {"99999999999", 2147483647}, {"2.9", 2}};
  for (const Case& c : cases) EXPECT_EQ(StepNumberFromText(c.text), c.number) << c.text;
}

}  // namespace
}  // namespace tabulo::scripts
