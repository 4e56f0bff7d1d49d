// Metafile picture sizes in points (see metafile_frame.h).
#include "metafile_frame.h"

#include <algorithm>

#include "pict_scaling.h"

namespace toolbox {

namespace {
constexpr int32_t kLoMetric = 2, kHiMetric = 3, kLoEnglish = 4, kHiEnglish = 5, kTwips = 6;
constexpr int32_t kIsotropic = 7, kAnisotropic = 8;
constexpr int32_t kScalableSide = 256;

int16_t Short(int32_t value) { return static_cast<int16_t>(value); }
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
  switch (mapMode) {
    case kLoMetric: return {Short(xExt * 36 / 127), Short(-yExt * 36 / 127)};
    case kHiMetric: return {Short(xExt * 18 / 635), Short(-yExt * 18 / 635)};
    case kLoEnglish: return {Short(xExt * 18 / 25), Short(-yExt * 18 / 25)};
    case kHiEnglish: return {Short(xExt * 9 / 125), Short(-yExt * 9 / 125)};
    case kTwips: return {Short(xExt / 20), Short(-yExt / 20)};
    case kIsotropic:
    case kAnisotropic:
      if (xExt < 0 && yExt < 0) {
        const int32_t scale = MulDiv32(kScalableSide, 100, std::min(-xExt, -yExt));
        return {Short(MulDiv32(-xExt, scale, 100)), Short(MulDiv32(-yExt, scale, 100))};
      }
      if (xExt > 0 && yExt > 0) return {Short(MulDiv32(xExt, 18, 635)), Short(MulDiv32(yExt, 18, 635))};
      return {kScalableSide, kScalableSide};
    default: return {Short(xExt), Short(yExt)};
  }
}

}  // namespace toolbox
