// Shifts and part reductions of sliding objects, worked out by hand from the
// rules: each case measures a few objects of one part and checks how far
// each moves and how much the part shrinks.
#include "slide_tables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace tabulo::browse {
namespace {

using layout::LayoutRect;

constexpr uint16_t kUp = kObjectSlidesUp, kLeft = kObjectSlidesLeft, kReduce = kObjectReducesPart,
                   kAbove = kObjectOnlyDirectlyAbove;

struct Measured {
  LayoutRect rect;
  int freeWidth, freeHeight;
  uint16_t flags;
};
struct Moved {
  int left, up;
};
struct Case {
  const char* name;
  std::vector<Measured> objects;
  int partBottom;
  std::vector<Moved> shifts;  // per object
  int reduction;
};

const Case kCases[] = {
    // A 3-line text field (16 points a line) holding one line: what is under it moves up two lines.
    {"one line of three frees two", {{{10, 20, 58, 300}, 0, 32, kUp}, {{60, 20, 80, 300}, 0, 0, kUp}}, 100,
     {{0, 0}, {0, 32}}, 0},
    // An empty field gives up its whole height.
    {"empty field frees all", {{{10, 20, 58, 300}, 0, 48, kUp}, {{60, 20, 80, 300}, 0, 0, kUp}}, 100,
     {{0, 0}, {0, 48}}, 0},
    // Both reduce the part: the part loses what the upper field freed.
    {"reducing objects shrink the part",
     {{{10, 20, 58, 300}, 0, 32, kUp | kReduce}, {{60, 20, 80, 300}, 0, 0, kUp | kReduce}}, 100,
     {{0, 0}, {0, 32}}, 32},
    // The lower object, not marked to reduce, takes back what the upper one gave.
    {"the last object does not reduce", {{{10, 20, 58, 300}, 0, 32, kUp | kReduce}, {{60, 20, 80, 300}, 0, 0, kUp}},
     100, {{0, 0}, {0, 32}}, 0},
    // A non-sliding object between two sliding ones resets the chain: the
    // lowest moves only by what the middle one frees (nothing).
    {"a non-sliding object resets the chain",
     {{{10, 20, 58, 300}, 0, 32, kUp}, {{60, 20, 70, 300}, 0, 0, 0}, {{72, 20, 90, 300}, 0, 0, kUp}}, 100,
     {{0, 0}, {0, 0}, {0, 0}}, 0},
    // With only-directly-above, an empty field beside (not above) does not move it.
    {"only directly above ignores a field beside",
     {{{10, 20, 58, 100}, 0, 48, kUp}, {{60, 200, 80, 300}, 0, 0, kUp | kAbove}}, 100, {{0, 0}, {0, 0}}, 0},
    // Without that flag the field beside does count.
    {"all above counts a field beside", {{{10, 20, 58, 100}, 0, 48, kUp}, {{60, 200, 80, 300}, 0, 0, kUp}}, 100,
     {{0, 0}, {0, 48}}, 0},
    // Sliding left by the free width of the field on its left.
    {"slides left by the free width", {{{10, 20, 30, 120}, 60, 0, kLeft}, {{10, 120, 30, 220}, 0, 0, kLeft}}, 100,
     {{0, 0}, {60, 0}}, 0},
    // An object 20 points tall ignores, sliding left, objects that overlap only its top or bottom 8 points.
    {"a tall object ignores edge overlaps", {{{10, 20, 15, 120}, 60, 0, kLeft}, {{10, 120, 30, 220}, 0, 0, kLeft}},
     100, {{0, 0}, {0, 0}}, 0},
    // A wholly empty field on the left gives up the gap after it too, but never past its own left edge.
    {"empty before gives up the gap", {{{10, 20, 30, 120}, 100, 0, kLeft}, {{10, 130, 30, 230}, 0, 0, kLeft}}, 100,
     {{0, 0}, {110, 0}}, 0},
    // A non-sliding object to the left stops a left slide.
    {"a non-sliding object on the left stops it",
     {{{10, 20, 30, 120}, 60, 0, kLeft}, {{10, 120, 30, 140}, 0, 0, 0}, {{10, 140, 30, 240}, 0, 0, kLeft}}, 100,
     {{0, 0}, {0, 0}, {0, 0}}, 0},
    // A non-printing object marked to slide gives up its whole space.
    {"a non-printing object gives up everything",
     {{{10, 20, 40, 300}, 280, 30, kUp | kReduce}, {{42, 20, 60, 300}, 0, 0, kUp | kReduce}}, 80,
     {{0, 0}, {0, 30}}, 30},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SlideCases : public ::testing::TestWithParam<Case> {};

TEST_P(SlideCases, ShiftsAndReduction) {
  const Case& c = GetParam();
  SlideTables tables;
  tables.Reset();
  for (size_t i = 0; i < c.objects.size(); ++i) {
    const Measured& m = c.objects[i];
    tables.Record(m.rect, int16_t(i + 1), 1, m.freeWidth, m.freeHeight, 0, m.flags);
  }
  EXPECT_EQ(tables.ComputePartSlides(c.partBottom), c.reduction);
  for (size_t i = 0; i < c.objects.size(); ++i) {
    int left = -1, up = -1;
    tables.Shifts(c.objects[i].rect, int16_t(i + 1), 1, &left, &up);
    EXPECT_EQ(left, c.shifts[i].left) << "object " << i + 1;
    EXPECT_EQ(up, c.shifts[i].up) << "object " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, SlideCases, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  for (char& ch : name)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// A part whose objects reduce it never ends above its lowest object after
// sliding: the whole of a repeating field low in the part, beside the
// sliding ones, holds the bottom.
TEST(SlideTables, ReductionStopsAtTheLowestObject) {
  SlideTables tables;
  tables.Record({10, 20, 58, 300}, 1, 1, 0, 48, 0, kUp | kReduce);
  tables.Record({60, 20, 80, 300}, 2, 1, 0, 0, 0, kUp | kReduce);
  tables.Record({20, 310, 95, 400}, 3, 0, 0, 0, 0, 0);  // tall, beside, not sliding
  const int reduction = tables.ComputePartSlides(100);
  EXPECT_EQ(reduction, 5);
  EXPECT_GE(100 - reduction, 95);
}

// The sliding pass moves a rectangle by its shift and takes its free space.
TEST(SlideTables, ApplyMovesAndShrinks) {
  SlideTables tables;
  tables.Record({10, 20, 58, 120}, 1, 1, 40, 32, 0, kUp | kLeft);
  tables.Record({60, 120, 80, 300}, 2, 1, 0, 0, 0, kUp | kLeft);
  tables.ComputePartSlides(100);
  LayoutRect first{10, 20, 58, 120};
  ASSERT_TRUE(tables.Apply(&first, 1, 1, kUp | kLeft));
  EXPECT_EQ(first.top, 10);
  EXPECT_EQ(first.bottom, 26);  // gave up its 32 free points
  EXPECT_EQ(first.right, 80);   // and its 40 free points across
  LayoutRect second{60, 120, 80, 300};
  ASSERT_TRUE(tables.Apply(&second, 2, 1, kUp));
  EXPECT_EQ(second.top, 28);
  EXPECT_EQ(second.bottom, 48);
  EXPECT_EQ(second.left, 120);  // not asked to move across
  LayoutRect unknown{1, 2, 3, 4};
  EXPECT_FALSE(tables.Apply(&unknown, 9, 1, kUp));
}

// Measuring the same object again replaces its entries.
TEST(SlideTables, RecordingAgainReplaces) {
  SlideTables tables;
  tables.Record({10, 20, 58, 120}, 1, 1, 0, 10, 0, kUp);
  tables.Record({10, 20, 58, 120}, 1, 1, 0, 20, 0, kUp);
  ASSERT_EQ(tables.vertical().size(), 1u);
  EXPECT_EQ(tables.vertical()[0].free, 20);
}

}  // namespace
}  // namespace tabulo::browse
