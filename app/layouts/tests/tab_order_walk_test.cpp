// The stored tab order: walking the index forward and backward with and
// without wrapping, finding a field repetition's place, a shorter order
// stored over a longer one leaving no entry of the old one, words beyond a
// field's repetitions taken as unset, a stored break field whose length
// byte runs past its 16 bytes loaded as empty, and a field brought to the
// front keeping its place in the stored order.
#include <gtest/gtest.h>

#include <vector>

#include "layout_parts.h"
#include "layout_arrange.h"
#include "loaded_layout_fixture.h"
#include "tab_order_walk.h"

namespace tabulo::layout {
namespace {

class TabOrderWalkTest : public testing::LoadedLayoutTest {
 protected:
  const uint8_t* Key() { return window_.key; }
  int16_t Slot() { return window_.layoutSlot; }
};

// Index 2:1, 0:1, 1:2: the places and the steps between them.
TEST_F(TabOrderWalkTest, StepsThroughTheStoredOrder) {
  uint16_t place = 7;
  int16_t object = -1, repetition = 1;
  EXPECT_FALSE(FindTabOrderPosition(Slot(), Key(), &place, true, &object, &repetition));  // no index yet
  ASSERT_TRUE(WriteTabOrderIndex(Slot(), Key(), {{2, 1}, {0, 1}, {1, 2}}));

  struct Find {
    int16_t object, repetition;
    bool forward;
    uint16_t place;
    int16_t outObject, outRepetition;
  };
  const Find finds[] = {{-1, 1, true, 0, 2, 1},  {-1, 1, false, 0, 1, 2}, {0, 1, true, 2, 0, 1},
                        {1, 2, true, 3, 1, 2},   {1, 1, true, 3, 1, 2},   {5, 1, false, 3, 1, 2}};
  for (const Find& f : finds) {
    SCOPED_TRACE(::testing::Message() << f.object << ":" << f.repetition);
    place = 99;
    object = f.object;
    repetition = f.repetition;
    ASSERT_TRUE(FindTabOrderPosition(Slot(), Key(), &place, f.forward, &object, &repetition));
    EXPECT_EQ(place, f.place);
    EXPECT_EQ(object, f.outObject);
    EXPECT_EQ(repetition, f.outRepetition);
  }

  struct Step {
    uint16_t from;
    bool forward, wrap, found;
    uint16_t place;
    int16_t object, repetition;
  };
  const Step steps[] = {
      {0, true, false, true, 1, 2, 1},   {1, true, false, true, 2, 0, 1},  {3, true, false, false, 3, -1, 1},
      {3, true, true, true, 1, 2, 1},    {3, false, false, true, 2, 0, 1}, {1, false, false, false, 1, -1, 1},
      {1, false, true, true, 3, 1, 2},   {0, false, true, true, 3, 1, 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "from " << s.from << (s.forward ? " on" : " back") << (s.wrap ? " wrap" : ""));
    place = s.from;
    EXPECT_EQ(NextInTabOrder(Slot(), Key(), &place, &object, &repetition, s.forward, s.wrap), s.found);
    EXPECT_EQ(place, s.place);
    EXPECT_EQ(object, s.object);
    EXPECT_EQ(repetition, s.repetition);
  }
}

// A second, shorter order: Tab from its last entry wraps to its first, never
// to an entry left from the first order.
TEST_F(TabOrderWalkTest, AShorterOrderLeavesNoStaleEntries) {
  ASSERT_TRUE(WriteTabOrderIndex(Slot(), Key(), {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}));
  ASSERT_TRUE(WriteTabOrderIndex(Slot(), Key(), {{4, 1}, {3, 1}}));
  const std::vector<TabOrderEntry> read = ReadTabOrderIndex(Slot(), Key());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].objectIndex, 4);
  uint16_t place = 2;
  int16_t object = 0, repetition = 0;
  ASSERT_TRUE(NextInTabOrder(Slot(), Key(), &place, &object, &repetition, true, true));
  EXPECT_EQ(place, 1);
  EXPECT_EQ(object, 4);
}

// A field of 2 repetitions whose stored words hold a third: the third is
// dropped; a field with no words is unset throughout; the index built from
// the words numbers only what the fields show.
TEST_F(TabOrderWalkTest, WordsBeyondTheRepetitionsAreDropped) {
  LayoutObjectRecord fields[2];
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kFieldObject, {40, 10, 60, 100}, &fields[0], style, nullptr, formats_);
  fields[0].kind.field.repetitions = 2;
  ASSERT_EQ(AddObjectRecord(window_.id, &fields[0], style, formats_), 0);
  NewObjectRecord(kFieldObject, {100, 10, 120, 100}, &fields[1], style, nullptr, formats_);
  ASSERT_EQ(AddObjectRecord(window_.id, &fields[1], style, formats_), 1);
  ASSERT_TRUE(WriteObjectWordList(window_.id, &fields[0], kWordArrayItemKey, {2, 1, 3}));
  EXPECT_EQ(TabOrderWords(window_.id, fields[0]), (std::vector<int16_t>{2, 1}));
  EXPECT_EQ(TabOrderWords(window_.id, fields[1]), (std::vector<int16_t>{-1}));
  ASSERT_TRUE(RebuildTabOrderIndex(Slot(), Key(), window_.id));
  const std::vector<TabOrderEntry> read = ReadTabOrderIndex(Slot(), Key());
  ASSERT_EQ(read.size(), 3u);
  const int16_t expected[3][2] = {{0, 2}, {0, 1}, {1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(read[i].objectIndex, expected[i][0]);
    EXPECT_EQ(read[i].repetition, expected[i][1]);
  }
}

// A part stored with a break field length of 200 comes back with an empty
// break field; one of 4 keeps it.
TEST_F(TabOrderWalkTest, OverlongStoredBreakFieldsLoadEmpty) {
  UnloadLayoutParts(&window_.parts);
  for (uint8_t length : {uint8_t(200), uint8_t(4)}) {
    PartRecord part;
    InitPartRecord(&part, kTrailingSubsummary);
    part.breakField[0] = length;
    part.breakField[1] = 'C';
    ASSERT_GE(InsertPartRecord(&window_.parts, part, -2), 0);
  }
  ASSERT_TRUE(SaveLayoutParts(&window_.parts, window_.id));
  LoadLayoutParts(&window_.parts, window_.id, &window_.metrics);
  ASSERT_EQ(window_.parts.size(), 2u);
  EXPECT_EQ(window_.parts[0].breakField[0], 0);
  EXPECT_EQ(window_.parts[0].breakField[1], 0);
  EXPECT_EQ(window_.parts[1].breakField[0], 4);
  EXPECT_EQ(window_.parts[1].breakField[1], 'C');
}

// Fields at tops 40, 100 and 160 numbered 3, 1 and 2: Bring to Front of the
// first puts it last in the array, and the index rebuilt from the stored
// words (as every commit rebuilds it) still walks 100, 160, 40.
TEST_F(TabOrderWalkTest, BringToFrontKeepsTheStoredOrder) {
  const int16_t tops[3] = {40, 100, 160};
  const int16_t numbers[3] = {3, 1, 2};
  for (int i = 0; i < 3; ++i) {
    LayoutObjectRecord field;
    uint8_t style[kStyleBufferSize];
    NewObjectRecord(kFieldObject, {tops[i], 10, int16_t(tops[i] + 20), 100}, &field, style, nullptr, formats_);
    ASSERT_EQ(AddObjectRecord(window_.id, &field, style, formats_), i);
    ASSERT_TRUE(WriteTabOrderWords(window_.id, int16_t(i), {numbers[i]}));
  }
  ASSERT_TRUE(RebuildTabOrderIndex(Slot(), Key(), window_.id));
  const auto walkedTops = [&] {
    std::vector<int16_t> walked;
    for (const TabOrderEntry& entry : ReadTabOrderIndex(Slot(), Key())) walked.push_back(At(entry.objectIndex).bounds.top);
    return walked;
  };
  ASSERT_EQ(walkedTops(), (std::vector<int16_t>{100, 160, 40}));

  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
  records[0].stateFlags |= kStateSelected;
  EXPECT_GT(ChangeStackingOrder(ObjectArray{records, count}, true, StackStep::kAllTheWay), 0);
  ASSERT_EQ(At(2).bounds.top, 40) << "in front, last in the array";
  EXPECT_NE(walkedTops(), (std::vector<int16_t>{100, 160, 40})) << "the old index names other objects now";
  ASSERT_TRUE(RebuildTabOrderIndex(Slot(), Key(), window_.id));
  EXPECT_EQ(walkedTops(), (std::vector<int16_t>{100, 160, 40}));
}

}  // namespace
}  // namespace tabulo::layout
