/*
 * Works out how far objects move up and left into room that others leave free, and how much height
 * their part gives up. Record files each object in two sorted tables, one by right edge and one by
 * bottom edge. ComputePartSlides then walks them in order, because a shift builds on the shifts
 * already stored for earlier entries. Shifts and Apply find the results again by the recorded
 * corner. The calls therefore run Reset, Record for the part's objects, ComputePartSlides, then
 * the lookups.
 */
#include "slide_tables.h"

#include <algorithm>
#include <tuple>

namespace tabulo::browse {
namespace {

using layout::LayoutRect;

// The order of each table: the corner that keys it, then object and repetition.
auto HorizontalKey(const SlideEntry& e) { return std::make_tuple(e.right, e.bottom, e.object, e.repetition); }
auto VerticalKey(const SlideEntry& e) { return std::make_tuple(e.bottom, e.right, e.object, e.repetition); }

void Insert(std::vector<SlideEntry>* table, const SlideEntry& entry, bool byRight) {
  auto less = [byRight](const SlideEntry& a, const SlideEntry& b) {
    return byRight ? HorizontalKey(a) < HorizontalKey(b) : VerticalKey(a) < VerticalKey(b);
  };
  // Keeps the table sorted, which the shift loops and the early stop in Find rely on. Recording
  // the same key again replaces the entry instead of doubling its free room.
  auto at = std::lower_bound(table->begin(), table->end(), entry, less);
  if (at != table->end() && !less(entry, *at)) *at = entry;  // the same corner, object and repetition
  else table->insert(at, entry);
}

bool SlidesUp(const SlideEntry& e) { return (e.flags & kSlideUp) != 0; }
bool SlidesLeft(const SlideEntry& e) { return (e.flags & kSlideLeft) != 0; }
bool Reduces(const SlideEntry& e) { return (e.flags & kSlideReducesPart) != 0; }

}  // namespace

void SlideTables::Reset() {
  horizontal_.clear();
  vertical_.clear();
  reduction_ = 0;
}

void SlideTables::Record(const LayoutRect& rect, int16_t object, int16_t repetition, int freeWidth, int freeHeight,
                         int16_t extra, uint16_t objectFlags, bool formatted) {
  SlideEntry entry{rect.top, rect.left, rect.bottom, rect.right, object, repetition, 0, 0, 0, extra};
  if (objectFlags & kObjectSlidesLeft) entry.flags |= kSlideLeft;
  if (objectFlags & kObjectSlidesUp) entry.flags |= kSlideUp;
  if (objectFlags & kObjectReducesPart) entry.flags |= kSlideReducesPart;
  // The object's flag is stored inverted: unless it asks for only what lies directly above,
  // objects beside its column count as well.
  if (!(objectFlags & kObjectOnlyDirectlyAbove)) entry.flags |= kSlideAllAbove;
  if (formatted) entry.flags |= kSlideFormatted;
  // The two copies differ only in their free room, which counts solely in a direction the object
  // may slide; a negative room becomes 0.
  SlideEntry across = entry, down = entry;
  // (An empty repetition gives up its separator too, a little more than its own room.)
  across.free = int16_t(SlidesLeft(entry) ? std::max(freeWidth, 0) : 0);
  down.free = int16_t(SlidesUp(entry) ? std::max(freeHeight, 0) : 0);
  Insert(&horizontal_, across, true);
  Insert(&vertical_, down, false);
}

// How far an entry moves up: the space that sliding objects above it freed,
// in an unbroken chain of sliding objects, but never so far that it rises
// above what is left of the objects over it.
int SlideTables::UpwardShift(const SlideEntry& e, size_t place, int* partReduction) const {
  int increment = 0, sum = 0, previousBottom = 0, contentLimit = 0, lowestOverlap = 0, reduction = 0;
  bool previousReduced = false;
  const int t = e.top, l = e.left, r = e.right;
  for (size_t k = 0; k < vertical_.size(); ++k) {
    const SlideEntry& o = vertical_[k];
    // An object may reach up to 4 below this entry's top and still count as lying above it.
    if (o.bottom > t + 4) continue;
    // Entries sorted later get past the test above only when this one is at most 4 high. Their
    // shifts are not worked out yet, so they add nothing.
    if (k > place) {
      if (o.object == 0) continue;
      break;
    }
    if (k == place || o.repetition == 0) continue;
    if (o.object == e.object && (o.repetition > e.repetition || o.bottom >= e.bottom)) continue;
    // Side by side is decided with a margin of 4: for an entry from 100 to 200, an object whose
    // right edge is at 104 overlaps and one at 103 does not.
    const bool overlaps = o.right >= l + 4 && o.left <= r - 4;
    if (!(e.flags & kSlideAllAbove) && !overlaps) continue;
    int effectiveTop = o.top;
    if (SlidesUp(o)) {
      const int before = increment;
      // The old increment is taken out before the new one goes in, so the sum holds the latest
      // value, not a total. It grows by no more than the distance between bottoms. A first object
      // with bottom 30 and free 20 gives 20; a next one with bottom 50, free 5 and shift 20 gives
      // min(40, 25) = 25. Objects ending at the same bottom add no distance, so the least room
      // among them governs.
      sum -= increment;
      increment = std::min(increment + (o.bottom - previousBottom), o.free + o.shift);
      sum += increment;
      effectiveTop = std::min<int>(o.top, o.bottom - o.free);
      if (previousReduced) reduction -= before;
      if (Reduces(o)) reduction += increment;
      previousReduced = Reduces(o);
    } else {
      // An object that does not slide up breaks the chain: room freed above it cannot pass it.
      sum = increment = reduction = 0;
      previousReduced = false;
    }
    previousBottom = o.bottom;
    if (overlaps) {
      // The lowest edge still occupied above, with at least one unit kept for each object. One
      // from 10 to 30 with all 20 free and no shift gives 11, so an entry with its top at 30 moves
      // up 19 rather than 20.
      contentLimit = std::max({contentLimit, o.bottom - o.free - o.shift, effectiveTop - o.shift + 1});
      lowestOverlap = std::max<int>(lowestOverlap, o.bottom);
    }
  }
  if (partReduction != nullptr) *partReduction = reduction;
  return std::max(0, std::min(sum, t + std::max(0, lowestOverlap - t) - contentLimit));
}

// How far an entry moves left: the free width of the sliding objects to its
// left within its band, never past the leftmost of them.
int SlideTables::LeftwardShift(const SlideEntry& e, size_t place) const {
  const int t = e.top, l = e.left, b = e.bottom;
  // Entries higher than 8 ignore 8 at the top and bottom, so objects that barely touch the row do
  // not count: 100 to 120 is tested as 108 to 112.
  const int bandTop = b - t > 8 ? t + 8 : t, bandBottom = b - t > 8 ? b - 8 : b;
  int increment = 0, sum = 0, previousRight = 0, nearestLeft = 0x7FFF;
  bool emptyBefore = false;
  for (size_t k = 0; k < horizontal_.size(); ++k) {
    const SlideEntry& o = horizontal_[k];
    if (o.right >= l + 8) continue;
    if (k > place) {
      if (o.object == e.object && o.repetition > e.repetition) break;
      continue;
    }
    if (k == place) continue;
    if (!(o.bottom >= bandTop && o.top <= bandBottom)) continue;
    // Entries of repetition 0 count here only when recorded as formatted, whereas UpwardShift
    // skips them altogether.
    if (o.repetition == 0 && !(o.flags & kSlideFormatted)) continue;
    if (o.object == e.object && (o.right > e.right || o.repetition > e.repetition)) continue;
    if (SlidesLeft(o)) {
      sum -= increment;
      increment = std::min(increment + (o.right - previousRight), o.free + o.shift);
      sum += increment;
      emptyBefore = o.left + o.free == o.right;
    } else {
      sum = increment = 0;
      emptyBefore = false;
    }
    previousRight = o.right;
    nearestLeft = std::min<int>(nearestLeft, o.left);
  }
  // When the last object counted is wholly free, the gap after it closes too. One from 10 to 60
  // with free 50 before an entry at 70 gives 50 + 10 = 60, which brings the entry to 10, the limit
  // set by the leftmost object.
  if (emptyBefore) sum += std::max(0, l - previousRight);
  return std::max(0, std::min(sum, l - nearestLeft));
}

int SlideTables::ComputePartSlides(int partBottom) {
  int lowestBottom = 0;
  for (size_t k = 0; k < vertical_.size(); ++k) {
    SlideEntry& e = vertical_[k];
    // Stored at once, because later entries read this shift while theirs is worked out.
    if (SlidesUp(e)) e.shift = int16_t(UpwardShift(e, k, nullptr));
    if (e.bottom <= partBottom) lowestBottom = std::max(lowestBottom, e.bottom - e.shift - e.free);
  }
  // A line along the part's bottom, below everything, measures what the
  // objects that reduce their part gave up.
  SlideEntry bottom{int16_t(partBottom - 4), 0, int16_t(partBottom), 0x7FFF, 0x7FFF, 1, 0, 0, kSlideAllAbove, 0};
  size_t place = size_t(std::upper_bound(vertical_.begin(), vertical_.end(), bottom,
                                         [](const SlideEntry& a, const SlideEntry& b) {
                                           return VerticalKey(a) < VerticalKey(b);
                                         }) -
                        vertical_.begin());
  // The line is not in the table: its place is where it would go.
  vertical_.insert(vertical_.begin() + long(place), bottom);
  // Only the reduction matters here; the line's own shift is dropped. Erasing the line afterwards
  // keeps it out of later lookups.
  int reduction = 0;
  UpwardShift(bottom, place, &reduction);
  vertical_.erase(vertical_.begin() + long(place));
  // The part may not end above what remains in it. With bottom 200, reduction 60 and content down
  // to 170, the reduction is cut to 30; content reaching the bottom leaves 0.
  if (partBottom - reduction < lowestBottom) reduction = lowestBottom < partBottom ? partBottom - lowestBottom : 0;
  reduction_ = std::max(reduction, 0);
  for (size_t k = 0; k < horizontal_.size(); ++k) {
    SlideEntry& e = horizontal_[k];
    if (SlidesLeft(e)) e.shift = int16_t(LeftwardShift(e, k));
  }
  return reduction_;
}

// Compares only the bottom and right edges besides object and repetition, so the rectangle must
// still have its recorded corner. The sort order lets the walk stop once the key edge is passed.
const SlideEntry* SlideTables::Find(const std::vector<SlideEntry>& table, bool byRight, const LayoutRect& rect,
                                    int16_t object, int16_t repetition) const {
  for (const SlideEntry& e : table) {
    if (e.object == object && e.repetition == repetition && e.bottom == rect.bottom && e.right == rect.right)
      return &e;
    if (byRight ? e.right > rect.right : e.bottom > rect.bottom) break;
  }
  return nullptr;
}

void SlideTables::Shifts(const LayoutRect& rect, int16_t object, int16_t repetition, int* left, int* up) const {
  const SlideEntry* across = Find(horizontal_, true, rect, object, repetition);
  const SlideEntry* down = Find(vertical_, false, rect, object, repetition);
  *left = across != nullptr ? across->shift : 0;
  *up = down != nullptr ? down->shift : 0;
}

// The far edges move by the shift plus the free room, so the rectangle shrinks as it slides: 50 to
// 90 with shift 10 and free 15 becomes 40 to 65. Use it once per rectangle, since a moved corner
// no longer matches its entry. It returns false and changes nothing unless both tables hold the
// object.
bool SlideTables::Apply(LayoutRect* rect, int16_t object, int16_t repetition, uint16_t objectFlags) const {
  const SlideEntry* across = Find(horizontal_, true, *rect, object, repetition);
  const SlideEntry* down = Find(vertical_, false, *rect, object, repetition);
  if (across == nullptr || down == nullptr) return false;
  if (objectFlags & kObjectSlidesLeft) {
    rect->left = int16_t(rect->left - across->shift);
    rect->right = int16_t(rect->right - across->shift - across->free);
  }
  if (objectFlags & kObjectSlidesUp) {
    rect->top = int16_t(rect->top - down->shift);
    rect->bottom = int16_t(rect->bottom - down->shift - down->free);
  }
  return true;
}

}  // namespace tabulo::browse
