// Keys of a file of the release before last that this release does not
// use, or that the conversion only needs while it runs:
// - before the catalogs are made: the old areas [32] and [33] and key [24];
// - after the scripts: keys [14] and [9], the two-byte key 00 00, [3][28]
//   and the old typed-item lists [3][31], the found-set area [7] when it
//   holds nothing; [3][2][8] is made (a bare key) and [3][15] takes the
//   value of [3][2][5] when it has none;
// - at the end: the notes the passes kept ([33][254], [251][254]) and the
//   position lists of value lists and relationships ([33][3], [251][3]),
//   which the catalog check then rebuilds in id order.
#pragma once
#include <cstdint>

namespace tabulo::documents::convert {

[[nodiscard]] int16_t DropOldAreas(int16_t slot);
// 0, or the engine's error of the first write the disk refused.
[[nodiscard]] int16_t TidyVersion2Keys(int16_t slot);
[[nodiscard]] int16_t DropConversionNotes(int16_t slot);

}  // namespace tabulo::documents::convert
