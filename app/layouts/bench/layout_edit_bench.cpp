// The benchmark of layout mode's two heaviest steps on a real file, as the
// program runs them: the commit of a layout of N field objects (default
// 2,000) with its field index and stored tab order rebuilt, and a drag of
// M selected objects (default 300: the selection's bounds, 200 pointer
// steps snapped to a grid of 6 and kept inside the layout, then the move).
// Each is run five times; the median time is printed. With
// TABULO_LAYOUT_BENCH_OBJECTS and TABULO_LAYOUT_BENCH_DRAGGED set small, the
// check run in CI times nothing and only checks what the steps did: every
// object moved and stored, the counter raised, the index listing every
// field, the tab order walking the fields' numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "layout_editing.h"
#include "layout_geometry.h"
#include "layout_indexes.h"
#include "layout_publishing.h"
#include "layout_selection.h"
#include "loaded_layout_fixture.h"
#include "tab_order_index.h"
#include "usage_index.h"

namespace tabulo::layout {
namespace {

int FromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text != nullptr ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// The program's commit: the field indexes as the window writes them.
class BenchEditHost : public LayoutEditHost {
 public:
  LayoutEditRights Rights() override { return {}; }
  void ShowAlert(int16_t code) override { ADD_FAILURE() << "alert " << code; }
  bool Ask(int16_t) override { return true; }
  int16_t LockRequest(int16_t, const uint8_t*) override { return 0; }
  void EndSelection(WindowLayout* layout) override { EndEditingSelection(layout); }
  bool RebuildFieldIndexes(WindowLayout* layout) override {
    int16_t error = 0;
    if (!browse::WriteLayoutIndexes(layout, true, &error)) return false;
    return RebuildTabOrderIndex(layout->layoutSlot, layout->key, layout->id);
  }
};

double MedianMilliseconds(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

class LayoutEditBench : public testing::LoadedLayoutTest {
 protected:
  // N fields in rows of 10 (20 points high, 60 wide), showing 50 fields of
  // the file in turn, numbered for Tab from the last to the first.
  void AddFields(int count) {
    for (int i = 0; i < count; ++i) {
      const int16_t top = int16_t(20 + (i / 10) * 24), left = int16_t(10 + (i % 10) * 64);
      FieldReference field{};
      field.fieldKey[0] = 2;
      field.fieldKey[1] = 1;
      field.fieldKey[2] = uint8_t(1 + i % 50);
      LayoutObjectRecord record;
      uint8_t style[kStyleBufferSize];
      NewObjectRecord(kFieldObject, {top, left, int16_t(top + 20), int16_t(left + 60)}, &record, style, &field,
                      formats_);
      ASSERT_EQ(AddObjectRecord(window_.id, &record, style, formats_), i);
      ASSERT_TRUE(WriteTabOrderWords(window_.id, int16_t(i), {int16_t(count - i)}));
    }
  }
  void SelectFirst(int count) {
    int16_t all = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &all);
    for (int i = 0; i < count && i < all; ++i) records[i].stateFlags |= kStateSelected;
  }
};

TEST_F(LayoutEditBench, CommitAndDrag) {
  const int objects = FromEnvironment("TABULO_LAYOUT_BENCH_OBJECTS", 2000);
  const int dragged = std::min(objects, FromEnvironment("TABULO_LAYOUT_BENCH_DRAGGED", 300));
  constexpr int kRuns = 5;
  AddFields(objects);
  ASSERT_FALSE(HasFatalFailure());
  BenchEditHost host;
  using Clock = std::chrono::steady_clock;

  std::vector<double> commits;
  for (int run = 0; run < kRuns; ++run) {
    ASSERT_TRUE(MayEditLayout(&window_, host, true));
    SelectFirst(objects);
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    ASSERT_EQ(MoveSelectedObjects(ObjectArray{records, count}, 0, 1), objects);
    const Clock::time_point began = Clock::now();
    ASSERT_EQ(CommitLayoutChanges(&window_, host, false), 0);
    commits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
  }
  EXPECT_EQ(GetLayoutChangeCounter(slot_, key_), uint16_t(kFirstChangeCounter + kRuns));

  std::vector<double> drags;
  for (int run = 0; run < kRuns; ++run) {
    ASSERT_TRUE(MayEditLayout(&window_, host, true));
    SelectFirst(dragged);
    const Clock::time_point began = Clock::now();
    int16_t count = 0;
    LayoutObjectRecord* records = LookupLayoutEntry(window_.id, &count);
    const ObjectArray array{records, count};
    LayoutRect bounds;
    ASSERT_TRUE(GetSelectionBounds(array, &bounds));
    const LayoutPoint start{30, 30};
    int16_t dh = 0, dv = 0;
    for (int16_t step = 1; step <= 200; ++step) {
      const LayoutPoint snapped = SnapPointToGrid(start, 6, LayoutPoint{int16_t(30 + step / 4), int16_t(30 + step / 2)});
      dh = int16_t(snapped.h - start.h);
      dv = int16_t(snapped.v - start.v);
      ClampMoveIntoLayout(bounds, 8000, &dh, &dv);
    }
    ASSERT_EQ(MoveSelectedObjects(array, dh, dv), dragged);
    drags.push_back(std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    ASSERT_EQ(CommitLayoutChanges(&window_, host, false), 0);
  }

  // What the steps did, as a fresh window reads the file.
  WindowLayout fresh;
  ASSERT_TRUE(OpenWindowLayout(&fresh, slot_, key_));
  int16_t count = 0;
  const LayoutObjectRecord* stored = LookupLayoutEntry(fresh.id, &count);
  ASSERT_EQ(count, objects);
  // 5 commits moved every object 1 down; 5 drags moved the first ones by
  // the last pointer step, 100 across and 50 down, on the grid of 6: 102
  // and 48 (halves away from zero).
  EXPECT_EQ(stored[0].bounds.top, 20 + kRuns + kRuns * 48);
  EXPECT_EQ(stored[0].bounds.left, 10 + kRuns * 102);
  EXPECT_EQ(stored[objects - 1].bounds.top, 20 + ((objects - 1) / 10) * 24 + kRuns + (dragged == objects ? kRuns * 48 : 0));
  std::vector<int16_t> referring;
  const uint8_t firstField[] = {2, 1, 1};
  ASSERT_TRUE(browse::ObjectsReferringToField(slot_, key_, nullptr, firstField, &referring));
  EXPECT_EQ(int(referring.size()), (objects + 49) / 50);
  const std::vector<TabOrderEntry> order = ReadTabOrderIndex(slot_, key_);
  ASSERT_EQ(int(order.size()), objects);
  EXPECT_EQ(order.front().objectIndex, objects - 1);
  EXPECT_EQ(order.back().objectIndex, 0);
  UnloadWindowLayout(&fresh);

  std::printf("layout commit of %d fields with the field index and tab order: %.1f ms (median of %d)\n", objects,
              MedianMilliseconds(commits), kRuns);
  std::printf("layout drag of %d selected objects, 200 pointer steps and the move: %.3f ms (median of %d)\n",
              dragged, MedianMilliseconds(drags), kRuns);
}

}  // namespace
}  // namespace tabulo::layout
