// Tab and Shift+Tab over fields and portal rows.
#include "tab_walk.h"

#include <gtest/gtest.h>

#include <map>

namespace tabulo::browse {
namespace {

// One step of the walk: `from` is where the cursor stands, `forward` is false for Shift+Tab, and
// `to` is the expected landing place, left empty and not compared when `found` is false.
struct WalkCase {
  const char* name;
  std::vector<TabStop> stops;
  // Keyed by portal object number, the third value of a TabStop. A portal missing here counts as
  // having no rows.
  std::map<int16_t, int32_t> rows;  // enterable rows of each portal
  // The first number is an index into `stops`, not an object number, and is -1 when no field is
  // current. The second is the portal row counted from 1, or 0 outside portals.
  TabPlace from;
  bool forward;
  bool found;
  TabPlace to;
};

// Objects 1 and 2 lie outside portals; 7 and 8 in portal 6; 9 in portal 5.
const TabStop kA{1, 1, -1}, kB{2, 1, -1}, kP{7, 1, 6}, kQ{8, 1, 6}, kR{9, 1, 5};

// The row advances only when the portal holds a single stop. With kA, kP, kB and four rows, Tab
// from {1, 2} stays on kP and gives {1, 3}; with kQ added, Tab from {1, 3} moves to kQ in the same
// row, {2, 3}, and the next Tab leaves for kB, {3, 0}, although row 4 exists.
TEST(TabWalk, FollowsTheOrderAndThePortalRules) {
  const WalkCase cases[] = {
      {"from the last field back to the first", {kA, kB}, {}, {1, 0}, true, true, {0, 0}},
      {"Shift+Tab from the first wraps to the last", {kA, kB}, {}, {0, 0}, false, true, {1, 0}},
      {"no current field starts at the first", {kA, kB}, {}, {-1, 0}, true, true, {0, 0}},
      {"no current field going back starts at the last", {kA, kB}, {}, {-1, 0}, false, true, {1, 0}},
      {"into a portal from outside: its first row", {kA, kP, kB}, {{6, 4}}, {0, 0}, true, true, {1, 1}},
      {"back into a portal from below: its last row", {kA, kP, kB}, {{6, 4}}, {2, 0}, false, true, {1, 4}},
      {"the portal's only field goes to the next row", {kA, kP, kB}, {{6, 4}}, {1, 2}, true, true, {1, 3}},
      {"and to the row above going back", {kA, kP, kB}, {{6, 4}}, {1, 2}, false, true, {1, 1}},
      {"after the last row Tab leaves the portal", {kA, kP, kB}, {{6, 4}}, {1, 4}, true, true, {2, 0}},
      {"before the first row Shift+Tab leaves it", {kA, kP, kB}, {{6, 4}}, {1, 1}, false, true, {0, 0}},
      {"the layout's only field wraps to row 1", {kP}, {{6, 3}}, {0, 3}, true, true, {0, 1}},
      {"and back to the last row", {kP}, {{6, 3}}, {0, 1}, false, true, {0, 3}},
      {"one row and nothing else: nowhere to go", {kP}, {{6, 1}}, {0, 1}, true, false, {}},
      {"two fields of a portal keep the row", {kA, kP, kQ, kB}, {{6, 4}}, {1, 3}, true, true, {2, 3}},
      {"and back", {kA, kP, kQ, kB}, {{6, 4}}, {2, 3}, false, true, {1, 3}},
      {"the last of them goes on in tab order", {kA, kP, kQ, kB}, {{6, 4}}, {2, 3}, true, true, {3, 0}},
      {"a portal without rows is passed", {kA, kR, kB}, {{5, 0}}, {0, 0}, true, true, {2, 0}},
      {"from one portal into another's first row", {kA, kP, kR}, {{6, 2}, {5, 3}}, {1, 2}, true, true, {2, 1}},
      {"no stops", {}, {}, {-1, 0}, true, false, {}},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // No case expects -7, so a call that reports success without filling in the place fails the
    // comparisons below.
    TabPlace to{-7, -7};
    auto rowsOf = [&](int16_t portal) {
      // The case is const, so operator[], which would insert a missing portal, cannot be used.
      auto found = c.rows.find(portal);
      return found == c.rows.end() ? 0 : found->second;
    };
    // A wrong result here ends the whole test, so the cases after it do not run.
    ASSERT_EQ(NextTabPlace(c.stops, c.from, c.forward, rowsOf, &to), c.found);
    if (!c.found) continue;
    EXPECT_EQ(to.at, c.to.at);
    EXPECT_EQ(to.row, c.to.row);
  }
}

// Storage kinds: 1 standard, 2 stored calculation, 3 summary, 4 unstored
// calculation, 5 global; data type 5 container.
TEST(TabWalk, TabStopsOnlyAtFieldsEnterableInTheMode) {
  struct Case {
    const char* name;
    // The first three values are plain numbers matched against the record; in `stateFlags` the
    // cases use 0x01 for no access and 0x02 for read-only.
    uint8_t objectType, storageKind, dataType, stateFlags;
    // Bit 0x04 forbids entry unless a script runs, but a script does not lift state flag 0x01. The
    // 0x0A case sets the bits on either side of 0x04 to show that they have no effect.
    uint16_t fieldOptions;
    bool script, browse, find;
  } cases[] = {
      {"a standard text field", 0, 1, 1, 0, 0, false, true, true},
      {"a global field: browse only", 0, 5, 1, 0, 0, false, true, false},
      {"a stored calculation: find only", 0, 2, 2, 0, 0, false, false, true},
      {"an unstored calculation: find only", 0, 4, 1, 0, 0, false, false, true},
      {"a summary: never", 0, 3, 2, 0, 0, false, false, false},
      {"a container: browse only", 0, 1, 5, 0, 0, false, true, false},
      {"a calculated container: never", 0, 2, 5, 0, 0, false, false, false},
      {"no access: never", 0, 1, 1, 0x01, 0, false, false, false},
      {"read-only access: find only", 0, 1, 1, 0x02, 0, false, false, true},
      {"entry not allowed: never", 0, 1, 1, 0, 0x04, false, false, false},
      {"entry not allowed, a script running", 0, 1, 1, 0, 0x04, true, true, true},
      {"no access, a script running: never", 0, 1, 1, 0x01, 0x04, true, false, false},
      {"other field options do not matter", 0, 1, 1, 0, 0x0A, false, true, true},
      {"a portal is no field", 11, 1, 1, 0, 0, false, false, false},
      {"a text object is no field", 1, 1, 1, 0, 0, false, false, false},
  };
  for (const Case& c : cases) {
    layout::LayoutObjectRecord object{};
    object.objectType = c.objectType;
    object.stateFlags = c.stateFlags;
    // For the portal and text object cases the field part stays zero, so the storage and data
    // types in their rows never reach the record; the object type alone must turn them down.
    if (c.objectType == 0) {
      object.kind.field.storageKind = c.storageKind;
      object.kind.field.dataType = c.dataType;
      object.kind.field.fieldOptions = c.fieldOptions;
    }
    // The second argument selects find mode. One record serves both calls, and a failure in browse
    // mode still lets find mode be checked.
    EXPECT_EQ(EnterableByTab(object, false, c.script), c.browse) << c.name << " in browse mode";
    EXPECT_EQ(EnterableByTab(object, true, c.script), c.find) << c.name << " in find mode";
  }
}

}  // namespace
}  // namespace tabulo::browse
