// Metafile picture sizes in points (see metafile_frame.h).
#include "metafile_frame.h"

#include <algorithm>
#include <cstdint>


namespace toolbox {

namespace {
constexpr int32_t kLoMetric = 2, kHiMetric = 3, kLoEnglish = 4, kHiEnglish = 5, kTwips = 6;
constexpr int32_t kIsotropic = 7, kAnisotropic = 8;
constexpr int32_t kScalableSide = 256;

// Sizes beyond 16 bits are held at the nearest limit.
int16_t Short(int64_t value) { return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }
// a / c rounded half up, for a >= 0 and c > 0.
int64_t RoundedQuotient(int64_t a, int64_t c) { return (2 * a + c) / (2 * c); }
}  // namespace

int16_t UnitsPerInchOfMapMode(int32_t mapMode) {
  switch (mapMode) {
    case kLoMetric: return 254;
    case kHiMetric:
    case kIsotropic:
    case kAnisotropic: return 2538;
    case kLoEnglish: return 100;
    case kHiEnglish: return 1000;
    case kTwips: return 1440;
    default: return 72;
  }
}

PointSize MetafileFrame(int32_t mapMode, int32_t xExt, int32_t yExt) {
  // Extents come from stored and imported metafiles: every product is taken
  // in 64 bits.
  const int64_t x = xExt, y = yExt;
  switch (mapMode) {
    case kLoMetric: return {Short(x * 36 / 127), Short(-y * 36 / 127)};
    case kHiMetric: return {Short(x * 18 / 635), Short(-y * 18 / 635)};
    case kLoEnglish: return {Short(x * 18 / 25), Short(-y * 18 / 25)};
    case kHiEnglish: return {Short(x * 9 / 125), Short(-y * 9 / 125)};
    case kTwips: return {Short(x / 20), Short(-y / 20)};
    case kIsotropic:
    case kAnisotropic:
      if (x < 0 && y < 0) {
        const int64_t scale = RoundedQuotient(kScalableSide * 100, std::min(-x, -y));
        return {Short(RoundedQuotient(-x * scale, 100)), Short(RoundedQuotient(-y * scale, 100))};
      }
      if (x > 0 && y > 0) return {Short(RoundedQuotient(x * 18, 635)), Short(RoundedQuotient(y * 18, 635))};
      return {kScalableSide, kScalableSide};
    default: return {Short(x), Short(y)};
  }
}

}  // namespace toolbox
