// Defining a button over a layout's object array: which records the
// selection makes the button of, its body and present shape, the alerts
// for a button inside a button and for locked objects, and what storing a
// step does to the records (both markers, the shape of the members, a
// stepless one-object group ungrouped again).
#include "button_definition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "layout_arrange.h"
#include "loaded_layouts.h"
#include "object_array_fixture.h"

namespace tabulo::layout {
namespace {

using testing::Object;
using testing::Of;
using testing::Bytes;
using testing::EntryRecords;

// Looks the entry up afresh on each call, filling the pointer and the count together. A store can
// add markers and shift the members, so an array or index taken before one no longer describes the
// entry.
ObjectArray EntryArray(int16_t id) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(id, &objects.count);
  return objects;
}

// Works on a copy and assigns the state word instead of adding to it, so any other state bit has
// to be set after this call.
LayoutObjectRecord Selected(LayoutObjectRecord r) {
  r.stateFlags = kStateSelected;
  return r;
}

// Builds a four-record group: start marker, body, text, end marker. The span of 4 counts both
// markers, and both carry the same step, options and key.
std::vector<LayoutObjectRecord> Button(int16_t step, uint8_t bodyType) {
  std::vector<LayoutObjectRecord> records = {Object(kGroupStart, {0, 0, 20, 60}), Object(bodyType, {0, 0, 20, 60}),
                                             Object(kTextObject, {2, 2, 18, 58}), Object(kGroupEnd, {0, 0, 20, 60})};
  for (size_t n : {0u, 3u}) {
    records[n].tail.group.groupSpan = 4;
    records[n].tail.group.buttonStep = step;
    records[n].tail.group.buttonOptions = 0x10;
    const uint8_t key[] = {2, 0, 7};
    std::memcpy(records[n].styleKey, key, sizeof key);
  }
  return records;
}

TEST(ButtonDefinition, TheSelectionDecidesTheButtonItsBodyAndShape) {
  // groupEnd and body are indices into records, with -1 for none; a step of 0 means no button step
  // was found.
  struct Case {
    const char* what;
    std::vector<LayoutObjectRecord> records;
    std::vector<size_t> selected;
    int16_t groupEnd, body, step;
    bool nested, locked, square;
  };
  std::vector<LayoutObjectRecord> lockedText = {Object(kTextObject, {0, 0, 20, 60})};
  lockedText[0].objectFlags = kObjectLocked;
  std::vector<LayoutObjectRecord> roundText = {Object(kTextObject, {0, 0, 20, 60})};
  roundText[0].kind.text.flags = kTextRoundFrame;
  // The oval lands at index 4, outside the group. With all five selected the group is no longer
  // the whole selection, so groupEnd is -1 and the step reads 0, while the body is still the
  // rectangle at index 1.
  std::vector<LayoutObjectRecord> withRect = Button(1, kRectangle);
  withRect.push_back(Object(kOval, {30, 0, 40, 10}));
  const std::vector<Case> cases = {
      {"a text alone: new, square", {Object(kTextObject, {0, 0, 20, 60})}, {0}, -1, 0, 0, false, false, true},
      {"a round-framed text: rounded", roundText, {0}, -1, 0, 0, false, false, false},
      {"an oval: no body, no shape", {Object(kOval, {0, 0, 20, 60})}, {0}, -1, -1, 0, false, false, false},
      {"a locked text", lockedText, {0}, -1, 0, 0, false, true, true},
      {"an existing button: its step, the rectangle", Button(1, kRectangle), {0, 1, 2, 3}, 3, 1, 1, false, false, true},
      {"a rounded button", Button(1, kRoundRectangle), {0, 1, 2, 3}, 3, 1, 1, false, false, false},
      {"a button and an oval: a button inside", withRect, {0, 1, 2, 3, 4}, -1, 1, 0, true, false, true},
      {"part of a group: a new one", Button(1, kRectangle), {2}, -1, 2, 0, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LayoutObjectRecord> records = c.records;
    for (size_t n : c.selected) records[n] = Selected(records[n]);
    const ButtonTarget target = SummarizeButtonSelection(Of(records));
    EXPECT_EQ(target.groupEnd, c.groupEnd);
    EXPECT_EQ(target.body, c.body);
    EXPECT_EQ(target.step.step, c.step);
    EXPECT_EQ(target.nested, c.nested);
    EXPECT_EQ(target.locked, c.locked);
    EXPECT_EQ(target.square, c.square);
    // The key is compared only where a step is expected; those cases all come from Button, which
    // writes 2, 0, 7.
    if (c.step) {
      EXPECT_EQ(std::vector<uint8_t>(target.step.key, target.step.key + 3), (std::vector<uint8_t>{2, 0, 7}));
    }
  }
  // The text is present but not selected, so it must not be picked as the body.
  std::vector<LayoutObjectRecord> none = {Object(kTextObject, {0, 0, 20, 60})};
  EXPECT_EQ(SummarizeButtonSelection(Of(none)).body, -1);
}

TEST(ButtonDefinition, StoringWritesBothMarkersAndTheShape) {
  // A new text becomes a rounded Perform Script button of script 0005.
  std::vector<LayoutObjectRecord> records = {Object(kOval, {40, 0, 50, 10}), Selected(Object(kTextObject, {0, 0, 20, 60}))};
  records[1].stateFlags |= kStateChanged;
  int16_t id = MakeLayoutEntry(1, nullptr, false, Bytes(records));
  ASSERT_GE(id, 0);
  // The target's indices come from the local array. They fit the entry because it was made from
  // the same records in the same order.
  ButtonTarget target = SummarizeButtonSelection(Of(records));
  ButtonStep step;
  step.step = 1;
  step.options = 0x10;
  const uint8_t key[] = {2, 0, 5};
  std::memcpy(step.key, key, sizeof key);
  // Starts at -2, which is neither a valid index nor the -1 used for none, so the later check for
  // 1 shows that the call wrote it.
  int16_t start = -2;
  ASSERT_EQ(StoreButtonDefinition(id, target, step, false, &start), 0);
  std::vector<LayoutObjectRecord> stored = EntryRecords(id);
  // Two records plus two markers. The start marker takes the text's old index 1, the text moves to
  // 2 and the end marker follows at 3, which gives a span of 3.
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(start, 1);
  const std::vector<uint8_t> types = {kOval, kGroupStart, kTextObject, kGroupEnd};
  for (size_t n = 0; n < types.size(); ++n) EXPECT_EQ(stored[n].objectType, types[n]) << n;
  for (size_t marker : {1u, 3u}) {
    EXPECT_EQ(stored[marker].tail.group.buttonStep, 1) << marker;
    // The braces make a temporary copy, so the macro binds its reference to that and not to the
    // field inside the record.
    EXPECT_EQ(uint32_t{stored[marker].tail.group.buttonOptions}, 0x10u) << marker;
    EXPECT_EQ(stored[marker].tail.group.groupSpan, 3) << marker;
    // Only three key bytes were set, but six are compared, so the rest must be stored as zero.
    EXPECT_EQ(std::vector<uint8_t>(stored[marker].styleKey, stored[marker].styleKey + 6),
              (std::vector<uint8_t>{2, 0, 5, 0, 0, 0}))
        << marker;
  }
  EXPECT_EQ(stored[2].kind.text.flags, kTextRoundFrame);
  // Defined again as square with another step: the same group, the text's frame square.
  target = SummarizeButtonSelection(EntryArray(id));
  EXPECT_EQ(target.groupEnd, 3);
  EXPECT_FALSE(target.square);
  ButtonStep other;
  other.step = 6;
  // The count stays at 4 afterwards: the group's own markers are rewritten and no second pair is
  // put around them. The default options and key replace the old 0x10 and 2, 0, 5 instead of
  // merging with them.
  ASSERT_EQ(StoreButtonDefinition(id, target, other, true), 0);
  stored = EntryRecords(id);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[1].tail.group.buttonStep, 6);
  EXPECT_EQ(uint32_t{stored[3].tail.group.buttonOptions}, 0u);
  EXPECT_EQ(stored[3].styleKey[0], 0);
  EXPECT_EQ(stored[2].kind.text.flags, 0);
  // No step: a one-object group is ungrouped again (its markers cleared).
  target = SummarizeButtonSelection(EntryArray(id));
  // A default ButtonStep has step 0. The markers are flagged as removed and not cut out, so
  // indices 1 to 3 still address the same records below.
  ASSERT_EQ(StoreButtonDefinition(id, target, ButtonStep{}, true), 0);
  stored = EntryRecords(id);
  EXPECT_EQ(stored[1].stateFlags & kStateRemoved, kStateRemoved);
  EXPECT_EQ(stored[3].stateFlags & kStateRemoved, kStateRemoved);
  EXPECT_EQ(stored[2].stateFlags & kStateRemoved, 0);
  DisposeLayoutEntry(id);
}

TEST(ButtonDefinition, AMembersShapeFollowsTheButtons) {
  std::vector<LayoutObjectRecord> records = Button(1, kRoundRectangle);
  // The extra bit 0x0002 shows that only the round-frame bit is switched: it must survive the
  // change to square and the change back.
  records[2].kind.text.flags = kTextRoundFrame | 0x0002;
  SetButtonStyle(Of(records), 0, 4, true);
  EXPECT_EQ(records[1].objectType, kRectangle);
  EXPECT_EQ(records[2].kind.text.flags, 0x0002);
  SetButtonStyle(Of(records), 0, 4, false);
  EXPECT_EQ(records[1].objectType, kRoundRectangle);
  EXPECT_EQ(records[2].kind.text.flags, kTextRoundFrame | 0x0002);
  // The markers are not members.
  EXPECT_EQ(records[0].objectType, kGroupStart);
  EXPECT_EQ(records[3].objectType, kGroupEnd);
}

TEST(ButtonDefinition, LockedObjectsChangeNothing) {
  std::vector<LayoutObjectRecord> records = {Selected(Object(kTextObject, {0, 0, 20, 60}))};
  records[0].objectFlags = kObjectLocked;
  const int16_t id = MakeLayoutEntry(1, nullptr, false, Bytes(records));
  ASSERT_GE(id, 0);
  ButtonStep step;
  step.step = 1;
  // The lock is noticed when the selection is summarized and travels in the target; the store then
  // returns the alert code where a successful one returns 0.
  EXPECT_EQ(StoreButtonDefinition(id, SummarizeButtonSelection(Of(records)), step, true), kButtonLockedAlert);
  // Comparing all bytes also covers the record count and the state flags, so a marker added or a
  // flag set before the refusal would show here.
  EXPECT_EQ(Bytes(EntryRecords(id)), Bytes(records));
  DisposeLayoutEntry(id);
}

}  // namespace
}  // namespace tabulo::layout
