// A window's list of the file's layouts, in layout order: each layout's
// display name and whether it is listed in the layouts menu, read from the
// order list 4/3 and the list entries 4/1/L (name at L/1; L/2 present when
// the layout is hidden). The layouts menu is made from it: its items carry
// the commands 0x8600 + position, and the conversions between a menu item's
// position and a list index skip hidden layouts unless every layout is shown.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tabulo::layout {

struct LayoutListItem {
  bool shown = true;
  std::string name;
};

struct LayoutNameList {
  std::vector<LayoutListItem> items;
};

// The window's own view of the current layout while it holds unpublished
// changes: its hidden flag (settings bit 0x2000) wins over the stored one.
struct CurrentLayoutView {
  const uint8_t* key = nullptr;  // the window's layout key (may be null)
  bool changed = false;
  uint16_t viewFlags = 0;
};

// Builds the list anew from the file; defaultName stands for a layout whose
// name is missing or empty. The 1-based position of the current layout goes
// to currentNumber (0 when it is not listed).
void RebuildLayoutList(LayoutNameList* list, int16_t slot, const CurrentLayoutView& current,
                       const std::string& defaultName, int16_t* currentNumber);

// showAll: the menu position is the list index (layout mode lists every
// layout); otherwise the index of the menuIndex-th shown item. -1 when none.
int LayoutMenuIndexToListIndex(const LayoutNameList& list, int menuIndex, bool showAll);
// The reverse: -1 when the item is not shown.
int LayoutListIndexToMenuIndex(const LayoutNameList& list, int listIndex, bool showAll);

constexpr uint16_t kLayoutMenuFirstCommand = 0x8600;
constexpr uint16_t kLayoutMenuLastCommand = 0x86FF;

// One item of the layouts menu: a separator (a layout named "-") or a name
// with its command. listIndex keeps the layout's own index, so that a menu
// returning its chosen item reaches layouts past the 256th, whose commands
// all share 0x86FF.
struct LayoutMenuItem {
  bool separator = false;
  std::string text;
  uint16_t command = 0;
  int listIndex = -1;
};
std::vector<LayoutMenuItem> LayoutMenuItems(const LayoutNameList& list, bool showAll, bool doubleAmpersands);

}  // namespace tabulo::layout
