// The layout object and part services. A layout's parts are read through a
// hold of its own, so the window's layout stays as it was: showing the
// layout for the read and the previous one again after it would leave the
// window where it began, with a redraw between.
#include "plugin_layout_object_services.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "layout_list.h"
#include "layout_parts.h"
#include "layout_object_store.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "plugin_host_application.h"
#include "plugin_layout_cursor.h"
#include "plugin_services.h"
#include "records/record_set.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::hosts {

using layout::LayoutObjectRecord;

namespace {

// The record of a field object starts after its 16-bit number.
constexpr int kObjectRecordAt = 2;

// The lengths are compared first, so the loop never reads past the asked name's own length. "Ab"
// matches the bytes 2, 'a', 'B'.
bool SameNameIgnoringCase(const std::string& name, const uint8_t* asked) {
  if (name.size() != asked[0]) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(asked[i + 1])) return false;
  return true;
}

// The host keeps rectangles as top, left, bottom, right; a plug-in gets
// them as left, top, right, bottom.
void TurnRectangle(layout::LayoutRect* rect) {
  // A rectangle with top 10, left 20, bottom 30, right 40 ends with 20 in top, 10 in left, 40 in
  // bottom and 30 in right. The field names no longer fit the values, so only turned copies are
  // handed out and the layout's own objects stay untouched.
  std::swap(rect->top, rect->left);
  std::swap(rect->bottom, rect->right);
}
void TurnRectangles(LayoutObjectRecord* object) {
  TurnRectangle(&object->bounds);
  TurnRectangle(&object->reservedBounds);
}

// Whether the layout of the key exists: the layout order answers the
// nearest one for a key whose layout is gone.
bool LayoutExists(core::DocRecord* document, const uint8_t* key) {
  // A usable key has 1 to 5 bytes after its length byte; anything else is refused before it is
  // copied.
  if (key[0] == 0 || key[0] > 5) return false;
  uint8_t asked[16] = {};
  // The lookup works on a copy, so the key it leaves there can be compared with the one asked for.
  std::memcpy(asked, key, size_t(key[0]) + 1);
  return layout::GetLayoutNumberByKey(document->mainSlot, asked) > 0 && core::KeyCompare(asked, key);
}

}  // namespace

LayoutFieldEntry LayoutObjectEntry(int16_t layoutId, const LayoutObjectRecord& object, int16_t number) {
  LayoutFieldEntry entry{};
  if (object.objectType == layout::kFieldObject) {
    const uint8_t* own = object.tail.field.fieldKey;
    const uint8_t* relation = object.tail.field.relationKey;
    // A field shown through a relationship is listed with it, as
    // "Relationship::Field"; a key too long for the list has none.
    if (relation[0] == 0 || relation[0] > 5 || !core::MakeFieldValueKey(relation, own, 1, entry.fieldKey) ||
        entry.fieldKey[0] >= kLayoutFieldKeyBytes) {
      std::memset(entry.fieldKey, 0, sizeof entry.fieldKey);
      // Only an object without a relationship falls back to its field's own key. A related field
      // whose combined key was refused keeps the empty key, so it cannot be mistaken for a field
      // of the document itself.
      if (relation[0] == 0) std::memcpy(entry.fieldKey, own, size_t(own[0] < 6 ? own[0] : 5) + 1);
    }
  }
  // The entry's record starts with the 16-bit object number, followed by the turned object record,
  // with the style at its own offset. An object without a style leaves that area zero.
  std::memcpy(entry.record, &number, sizeof number);
  LayoutObjectRecord turned = object;
  TurnRectangles(&turned);
  std::memcpy(entry.record + kObjectRecordAt, &turned, sizeof turned);
  uint8_t style[layout::kStyleBufferSize] = {};
  if (layout::LoadObjectTextStyle(layoutId, object, style))
    std::memcpy(entry.record + kLayoutFieldStyleOffset, style, sizeof style);
  entry.repetitions = object.objectType == layout::kFieldObject ? object.kind.field.repetitions : int16_t(1);
  return entry;
}

// A true result guarantees a length of 1 to 5, which callers rely on when they copy the length
// byte and the key into six bytes.
bool WindowLayoutKey(core::DocRecord* document, uint8_t key[6]) {
  HostApplication* application = InstalledHostApplication();
  return document && application && application->CurrentLayoutKey(document, key) && key[0] > 0 && key[0] <= 5;
}

bool QV_SERVICE_CALL GetLayoutParts(core::DocRecord* window, const uint8_t* layoutKey, PlugInLayoutPart* parts) {
  if (!window || !parts) return false;
  uint8_t current[6] = {};
  // A null or empty key stands for the layout the window shows. If there is none either, the
  // layout is opened with a null key.
  if (!layoutKey || layoutKey[0] == 0) layoutKey = WindowLayoutKey(window, current) ? current : nullptr;
  // Tested before opening, so that a key whose layout is gone fails instead of giving the parts of
  // a neighbouring layout.
  if (layoutKey && !LayoutExists(window, layoutKey)) return false;
  layout::WindowLayout read;
  if (!layout::OpenWindowLayout(&read, window->mainSlot, layoutKey)) return false;
  int written = 0;
  for (const layout::PartRecord& part : read.parts) {
    // Deleted parts take no entry, so the entries stay consecutive. Those after the last part
    // written are left as the caller passed them.
    if (part.flags & layout::kPartDeleted) continue;
    if (written == kPlugInLayoutPartLimit) break;
    PlugInLayoutPart& entry = parts[written++];
    entry.top = part.top;
    entry.height = part.height;
    std::memcpy(entry.fillColour, part.fill.colour, sizeof entry.fillColour);
    entry.fillPattern = part.fill.pattern;
    entry.fillEffect = part.fill.width;
  }
  // Ends the hold taken by OpenWindowLayout; a return added between the two would have to do the
  // same.
  layout::UnloadWindowLayout(&read);
  return true;
}

void QV_SERVICE_CALL GetCurrentLayoutKey(core::DocRecord* window, uint8_t* key) {
  if (!key) return;
  uint8_t current[6] = {};
  // Emptied first, so a document without a window layout gets an empty key. The caller's buffer
  // needs room for six bytes.
  key[0] = 0;
  if (WindowLayoutKey(window, current)) std::memcpy(key, current, size_t(current[0]) + 1);
}

// Numbers count from 1 in list order, with 0 for no match; of several layouts with the same name
// the first is given. The list is built anew on each call.
int32_t QV_SERVICE_CALL GetLayoutNumberByName(core::DocRecord* document, const uint8_t* name) {
  if (!document || !name) return 0;
  layout::LayoutNameList names;
  layout::RebuildLayoutList(&names, document->mainSlot, {}, std::string(), nullptr);
  for (size_t i = 0; i < names.items.size(); ++i)
    if (SameNameIgnoringCase(names.items[i].name, name)) return int32_t(i + 1);
  return 0;
}

// Here n is the object's position in the layout's array, counted from 0. Only a cursor over a
// single layout can answer, because one over all fields keeps no objects.
bool QV_SERVICE_CALL GetLayoutObjectField(LayoutFieldCursor* cursor, uint8_t* name, uint8_t* record,
                                          int16_t* count, int32_t n) {
  if (name) name[0] = 0;
  if (!cursor || !cursor->objectsKept || n < 0) return false;
  int16_t objects = 0;
  const LayoutObjectRecord* array = layout::LookupLayoutEntry(cursor->layout.id, &objects);
  // Removed objects keep their place in the array, so the numbers of the others do not shift;
  // asking for a removed one fails.
  if (!array || n >= objects || (array[n].stateFlags & layout::kStateRemoved)) return false;
  const LayoutFieldEntry entry = LayoutObjectEntry(cursor->layout.id, array[n], int16_t(n));
  if (record) std::memcpy(record, entry.record, sizeof entry.record);
  if (count) *count = entry.repetitions;
  return true;
}

// Unlike in GetLayoutObjectField, n counts from 1 and counts only field objects that are not
// removed.
bool QV_SERVICE_CALL FieldRefFromLayoutObject(core::DocRecord* document, const uint8_t* layoutKey, int32_t n,
                                              core::FieldRef* reference, uint8_t* objectRecord) {
  if (!document || !reference || n < 1) return false;
  uint8_t current[6] = {};
  if (!layoutKey || layoutKey[0] == 0) layoutKey = WindowLayoutKey(document, current) ? current : nullptr;
  layout::WindowLayout read;
  if (!layout::OpenWindowLayout(&read, document->mainSlot, layoutKey)) return false;
  int16_t count = 0;
  const LayoutObjectRecord* objects = layout::LookupLayoutEntry(read.id, &count);
  bool found = false;
  for (int16_t i = 0, fields = 0; objects && i < count && !found; ++i) {
    const LayoutObjectRecord& object = objects[i];
    // The order of the tests matters: the counter rises only for a live field object. With a text,
    // a field, a removed field and another field, n = 2 skips the first three and stops at index
    // 3.
    if (object.objectType != layout::kFieldObject || (object.stateFlags & layout::kStateRemoved) || ++fields != n)
      continue;
    const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
    found = core::FieldRefMake(document, relation, object.tail.field.fieldKey, reference);
    // Filled only when the reference could be made. This record is the bare object, without the
    // leading number that list records carry.
    if (found && objectRecord) {
      LayoutObjectRecord turned = object;
      TurnRectangles(&turned);
      std::memcpy(objectRecord, &turned, sizeof turned);
    }
    // The n-th field ends the search even when no reference could be made for it.
    break;
  }
  layout::UnloadWindowLayout(&read);
  return found;
}

// Expects the bare object record with turned rectangles, as FieldRefFromLayoutObject gives it.
// Without a layout cursor or a record the value becomes empty text, and the answer is true in
// every case.
bool QV_SERVICE_CALL ReadObjectTextService(LayoutFieldCursor* cursor, const uint8_t* objectRecord,
                                           core::FieldValue* value) {
  if (!value) return true;
  std::string text;
  layout::TextRuns runs;
  if (cursor && cursor->objectsKept && objectRecord) {
    LayoutObjectRecord object;
    std::memcpy(&object, objectRecord, sizeof object);
    TurnRectangles(&object);  // the turn is its own inverse
    layout::ReadObjectText(cursor->layout.id, object, &text);
    if (!layout::ReadObjectTextRuns(cursor->layout.id, object, &runs)) runs = layout::TextRuns();
  }
  if (!core::FieldValueSetBytes(value, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size())))
    core::FieldValueSetBytes(value, reinterpret_cast<const uint8_t*>(""), 0);
  // The text's own runs go with it as a styled value's do, in host order;
  // their fonts are numbered as the layout's file numbers them.
  XDisposeHandle(value->styleRuns);
  // Cleared right after the disposal, so the value holds no stale handle if there are no runs or
  // the allocation below fails; the text then stays plain.
  value->styleRuns = nullptr;
  value->styleInfo = 0;
  if (!runs.table.empty() && (value->styleRuns = _XNewHandle(XSize(runs.table.size()))) != nullptr) {
    std::memcpy(*value->styleRuns, runs.table.data(), runs.table.size());
    // Only the low four bits of the modes are kept: 0x13 would give 3.
    value->styleInfo = uint16_t(runs.modes & 0x0F);
    value->runsNative = 1;
    value->styleDocument = nullptr;
  }
  return true;
}

// The object is identified by the number at the start of the list record; the rest of the record
// is not read. On success the new handle, an array of 16-bit object numbers, passes to the caller.
bool QV_SERVICE_CALL GetObjectItemList(LayoutFieldCursor* cursor, const uint8_t* record, const uint8_t*,
                                       XHandle* members) {
  if (!members) return false;
  *members = nullptr;
  if (!cursor || !cursor->objectsKept || !record) return false;
  int16_t count = 0, number = 0;
  std::memcpy(&number, record, sizeof number);
  const LayoutObjectRecord* array = layout::LookupLayoutEntry(cursor->layout.id, &count);
  if (!array || number < 0 || number >= count) return false;
  const LayoutObjectRecord& owner = array[number];
  int first = 0, last = -1;  // a group's inner objects
  // The span counts both end markers. A group starting at 4 with span 5 ends at 8, and its inner
  // objects are 5 to 4 + 5 - 2 = 7. From the end marker the same range comes out as 8 - 5 + 2 = 5
  // to 7.
  if (owner.objectType == layout::kGroupStart) {
    first = number + 1;
    last = number + owner.tail.group.groupSpan - 2;
  } else if (owner.objectType == layout::kGroupEnd) {
    first = number - owner.tail.group.groupSpan + 2;
    last = number - 1;
  } else if (owner.objectType != layout::kPortalObject) {
    return false;
  }
  std::vector<int16_t> found;
  for (int i = 0; i < count; ++i) {
    if (array[i].stateFlags & layout::kStateRemoved) continue;
    // Portal members are found by their link to the portal's number, wherever they stand in the
    // array; group members are found by position.
    const bool member = owner.objectType == layout::kPortalObject ? array[i].portalIndex == number
                                                                   : i >= first && i <= last;
    if (member) found.push_back(int16_t(i));
  }
  // An empty group or portal answers false with a null handle, just like an object that cannot
  // have members.
  if (found.empty()) return false;
  const XSize bytes = XSize(found.size() * sizeof(int16_t));
  XHandle handle = _XNewHandle(bytes);
  if (!handle) return false;
  std::memcpy(*handle, found.data(), bytes);
  *members = handle;
  return true;
}

namespace {
// Copied bytewise because the offset into the record need not be aligned; a null record reads as
// 0.
int16_t WordAt(const uint8_t* record, int at) {
  int16_t word = 0;
  if (record) std::memcpy(&word, record + at, sizeof word);
  return word;
}
}  // namespace

// These offsets count from the start of the list record, including its two-byte number, so byte 18
// lies 16 bytes into the object record. A change to that record's layout moves what these services
// return.
uint8_t QV_SERVICE_CALL GetFieldControlStyle(const uint8_t* record) { return record ? record[37] : 0; }
int16_t QV_SERVICE_CALL GetLayoutFieldWord70(const uint8_t* record) { return WordAt(record, 70); }
uint8_t QV_SERVICE_CALL GetLayoutFieldByte106(const uint8_t* record) { return record ? record[106] : 0; }
int16_t QV_SERVICE_CALL GetLayoutFieldWord156(const uint8_t* record) { return WordAt(record, 156); }
uint8_t QV_SERVICE_CALL GetLayoutFieldByte18(const uint8_t* record) { return record ? record[18] : 0; }

void QV_SERVICE_CALL GetFieldValueListName(const uint8_t* record, uint8_t* name) {
  if (!name) return;
  name[0] = 0;
  if (!record) return;
  // A stored length above 5 is cut: with 9, six bytes are copied and the length byte is then
  // rewritten as 5, so the caller needs room for six bytes.
  const uint8_t length = std::min<uint8_t>(record[kLayoutFieldValueListOffset], 5);
  std::memcpy(name, record + kLayoutFieldValueListOffset, size_t(length) + 1);
  name[0] = length;
}

}  // namespace tabulo::hosts
