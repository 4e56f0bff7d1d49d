// The tab order editor: opening numbers a layout without a stored order in
// layout order and closes the gaps of a stored one (not set after it, left
// out without a number); typed numbers swap, beep at 0 and above the total
// and leave the field out when cleared; create mode numbers clicks in turn,
// takes the last number back and beeps at an earlier one, and numbers a
// selected field's other repetitions row by row; the dialog's commands;
// OK's gap closing and the answer to the question; and what is stored: the
// words and the index, a shorter second order leaving no entry of the first.
#include <gtest/gtest.h>

#include <vector>

#include "loaded_layout_fixture.h"
#include "tab_order_editor.h"

namespace tabulo::layout {
namespace {

// Entries (object, repetition, top, left, repetitions, stored word).
TabOrderEntryState E(int16_t object, int16_t repetition, int16_t top, int16_t left, int16_t stored,
                     int16_t repetitions = 1) {
  return TabOrderEntryState{object, repetition, top, left, repetitions, stored, -1};
}

std::vector<int16_t> Numbers(const TabOrderEditor& editor) {
  std::vector<int16_t> numbers;
  for (const TabOrderEntryState& e : editor.Entries()) numbers.push_back(e.number);
  return numbers;
}

// Objects 0..3 in object order placed so that layout order is 2, 0, 3, 1.
std::vector<TabOrderEntryState> Four(int16_t a, int16_t b, int16_t c, int16_t d) {
  return {E(0, 1, 50, 10, a), E(1, 1, 90, 10, b), E(2, 1, 10, 10, c), E(3, 1, 50, 200, d)};
}

TEST(TabOrderEditorTest, OpensWithTheStoredOrdersGapsClosed) {
  struct Case {
    const char* name;
    std::vector<TabOrderEntryState> entries;
    std::vector<int16_t> numbers;
    int numbered, current;
  };
  const Case cases[] = {
      {"none stored: layout order", Four(-1, -1, -1, -1), {2, 4, 1, 3}, 4, 2},
      {"2, 5, 9 as 1, 2, 3, the one not set after", Four(9, 2, -1, 5), {3, 1, 4, 2}, 4, 1},
      {"left out stays out", Four(0, 3, -1, 0), {0, 1, 2, 0}, 2, 1},
      {"a number stored twice keeps both", Four(4, 4, 1, -1), {2, 3, 1, 4}, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TabOrderEditor editor;
    editor.Load(c.entries);
    EXPECT_EQ(Numbers(editor), c.numbers);
    EXPECT_EQ(editor.Numbered(), c.numbered);
    EXPECT_EQ(editor.Current(), c.current);
    EXPECT_FALSE(editor.CreateMode());
  }
}

TEST(TabOrderEditorTest, TypedNumbersSwapBeepOrLeaveOut) {
  struct Step {
    int index, typed;
    TabOrderChange change;
    int other;
    std::vector<int16_t> numbers;
    int numbered;
  };
  // From 2, 4, 1, 3 (layout order).
  const Step steps[] = {
      {0, 4, TabOrderChange::kSwapped, 1, {4, 2, 1, 3}, 4},  // 4 is taken: the two swap
      {0, 0, TabOrderChange::kBeep, -1, {4, 2, 1, 3}, 4},
      {0, 5, TabOrderChange::kBeep, -1, {4, 2, 1, 3}, 4},    // one above the total
      {3, -1, TabOrderChange::kLeftOut, -1, {4, 2, 1, 0}, 3},  // cleared
      {2, 3, TabOrderChange::kNumbered, -1, {4, 2, 3, 0}, 3},  // 3 is free now
      {3, 1, TabOrderChange::kNumbered, -1, {4, 2, 3, 1}, 4},
      {1, 3, TabOrderChange::kSwapped, 2, {4, 3, 2, 1}, 4},
      {1, 3, TabOrderChange::kNone, -1, {4, 3, 2, 1}, 4},
  };
  TabOrderEditor editor;
  editor.Load(Four(-1, -1, -1, -1));
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "entry " << s.index << " typed " << s.typed);
    int other = -7;
    EXPECT_EQ(editor.Type(s.index, s.typed, &other), s.change);
    EXPECT_EQ(other, s.other);
    EXPECT_EQ(Numbers(editor), s.numbers);
    EXPECT_EQ(editor.Numbered(), s.numbered);
  }
}

TEST(TabOrderEditorTest, CreateModeNumbersClicksAndTakesTheLastBack) {
  struct Click {
    int index;
    TabOrderChange change;
    std::vector<int16_t> numbers;
    int last;
  };
  const Click clicks[] = {
      {1, TabOrderChange::kNumbered, {-1, 1, -1, -1}, 1},  {3, TabOrderChange::kNumbered, {-1, 1, -1, 2}, 2},
      {1, TabOrderChange::kBeep, {-1, 1, -1, 2}, 2},       {3, TabOrderChange::kTakenBack, {-1, 1, -1, -1}, 1},
      {1, TabOrderChange::kTakenBack, {-1, -1, -1, -1}, 0}, {2, TabOrderChange::kNumbered, {-1, -1, 1, -1}, 1},
  };
  TabOrderEditor editor;
  editor.Load(Four(-1, -1, -1, -1));
  editor.ToCreateMode();
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{-1, -1, -1, -1}));
  EXPECT_EQ(editor.Numbered(), 0);
  for (const Click& c : clicks) {
    SCOPED_TRACE(::testing::Message() << "click " << c.index);
    EXPECT_EQ(editor.CreateClick(c.index), c.change);
    EXPECT_EQ(Numbers(editor), c.numbers);
    EXPECT_EQ(editor.LastAssigned(), c.last);
    EXPECT_EQ(editor.Numbered(), c.last);
  }
  // Edit mode numbers the rest after the last in layout order.
  editor.ToEditMode();
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{2, 4, 1, 3}));
  EXPECT_EQ(editor.Numbered(), 4);
  int other = 0;
  ASSERT_EQ(editor.Type(0, 1, &other), TabOrderChange::kSwapped);
  editor.NumberInLayoutOrder();
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{2, 4, 1, 3}));
  EXPECT_FALSE(editor.CreateMode());
}

// Two fields of 3 repetitions side by side: repetition 1 of each selects and
// numbers it; repetition 1 of the first again numbers the rest row by row.
TEST(TabOrderEditorTest, CreateModeNumbersASelectionRowByRow) {
  std::vector<TabOrderEntryState> entries;
  for (int16_t object : {0, 1})
    for (int16_t r = 1; r <= 3; ++r) entries.push_back(E(object, r, int16_t(20 * r), int16_t(100 * object), -1, 3));
  entries.push_back(E(2, 1, 200, 0, -1));
  TabOrderEditor editor;
  editor.Load(entries);
  editor.ToCreateMode();
  EXPECT_EQ(editor.CreateClick(0), TabOrderChange::kSelected);
  EXPECT_EQ(editor.SelectedObject(), 0);
  EXPECT_EQ(editor.CreateClick(3), TabOrderChange::kNumbered);  // the second field's repetition 1
  EXPECT_EQ(editor.CreateClick(3), TabOrderChange::kBeep);      // assigned, not the selected field
  EXPECT_EQ(editor.CreateClick(0), TabOrderChange::kRowsNumbered);
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{1, 3, 5, 2, 4, 6, -1}));
  EXPECT_EQ(editor.SelectedObject(), -1);
  EXPECT_EQ(editor.Numbered(), 6);
  EXPECT_EQ(editor.CreateClick(6), TabOrderChange::kNumbered);
  EXPECT_EQ(editor.Entries()[6].number, 7);
  // A repetition other than the first clicked while a field is selected ends the selection.
  editor.ToCreateMode();
  EXPECT_EQ(editor.CreateClick(0), TabOrderChange::kSelected);
  EXPECT_EQ(editor.CreateClick(4), TabOrderChange::kNumbered);
  EXPECT_EQ(editor.SelectedObject(), -1);
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{1, -1, -1, -1, 2, -1, -1}));
}

TEST(TabOrderEditorTest, OkClosesGapsAndAsksAboutTheRest) {
  struct Case {
    bool add;
    std::vector<int16_t> numbers;
    std::vector<TabOrderEntry> index;
  };
  // Create mode numbers entries 2 and 1, edit mode the rest, then entries 3
  // and 0 are cleared: numbers 0, 2, 1, 0.
  const Case cases[] = {{false, {0, 2, 1, 0}, {{2, 1}, {1, 1}}}, {true, {3, 2, 1, 4}, {{2, 1}, {1, 1}, {0, 1}, {3, 1}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.add ? "yes" : "no");
    TabOrderEditor editor;
    editor.Load(Four(-1, -1, -1, -1));
    editor.ToCreateMode();
    ASSERT_EQ(editor.CreateClick(2), TabOrderChange::kNumbered);
    ASSERT_EQ(editor.CreateClick(1), TabOrderChange::kNumbered);
    editor.ToEditMode();  // entries 3 and 0 follow: 4, 3
    int other = 0;
    ASSERT_EQ(editor.Type(3, -1, &other), TabOrderChange::kLeftOut);
    ASSERT_EQ(editor.Type(0, -1, &other), TabOrderChange::kLeftOut);
    EXPECT_TRUE(editor.CloseGaps());
    editor.Settle(c.add);
    EXPECT_EQ(Numbers(editor), c.numbers);
    const std::vector<TabOrderEntry> index = editor.Index();
    ASSERT_EQ(index.size(), c.index.size());
    for (size_t i = 0; i < index.size(); ++i) {
      EXPECT_EQ(index[i].objectIndex, c.index[i].objectIndex);
      EXPECT_EQ(index[i].repetition, c.index[i].repetition);
    }
  }
  TabOrderEditor full;
  full.Load(Four(7, 3, -1, -1));
  EXPECT_FALSE(full.CloseGaps());  // every entry numbered: no question
  EXPECT_EQ(Numbers(full), (std::vector<int16_t>{2, 1, 3, 4}));
}

class StoredTabOrderTest : public testing::LoadedLayoutTest {};

// Two fields, the first of 2 repetitions below the second: no stored order
// opens in layout order; stored with the second field left out, the words
// and the index hold it; a shorter second order (one field) leaves one entry.
TEST_F(StoredTabOrderTest, StoresWordsAndAFreshIndex) {
  LayoutObjectRecord fields[2];
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kFieldObject, {100, 10, 140, 100}, &fields[0], style, nullptr, formats_);
  fields[0].kind.field.repetitions = 2;
  ASSERT_EQ(AddObjectRecord(window_.id, &fields[0], style, formats_), 0);
  NewObjectRecord(kFieldObject, {110, 200, 130, 300}, &fields[1], style, nullptr, formats_);
  ASSERT_EQ(AddObjectRecord(window_.id, &fields[1], style, formats_), 1);

  TabOrderEditor editor;
  editor.Load(TabOrderEntriesOf(window_.id));
  ASSERT_EQ(editor.Total(), 3);
  // Repetition 2 starts at 120, below the second field's top of 110.
  EXPECT_EQ(Numbers(editor), (std::vector<int16_t>{1, 3, 2}));
  ASSERT_TRUE(StoreTabOrder(window_.layoutSlot, window_.key, window_.id, editor));
  ASSERT_EQ(ReadTabOrderIndex(window_.layoutSlot, window_.key).size(), 3u);

  int other = 0;
  ASSERT_EQ(editor.Type(2, -1, &other), TabOrderChange::kLeftOut);
  ASSERT_EQ(editor.Type(0, 2, &other), TabOrderChange::kNumbered);
  EXPECT_TRUE(editor.CloseGaps());
  editor.Settle(false);
  ASSERT_TRUE(StoreTabOrder(window_.layoutSlot, window_.key, window_.id, editor));
  EXPECT_EQ(TabOrderWords(window_.id, At(0)), (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(TabOrderWords(window_.id, At(1)), (std::vector<int16_t>{0}));
  const std::vector<TabOrderEntry> index = ReadTabOrderIndex(window_.layoutSlot, window_.key);
  ASSERT_EQ(index.size(), 2u);
  EXPECT_EQ(index[0].objectIndex, 0);
  EXPECT_EQ(index[0].repetition, 1);
  EXPECT_EQ(index[1].repetition, 2);

  // Opened again, the stored words come back as they were.
  TabOrderEditor again;
  again.Load(TabOrderEntriesOf(window_.id));
  EXPECT_EQ(Numbers(again), (std::vector<int16_t>{1, 2, 0}));
}

}  // namespace
}  // namespace tabulo::layout
