// Value lists for relationships sorted by a field's values (relationship_sorts.h).
#include "relationship_sorts.h"

#include <cstring>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "catalog/item_list.h"
#include "fields/field_area.h"
#include "relations/relationships.h"
#include "sorting/sort_specs.h"
#include "store_entries.h"
#include "store_key.h"
#include "value_list_definition.h"

namespace tabulo::documents::convert {
namespace {

constexpr char kEllipsis = char(0xC9);  // names are kept in the Macintosh character set
// A name of 57 to 60 characters loses its last three before a number is added, which leaves room
// for a blank and at least two digits; one of 56 or fewer is numbered uncut.
constexpr size_t kCutBeforeNumbering = 56, kNumberingCut = 3;
constexpr int kNumberingLimit = 10000;
constexpr uint16_t kRelationSorted = 0x04;

// A short key (length byte and up to 5 bytes) of a sort entry; false when
// its length byte runs past its 6 bytes.
bool Empty(const uint8_t* key) { return key[0] == 0; }
bool Whole(const uint8_t* key) { return key[0] <= 5; }

// Writes a length byte and then the characters, without checking the room: `counted` must hold one
// byte more than the name has. The callers here pass names of at most kSortValueListNameLimit
// characters.
void ToPascal(const std::string& name, uint8_t* counted) {
  counted[0] = uint8_t(name.size());
  std::memcpy(counted + 1, name.data(), name.size());
}

bool NameTaken(core::DocRecord* document, const std::string& name) {
  uint8_t counted[kSortValueListNameLimit + 1];
  ToPascal(name, counted);
  core::StoreKey id;
  return core::CatalogFindByName(document, core::kCatalogValueLists, counted, id);
}

// The item's bytes; empty when the list has none.
std::string ItemBytes(const core::ItemList& list, const char* type) {
  // The handle stays the list's own; the copy made below outlives ItemListDispose.
  XHandle data = static_cast<XHandle>(core::ItemListFind(&list, core::FourCharCode(type)));
  if (data == nullptr) return "";
  return std::string(*data, size_t(XGetHandleSize(data)));
}

// Resizes the handle the list already holds, so the list goes on owning it. False when there is no
// such item or the handle cannot be resized; the caller then leaves the stored relationship alone.
bool ReplaceItem(core::ItemList* list, const char* type, const std::string& bytes) {
  XHandle data = static_cast<XHandle>(core::ItemListFind(list, core::FourCharCode(type)));
  if (data == nullptr || !_XSetHandleSize(data, XSize(bytes.size()))) return false;
  std::memcpy(*data, bytes.data(), bytes.size());
  return true;
}

// A value list listing the entry's field in the file the relationship
// reaches (its own file reference, one more use, or this file); its key,
// or false when it cannot be stored.
bool MakeSortValueList(core::DocRecord* document, const std::string& relationshipName, const std::string& suffix,
                       const core::SortSpec& entry, const core::RelationRecord& relation, uint8_t* id) {
  valuelists::ValueListDefinition definition;
  definition.flags = valuelists::kFieldValues | valuelists::kSortByFirstField;
  core::StoreKey valueKey;
  // An empty relationship key is passed as null, not as a key of length zero. The length test
  // counts the length byte too, so the copy below fits in firstKey.
  if (!core::MakeFieldValueKey(Empty(entry.relationshipKey) ? nullptr : entry.relationshipKey, entry.fieldKey, 1,
                               valueKey) ||
      valueKey[0] >= sizeof definition.firstKey)
    return false;
  std::memcpy(definition.firstKey, valueKey, size_t(valueKey[0]) + 1);
  // Only a reference of 1 to 5 bytes counts as another file. Otherwise fileRefKey is left unset,
  // and no use is added at the end.
  const bool otherFile = relation.fileReference[0] != 0 && relation.fileReference[0] <= 5;
  if (otherFile) std::memcpy(definition.fileRefKey, relation.fileReference, size_t(relation.fileReference[0]) + 1);
  // The name is settled before any handle exists, so giving up for want of a free one leaves
  // nothing to release.
  const std::string name =
      SortValueListName(relationshipName, suffix, [document](const std::string& n) { return NameTaken(document, n); });
  if (name.empty()) return false;
  uint8_t counted[kSortValueListNameLimit + 1];
  ToPascal(name, counted);
  uint8_t packed[valuelists::kDefinitionBytes];
  valuelists::PackDefinition(definition, packed);
  core::ItemList list;
  core::ItemListClear(&list);
  // The values item is stored empty: the list takes its values from the field.
  XHandle vdef = nullptr, values = _XNewHandle(0);
  const bool made = _XPtrToHand(packed, &vdef, XSize(sizeof packed)) && values != nullptr;
  // An added handle belongs to the list and goes with ItemListDispose. The failure branch
  // therefore disposes of vdef only when it was not added, and of values whenever it exists, since
  // adding it is the last step that can fail.
  const bool added = made && core::ItemListAdd(&list, valuelists::DefinitionItemType(), vdef, false);
  const bool listed = added && core::ItemListAdd(&list, valuelists::ValuesItemType(), values, false);
  if (!listed) {
    if (vdef && !added) XDisposeHandle(vdef);
    if (values) XDisposeHandle(values);
    core::ItemListDispose(&list);
    return false;
  }
  bool stored = core::CatalogAddNamedObject(document, core::kCatalogValueLists, counted, &list, id);
  core::ItemListDispose(&list);
  // The value list holds one use of the file it lists.
  if (stored && otherFile) core::CatalogAddRef(document, core::kCatalogFileReferences, relation.fileReference);
  return stored;
}

}  // namespace

std::string SortValueListName(const std::string& relationship, const std::string& suffix,
                              const std::function<bool(const std::string&)>& taken) {
  // A suffix of 60 characters or more fills the whole name and leaves no room for the
  // relationship's.
  const std::string end = suffix.substr(0, kSortValueListNameLimit);
  const size_t room = kSortValueListNameLimit - end.size();
  std::string base = relationship;
  // The ellipsis is one byte and counts towards the room. With the suffix " order" the room is 54,
  // so a relationship name of 70 characters keeps 53 and the ellipsis, and the whole name has 60.
  if (base.size() > room) base = room == 0 ? std::string() : relationship.substr(0, room - 1) + kEllipsis;
  std::string name = base + end;
  if (!taken(name)) return name;
  // The cut falls on the end of the suffix: a 60-character name ending in " order" now ends in "
  // or" and has 57 characters. With " 2" it has 59, and " 99" is the last number that fits.
  if (name.size() > kCutBeforeNumbering) name.resize(name.size() - kNumberingCut);
  for (int number = 2; number < kNumberingLimit; ++number) {
    const std::string numbered = name + " " + std::to_string(number);
    // The length is tested first because `taken` may copy the name into a buffer made for the
    // limit, as NameTaken does.
    if (numbered.size() <= kSortValueListNameLimit && !taken(numbered)) return numbered;
  }
  return "";
}

// Converted entries keep their kSortByValueList flag, so a second run over the same document would
// make another list for each of them.
int ConvertRelationshipValueListSorts(core::DocRecord* document, const std::string& suffix) {
  if (document == nullptr) return 0;
  // The keys are gathered first and the cursor is gone before the loop below, which adds value
  // lists and rewrites relationships in the same document.
  std::vector<std::string> ids;
  {
    core::NodeCursor objects =
        core::CatalogOpenObjects(document, core::kCatalogRelationships, core::CatalogCopy::kLocal);
    if (!objects.open()) return 0;
    for (const StoreEntry& entry : StoreEntries(objects.slot()))
      if (entry.subTree) ids.emplace_back(reinterpret_cast<const char*>(entry.key), size_t(entry.key[0]) + 1);
  }
  int named = 0;
  for (std::string& idBytes : ids) {
    uint8_t* id = reinterpret_cast<uint8_t*>(idBytes.data());
    core::ItemList list;
    if (!core::CatalogLoadItems(document, core::kCatalogRelationships, id, &list)) continue;
    const std::string qvrl = ItemBytes(list, "QVRL");
    std::string sort = ItemBytes(list, "SORT");
    core::RelationRecord relation;
    // RelationRecordFromBytes is given no length, so a record too short for it is passed over and
    // its relationship stays as it was.
    if (qvrl.size() < size_t(core::kRelationRecordBytes)) {
      core::ItemListDispose(&list);
      continue;
    }
    core::RelationRecordFromBytes(reinterpret_cast<const uint8_t*>(qvrl.data()), &relation);
    // Zeroed so that a relationship without a name entry reads as an empty name; its lists are
    // then named by the suffix alone.
    uint8_t relationshipName[256] = {};
    core::CatalogGetNameEntryEx(document, core::kCatalogRelationships, id, relationshipName);
    const std::string name(reinterpret_cast<const char*>(relationshipName + 1), relationshipName[0]);
    bool changed = false;
    // Whole entries only: a trailing part of one is kept as it is.
    for (size_t at = 0; (relation.options & kRelationSorted) && at + sizeof(core::SortSpec) <= sort.size();
         at += sizeof(core::SortSpec)) {
      core::SortSpec entry;
      std::memcpy(&entry, sort.data() + at, sizeof entry);
      // Keys with a length byte above 5 would be read past their end, so such an entry stays
      // unchanged, as does one that names no field.
      if (!(entry.options & core::kSortByValueList) || Empty(entry.fieldKey) || !Whole(entry.fieldKey) ||
          !Whole(entry.relationshipKey))
        continue;
      core::StoreKey listId;
      if (!MakeSortValueList(document, name, suffix, entry, relation, listId) || listId[0] > 5) continue;
      // Cleared first so that no bytes of an earlier, longer key remain behind the new one.
      std::memset(entry.valueListKey, 0, sizeof entry.valueListKey);
      std::memcpy(entry.valueListKey, listId, size_t(listId[0]) + 1);
      // Written back over its own bytes: the item keeps its length, and the other entries keep
      // their places.
      std::memcpy(&sort[at], &entry, sizeof entry);
      changed = true;
      ++named;
    }
    if (changed && ReplaceItem(&list, "SORT", sort))
      core::CatalogPutItems(document, core::kCatalogRelationships, id, &list, core::CatalogStore::kReplace,
                            core::ContentIndex::kNone);
    core::ItemListDispose(&list);
  }
  return named;
}

}  // namespace tabulo::documents::convert
