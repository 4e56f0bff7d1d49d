// The views of the script editor's step list against the full list by
// category: each category's view holds exactly the steps under that
// category's header there, in its order, and the pop-up names the
// categories as the headers do; the view by name holds every step of the
// full list once, sorted by name; no view lists a hidden step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "step_resources.h"
#include "step_views.h"

namespace tabulo::scripts_dialog {
namespace {

struct Category {
  std::string name;
  std::vector<uint8_t> codes;
};

// The full list's categories: each header row and the steps after it.
std::vector<Category> CategoriesOfFullList() {
  std::vector<Category> categories;
  for (const AvailableStepRow& row : StepViewRows(0).rows) {
    if (row.code == 0) categories.push_back({row.text, {}});
    else if (!categories.empty()) categories.back().codes.push_back(row.code);
  }
  return categories;
}

std::vector<uint8_t> CodesOf(const AvailableSteps& steps) {
  std::vector<uint8_t> codes;
  for (const AvailableStepRow& row : steps.rows) codes.push_back(row.code);
  return codes;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

TEST(StepViews, EachCategoryListsTheStepsUnderItsHeader) {
  const std::vector<Category> categories = CategoriesOfFullList();
  const std::vector<StepViewChoice> choices = StepViewChoices();
  ASSERT_GE(categories.size(), 5u);
  ASSERT_EQ(choices.size(), categories.size() + 3);
  EXPECT_FALSE(choices[0].name.empty());
  EXPECT_FALSE(choices[1].name.empty());
  EXPECT_TRUE(choices[2].separator);
  for (size_t n = 0; n < categories.size(); ++n) {
    SCOPED_TRACE(categories[n].name);
    EXPECT_EQ(choices[n + 3].name, categories[n].name);
    // Choice k shows view k - 1: the first category is view 3.
    const AvailableSteps view = StepViewRows(int(n) + 3);
    EXPECT_EQ(CodesOf(view), categories[n].codes);
    for (const AvailableStepRow& row : view.rows) {
      EXPECT_EQ(row.indent, 0);
      EXPECT_TRUE(row.enabled);
      EXPECT_EQ(row.text, StepNameForCode(row.code));
    }
  }
}

TEST(StepViews, TheViewByNameHoldsEveryStepOnceSortedByName) {
  std::vector<uint8_t> every;
  for (const Category& category : CategoriesOfFullList())
    every.insert(every.end(), category.codes.begin(), category.codes.end());
  const AvailableSteps view = StepViewRows(1);
  std::vector<uint8_t> codes = CodesOf(view);
  for (size_t n = 1; n < view.rows.size(); ++n)
    EXPECT_LE(Lower(view.rows[n - 1].text), Lower(view.rows[n].text)) << n;
  std::sort(every.begin(), every.end());
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, every);
  for (uint8_t code : codes) EXPECT_FALSE(StepKindFlagsOf(code) & kHiddenStepKind) << int(code);
}

// The separator's place and the places past the last category choose no
// map of steps: those views list nothing, rather than the category headers'
// places or another resource's bytes read as steps.
TEST(StepViews, ChoicesWithoutAViewListNoStep) {
  const int choices = int(StepViewChoices().size());
  for (int view : {2, choices, choices + 1, 255}) EXPECT_TRUE(StepViewRows(view).rows.empty()) << view;
}

}  // namespace
}  // namespace tabulo::scripts_dialog
