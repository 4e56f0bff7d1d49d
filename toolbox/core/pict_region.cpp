// Region scan lines of pictures turned into run rectangles (see pict_region.h).
#include "pict_region.h"

#include <cstdint>

namespace toolbox {
namespace {

// Ends both a line and the whole region: read where a vertical coordinate is due, it closes the
// region.
constexpr int16_t kEndOfLine = 0x7FFF;
// More runs than this in one region is taken for hostile data.
constexpr size_t kMaxRuns = 1u << 20;

}  // namespace

bool ReadPictRegion(PictStream& stream, PictRegion* region) {
  region->runs.clear();
  const size_t start = stream.position();
  region->size = stream.ReadU16();
  region->box.top = stream.ReadS16();
  region->box.left = stream.ReadS16();
  region->box.bottom = stream.ReadS16();
  region->box.right = stream.ReadS16();
  if (stream.failed()) return false;
  // The size counts its own two bytes and the eight of the box, so 10 is the least possible.
  if (region->size < 10) {
    stream.Fail(PictStatus::kMalformed);
    return false;
  }
  if (region->size == 10) return true;
  const size_t end = start + static_cast<size_t>(region->size);
  const int left = region->box.left;
  const int width = region->box.right - left;
  if (width < 0) {
    stream.Fail(PictStatus::kMalformed);
    return false;
  }
  // One extra flag, because an inversion point may lie on the right edge itself: in a box from 10
  // to 20, point 20 uses flag 10.
  std::vector<uint8_t> columns(static_cast<size_t>(width) + 1, 0);
  bool first = true;
  int previousV = 0;
  for (;;) {
    if (stream.position() + 2 > end) break;  // the region's size ends the lines
    const int16_t v = stream.ReadS16();
    if (v == kEndOfLine || stream.failed()) break;
    // Runs need a line above and a line below, so the first line only sets flags.
    if (!first) {
      int runStart = -1;
      for (int c = 0; c <= width; ++c) {
        if (!columns[c]) continue;
        if (runStart < 0) {
          runStart = c;
          continue;
        }
        if (region->runs.size() >= kMaxRuns) {
          stream.Fail(PictStatus::kMalformed);
          return false;
        }
        // With left 10, flags 2 and 5 set, and lines at 3 and 7, the run spans rows 3 to 7 and
        // columns 12 to 15.
        region->runs.push_back(XNRect{static_cast<int16_t>(previousV),
                                      static_cast<int16_t>(left + runStart), v,
                                      static_cast<int16_t>(left + c)});
        runStart = -1;
      }
    }
    for (;;) {
      if (stream.position() + 2 > end) {
        stream.Fail(PictStatus::kMalformed);
        return false;
      }
      const int16_t h = stream.ReadS16();
      // A failed read yields 0, not the end mark, so the failure must be tested too.
      if (h == kEndOfLine || stream.failed()) break;
      if (h < left || h - left > width) {
        stream.Fail(PictStatus::kMalformed);
        return false;
      }
      // Flags persist between lines: repeating a point on a later line clears it and ends that
      // edge.
      columns[h - left] ^= 1;
    }
    first = false;
    previousV = v;
  }
  if (stream.failed()) return false;
  // Whatever the region's size covers beyond the last line is skipped.
  if (stream.position() < end) stream.Skip(end - stream.position());
  return !stream.failed();
}

}  // namespace toolbox
