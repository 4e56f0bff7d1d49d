// The usage index in its stored form, and the marks a field change makes.
#include "usage_index.h"

#include <algorithm>
#include <cstring>

#include "fields/field_area.h"
#include "key_schema.h"
#include "layout_keys.h"
#include "layout_records.h"
#include "layout_requests.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"
#include "string_kit.h"

namespace tabulo::browse {
namespace {

// Builds a stored index from fields to the layout objects that show them, and reads it back to
// decide what to repaint. WriteUsageIndexAt walks the loaded objects and files each under its
// field, under its portal's relationship or under the fields its text merges in. After a change
// MarkChangedField looks up the field and its dependents, and ObjectsToRepaint then swaps objects
// inside portals for the portals. Object numbers are positions in the layout's record array, so an
// index fits only the object order it was written from.
constexpr uint16_t kTextHoldsSymbols = 0x08;  // a text object's flag: symbols and merge fields

// The first byte of a key is its length; only keys of one to five bytes are indexed. The null test
// lets callers pass an absent relationship directly.
bool ShortKey(const uint8_t* key) { return key != nullptr && key[0] > 0 && key[0] <= 5; }

// The node of a field's entries below the index (made when asked).
core::NodeCursor FieldNode(int16_t index, const uint8_t* relationKey, const uint8_t* fieldKey,
                           core::NodeCursor::Missing missing) {
  // A field of the layout's own file lies directly below the index, a related one two levels
  // deeper under 251 and its relationship. The same `missing` choice applies at each level, so a
  // lookup creates nothing on its way down.
  if (relationKey == nullptr || relationKey[0] == 0) return core::NodeCursor(index, fieldKey, missing);
  core::NodeCursor related(index, core::KeyOfByte(kUsageRelatedKey), missing);
  if (!related.open()) return core::NodeCursor::None();
  core::NodeCursor relation(related.slot(), relationKey, missing);
  if (!relation.open()) return core::NodeCursor::None();
  return core::NodeCursor(relation.slot(), fieldKey, missing);
}

bool PutEntry(int16_t index, const uint8_t* relationKey, const uint8_t* fieldKey, int16_t object, uint8_t kind) {
  core::NodeCursor node = FieldNode(index, relationKey, fieldKey, core::NodeCursor::Missing::kCreate);
  if (!node.open()) return false;
  uint8_t number[4];
  core::KeyFromNumber(number, uint16_t(object));
  // A plain field object is stored as a bare key without a value; readers recognise it by its
  // length of 0.
  if (kind == 0) return core::StorePutKey(node.slot(), number) == 0;
  return core::StorePutData(node.slot(), number, &kind, 1) == 0;
}

// The fields a text names in its merge fields: "<<", a marker and the
// field's value key a letter per half byte, ">>". A merge field whose key
// does not decode names nothing.
bool IndexMergeFields(int16_t index, const std::string& text, int16_t object) {
  size_t from = 0;
  for (size_t open = text.find("<<"); open != std::string::npos; open = text.find("<<", from)) {
    size_t close = text.find(">>", open + 2);
    // An unclosed "<<" ends the scan as a success, since no later merge field can be closed
    // either.
    if (close == std::string::npos) return true;
    std::string between = text.substr(open + 2, close - open - 2);
    // Moved on before the key is decoded, because the `continue` below would otherwise find the
    // same brackets for ever.
    from = close + 2;
    uint8_t encoded[256] = {}, valueKey[16] = {}, relation[core::kStoreKeyBytes] = {},
            field[core::kStoreKeyBytes] = {};
    uint16_t repetition = 1;
    encoded[0] = uint8_t(std::min<size_t>(between.size(), 255));
    std::memcpy(encoded + 1, between.data(), encoded[0]);
    if (!shell::DecodeLetterHex(encoded, valueKey, sizeof valueKey, 15) || valueKey[0] == 0 ||
        !core::SplitFieldValueKey(valueKey, relation, field, &repetition) || !ShortKey(field))
      continue;
    // Only a refused entry counts as failure. Two merge fields of one field in a text write the
    // same object number under the same node.
    if (!PutEntry(index, relation[0] ? relation : nullptr, field, object, kUsageOtherReference)) return false;
  }
  return true;
}

}  // namespace

bool WriteUsageIndex(int16_t slot, const uint8_t* layoutKey, int16_t layoutId) {
  core::StoreKey dataKey;
  return layout::LayoutDataKey(layoutKey, dataKey) && WriteUsageIndexAt(slot, dataKey, layoutId);
}

bool WriteUsageIndexAt(int16_t slot, const uint8_t* dataKey, int16_t layoutId) {
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return false;
  int16_t count = 0;
  const layout::LayoutObjectRecord* records = layout::LookupLayoutEntry(layoutId, &count);
  // Checked before the old index is deleted, so a layout that is not loaded keeps the index it
  // has. No records with a count of 0 is an empty layout and goes on.
  if (records == nullptr && count > 0) return false;
  // The old index goes as a whole, or entries of objects that no longer show a field would remain.
  // That there was none is no error.
  if (IgnoreMissing(core::StoreDelete(data.slot(), core::KeyOfByte(kUsageIndexArea))) != kEngineNoErr) return false;
  // Created even when no object gets an entry: an empty index says that nothing refers to a field,
  // while a missing one forces a full repaint.
  core::NodeCursor index(data.slot(), core::KeyOfByte(kUsageIndexArea), core::NodeCursor::Missing::kCreate);
  if (!index.open()) return false;
  bool written = true;
  for (int16_t n = 0; n < count && written; ++n) {
    const layout::LayoutObjectRecord& r = records[n];
    // A removed object is skipped but still counted in n, so the numbers of those after it stay in
    // step with the record array.
    if (r.stateFlags & layout::kStateRemoved) continue;
    const uint8_t* relation = r.tail.field.relationKey[0] ? r.tail.field.relationKey : nullptr;
    if (r.objectType == layout::kFieldObject && ShortKey(r.tail.field.fieldKey)) {
      written = PutEntry(index.slot(), relation, r.tail.field.fieldKey, n, 0);
    } else if (r.objectType == layout::kPortalObject && ShortKey(relation)) {
      // The portal is filed with 251 in the field's place, giving 251/R/251/n beside the fields
      // shown through R.
      written = PutEntry(index.slot(), relation, core::KeyOfByte(kUsageRelatedKey), n, kUsagePortal);
    } else if (r.objectType == layout::kTextObject && (r.kind.text.flags & kTextHoldsSymbols)) {
      std::string text;
      if (layout::ReadObjectText(layoutId, r, &text)) written = IndexMergeFields(index.slot(), text, n);
    }
  }
  // An index missing entries would leave objects unpainted after a change:
  // without one the window is repainted whole.
  if (!written)
    core::ShowStoreFailure(IgnoreMissing(core::StoreDelete(data.slot(), core::KeyOfByte(kUsageIndexArea))), data.slot());
  return written;
}

bool HasUsageIndex(int16_t slot, const uint8_t* layoutKey) {
  core::StoreKey dataKey;
  if (!layout::LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor data(slot, dataKey);
  return data.open() && core::StoreKeyExists(data.slot(), core::KeyOfByte(kUsageIndexArea));
}

bool ObjectsReferringToField(int16_t slot, const uint8_t* layoutKey, const uint8_t* relationKey,
                             const uint8_t* fieldKey, std::vector<int16_t>* objects) {
  // Emptied first, so a caller that reuses its vector sees no numbers from an earlier lookup, even
  // when the answer is false.
  objects->clear();
  core::StoreKey dataKey;
  if (!layout::LayoutDataKey(layoutKey, dataKey)) return false;
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return false;
  core::NodeCursor index(data.slot(), core::KeyOfByte(kUsageIndexArea));
  if (!index.open()) return false;
  // Such a key is never indexed, so the answer is an empty list and not a missing index.
  if (!ShortKey(fieldKey)) return true;
  core::NodeCursor node = FieldNode(index.slot(), relationKey, fieldKey, core::NodeCursor::Missing::kFail);
  if (!node.open()) return true;  // no object refers to the field
  core::StoreKey key;
  uint8_t bytes[1024];
  uint16_t length = 0;
  core::StoreSeekFirst(node.slot());
  while (core::StoreNextData(node.slot(), key, bytes, &length)) {
    if (length > 0 && (bytes[0] == kUsagePassedOver || bytes[0] == kUsagePortal)) continue;
    objects->push_back(int16_t(core::KeyToNumber(key)));
  }
  return true;
}

FieldMarks MarkChangedField(int16_t slot, const uint8_t* layoutKey, const uint8_t* relationKey,
                            const uint8_t* fieldKey, int16_t excluded, int16_t objectCount,
                            const DependentFields& dependents) {
  FieldMarks marks;
  std::vector<int16_t> found;
  // The marks start out asking for the whole window, so returning them here without an index
  // repaints everything.
  if (!ObjectsReferringToField(slot, layoutKey, relationKey, fieldKey, &found)) return marks;
  marks.wholeWindow = false;
  // Gathered in a second list because each lookup below clears `found`.
  std::vector<int16_t> all = found;
  if (dependents) {
    // The length byte must agree with the string's size, a 2-byte key being 3 characters long;
    // otherwise the store would read past the string's end.
    auto wellFormed = [](const std::string& key) { return !key.empty() && uint8_t(key[0]) + 1u == key.size(); };
    for (const ShownField& dependent : dependents(relationKey, fieldKey)) {
      if (!wellFormed(dependent.field) || (!dependent.relation.empty() && !wellFormed(dependent.relation))) continue;
      const uint8_t* relation =
          dependent.relation.empty() ? nullptr : reinterpret_cast<const uint8_t*>(dependent.relation.data());
      ObjectsReferringToField(slot, layoutKey, relation, reinterpret_cast<const uint8_t*>(dependent.field.data()),
                              &found);
      all.insert(all.end(), found.begin(), found.end());
    }
  }
  for (int16_t n : all)
    if (n >= 0 && n < objectCount && n != excluded) marks.objects.push_back(n);
  // Sorting brings equal numbers together, which std::unique needs: an object may show both the
  // changed field and one computed from it.
  std::sort(marks.objects.begin(), marks.objects.end());
  marks.objects.erase(std::unique(marks.objects.begin(), marks.objects.end()), marks.objects.end());
  return marks;
}

std::vector<int16_t> ObjectsToRepaint(const std::vector<int16_t>& marked, const layout::LayoutObjectRecord* records,
                                      int16_t count) {
  std::vector<int16_t> repainted;
  for (int16_t n : marked) {
    if (n < 0 || n >= count) continue;
    const int16_t portal = records[n].portalIndex;
    // An index outside the records means the object lies in no portal and is repainted itself.
    // Marks 4 and 5 inside portal 2 both become 2.
    repainted.push_back(portal >= 0 && portal < count ? portal : n);
  }
  // Sorted again, because putting portals in place of objects can upset the ascending order.
  std::sort(repainted.begin(), repainted.end());
  repainted.erase(std::unique(repainted.begin(), repainted.end()), repainted.end());
  return repainted;
}

}  // namespace tabulo::browse
