// The layout setup model's checks and flags: margins on a 612-point page
// without unprintable margins leaving 12 points are refused with 3408 and
// leave the model as it was, 32 points pass; margins inside the printer's
// unprintable area warn 3409 and are kept; changing only the left margin
// with two columns asks 3419 (no keeps the column width, yes divides the
// printable width); an empty name is stored as a space; the views page's
// flags (form and list off give 0x4206) and the view that always stays.
#include <gtest/gtest.h>

#include <vector>

#include "layout_setup_model.h"
#include "window_layout.h"

namespace tabulo::layout {
namespace {

class Questions : public SetupQuestions {
 public:
  void ShowAlert(int16_t code) override { alerts.push_back(code); }
  bool Ask(int16_t code) override {
    asked.push_back(code);
    return answer;
  }
  std::vector<int16_t> alerts, asked;
  bool answer = false;
};

LayoutSetupModel TwoColumns() {
  LayoutSetupModel model;
  model.name = "Form";
  DefaultLayoutSettings(&model.settings);
  model.settings.viewFlags = kViewFixedPageMargins | kViewPrintColumns;
  model.settings.columnCount = 2;
  model.settings.columnWidth = 270;
  for (int16_t& margin : model.settings.margins) margin = 36;
  return model;
}

TEST(LayoutSetupModel, MarginsAreCheckedAgainstThePrintableExtent) {
  struct Case {
    const char* what;
    int unprintable;      // on every side
    double margins[4];    // top, left, bottom, right in the unit
    int unit;
    int16_t result;
    std::vector<int16_t> alerts;
    uint16_t columnWidth;  // after saving
  };
  const Case cases[] = {
      {"12 points remain", 0, {36, 300, 36, 300}, 2, kMarginsTooLarge, {kMarginsTooLarge}, 270},
      {"32 points remain", 0, {36, 290, 36, 290}, 2, 0, {}, 16},
      {"17 points of height remain", 0, {400, 36, 375, 36}, 2, kMarginsTooLarge, {kMarginsTooLarge}, 270},
      {"inches: 0.5 in is 36 points", 0, {0.5, 0.5, 0.5, 0.5}, 0, 0, {}, 270},
      {"inside the unprintable area", 18, {10, 36, 36, 36}, 2, 0, {kMarginsUnprintable}, 270},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LayoutSetupModel model = TwoColumns();
    SetupPage page;
    for (int16_t& side : page.unprintable) side = int16_t(c.unprintable);
    GeneralPageValues values = FillGeneralPage(model, page, c.unit);
    for (int side = 0; side < 4; ++side) values.margins[side] = c.margins[side];
    Questions questions;
    questions.answer = true;
    EXPECT_EQ(SaveGeneralPage(&model, values, page, questions), c.result);
    EXPECT_EQ(questions.alerts, c.alerts);
    EXPECT_EQ(model.settings.columnWidth, c.columnWidth);
    if (c.result != 0) {
      EXPECT_EQ(model.settings.margins[1], 36) << "a refused page leaves the model alone";
    }
  }
}

TEST(LayoutSetupModel, OnlyTheLeftMarginChangedAsksWhetherToRecomputeTheColumnWidth) {
  for (bool yes : {false, true}) {
    LayoutSetupModel model = TwoColumns();
    SetupPage page;
    GeneralPageValues values = FillGeneralPage(model, page, 2);
    values.margins[1] = 72;
    Questions questions;
    questions.answer = yes;
    ASSERT_EQ(SaveGeneralPage(&model, values, page, questions), 0);
    EXPECT_EQ(questions.asked, std::vector<int16_t>{kRecomputeColumnWidth});
    EXPECT_EQ(model.settings.margins[1], 72);
    // (612 - 72 - 36) / 2 = 252 when recomputed.
    EXPECT_EQ(model.settings.columnWidth, yes ? 252 : 270);
  }
  // New columns: recomputed without asking.
  LayoutSetupModel model = TwoColumns();
  SetupPage page;
  GeneralPageValues values = FillGeneralPage(model, page, 2);
  values.columns = 3;
  Questions questions;
  ASSERT_EQ(SaveGeneralPage(&model, values, page, questions), 0);
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_EQ(model.settings.columnWidth, (612 - 72) / 3);
  EXPECT_EQ(model.settings.columnCount, 3);
}

TEST(LayoutSetupModel, NameAndFlagsOfTheGeneralPage) {
  LayoutSetupModel model = TwoColumns();
  SetupPage page;
  GeneralPageValues values = FillGeneralPage(model, page, 2);
  EXPECT_TRUE(values.listed);
  values.name.clear();
  values.listed = false;
  values.facing = true;
  values.downFirst = true;
  values.columns = 150;  // the edit keeps 1 to 99
  Questions questions;
  ASSERT_EQ(SaveGeneralPage(&model, values, page, questions), 0);
  EXPECT_EQ(model.name, " ") << "an empty name is stored as a space";
  EXPECT_EQ(model.settings.viewFlags,
            kViewFixedPageMargins | kViewPrintColumns | kViewHidden | kViewFacing | kViewDownFirst);
  EXPECT_EQ(model.settings.columnCount, 99);
  values.name = std::string(70, 'x');
  ASSERT_EQ(SaveGeneralPage(&model, values, page, questions), 0);
  EXPECT_EQ(model.name.size(), 63u);
}

TEST(LayoutSetupModel, ViewsPageFlagsAndTheViewThatStays) {
  struct Case {
    bool form, list, table;
    uint16_t before, after;
    bool dropTable;
  };
  const Case cases[] = {
      {false, false, true, 0x0000, 0x4206, false},  // form and list off: shown as a table
      {false, true, true, 0x0000, 0x0202, false},   // form off: shown as a list
      {true, true, false, 0x4200, 0x0208, true},    // table off: its settings dropped
      {true, false, true, 0x0200, 0x0004, false},   // list off: not a list any more
      {true, true, true, 0x1006, 0x1000, false},    // other bits pass through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    LayoutSetupModel model;
    model.settings.viewFlags = c.before;
    bool drop = false;
    SaveViewsPage(&model, ViewsPageValues{c.form, c.list, c.table}, &drop);
    EXPECT_EQ(model.settings.viewFlags, c.after);
    EXPECT_EQ(drop, c.dropTable);
  }
  ViewsPageValues values{false, false, true};
  ToggleView(&values, 2);
  EXPECT_TRUE(values.table) << "the last offered view is checked again";
  ToggleView(&values, 0);
  ToggleView(&values, 2);
  EXPECT_FALSE(values.table);
  EXPECT_TRUE(values.form);
  LayoutSetupModel model;
  model.settings.viewFlags = 0x000C;
  ViewsPageValues filled = FillViewsPage(model);
  EXPECT_TRUE(filled.form);
  EXPECT_FALSE(filled.list);
  EXPECT_FALSE(filled.table);
}

}  // namespace
}  // namespace tabulo::layout
