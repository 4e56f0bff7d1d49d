// The views of the list of available steps (step_views.h).
#include "step_views.h"

#include <algorithm>

#include "step_resources.h"
#include "xresource.h"

namespace tabulo::scripts_dialog {
namespace {

constexpr int16_t kFirstViewMap = 16510, kCategoriesMap = 16512;
constexpr int kAllByCategoryText = 59, kAllByNameText = 60;

// The places a view's map holds (its count byte first; a count beyond the
// map's bytes is cut to them).
std::vector<int> MapPlaces(int16_t id) {
  unsigned char map[256] = {};
  XGetMapResource(map, id);
  std::vector<int> places;
  if (map[0] == 0) return places;
  const int count = std::min<int>(map[1], map[0] - 1);
  for (int n = 0; n < count; ++n) places.push_back(map[2 + n]);
  return places;
}

}  // namespace

std::vector<StepViewChoice> StepViewChoices() {
  std::vector<StepViewChoice> choices = {{ListItem(kOptionTextList, kAllByCategoryText)},
                                         {ListItem(kOptionTextList, kAllByNameText)},
                                         {std::string(), true}};
  for (int place : MapPlaces(kCategoriesMap)) choices.push_back({ListItem(kStepNameList, place)});
  return choices;
}

AvailableSteps StepViewRows(int view) {
  if (view <= 0) return AvailableStepRows(PanelMode::kEditor, 0);
  AvailableSteps list;
  const std::vector<uint8_t> order = StepOrder();
  for (int place : MapPlaces(int16_t(kFirstViewMap + view))) {
    // A place outside the step list, or one of a header, adds nothing.
    if (place < 1 || size_t(place) > order.size() || order[size_t(place) - 1] == 0) continue;
    list.rows.push_back({ListItem(kStepNameList, place), order[size_t(place) - 1], 0, 0, true});
  }
  return list;
}

}  // namespace tabulo::scripts_dialog
