// Regions inside pictures (clip and region opcodes, mask regions): a 16-bit
// size, the bounding box, and, when the size is not 10, scan lines of a
// vertical coordinate followed by horizontal inversion points, each line and
// the whole ended by 0x7FFF. The inversion points of the current band are kept
// one flag a column; between two lines, pairs of set columns bound the runs.
// The scan lines must stay inside the region's size and its box.
#pragma once
#include <vector>

#include "pict_stream.h"
#include "qd_types.h"

namespace toolbox {

struct PictRegion {
  int size = 10;
  XNRect box{};              // picture coordinates
  std::vector<XNRect> runs;  // picture coordinates; empty for a rectangular region
  bool rectangular() const { return size == 10; }
  // A rectangular region whose box is a single point draws nothing.
  bool degenerate() const {
    return size == 10 && box.left == box.right && box.top == box.bottom;
  }
};

// Reads one region; the stream is left after its `size` bytes. False for
// truncated or malformed data.
bool ReadPictRegion(PictStream& stream, PictRegion* region);

}  // namespace toolbox
