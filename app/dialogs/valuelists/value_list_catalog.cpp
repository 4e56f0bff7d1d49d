// The Define Value Lists dialog's model over the document's catalog.
#include "value_list_catalog.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "core/xcore.h"
#include "editing/host_locks.h"
#include "intl/xintl.h"
#include "node_cursor.h"
#include "storage_facade.h"
#include "store_key.h"
#include "value_list_texts.h"

namespace tabulo::valuelists {

using namespace tabulo::core;

namespace {

constexpr int16_t kKind = kCatalogValueLists;
constexpr uint8_t kViewNode = 32;

// Documents whose value lists a dialog edits now: one such dialog per document.
std::set<const DocRecord*>& BeingEdited() {
  static std::set<const DocRecord*> documents;
  return documents;
}

void ViewKey(uint8_t* key) {
  StoreKey node;
  KeyJoin2(key, CatalogKindPrefix(kKind), KeyFromByte(node, kViewNode));
}

ValueListId IdOf(const uint8_t* key) {
  ValueListId id;
  std::memcpy(id.key, key, size_t(std::min<uint8_t>(key[0], 5)) + 1);
  return id;
}

bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }

int CompareNames(const std::string& a, const std::string& b) {
  return XIUMagString(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()));
}

// One use more or less of the stored file reference a definition names.
void ChangeFileReferenceUse(DocRecord* document, const ValueListDefinition& definition, bool retain) {
  if (definition.fileRefKey[0] == 0) return;
  if (retain)
    CatalogAddRef(document, kCatalogFileReferences, definition.fileRefKey);
  else
    CatalogRelease(document, kCatalogFileReferences, definition.fileRefKey, true);
}

}  // namespace

std::vector<ValueListId> StoredValueListOrder(DocRecord* document) {
  std::vector<ValueListId> order;
  NodeCursor ids = CatalogOpenIds(document, kKind, CatalogCopy::kLocal);
  if (!ids.open()) return order;
  StoreKey key;
  uint8_t value[256];
  StoreSeekFirst(ids.slot());
  while (StoreNext(ids.slot(), key, value)) order.push_back(IdOf(value));
  return order;
}

bool ReadValueListView(DocRecord* document, ListView* view, bool* ascending) {
  StoreKey key;
  ViewKey(key);
  uint8_t bytes[8] = {};
  uint16_t length = sizeof bytes;
  if (!StoreGetData(document->localSlot, key, bytes, &length) || length < 2) return false;
  if (int8_t(bytes[0]) >= 0 && bytes[0] <= kCustomOrder) *view = ListView(bytes[0]);
  *ascending = bytes[1] != 0;
  return true;
}

ValueListCatalog::~ValueListCatalog() {
  if (editing_) BeingEdited().erase(document_);
  if (locked_) HostUnlockObject(document_, CatalogKindPrefix(kKind));
}

bool ValueListCatalog::Load(int16_t* alert) {
  *alert = 0;
  if (BeingEdited().count(document_) != 0) return false;
  if (!HostLockObject(document_, CatalogKindPrefix(kKind))) {
    *alert = kLockRefusedAlert;
    return false;
  }
  locked_ = true;
  editing_ = true;
  BeingEdited().insert(document_);
  rows_.clear();
  {
    NodeCursor objects = CatalogOpenObjects(document_, kKind, CatalogCopy::kLocal);
    StoreKey id;
    if (objects.open())
      for (bool more = objects.First(id); more; more = objects.Next(id))
        if (id[0] != 0) rows_.push_back(IdOf(id));
  }
  // The user's order; an entry without an id means the stored list is
  // damaged, and it is rebuilt from the objects in id order.
  custom_ = StoredValueListOrder(document_);
  bool damaged = std::any_of(custom_.begin(), custom_.end(), [](const ValueListId& id) { return id.key[0] == 0; });
  if (damaged) custom_ = rows_;
  // Objects the order misses are kept at its end; ids it names that are gone are dropped.
  std::vector<ValueListId> custom;
  for (const ValueListId& id : custom_)
    if (FindRow(id.key) >= 0) custom.push_back(id);
  for (const ValueListId& id : rows_)
    if (std::none_of(custom.begin(), custom.end(), [&](const ValueListId& c) { return SameKey(c.key, id.key); }))
      custom.push_back(id);
  custom_ = custom;
  view_ = kCreationOrder;
  ascending_ = true;
  ListView stored = kCreationOrder;
  bool ascending = true;
  if (ReadValueListView(document_, &stored, &ascending)) {
    view_ = stored;
    ascending_ = ascending;
  }
  rows_ = custom_;  // shown as stored first
  loaded_ = true;
  return true;
}

void ValueListCatalog::Close() {
  if (!loaded_) return;
  // The shown order becomes the stored order, which menus follow.
  {
    NodeCursor ids = CatalogOpenIds(document_, kKind, CatalogCopy::kLocal);
    if (ids.open()) {
      std::vector<std::string> keys;
      StoreKey key;
      StoreSeekFirst(ids.slot());
      while (StoreNextKey(ids.slot(), key)) keys.emplace_back(reinterpret_cast<char*>(key), size_t(key[0]) + 1);
      for (const std::string& stored : keys) StoreDelete(ids.slot(), reinterpret_cast<const uint8_t*>(stored.data()));
      for (size_t n = 0; n < rows_.size(); ++n) StorePut(ids.slot(), KeyFromLong(key, uint32_t(n)), rows_[n].key);
    }
  }
  StoreKey viewKey;
  ViewKey(viewKey);
  const uint8_t record[2] = {uint8_t(view_), uint8_t(ascending_ ? 1 : 0)};
  StorePutData(document_->localSlot, viewKey, record, 2);
  loaded_ = false;
  if (locked_) HostUnlockObject(document_, CatalogKindPrefix(kKind));
  locked_ = false;
  if (editing_) BeingEdited().erase(document_);
  editing_ = false;
}

int ValueListCatalog::FindRow(const uint8_t* key) const {
  for (size_t row = 0; row < rows_.size(); ++row)
    if (SameKey(rows_[row].key, key)) return int(row);
  return -1;
}

void ValueListCatalog::SortBy(bool byKind) {
  std::vector<std::pair<std::string, std::string>> facts;  // kind, name
  auto factsOf = [&](const ValueListId& id) {
    return std::make_pair(byKind ? ValueListKindText(document_, id.key) : std::string(), ValueListName(document_, id.key));
  };
  std::stable_sort(rows_.begin(), rows_.end(), [&](const ValueListId& a, const ValueListId& b) {
    auto fa = factsOf(a), fb = factsOf(b);
    int order = byKind ? CompareNames(fa.first, fb.first) : 0;
    if (order == 0) order = CompareNames(fa.second, fb.second);
    return ascending_ ? order < 0 : order > 0;
  });
}

void ValueListCatalog::SetView(ListView view, bool ascending) {
  view_ = view;
  ascending_ = ascending;
  switch (view) {
    case kCreationOrder: {
      std::vector<ValueListId> ids;
      NodeCursor objects = CatalogOpenObjects(document_, kKind, CatalogCopy::kLocal);
      StoreKey id;
      if (objects.open())
        for (bool more = objects.First(id); more; more = objects.Next(id))
          if (FindRow(id) >= 0) ids.push_back(IdOf(id));
      rows_ = ids;
      break;
    }
    case kByName: SortBy(false); break;
    case kByKind: SortBy(true); break;
    case kCustomOrder: rows_ = custom_; break;
  }
}

void ValueListCatalog::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
  ValueListId moved = rows_[size_t(from)];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, moved);
  custom_ = rows_;
  view_ = kCustomOrder;
  ascending_ = true;
}

bool ValueListCatalog::NameTaken(const std::string& name, const uint8_t* except) const {
  uint8_t pascal[256], id[16] = {};
  NameToPascal(name, pascal);
  if (pascal[0] == 0) return true;
  return CatalogFindByName(document_, kKind, pascal, id) && !(except != nullptr && SameKey(id, except));
}

std::string ValueListCatalog::UniqueName(const std::string& base) const {
  if (!NameTaken(base, nullptr)) return base;
  for (int n = 2;; ++n) {
    std::string suffix = " " + std::to_string(n);
    std::string name = base.substr(0, size_t(kNameLimit) - std::min(suffix.size(), base.size())) + suffix;
    if (base.size() + suffix.size() <= size_t(kNameLimit)) name = base + suffix;
    if (!NameTaken(name, nullptr)) return name;
  }
}

bool ValueListCatalog::StoreObject(uint8_t* key, const ValueListDefinition& definition, const std::string& values) {
  XHandle vdef = _XNewHandle(kDefinitionBytes);
  XHandle list = _XNewHandle(XSize(std::min<size_t>(values.size(), kValuesTextLimit)));
  if (vdef == nullptr || list == nullptr) {
    XDisposeHandle(vdef);
    XDisposeHandle(list);
    return false;
  }
  PackDefinition(definition, reinterpret_cast<uint8_t*>(*vdef));
  if (XGetHandleSize(list) > 0) std::memcpy(*list, values.data(), size_t(XGetHandleSize(list)));
  ItemList items;
  ItemListClear(&items);
  ItemListAdd(&items, DefinitionItemType(), vdef, false);
  ItemListAdd(&items, ValuesItemType(), list, false);
  ItemListComputeSize(&items);
  bool stored = CatalogPutItems(document_, kKind, key, &items, CatalogStore::kReplace, ContentIndex::kNone);
  ItemListDispose(&items);
  return stored;
}

int ValueListCatalog::Add(const std::string& name, const ValueListDefinition& definition, const std::string& values) {
  if (NameTaken(name, nullptr)) return -1;
  XHandle vdef = _XNewHandleClear(kDefinitionBytes);
  XHandle list = _XNewHandle(0);
  ItemList items;
  ItemListClear(&items);
  ItemListAdd(&items, DefinitionItemType(), vdef, false);
  ItemListAdd(&items, ValuesItemType(), list, false);
  ItemListComputeSize(&items);
  uint8_t pascal[256], key[16] = {};
  NameToPascal(name, pascal);
  bool added = vdef != nullptr && list != nullptr && CatalogAddNamedObject(document_, kKind, pascal, &items, key);
  ItemListDispose(&items);
  if (!added || key[0] > 5 || !StoreObject(key, definition, values)) return -1;
  rows_.push_back(IdOf(key));
  custom_.push_back(IdOf(key));
  return RowCount() - 1;
}

bool ValueListCatalog::Store(int row, const std::string& name, const ValueListDefinition& definition,
                             const std::string& values) {
  if (row < 0 || row >= RowCount()) return false;
  uint8_t key[16];
  std::memcpy(key, KeyAt(row), size_t(KeyAt(row)[0]) + 1);
  if (NameTaken(name, key)) return false;
  uint8_t pascal[256];
  NameToPascal(name, pascal);
  return CatalogRenameObject(document_, kKind, key, pascal) && StoreObject(key, definition, values);
}

int ValueListCatalog::Duplicate(int row) {
  ValueListDefinition definition;
  if (row < 0 || row >= RowCount() || !ReadValueListDefinition(document_, KeyAt(row), &definition)) return -1;
  std::string values;
  ReadValueListText(document_, KeyAt(row), &values);
  int added = Add(UniqueName(NameAt(row)), definition, values);
  if (added >= 0) ChangeFileReferenceUse(document_, definition, true);
  return added;
}

bool ValueListCatalog::Delete(int row) {
  if (row < 0 || row >= RowCount()) return false;
  ValueListId id = rows_[size_t(row)];
  ValueListDefinition definition;
  bool removed = false;
  // Without a readable definition the object is left as it is.
  if (ReadValueListDefinition(document_, id.key, &definition)) {
    ChangeFileReferenceUse(document_, definition, false);
    removed = CatalogRemoveNamedObject(document_, kKind, id.key);
  }
  rows_.erase(rows_.begin() + row);
  custom_.erase(std::remove_if(custom_.begin(), custom_.end(), [&](const ValueListId& c) { return SameKey(c.key, id.key); }),
                custom_.end());
  return removed;
}

}  // namespace tabulo::valuelists
