// A field's number format as the file's layouts show it (shown_number_format.h).
#include "shown_number_format.h"

#include <algorithm>
#include <cstring>

#include "layout_records.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "window_layout.h"

namespace tabulo::assistant {
namespace {

bool SameKey(const uint8_t* a, const uint8_t* b) {
  return a[0] == b[0] && std::memcmp(a, b, size_t(a[0]) + 1) == 0;
}

// The first live field object of the loaded layout showing the field,
// whose style gives its number format.
bool FormatOnLayout(int16_t id, const uint8_t* fieldKey, uint8_t* numberFormat) {
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(id, &count);
  for (int16_t i = 0; records != nullptr && i < count; ++i) {
    const layout::LayoutObjectRecord& record = records[i];
    if (record.objectType != layout::kFieldObject || (record.stateFlags & layout::kStateRemoved) != 0 ||
        record.tail.field.relationKey[0] != 0 || record.tail.field.fieldKey[0] > 5 ||
        !SameKey(record.tail.field.fieldKey, fieldKey))
      continue;
    uint8_t style[layout::kStyleBufferSize] = {};
    if (!layout::LoadObjectTextStyle(id, record, style)) continue;
    layout::FieldTextStyle shown;
    std::memcpy(&shown, style, sizeof shown);
    std::memcpy(numberFormat, shown.numberFormat, sizeof shown.numberFormat);
    return true;
  }
  return false;
}

}  // namespace

bool ShownNumberFormat(int16_t fileSlot, const uint8_t* skipKey, const uint8_t* fieldKey, uint8_t* numberFormat) {
  if (fieldKey == nullptr || fieldKey[0] == 0 || fieldKey[0] > 5) return false;
  bool found = false;
  layout::ForEachLayoutKey(fileSlot, [&](const uint8_t* key) {
    if (skipKey != nullptr && SameKey(key, skipKey)) return true;
    uint8_t opened[8] = {};
    std::memcpy(opened, key, std::min<size_t>(size_t(key[0]) + 1, sizeof opened));
    layout::WindowLayout layout;
    if (!layout::OpenWindowLayout(&layout, fileSlot, opened)) return true;
    // A key that is gone opens another layout; only the one asked for counts.
    found = SameKey(layout.key, key) && FormatOnLayout(layout.id, fieldKey, numberFormat);
    layout::UnloadWindowLayout(&layout);
    return !found;
  });
  return found;
}

}  // namespace tabulo::assistant
