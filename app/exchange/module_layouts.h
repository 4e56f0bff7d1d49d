// The layouts a filter module sends while a new database is built, stored
// in the new file: each becomes a layout of its own (named by the prefix
// and its number) with a body part and the module's parts, and holds the
// module's field, text, picture and shape objects at their rectangles.
// What the module wrote is outside input: a rectangle outside the layout's
// coordinates, a field number naming no field, an object type the host
// does not take, a picture without a frame, a part of no height or of an
// unknown kind, or a text style of no size are dropped or replaced by the
// defaults every new object gets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "filter_module_reader.h"
#include "records/record_set.h"

namespace tabulo::exchange {

// The body part a module's layout gets, as the program's own new layouts.
constexpr int16_t kModuleLayoutBodyHeight = 726;

// Stores the layouts; the keys of those made go to `keys` (6 bytes each,
// length byte first), in the module's order. 0, or the error of the write
// the file refused.
[[nodiscard]] int16_t StoreModuleLayouts(core::DocRecord* document, const std::vector<ModuleLayout>& layouts,
                                         const std::string& prefix, std::vector<std::string>* keys);

}  // namespace tabulo::exchange
