// Every layout of a file following a field's definition change
// (field_change_layouts.h).
#include "field_change_layouts.h"

#include <cstdlib>
#include <cstring>

#include "apply_formats.h"
#include "fields/field_area.h"
#include "hosted_layouts.h"
#include "layout_editing.h"
#include "layout_geometry.h"
#include "layout_keys.h"
#include "layout_object_store.h"
#include "layout_publishing.h"
#include "layout_requests.h"
#include "layout_selection.h"
#include "loaded_layouts.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "storage_facade.h"
#include "string_kit.h"
#include "tab_order_index.h"
#include "table_variant.h"

namespace tabulo::layout {
namespace {

constexpr uint8_t kContainer = 5, kStandardDisplay = 0, kUsageIndexItem = 15;

bool Usable(const LayoutObjectRecord& r) { return (r.stateFlags & kStateRemoved) == 0; }
int MostRepetitions(const FieldChange& change) { return change.repetitions < 1 ? 1 : change.repetitions; }

// A field object showing the field of the layout's own file.
bool ShowsOwnField(const LayoutObjectRecord& r, const uint8_t* fieldKey) {
  return Usable(r) && r.objectType == kFieldObject && r.tail.field.relationKey[0] == 0 &&
         IsShortKey(r.tail.field.fieldKey) && core::KeyCompare(r.tail.field.fieldKey, fieldKey);
}

// A text object whose whole stored text is `text`.
bool TextEquals(int16_t id, const LayoutObjectRecord& r, const std::string& text) {
  std::string stored;
  return Usable(r) && r.objectType == kTextObject && !text.empty() && ReadObjectText(id, r, &stored) &&
         stored == text;
}

// A text object that is one merge field of the field of the layout's own
// file and nothing else: "<<", the field's value key a letter per half
// byte, ">>" (any repetition). Texts holding more than that stay.
bool IsMergeOfField(int16_t id, const LayoutObjectRecord& r, const uint8_t* fieldKey) {
  std::string stored;
  if (!Usable(r) || r.objectType != kTextObject || !ReadObjectText(id, r, &stored)) return false;
  if (stored.size() < 5 || stored.compare(0, 2, "<<") != 0 || stored.compare(stored.size() - 2, 2, ">>") != 0 ||
      stored.find("<<", 2) != std::string::npos)
    return false;
  const std::string between = stored.substr(2, stored.size() - 4);
  if (between.size() > 255) return false;
  uint8_t encoded[256] = {uint8_t(between.size())}, valueKey[16] = {}, relation[core::kStoreKeyBytes] = {},
          field[core::kStoreKeyBytes] = {};
  std::memcpy(encoded + 1, between.data(), between.size());
  uint16_t repetition = 1;
  return shell::DecodeLetterHex(encoded, valueKey, sizeof valueKey, 15) && valueKey[0] != 0 &&
         core::SplitFieldValueKey(valueKey, relation, field, &repetition) && relation[0] == 0 &&
         IsShortKey(field) && core::KeyCompare(field, fieldKey);
}

ObjectArray ArrayOf(int16_t id) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(id, &objects.count);
  return objects;
}

// The group ends whose groups hold record i.
template <typename Visit>
void ForEachEnclosingGroup(const ObjectArray& objects, int16_t i, Visit visit) {
  for (int16_t end = int16_t(i + 1); end < objects.count; ++end) {
    if (objects.records[end].objectType != kGroupEnd) continue;
    const int16_t start = GroupStartOf(objects, end);
    if (start >= 0 && start < i) visit(start, end);
  }
}

// Deletes record i with its style and texts: the groups holding it lose a
// member, the portal members above it keep pointing at their portal.
void DeleteRecord(int16_t id, int16_t i) {
  ObjectArray objects = ArrayOf(id);
  ForEachEnclosingGroup(objects, i, [&](int16_t start, int16_t end) {
    --objects.records[start].tail.group.groupSpan;
    --objects.records[end].tail.group.groupSpan;
  });
  for (int16_t k = 0; k < objects.count; ++k) {
    int16_t& portal = objects.records[k].portalIndex;
    if (portal == i) portal = -1;
    else if (portal > i) --portal;
  }
  DeleteObjectRecord(id, i, objects.records[i]);
}

// After members went: groups left without any go (their two markers), and
// every group takes the union of its members' bounds, inner groups first.
int RegroupAfterDeletions(int16_t id) {
  int removed = 0;
  for (bool again = true; again;) {
    again = false;
    ObjectArray objects = ArrayOf(id);
    for (int16_t end = 1; end < objects.count && !again; ++end) {
      if (objects.records[end].objectType != kGroupEnd || objects.records[end].tail.group.groupSpan != 2 ||
          GroupStartOf(objects, end) != end - 1)
        continue;
      DeleteRecord(id, end);
      DeleteRecord(id, int16_t(end - 1));
      ++removed;
      again = true;
    }
  }
  ObjectArray objects = ArrayOf(id);
  for (int16_t end = 0; end < objects.count; ++end) {
    if (objects.records[end].objectType != kGroupEnd) continue;
    const int16_t start = GroupStartOf(objects, end);
    if (start < 0) continue;
    LayoutRect bounds{};
    bool any = false;
    for (int16_t k = int16_t(start + 1); k < end; ++k)
      if (Usable(objects.records[k])) UnionInto(&bounds, &any, objects.records[k].bounds);
    if (!any) continue;
    objects.records[end].bounds = bounds;
    objects.records[start].bounds = bounds;
  }
  return removed;
}

// Whether the change concerns the object: a deleted field's own field
// objects, labels and texts that only show its value; a renamed field's
// labels; a retyped field's objects that show another kind or type (or a
// container's pop-up); the objects of a field cut that show more
// repetitions than it has.
bool Concerns(int16_t id, const LayoutObjectRecord& r, const FieldChange& change) {
  switch (change.kind) {
    case FieldChangeKind::kDeleted:
      return ShowsOwnField(r, change.fieldKey) || TextEquals(id, r, change.name) ||
             IsMergeOfField(id, r, change.fieldKey);
    case FieldChangeKind::kRenamed: return change.name != change.oldName && TextEquals(id, r, change.oldName);
    case FieldChangeKind::kRetyped: {
      const auto& f = r.kind.field;
      return ShowsOwnField(r, change.fieldKey) &&
             (f.storageKind != change.storageKind || f.dataType != change.dataType ||
              (change.dataType == kContainer && f.displayKind != kStandardDisplay));
    }
    case FieldChangeKind::kRepetitions:
      return ShowsOwnField(r, change.fieldKey) && std::abs(int(r.kind.field.repetitions)) > MostRepetitions(change);
  }
  return false;
}

bool DeleteField(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  bool deleted = false;
  for (int16_t i = int16_t(ArrayOf(id).count - 1); i >= 0; --i) {
    const LayoutObjectRecord r = ArrayOf(id).records[i];
    if (!Concerns(id, r, change)) continue;
    const bool field = r.objectType == kFieldObject;
    DeleteRecord(id, i);
    ++(field ? counts->fieldsRemoved : counts->labelsRemoved);
    deleted = true;
  }
  if (deleted) counts->groupsRemoved += RegroupAfterDeletions(id);
  return deleted;
}

// A label's box made wide enough for its new text, as a typed text's box
// fits it; only ever wider. True when it grew.
bool WidenForText(int16_t id, const std::string& text, StyleMeasure& measure, LayoutObjectRecord* r) {
  uint8_t style[kStyleBufferSize];
  if (!LoadObjectTextStyle(id, *r, style)) return false;
  TextCharStyle textStyle;
  std::memcpy(&textStyle, style, sizeof textStyle);
  measure.Measure(&textStyle);
  LayoutObjectRecord fitted = *r;
  FitTextBounds(text, textStyle, measure, &fitted);
  LayoutRect& b = r->bounds;
  // A turned text's width runs down the layout.
  const bool turned = r->rotation == 900 || r->rotation == 2700;
  int16_t& end = turned ? b.bottom : b.right;
  const int16_t fittedEnd = turned ? fitted.bounds.bottom : fitted.bounds.right;
  if (fittedEnd <= end) return false;
  end = fittedEnd;
  return true;
}

bool RenameLabels(int16_t id, const FieldChange& change, FieldChangeCounts* counts, StyleMeasure* measure) {
  bool changed = false, widened = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    LayoutObjectRecord r = objects.records[i];
    if (!Concerns(id, r, change)) continue;
    if (!WriteObjectText(id, &r, change.name)) continue;
    if (measure != nullptr && WidenForText(id, change.name, *measure, &r)) {
      ++counts->labelsWidened;
      widened = true;
    }
    objects = ArrayOf(id);
    objects.records[i] = r;
    ++counts->textsRenamed;
    changed = true;
  }
  // Groups take their members' bounds again (none is left empty here).
  if (widened) counts->groupsRemoved += RegroupAfterDeletions(id);
  return changed;
}

bool RetypeFields(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  bool changed = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = 0; i < objects.count; ++i) {
    auto& f = objects.records[i].kind.field;
    if (!Concerns(id, objects.records[i], change)) continue;
    f.storageKind = change.storageKind;
    f.dataType = change.dataType;
    if (change.dataType == kContainer) f.displayKind = kStandardDisplay;
    ++counts->fieldsRetyped;
    changed = true;
  }
  return changed;
}

bool CutRepetitions(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  const int most = MostRepetitions(change);
  bool changed = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    if (!Concerns(id, r, change)) continue;
    ShowRepetitions(&r, r.kind.field.repetitions < 0 ? -most : most);
    ++counts->fieldsCut;
    changed = true;
  }
  return changed;
}

int16_t DropUsageIndex(int16_t slot, const core::StoreKey dataKey) {
  core::NodeCursor data(slot, dataKey);
  if (!data.open()) return kEngineNoErr;
  return IgnoreMissing(core::StoreDelete(data.slot(), core::KeyOfByte(kUsageIndexItem)));
}

// One layout, or its table-view variant: loaded, changed, written back.
int16_t UpdateStoredObjects(int16_t slot, const uint8_t* layoutKey, bool variant,
                            const std::vector<FieldChange>& changes, FieldChangeCounts* counts, StyleMeasure* measure,
                            bool* changed) {
  *changed = false;
  LayoutEditHandle handle;
  if (!handle.Open(nullptr, slot, layoutKey, variant)) return kEngineNoErr;
  if (!UpdateLayoutObjectsForFields(handle.id(), changes, counts, measure)) return kEngineNoErr;
  *changed = true;
  if (!handle.Save()) return kErrWriteFailed;
  core::StoreKey dataKey;
  if (!(variant ? TableVariantDataKey(layoutKey, dataKey) : LayoutDataKey(layoutKey, dataKey))) return kEngineNoErr;
  if (int16_t error = DropUsageIndex(slot, dataKey)) return error;
  // A stored tab order names objects by their place and repetitions.
  if (!variant && !ReadTabOrderIndex(slot, layoutKey).empty() && !RebuildTabOrderIndex(slot, layoutKey, handle.id()))
    return kErrWriteFailed;
  return kEngineNoErr;
}

// Whether the changes concern any object of the layout or its variant
// (read only: nothing is written).
bool WouldChange(int16_t slot, const uint8_t* layoutKey, const std::vector<FieldChange>& changes) {
  for (bool variant : {false, true}) {
    LayoutEditHandle handle;
    if (variant && !HasTableVariant(slot, layoutKey)) continue;
    if (!handle.Open(nullptr, slot, layoutKey, variant)) continue;
    const ObjectArray objects = ArrayOf(handle.id());
    for (int16_t i = 0; i < objects.count; ++i)
      for (const FieldChange& change : changes)
        if (Concerns(handle.id(), objects.records[i], change)) return true;
  }
  return false;
}

}  // namespace

bool UpdateLayoutObjectsForFields(int16_t layoutId, const std::vector<FieldChange>& changes,
                                  FieldChangeCounts* counts, StyleMeasure* measure) {
  bool changed = false;
  for (const FieldChange& change : changes) {
    switch (change.kind) {
      case FieldChangeKind::kDeleted: changed |= DeleteField(layoutId, change, counts); break;
      case FieldChangeKind::kRenamed: changed |= RenameLabels(layoutId, change, counts, measure); break;
      case FieldChangeKind::kRetyped: changed |= RetypeFields(layoutId, change, counts); break;
      case FieldChangeKind::kRepetitions: changed |= CutRepetitions(layoutId, change, counts); break;
    }
  }
  return changed;
}

int16_t UpdateLayoutsForFieldChanges(int16_t slot, const std::vector<FieldChange>& changes,
                                     FieldChangeCounts* counts, StyleMeasure* measure) {
  if (changes.empty()) return kEngineNoErr;
  int16_t failure = kEngineNoErr;
  ForEachLayoutKey(slot, [&](const uint8_t* key) {
    uint8_t layoutKey[kLayoutKeyBytes + 2] = {};
    std::memcpy(layoutKey, key, key[0] + 1u);
    // Looked at first without a lock: most layouts do not show the field.
    if (!WouldChange(slot, layoutKey, changes)) return true;
    // Written under the editing phase's lock and published under the
    // write-back's, whose release tells the file's other users to load the
    // layout again. One another user is changing is left as it is (the
    // others are still brought up to date).
    if (RequestLayoutLock(slot, kLockLayoutRequest, layoutKey) != 0) {
      if (failure == kEngineNoErr) failure = kLayoutBeingChanged;
      ++counts->layoutsLeft;
      return true;
    }
    bool layoutChanged = false, variantChanged = false;
    int16_t error = UpdateStoredObjects(slot, layoutKey, false, changes, counts, measure, &layoutChanged);
    if (error == kEngineNoErr && HasTableVariant(slot, layoutKey))
      error = UpdateStoredObjects(slot, layoutKey, true, changes, counts, measure, &variantChanged);
    if (error == kEngineNoErr && (layoutChanged || variantChanged)) {
      error = RequestLayoutLock(slot, kPublishLockRequest, layoutKey) != 0 ? kLayoutBeingChanged
                                                                           : PublishLayout(slot, slot, layoutKey);
      ++counts->layoutsChanged;
    }
    // Releasing the lock: one the host could not release ends with this guest's session.
    (void)RequestLayoutLock(slot, kUnlockLayoutRequest, layoutKey);
    if (error != kEngineNoErr) failure = error;
    return error == kEngineNoErr;
  });
  return failure;
}

}  // namespace tabulo::layout
