// Sliding objects on printed and previewed pages. A part marked to slide is
// drawn twice: a measuring pass in which each object records how much of its
// rectangle its value leaves free, then, once the shifts are worked out, a
// sliding pass that moves each object left or up by its shift. Objects that
// reduce their part let the part shrink by what they gave up.
//
// Coordinates are layout points; every object of one part is measured in the
// same frame, so the part's own top does not matter.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"

namespace tabulo::browse {

// Object flags that ask for sliding.
constexpr uint16_t kObjectSlidesUp = 0x0010;
constexpr uint16_t kObjectSlidesLeft = 0x0020;
constexpr uint16_t kObjectReducesPart = 0x0040;
constexpr uint16_t kObjectOnlyDirectlyAbove = 0x8000;

// Flags of a table entry.
constexpr uint8_t kSlideLeft = 0x01;
constexpr uint8_t kSlideUp = 0x02;
constexpr uint8_t kSlideReducesPart = 0x04;
constexpr uint8_t kSlideAllAbove = 0x08;     // the object is not limited to what lies directly above it
constexpr uint8_t kSlideFormatted = 0x10;    // a visible format: the whole field counts when sliding left

struct SlideEntry {
  int16_t top, left, bottom, right;
  int16_t object;
  int16_t repetition;  // 1..n; 0 the whole of a repeating field
  int16_t free;        // free width (horizontal table) or height (vertical); 0 when not sliding that way
  int16_t shift;
  uint8_t flags;
  int16_t extra;  // a portal's rows used
};

class SlideTables {
 public:
  void Reset();
  // The two entries of an object (or one repetition of it) made by the
  // measuring pass; an entry with the same corner, object and repetition is
  // replaced. Free amounts below zero count as none.
  void Record(const layout::LayoutRect& rect, int16_t object, int16_t repetition, int freeWidth, int freeHeight,
              int16_t extra, uint16_t objectFlags, bool formatted = false);
  // The shifts of every entry and the points the part loses; partBottom is
  // the part's bottom in the objects' frame.
  int ComputePartSlides(int partBottom);
  int reduction() const { return reduction_; }

  // The rectangle of an object as the sliding pass draws it: moved left and
  // up by its shifts, giving up its free space. False when the object was
  // not measured.
  bool Apply(layout::LayoutRect* rect, int16_t object, int16_t repetition, uint16_t objectFlags) const;
  // The entry of the vertical table of a measured object; null when it was
  // not measured.
  const SlideEntry* VerticalEntry(const layout::LayoutRect& rect, int16_t object, int16_t repetition) const {
    return Find(vertical_, false, rect, object, repetition);
  }
  // The two shifts of a measured object (0 when it was not measured).
  void Shifts(const layout::LayoutRect& rect, int16_t object, int16_t repetition, int* left, int* up) const;

  const std::vector<SlideEntry>& horizontal() const { return horizontal_; }
  const std::vector<SlideEntry>& vertical() const { return vertical_; }

 private:
  int UpwardShift(const SlideEntry& e, size_t place, int* partReduction) const;
  int LeftwardShift(const SlideEntry& e, size_t place) const;
  const SlideEntry* Find(const std::vector<SlideEntry>& table, bool byRight, const layout::LayoutRect& rect,
                         int16_t object, int16_t repetition) const;

  std::vector<SlideEntry> horizontal_;  // by right edge, then bottom edge
  std::vector<SlideEntry> vertical_;    // by bottom edge, then right edge
  int reduction_ = 0;
};

}  // namespace tabulo::browse
