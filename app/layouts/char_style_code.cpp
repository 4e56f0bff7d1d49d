// Code 25 on layout objects (char_style_code.h).
#include "char_style_code.h"

#include <cstring>

#include "loaded_layouts.h"
#include "layout_object_store.h"

namespace tabulo::layout {
namespace {

// Field result types whose paragraph the data format dialogs own.
constexpr uint8_t kNumberType = 2, kDateType = 3, kTimeType = 4;

bool Usable(const LayoutObjectRecord& r) {
  return (r.stateFlags & kStateSelected) && !(r.stateFlags & kStateRemoved);
}

}  // namespace

void ApplyCharStyle(const TextCharStyle& from, TextCharStyle* to) {
  to->font = from.font;
  to->size = from.size;
  // Bits 0x9800 come from the object, the rest from the new style: 0x1001 over 0x0802 gives
  // 0x0801.
  to->face = uint16_t((from.face & ~kUnshownFaceBits) | (to->face & kUnshownFaceBits));
  std::memcpy(to->faceExtra, from.faceExtra, sizeof to->faceExtra);
  // The other way round than the face: only 0x0040 is taken over, so 0x0041 over 0x0100 gives
  // 0x0140.
  to->paragraphFlags = uint16_t((to->paragraphFlags & ~kOtherSizeFlag) | (from.paragraphFlags & kOtherSizeFlag));
  std::memcpy(to->colour, from.colour, sizeof to->colour);
  // A style not measured yet leaves the object's measures alone.
  if (from.lineHeight > 0) {
    to->ascent = from.ascent;
    to->lineHeight = from.lineHeight;
  }
}

bool ApplyCharStyleToObject(int16_t layoutId, int16_t index, const TextCharStyle& style) {
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr || index < 0 || index >= count) return false;
  // Changes are made to copies; the record goes back into the layout only once its style is saved.
  LayoutObjectRecord record = records[index];
  if (record.objectType != kFieldObject && record.objectType != kTextObject) return false;
  uint8_t bytes[kStyleBufferSize];
  if (!LoadObjectTextStyle(layoutId, record, bytes)) return false;
  // Fields and both forms of a text's style begin with the character style.
  TextCharStyle text;
  // Only the leading 18 bytes are exchanged; the rest of the loaded style goes back with them as
  // it was read.
  std::memcpy(&text, bytes, sizeof text);
  ApplyCharStyle(style, &text);
  std::memcpy(bytes, &text, sizeof text);
  // Takes the copy's address, so the record is put back after this call, not before, to carry any
  // change that saving makes in it.
  if (!SaveObjectTextStyle(layoutId, &record, bytes)) return false;
  return PutChangedObjectRecord(layoutId, index, record);
}

bool SelectionHasDataField(const ObjectArray& objects) {
  for (int16_t i = 0; i < objects.count; ++i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (!Usable(r) || r.objectType != kFieldObject) continue;
    const uint8_t type = r.kind.field.dataType;
    if (type == kNumberType || type == kDateType || type == kTimeType) return true;
  }
  return false;
}

int16_t TopSelectedTextObject(const ObjectArray& objects) {
  // Starts at the last record, the top-most, and passes over selected objects of other types.
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    const LayoutObjectRecord& r = objects.records[i];
    if (Usable(r) && (r.objectType == kFieldObject || r.objectType == kTextObject)) return i;
  }
  return -1;
}

}  // namespace tabulo::layout
