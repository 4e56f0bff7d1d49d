// The notice that a selection of fields shows its pen only through borders.
#include "pen_notice.h"

#include <cstring>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "new_objects.h"

namespace tabulo::layout {

// A bad id gives a count of 0, so the loop does not run and the answer is false.
bool PenShowsOnlyThroughBorders(int16_t id) {
  int16_t count = 0;
  const LayoutObjectRecord* records = LookupLayoutEntry(id, &count);
  bool anyField = false;
  uint8_t kind = 0;
  GraphicFormat pen{};
  for (int16_t i = 0; i < count; ++i) {
    const LayoutObjectRecord& r = records[i];
    if (!(r.stateFlags & kStateSelected) || (r.stateFlags & kStateRemoved)) continue;
    // A range test, so it depends on the line and shape types being numbered consecutively.
    if (r.objectType >= kRisingLine && r.objectType <= kOval) return false;
    // Other selected objects, such as texts, neither prevent the notice nor cause it.
    if (r.objectType != kFieldObject) continue;
    FieldTextStyle style;
    uint8_t bytes[kStyleBufferSize] = {};
    if (!LoadObjectTextStyle(id, r, bytes)) return false;
    std::memcpy(&style, bytes, sizeof style);
    const uint8_t shown = r.kind.field.displayKind;
    if ((shown != 0 && shown != 1 && shown != 6) || style.borderFlags != 0 || style.fill.width != 0) return false;
    // The first field sets the kind and pen that later ones must match; the pens are compared byte
    // by byte.
    if (anyField && (shown != kind || std::memcmp(&style.pen, &pen, sizeof pen) != 0)) return false;
    anyField = true;
    kind = shown;
    pen = style.pen;
  }
  return anyField;
}

}  // namespace tabulo::layout
