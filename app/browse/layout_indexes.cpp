// The index build of a window's layout with its table-view variant.
#include "layout_indexes.h"

#include "field_index_builder.h"
#include "layout_keys.h"
#include "table_variant.h"
#include "usage_index.h"

namespace tabulo::browse {

bool WriteLayoutIndexes(layout::WindowLayout* window, bool regenerate, int16_t* error) {
  *error = 0;
  // The variant is made from the layout itself, not from a variant shown.
  if (window->tableVariantActive) return true;
  core::StoreKey dataKey;
  if (!layout::LayoutDataKey(window->key, dataKey) ||
      !BuildFieldIndex(window->layoutSlot, dataKey, window->id, &window->parts))
    return false;
  if (!layout::HasTableVariant(window->layoutSlot, window->key)) return true;
  *error = layout::UpdateTableVariant(window, window->layoutSlot, window->fileSlot, window->key, false, regenerate);
  if (*error != 0) return false;
  layout::LayoutEditHandle variant;
  core::StoreKey variantKey;
  return variant.Open(nullptr, window->layoutSlot, window->key, true) &&
         layout::TableVariantDataKey(window->key, variantKey) &&
         WriteUsageIndexAt(window->layoutSlot, variantKey, variant.id());
}

}  // namespace tabulo::browse
