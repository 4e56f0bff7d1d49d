// Giving a field object its field (object_field.h).
#include "object_field.h"

#include <cstring>

#include "layout_object_store.h"
#include "layout_selection.h"
#include "loaded_layouts.h"

namespace tabulo::layout {
namespace {

// Writes a chosen field into an existing field object and can append a text object with its name
// as a label, or takes the object out again when the choice was cancelled. The field is stored
// before the label is begun, so a label that fails leaves the field set. The two box functions are
// plain arithmetic and touch no layout.
constexpr int16_t kLabelGap = 11, kLabelPadding = 5;
constexpr uint16_t kLabelFace = 0x0100;
constexpr uint16_t kAlignmentBits = 0x07, kRightAligned = 0x04;
constexpr uint8_t kContainerType = 5;

// A field object still showing no field: its key is the lowest, [2][1][0].
bool ShowsNoField(const LayoutObjectRecord& r) {
  const uint8_t* key = r.tail.field.fieldKey;
  return key[0] == 2 && key[1] == 1 && key[2] == 0;
}

}  // namespace

LayoutRect LabelBounds(const LayoutRect& field, const LabelMeasures& m) {
  LayoutRect r;
  r.right = int16_t(field.left - kLabelGap);
  r.left = int16_t(r.right - (m.nameWidth + kLabelPadding));
  // A field at left 30 with a name 40 wide gives right 19 and left -26; the shift makes that 0 to
  // 45. The right edge must move first, while left still holds the overshoot.
  if (r.left < 0) {
    r.right = int16_t(r.right - r.left);
    r.left = 0;
  }
  // Puts both baselines on one line: field top 50 with ascent 12 and label ascent 9 give top 53,
  // and both baselines fall at 62.
  r.top = int16_t(field.top + m.fieldAscent - m.style.ascent);
  r.bottom = int16_t(r.top + m.style.lineHeight + 2);
  return r;
}

bool InsertedFieldBox(LayoutPoint click, int16_t height, int16_t layoutBottom, LayoutRect* box) {
  constexpr int16_t kWidth = 73, kLeftOfClick = 10, kAboveClick = 5;
  // A click at v 3 would start at -2 and starts at 0 instead, keeping the full height. The box is
  // filled in even when the result is false.
  const int16_t top = int16_t(click.v - kAboveClick > 0 ? click.v - kAboveClick : 0);
  const int16_t left = int16_t(click.h - kLeftOfClick > 0 ? click.h - kLeftOfClick : 0);
  *box = LayoutRect{top, left, int16_t(top + height), int16_t(left + kWidth)};
  return height > 0 && box->bottom <= layoutBottom;
}

SetFieldResult SetObjectField(int16_t layoutId, int16_t index, const FieldReference& field, bool cancelled,
                              bool justDuplicated, const std::string& name, const LabelMeasures* label,
                              const DefaultFormats& formats, int16_t* labelIndex) {
  if (labelIndex != nullptr) *labelIndex = -1;
  int16_t count = 0;
  LayoutObjectRecord* records = LookupLayoutEntry(layoutId, &count);
  if (records == nullptr || index < 0 || index >= count || records[index].objectType != kFieldObject)
    return SetFieldResult::kFailed;
  LayoutObjectRecord record = records[index];
  if (cancelled) {
    if (!ShowsNoField(record) && !justDuplicated) return SetFieldResult::kKept;
    DeleteObjectRecord(layoutId, index, record);
    return SetFieldResult::kRemoved;
  }
  if (record.objectFlags & kObjectLocked) return SetFieldResult::kLocked;
  std::memcpy(record.tail.field.fieldKey, field.fieldKey, sizeof field.fieldKey);
  std::memcpy(record.tail.field.relationKey, field.relationKey, sizeof field.relationKey);
  record.kind.field.storageKind = field.storageKind;
  record.kind.field.dataType = field.dataType;
  if (field.dataType == kContainerType) record.kind.field.displayKind = 0;
  record.stateFlags |= kStateChanged;
  records[index] = record;
  if (label == nullptr || name.empty()) return SetFieldResult::kSet;
  DefaultFormats labelFormats = formats;
  labelFormats.text = label->style;
  labelFormats.text.face = kLabelFace;
  // The low three bits are cleared before right alignment is set, so an old alignment cannot mix
  // with it: 0x0B becomes 0x0C.
  labelFormats.text.paragraphFlags = uint16_t((labelFormats.text.paragraphFlags & ~kAlignmentBits) | kRightAligned);
  LayoutObjectRecord text;
  uint8_t style[kStyleBufferSize];
  NewObjectRecord(kTextObject, LabelBounds(record.bounds, *label), &text, style, nullptr, labelFormats);
  text.stateFlags |= kStateChanged;
  const int16_t added = AddObjectRecord(layoutId, &text, style, labelFormats);
  if (added < 0) return SetFieldResult::kSet;
  // A label without its name is no label.
  if (!WriteObjectText(layoutId, &text, name)) {
    // The array is looked up again after the add instead of reusing the pointer taken at the
    // start.
    records = LookupLayoutEntry(layoutId, &count);
    DeleteObjectRecord(layoutId, added, records[added]);
    return SetFieldResult::kSet;
  }
  records = LookupLayoutEntry(layoutId, &count);
  // WriteObjectText works on the local record, so the stored one is replaced with it to pick up
  // any change.
  records[added] = text;
  if (labelIndex != nullptr) *labelIndex = added;
  return SetFieldResult::kSet;
}

}  // namespace tabulo::layout
