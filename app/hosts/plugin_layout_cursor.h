// The cursor behind a layout's field list (+148, +620), shared by the
// services that walk it and those that read the other objects of its
// layout (+444, +460). Private to the host services.
#pragma once
#include <cstdint>
#include <vector>

#include "layout_records.h"
#include "plugin_layout_services.h"
#include "window_layout.h"

namespace tabulo::hosts {

// A related field's key names its relationship too (one value-key segment,
// as the field services read it), so it needs more than a field's own key.
constexpr int kLayoutFieldKeyBytes = 20;

struct LayoutFieldEntry {
  uint8_t fieldKey[kLayoutFieldKeyBytes];
  uint8_t record[kLayoutFieldRecordSize];
  int16_t repetitions;
};

struct LayoutFieldCursor {
  std::vector<LayoutFieldEntry> fields;
  size_t next = 0;
  // A cursor over a layout keeps it loaded; one over all fields has none.
  bool objectsKept = false;
  layout::WindowLayout layout;
};

// Object n of a loaded layout as a plug-in sees it: the object's number,
// its record with each rectangle as left, top, right, bottom, its style
// record when it has one, and the repetitions a field object shows (1 for
// other objects).
LayoutFieldEntry LayoutObjectEntry(int16_t layoutId, const layout::LayoutObjectRecord& object, int16_t number);

// The key of the layout the document's window shows; false without a window.
bool WindowLayoutKey(core::DocRecord* document, uint8_t key[6]);

}  // namespace tabulo::hosts
