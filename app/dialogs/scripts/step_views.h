// The views of the script editor's list of available steps, as its View
// pop-up offers them: the whole list by category (view 0), then the views
// the step resources describe (map 16510 + view: a count byte, then places
// in the step list), every offered step by name first and then one view
// per category.
#pragma once
#include <string>
#include <vector>

#include "step_option_panel.h"

namespace tabulo::scripts_dialog {

// The pop-up's choices in order: the two views of items 59 and 60 of the
// option texts, a separator, then the categories' names (items of the step
// names that map 16512 places). Choice k (from 1) shows view k - 1.
struct StepViewChoice {
  std::string name;
  bool separator = false;
};
std::vector<StepViewChoice> StepViewChoices();

// The rows view `view` lists: the full list for view 0, else the steps the
// view's map places, unindented and enabled, with the code each row adds.
AvailableSteps StepViewRows(int view);

}  // namespace tabulo::scripts_dialog
