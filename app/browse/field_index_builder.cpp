// A layout's field index build (field_index_builder.h).
#include "field_index_builder.h"

#include "field_index_pass.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_parts.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "usage_index.h"

namespace tabulo::browse {

// The pass changes the loaded objects and parts in memory before the usage index is written, and
// its changes stay there when that write fails.
bool BuildFieldIndex(int16_t slot, const uint8_t* dataKey, int16_t layoutId, std::vector<layout::PartRecord>* parts) {
  layout::RunFieldIndexPass(layoutId, parts);
  return WriteUsageIndexAt(slot, dataKey, layoutId);
}

bool EnsureFieldIndexes(int16_t slot) {
  bool written = true;
  layout::ForEachLayoutKey(slot, [&](const uint8_t* layoutKey) {
    // True continues the walk: an indexed layout is left alone, so a call after a failure takes up
    // only those still without an index.
    if (HasUsageIndex(slot, layoutKey)) return true;
    core::StoreKey dataKey;
    if (!layout::LayoutDataKey(layoutKey, dataKey) || !core::NodeCursor(slot, dataKey).open()) return true;
    int16_t id = layout::LoadLayoutEntry(slot, dataKey, core::KeyOfByte(layout::kObjectArrayItem), false);
    // A layout without objects gets an empty index.
    if (id < 0) id = layout::MakeLayoutEntry(slot, dataKey, false, {});
    std::vector<layout::PartRecord> parts;
    layout::LayoutMetrics metrics;
    if (id >= 0) layout::LoadLayoutParts(&parts, id, &metrics);
    // Each step runs only when the one before it succeeded; a negative id, meaning no entry could
    // be loaded or made, fails here before anything is written.
    written = id >= 0 && BuildFieldIndex(slot, dataKey, id, &parts) && layout::SaveLayoutObjects(id) &&
              layout::SaveLayoutParts(&parts, id);
    // Reached after a failure too, so the parts and the entry are released before a false result
    // ends the walk.
    layout::UnloadLayoutParts(&parts);
    layout::DisposeLayoutEntry(id);
    return written;
  });
  return written;
}

}  // namespace tabulo::browse
