// The size in 72-dpi points of a Windows metafile picture, from its mapping
// mode and extents, and the units per inch of a mapping mode. The isotropic
// and anisotropic modes with negative extents give a size whose smaller side
// is about 256 points; their products and quotients are rounded, the other
// modes' truncate toward zero. Results are 16-bit: a size beyond that range
// is held at the nearest limit, whatever 32-bit extents are given.
#pragma once
#include <cstdint>

namespace toolbox {

struct PointSize {
  int16_t width;
  int16_t height;
};

// 254 low metric, 2538 high metric and the scalable modes (not 2540), 100 low
// English, 1000 high English, 1440 twips, 72 for any other mode.
int16_t UnitsPerInchOfMapMode(int32_t mapMode);
PointSize MetafileFrame(int32_t mapMode, int32_t xExt, int32_t yExt);

}  // namespace toolbox
