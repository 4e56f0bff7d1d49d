// The walk of Tab and Shift+Tab over a layout's enterable fields in tab
// order, with the fields of portals visited row by row: from a portal's
// only enterable field Tab goes to the same field in the next row; past the
// last row (or before the first) it leaves the portal when the layout has
// other fields to go to, else the rows wrap. Several fields of a portal
// follow the tab order and keep the row; entering a portal from outside
// starts at its first row going forward and its last row going back.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "layout_records.h"

namespace tabulo::browse {

struct TabStop {
  int16_t object = -1;
  int repetition = 1;
  int16_t portal = -1;  // the portal object the field lies in, -1 none
};

struct TabPlace {
  int at = -1;      // index into the stops, -1 none
  int32_t row = 0;  // the portal row, 0 outside portals
};

// The stop after (or before) `from` among the enterable stops in tab
// order; rowsOf gives a portal's enterable rows. `from.at` -1: the walk
// starts at the beginning (or the end). False when there is no other place
// to go to.
bool NextTabPlace(const std::vector<TabStop>& stops, const TabPlace& from, bool forward,
                  const std::function<int32_t(int16_t portal)>& rowsOf, TabPlace* to);

// Whether Tab stops at a field object: never at a field the password gives
// no access to, nor (unless a script runs) at one whose entry is not
// allowed; in find mode only stored, calculated and unstored values a
// request may hold a criterion for, never a container; in browse mode only
// standard and global fields the password may change.
bool EnterableByTab(const layout::LayoutObjectRecord& object, bool findMode, bool scriptRunning = false);

}  // namespace tabulo::browse
