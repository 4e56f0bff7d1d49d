// Every layout of a file following a field's definition change
// (field_change_layouts.h).
#include "field_change_layouts.h"

#include <cstdlib>
#include <cstring>

#include "apply_formats.h"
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
#include "tab_order_index.h"
#include "table_variant.h"

namespace tabulo::layout {
namespace {

// Carries changes of field definitions into the stored layouts of a file.
// UpdateLayoutsForFieldChanges walks the layout keys; UpdateStoredObjects loads a layout or its
// table-view variant, has UpdateLayoutObjectsForFields edit the objects in memory, and saves if
// something changed. Indexes that depend on the objects are then dropped or rebuilt, and a changed
// layout is published. The editing helpers work on the loaded entry by its id and fetch the record
// array again after deletions and text writes. The counts add up over the whole run.
constexpr uint8_t kContainer = 5, kStandardDisplay = 0, kUsageIndexItem = 15;

// Objects marked as removed can still stand in the array, so matching and bounds pass over them.
bool Usable(const LayoutObjectRecord& r) { return (r.stateFlags & kStateRemoved) == 0; }

// A field object showing the field of the layout's own file.
bool ShowsOwnField(const LayoutObjectRecord& r, const uint8_t* fieldKey) {
  // The type is tested before the field part of the record is read. An object with a relation key
  // is left alone even if its field key has the same bytes.
  return Usable(r) && r.objectType == kFieldObject && r.tail.field.relationKey[0] == 0 &&
         IsShortKey(r.tail.field.fieldKey) && core::KeyCompare(r.tail.field.fieldKey, fieldKey);
}

// A text object whose whole stored text is `text`.
bool TextEquals(int16_t id, const LayoutObjectRecord& r, const std::string& text) {
  std::string stored;
  // The match is exact: for a field "Name" the text "Name" counts and "Name:" does not. An empty
  // name matches nothing, so empty text objects are not taken for labels.
  return Usable(r) && r.objectType == kTextObject && !text.empty() && ReadObjectText(id, r, &stored) &&
         stored == text;
}

// Gives direct access to the loaded records, not a copy: writing through it changes the layout.
// Fetch it again after records have been deleted.
ObjectArray ArrayOf(int16_t id) {
  ObjectArray objects;
  objects.records = LookupLayoutEntry(id, &objects.count);
  return objects;
}

// The group ends whose groups hold record i.
template <typename Visit>
void ForEachEnclosingGroup(const ObjectArray& objects, int16_t i, Visit visit) {
  // A group's end follows its members, so the search starts after i. With start 0, member 1, start
  // 2, member 3 and ends 4 and 5, record 3 gets the pairs (2, 4) and (0, 5), and record 1 just (0,
  // 5). The strict start < i keeps a start marker from counting as a member of its own group.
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
  // Spans and portal indexes are corrected while the record is still in place, because its
  // deletion shifts the indexes they are worked out from.
  ForEachEnclosingGroup(objects, i, [&](int16_t start, int16_t end) {
    --objects.records[start].tail.group.groupSpan;
    --objects.records[end].tail.group.groupSpan;
  });
  for (int16_t k = 0; k < objects.count; ++k) {
    // With record 4 going, a portal index of 4 becomes -1, 6 becomes 5, and 2 stays.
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
  // Starts over after each dropped group, since the indexes have moved and the group around it may
  // now be empty. For two nested empty groups, spans 4 and 2, the inner one goes first, the outer
  // span falls to 2, and the next round removes it: 2 removed.
  for (bool again = true; again;) {
    again = false;
    ObjectArray objects = ArrayOf(id);
    for (int16_t end = 1; end < objects.count && !again; ++end) {
      if (objects.records[end].objectType != kGroupEnd || objects.records[end].tail.group.groupSpan != 2 ||
          GroupStartOf(objects, end) != end - 1)
        continue;
      // The end marker goes first, so the start marker is still at end - 1.
      DeleteRecord(id, end);
      DeleteRecord(id, int16_t(end - 1));
      ++removed;
      again = true;
    }
  }
  ObjectArray objects = ArrayOf(id);
  // An inner end comes before the outer one, so inner bounds are already up to date when the outer
  // union takes them in.
  for (int16_t end = 0; end < objects.count; ++end) {
    if (objects.records[end].objectType != kGroupEnd) continue;
    const int16_t start = GroupStartOf(objects, end);
    if (start < 0) continue;
    LayoutRect bounds{};
    bool any = false;
    for (int16_t k = int16_t(start + 1); k < end; ++k)
      if (Usable(objects.records[k])) UnionInto(&bounds, &any, objects.records[k].bounds);
    // A group that has no usable member keeps its old bounds.
    if (!any) continue;
    objects.records[end].bounds = bounds;
    objects.records[start].bounds = bounds;
  }
  return removed;
}

bool DeleteField(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  bool deleted = false;
  // Runs downwards because a deletion moves just the records above i. Groups are tidied once,
  // after the loop, so no markers vanish while it is counting.
  for (int16_t i = int16_t(ArrayOf(id).count - 1); i >= 0; --i) {
    const LayoutObjectRecord r = ArrayOf(id).records[i];
    const bool field = ShowsOwnField(r, change.fieldKey), label = !field && TextEquals(id, r, change.name);
    if (!field && !label) continue;
    DeleteRecord(id, i);
    ++(field ? counts->fieldsRemoved : counts->labelsRemoved);
    deleted = true;
  }
  if (deleted) counts->groupsRemoved += RegroupAfterDeletions(id);
  return deleted;
}

bool RenameLabels(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  if (change.name == change.oldName) return false;
  bool changed = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = int16_t(objects.count - 1); i >= 0; --i) {
    // Works on a copy and writes it back through a freshly fetched array, so that what
    // WriteObjectText changed in the record is kept. If the text can't be written, the object
    // stays as it was and is not counted.
    LayoutObjectRecord r = objects.records[i];
    if (!TextEquals(id, r, change.oldName)) continue;
    if (!WriteObjectText(id, &r, change.name)) continue;
    objects = ArrayOf(id);
    objects.records[i] = r;
    ++counts->textsRenamed;
    changed = true;
  }
  return changed;
}

bool RetypeFields(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  bool changed = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = 0; i < objects.count; ++i) {
    auto& f = objects.records[i].kind.field;
    if (!ShowsOwnField(objects.records[i], change.fieldKey)) continue;
    // A container field falls back to display kind 0; other types keep the kind they have.
    const uint8_t display = change.dataType == kContainer ? kStandardDisplay : f.displayKind;
    // An object that already agrees does not count as a change, which spares the layout a needless
    // save.
    if (f.storageKind == change.storageKind && f.dataType == change.dataType && f.displayKind == display) continue;
    f.storageKind = change.storageKind;
    f.dataType = change.dataType;
    f.displayKind = display;
    ++counts->fieldsRetyped;
    changed = true;
  }
  return changed;
}

bool CutRepetitions(int16_t id, const FieldChange& change, FieldChangeCounts* counts) {
  // Counts below 1 are taken as 1, so a field keeps at least one repetition.
  const int most = change.repetitions < 1 ? 1 : change.repetitions;
  bool changed = false;
  ObjectArray objects = ArrayOf(id);
  for (int16_t i = 0; i < objects.count; ++i) {
    LayoutObjectRecord& r = objects.records[i];
    // Compares sizes without the sign and keeps the sign when cutting: with a limit of 3, -8
    // becomes -3, 5 becomes 3 and 2 stays.
    if (!ShowsOwnField(r, change.fieldKey) || std::abs(int(r.kind.field.repetitions)) <= most) continue;
    ShowRepetitions(&r, r.kind.field.repetitions < 0 ? -most : most);
    ++counts->fieldsCut;
    changed = true;
  }
  return changed;
}

int16_t DropUsageIndex(int16_t slot, const core::StoreKey dataKey) {
  core::NodeCursor data(slot, dataKey);
  // Without a data node there is no index to drop, which counts as success.
  if (!data.open()) return kEngineNoErr;
  return IgnoreMissing(core::StoreDelete(data.slot(), core::KeyOfByte(kUsageIndexItem)));
}

// One layout, or its table-view variant: loaded, changed, written back.
int16_t UpdateStoredObjects(int16_t slot, const uint8_t* layoutKey, bool variant,
                            const std::vector<FieldChange>& changes, FieldChangeCounts* counts, bool* changed) {
  *changed = false;
  LayoutEditHandle handle;
  // A layout that doesn't open is passed over without an error, and the caller sees it as
  // unchanged.
  if (!handle.Open(nullptr, slot, layoutKey, variant)) return kEngineNoErr;
  if (!UpdateLayoutObjectsForFields(handle.id(), changes, counts)) return kEngineNoErr;
  *changed = true;
  if (!handle.Save()) return kErrWriteFailed;
  core::StoreKey dataKey;
  if (!(variant ? TableVariantDataKey(layoutKey, dataKey) : LayoutDataKey(layoutKey, dataKey))) return kEngineNoErr;
  // The objects have changed, so the stored usage index goes. The tab order is rebuilt just for
  // the layout itself, not its variant, and just where one was stored.
  if (int16_t error = DropUsageIndex(slot, dataKey)) return error;
  // A stored tab order names objects by their place and repetitions.
  if (!variant && !ReadTabOrderIndex(slot, layoutKey).empty() && !RebuildTabOrderIndex(slot, layoutKey, handle.id()))
    return kErrWriteFailed;
  return kEngineNoErr;
}

}  // namespace

bool UpdateLayoutObjectsForFields(int16_t layoutId, const std::vector<FieldChange>& changes,
                                  FieldChangeCounts* counts) {
  bool changed = false;
  // Changes apply in the order given, each to the result of those before it. The |= still calls
  // the helper when an earlier change has already counted.
  for (const FieldChange& change : changes) {
    switch (change.kind) {
      case FieldChangeKind::kDeleted: changed |= DeleteField(layoutId, change, counts); break;
      case FieldChangeKind::kRenamed: changed |= RenameLabels(layoutId, change, counts); break;
      case FieldChangeKind::kRetyped: changed |= RetypeFields(layoutId, change, counts); break;
      case FieldChangeKind::kRepetitions: changed |= CutRepetitions(layoutId, change, counts); break;
    }
  }
  return changed;
}

int16_t UpdateLayoutsForFieldChanges(int16_t slot, const std::vector<FieldChange>& changes,
                                     FieldChangeCounts* counts) {
  if (changes.empty()) return kEngineNoErr;
  int16_t failure = kEngineNoErr;
  // A false answer reports failure and should end the walk, because the next layout would
  // overwrite the error code. Layouts saved before that are not rolled back.
  ForEachLayoutKey(slot, [&](const uint8_t* key) {
    uint8_t layoutKey[kLayoutKeyBytes + 2] = {};
    // The key's first byte is its length, so a key of length 3 copies 4 bytes.
    std::memcpy(layoutKey, key, key[0] + 1u);
    bool layoutChanged = false, variantChanged = false;
    failure = UpdateStoredObjects(slot, layoutKey, false, changes, counts, &layoutChanged);
    if (failure == kEngineNoErr && HasTableVariant(slot, layoutKey))
      failure = UpdateStoredObjects(slot, layoutKey, true, changes, counts, &variantChanged);
    // Waits for both the layout and its variant, so a layout changed in both is published and
    // counted once.
    if (failure == kEngineNoErr && (layoutChanged || variantChanged)) {
      failure = PublishLayout(slot, slot, layoutKey);
      ++counts->layoutsChanged;
    }
    return failure == kEngineNoErr;
  });
  return failure;
}

}  // namespace tabulo::layout
