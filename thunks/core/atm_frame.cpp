// The 16-bit argument frame of the type-manager font query (see atm_frame.h).
#include "atm_frame.h"

namespace thunks {

AtmFontFrame MakeAtmFontFrame(uint32_t segmentedFontName, int32_t a, int32_t b, int32_t c,
                              int32_t d) {
  AtmFontFrame frame;
  frame.fontName = segmentedFontName;
  const int32_t values[4] = {a, b, c, d};
  for (int i = 0; i < 4; ++i) frame.values[i] = static_cast<uint16_t>(values[i] & 0xFFFF);
  return frame;
}

}  // namespace thunks
