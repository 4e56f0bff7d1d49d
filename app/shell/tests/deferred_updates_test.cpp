// The deferred update list over a fake screen whose regions are sets of
// pixels: suspending takes the pending area and validates the window, a
// second suspension unites within the port rectangle, restoring gives the
// areas back (dropping closed windows), a scroll adds a moved copy, and no
// region is leaked.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <utility>

#include "deferred_updates.h"

namespace tabulo::shell {
namespace {

using Pixels = std::set<std::pair<int, int>>;  // (h, v)

// Tests a list that holds back windows' update areas, using sets of pixels as regions so that
// unions and clipping can be compared exactly. Suspending takes a window's pending pixels from the
// fake screen into a region owned by the list; restoring or scrolling hands them back, and
// dropping frees them. The fake counts regions as they are taken and freed, so a count other than
// zero at the end shows a leak or a double release. Box leaves out its right and bottom edges.
Pixels Box(int left, int top, int right, int bottom) {
  Pixels out;
  for (int h = left; h < right; ++h)
    for (int v = top; v < bottom; ++v) out.insert({h, v});
  return out;
}

class FakeScreen : public UpdateRegionHost {
 public:
  std::map<Window, Pixels> pending;
  std::set<Window> open;
  int liveRegions = 0;
  Pixels port = Box(0, 0, 10, 10);

  Region TakeUpdateRegion(Window window) override {
    Pixels& area = pending[window];
    // A null region stands for nothing pending; the list then keeps no record and has nothing to
    // free.
    if (area.empty()) return nullptr;
    ++liveRegions;
    auto* region = new Pixels(area);
    // Emptying the area is what validates the window. The area is a reference, so this clears the
    // map's entry, while the region keeps its own copy.
    area.clear();
    return region;
  }
  void UniteClipped(Window, Region into, Region from) override {
    Pixels* target = static_cast<Pixels*>(into);
    for (const auto& p : *static_cast<Pixels*>(from)) target->insert(p);
    // The clip applies to the whole united region, not just to the part added. Erasing returns the
    // next position, which keeps the loop valid.
    for (auto it = target->begin(); it != target->end();) it = port.count(*it) ? std::next(it) : target->erase(it);
  }
  void GiveBack(Window window, Region region) override {
    // Copies the pixels and leaves the region alive, so the list still has to free it.
    for (const auto& p : *static_cast<Pixels*>(region)) pending[window].insert(p);
  }
  bool WindowExists(Window window) override { return open.count(window) != 0; }
  void FreeRegion(Region region) override {
    --liveRegions;
    delete static_cast<Pixels*>(region);
  }
  void ExtendByMovedCopy(Window window, int dh, int dv) override {
    // The copy is collected apart from the pending set, since inserting while walking that set
    // could move pixels a second time.
    Pixels moved;
    for (const auto& p : pending[window]) {
      std::pair<int, int> q{p.first - dh, p.second - dv};
      if (port.count(q)) moved.insert(q);
    }
    pending[window].insert(moved.begin(), moved.end());
  }
};

// The fake uses these values just as map keys, so they need not point at real windows.
void* const kFirst = reinterpret_cast<void*>(1);
void* const kSecond = reinterpret_cast<void*>(2);

TEST(DeferredUpdates, TwoSuspensionsKeepOneRecordWithTheUnion) {
  FakeScreen screen;
  screen.open = {kFirst, kSecond};
  DeferredUpdateList list(screen);
  screen.pending[kFirst] = Box(0, 0, 2, 2);
  list.SuspendWindowUpdate(kFirst);
  EXPECT_TRUE(screen.pending[kFirst].empty()) << "the window is validated";
  screen.pending[kFirst] = Box(8, 8, 12, 12);  // partly outside the port
  list.SuspendWindowUpdate(kFirst);
  EXPECT_EQ(list.Count(), 1u);
  // Two regions were taken, but the second was freed after being united into the first.
  EXPECT_EQ(screen.liveRegions, 1);
  // Nothing pending: no record.
  list.SuspendWindowUpdate(kSecond);
  EXPECT_FALSE(list.Holds(kSecond));

  list.RestoreWindowUpdates(kFirst);
  Pixels expected = Box(0, 0, 2, 2);
  // Of the area from 8 to 12 each way, the port, which ends at 10, leaves 2 by 2 pixels.
  Pixels corner = Box(8, 8, 10, 10);
  expected.insert(corner.begin(), corner.end());
  EXPECT_EQ(screen.pending[kFirst], expected);
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(screen.liveRegions, 0);
}

TEST(DeferredUpdates, RestoringAllDropsClosedWindowsAndOneLeavesTheOthers) {
  FakeScreen screen;
  screen.open = {kFirst, kSecond};
  DeferredUpdateList list(screen);
  screen.pending[kFirst] = Box(0, 0, 3, 3);
  screen.pending[kSecond] = Box(4, 4, 6, 6);
  list.SuspendWindowUpdate(kFirst);
  list.SuspendWindowUpdate(kSecond);
  list.RestoreWindowUpdates(kSecond);
  EXPECT_TRUE(list.Holds(kFirst));
  EXPECT_FALSE(list.Holds(kSecond));
  EXPECT_EQ(screen.pending[kSecond], Box(4, 4, 6, 6));
  EXPECT_TRUE(screen.pending[kFirst].empty());

  // Restoring made this window's area pending again, so it can be suspended a second time.
  list.SuspendWindowUpdate(kSecond);
  screen.open.erase(kSecond);  // closed meanwhile
  // Null restores every record. The closed window's region is freed without being given back.
  list.RestoreWindowUpdates(nullptr);
  EXPECT_EQ(screen.pending[kFirst], Box(0, 0, 3, 3));
  EXPECT_TRUE(screen.pending[kSecond].empty());
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(screen.liveRegions, 0);
}

TEST(DeferredUpdates, ScrollingGivesBackAndAddsTheMovedCopy) {
  FakeScreen screen;
  screen.open = {kFirst};
  DeferredUpdateList list(screen);
  screen.pending[kFirst] = Box(2, 2, 4, 4);
  list.SuspendWindowUpdate(kFirst);
  // The held area must be given back before the copy is made; while it is suspended the pending
  // set is empty and there would be nothing to move.
  list.ScrollUpdateRegion(kFirst, 0, 3);  // scrolled down by 3: the area also shows 3 higher
  Pixels expected = Box(2, 2, 4, 4);
  Pixels moved = Box(2, 0, 4, 1);  // rows -1 and 0 of the copy, cut to the port
  expected.insert(moved.begin(), moved.end());
  EXPECT_EQ(screen.pending[kFirst], expected);
  EXPECT_EQ(screen.liveRegions, 0);
}

TEST(DeferredUpdates, DroppingAndClearingFreeWithoutGivingBack) {
  FakeScreen screen;
  screen.open = {kFirst, kSecond};
  {
    // The inner block ends the list's life before the last checks, so its destructor has to free
    // the region still held.
    DeferredUpdateList list(screen);
    screen.pending[kFirst] = Box(0, 0, 1, 1);
    screen.pending[kSecond] = Box(0, 0, 1, 1);
    list.SuspendWindowUpdate(kFirst);
    list.SuspendWindowUpdate(kSecond);
    list.DropWindow(kFirst);
    EXPECT_FALSE(list.Holds(kFirst));
    EXPECT_EQ(screen.liveRegions, 1);
  }
  EXPECT_EQ(screen.liveRegions, 0);
  EXPECT_TRUE(screen.pending[kFirst].empty());
  EXPECT_TRUE(screen.pending[kSecond].empty());
}

}  // namespace
}  // namespace tabulo::shell
