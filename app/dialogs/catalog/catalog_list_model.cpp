// The list dialogs' model over a document's catalog.
#include "catalog_list_model.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "catalog/catalog.h"
#include "catalog/catalog_names.h"
#include "core/xcore.h"
#include "editing/host_locks.h"
#include "intl/xintl.h"
#include "node_cursor.h"
#include "sharing/change_notices.h"
#include "sharing/guest_locks.h"
#include "storage_facade.h"
#include "store_key.h"

namespace tabulo::catalog_list {

using namespace tabulo::core;

namespace {

constexpr uint8_t kViewNode = 32;
// The nodes of a kind's area a guest takes from its host: the objects, their
// positions (the ordered id list) and names.
constexpr uint8_t kObjectsNode = 5, kPositionsNode = 3, kNamesNode = 31;
constexpr uint8_t kGuestCopyNodes[] = {kObjectsNode, kPositionsNode, kNamesNode};
// Host lock modes: the kind held while it is edited, and while a guest's
// order is copied back.
constexpr uint8_t kEditLockMode = 1;
constexpr uint8_t kCopyBackLockMode = 2;

std::string gRefusedLockHolder;

// Documents and kinds a dialog edits now: one such dialog per document and kind.
std::set<std::pair<const DocRecord*, int16_t>>& BeingEdited() {
  static std::set<std::pair<const DocRecord*, int16_t>> edited;
  return edited;
}

void ViewKey(int16_t kind, uint8_t* key) {
  StoreKey node;
  KeyJoin2(key, CatalogKindPrefix(kind), KeyFromByte(node, kViewNode));
}

CatalogId IdOf(const uint8_t* key) {
  CatalogId id;
  std::memcpy(id.key, key, size_t(std::min<uint8_t>(key[0], 5)) + 1);
  return id;
}

void NodeKey(int16_t kind, uint8_t node, uint8_t* key) {
  StoreKey part;
  KeyJoin2(key, CatalogKindPrefix(kind), KeyFromByte(part, node));
}

// The kind's lock: a guest asks the host of its file, which names the user
// holding it when it refuses; a file opened here keeps its locks in this copy.
bool LockKind(DocRecord* document, int16_t kind) {
  const uint8_t* prefix = CatalogKindPrefix(kind);
  gRefusedLockHolder.clear();
  if (DocIsLocal(document)) return HostLockObject(document, prefix);
  if (sharing::HostLockObject(document->mainSlot, prefix, kEditLockMode)) return true;
  const uint8_t* holder = sharing::LockHolderName();
  gRefusedLockHolder.assign(reinterpret_cast<const char*>(holder + 1), holder[0]);
  return false;
}

void UnlockKind(DocRecord* document, int16_t kind) {
  if (DocIsLocal(document))
    HostUnlockObject(document, CatalogKindPrefix(kind));
  else
    sharing::HostUnlockObject(document->mainSlot, CatalogKindPrefix(kind));
}

bool SameKey(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, size_t(a[0]) + 1) == 0; }

int CompareNames(const std::string& a, const std::string& b) {
  return XIUMagString(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()));
}

}  // namespace

const std::string& RefusedLockHolder() { return gRefusedLockHolder; }

void RefreshGuestCatalogCopy(DocRecord* document, int16_t kind, bool objects) {
  if (DocIsLocal(document)) return;
  for (uint8_t node : kGuestCopyNodes) {
    if (node == kObjectsNode && !objects) continue;
    StoreKey key;
    NodeKey(kind, node, key);
    // The lists are read from the copy afterwards: one not taken is shown.
    ShowStoreFailure(StoreCopyTreeStatus(document->mainSlot, key, document->localSlot, key, false),
                     document->localSlot);
  }
}

void CatalogNameToPascal(const std::string& name, uint8_t* pascal) {
  size_t length = std::min(name.size(), size_t(kCatalogNameLimit));
  pascal[0] = uint8_t(length);
  std::memcpy(pascal + 1, name.data(), length);
}

void ChangeFileReferenceUse(DocRecord* document, const uint8_t* referenceKey, bool retain) {
  if (referenceKey == nullptr || referenceKey[0] == 0) return;
  if (retain)
    CatalogAddRef(document, kCatalogFileReferences, referenceKey);
  else
    CatalogRelease(document, kCatalogFileReferences, referenceKey, true);
}

std::vector<CatalogId> StoredCatalogOrder(DocRecord* document, int16_t kind) {
  std::vector<CatalogId> order;
  NodeCursor ids = CatalogOpenIds(document, kind, CatalogCopy::kLocal);
  if (!ids.open()) return order;
  StoreKey key;
  uint8_t value[256];
  StoreSeekFirst(ids.slot());
  while (StoreNext(ids.slot(), key, value)) order.push_back(IdOf(value));
  return order;
}

bool ReadCatalogView(DocRecord* document, int16_t kind, int lastView, int* view, bool* ascending) {
  StoreKey key;
  ViewKey(kind, key);
  uint8_t bytes[8] = {};
  uint16_t length = sizeof bytes;
  if (!StoreGetData(document->localSlot, key, bytes, &length) || length < 2) return false;
  if (int8_t(bytes[0]) >= 0 && bytes[0] <= lastView) *view = bytes[0];
  *ascending = bytes[1] != 0;
  return true;
}

CatalogListModel::~CatalogListModel() {
  if (editing_) BeingEdited().erase({document_, kind_});
  if (locked_) UnlockKind(document_, kind_);
}

std::string CatalogListModel::ObjectName(const uint8_t* key) const {
  uint8_t name[256] = {};
  if (key == nullptr || key[0] == 0 || !CatalogGetNameEntryEx(document_, kind_, key, name)) return {};
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

std::string CatalogListModel::ViewText(const uint8_t*, int) const { return {}; }

bool CatalogListModel::Load(int16_t* alert) {
  *alert = 0;
  if (BeingEdited().count({document_, kind_}) != 0) return false;
  if (!LockKind(document_, kind_)) {
    *alert = kLockRefusedAlert;
    return false;
  }
  locked_ = true;
  editing_ = true;
  modified_ = false;
  BeingEdited().insert({document_, kind_});
  // A guest edits its own copy of the kind, taken from the host under the lock.
  RefreshGuestCatalogCopy(document_, kind_, true);
  rows_.clear();
  {
    NodeCursor objects = CatalogOpenObjects(document_, kind_, CatalogCopy::kLocal);
    StoreKey id;
    if (objects.open())
      for (bool more = objects.First(id); more; more = objects.Next(id))
        if (id[0] != 0) rows_.push_back(IdOf(id));
  }
  // The user's order; an entry without an id means the stored list is
  // damaged, and it is rebuilt from the objects in id order.
  custom_ = StoredCatalogOrder(document_, kind_);
  bool damaged = std::any_of(custom_.begin(), custom_.end(), [](const CatalogId& id) { return id.key[0] == 0; });
  if (damaged) custom_ = rows_;
  // Objects the order misses are kept at its end; ids it names that are gone are dropped.
  std::vector<CatalogId> custom;
  for (const CatalogId& id : custom_)
    if (FindRow(id.key) >= 0) custom.push_back(id);
  for (const CatalogId& id : rows_)
    if (std::none_of(custom.begin(), custom.end(), [&](const CatalogId& c) { return SameKey(c.key, id.key); }))
      custom.push_back(id);
  custom_ = custom;
  view_ = 0;
  ascending_ = true;
  int stored = 0;
  bool ascending = true;
  if (ReadCatalogView(document_, kind_, customView_, &stored, &ascending)) {
    view_ = stored;
    ascending_ = ascending;
  }
  rows_ = custom_;  // shown as stored first
  loaded_ = true;
  return true;
}

int16_t CatalogListModel::Close() {
  if (!loaded_) return kEngineNoErr;
  int16_t error = kEngineNoErr;
  auto keep = [&error](int16_t written) {
    if (error == kEngineNoErr) error = written;
  };
  // The shown order becomes the stored order, which menus follow.
  {
    NodeCursor ids = CatalogOpenIds(document_, kind_, CatalogCopy::kLocal);
    if (ids.open()) {
      std::vector<std::string> keys;
      StoreKey key;
      StoreSeekFirst(ids.slot());
      while (StoreNextKey(ids.slot(), key)) keys.emplace_back(reinterpret_cast<char*>(key), size_t(key[0]) + 1);
      for (const std::string& stored : keys)
        keep(IgnoreMissing(StoreDelete(ids.slot(), reinterpret_cast<const uint8_t*>(stored.data()))));
      for (size_t n = 0; n < rows_.size(); ++n) keep(StorePut(ids.slot(), KeyFromLong(key, uint32_t(n)), rows_[n].key));
    }
  }
  // A guest's changed order goes back to the host's file under the copy-back
  // lock; the objects and names went there as they were stored.
  const bool tellHost = modified_ && !DocIsLocal(document_);
  if (tellHost && sharing::HostLockKeyAlt(document_->mainSlot, CatalogKindPrefix(kind_), kCopyBackLockMode)) {
    StoreKey key;
    NodeKey(kind_, kPositionsNode, key);
    keep(StoreCopyTreeStatus(document_->localSlot, key, document_->mainSlot, key, false));
    sharing::HostUnlockKey(document_->mainSlot, CatalogKindPrefix(kind_));
  }
  StoreKey viewKey;
  ViewKey(kind_, viewKey);
  const uint8_t record[2] = {uint8_t(view_), uint8_t(ascending_ ? 1 : 0)};
  keep(StorePutData(document_->localSlot, viewKey, record, 2));
  loaded_ = false;
  if (locked_) UnlockKind(document_, kind_);
  locked_ = false;
  // The other users of the file take the kind's names and order again.
  if (tellHost) sharing::HostNotifyChange(document_->mainSlot, sharing::kNoticeCatalog, CatalogKindPrefix(kind_));
  if (editing_) BeingEdited().erase({document_, kind_});
  editing_ = false;
  return error;
}

int CatalogListModel::FindRow(const uint8_t* key) const {
  for (size_t row = 0; row < rows_.size(); ++row)
    if (SameKey(rows_[row].key, key)) return int(row);
  return -1;
}

void CatalogListModel::SetView(int view, bool ascending) {
  if (view < 0 || view > customView_) return;
  view_ = view;
  ascending_ = ascending;
  if (view == 0) {
    std::vector<CatalogId> ids;
    NodeCursor objects = CatalogOpenObjects(document_, kind_, CatalogCopy::kLocal);
    StoreKey id;
    if (objects.open())
      for (bool more = objects.First(id); more; more = objects.Next(id))
        if (FindRow(id) >= 0) ids.push_back(IdOf(id));
    rows_ = ids;
    return;
  }
  if (view == customView_) {
    rows_ = custom_;
    return;
  }
  // By name, or by the view's text and then by name.
  std::vector<std::pair<std::string, std::string>> facts;
  for (const CatalogId& id : rows_) facts.emplace_back(view == 1 ? std::string() : ViewText(id.key, view), ObjectName(id.key));
  std::vector<size_t> order(rows_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    int compared = CompareNames(facts[a].first, facts[b].first);
    if (compared == 0) compared = CompareNames(facts[a].second, facts[b].second);
    return ascending_ ? compared < 0 : compared > 0;
  });
  std::vector<CatalogId> sorted;
  for (size_t i : order) sorted.push_back(rows_[i]);
  rows_ = sorted;
}

void CatalogListModel::MoveRow(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
  CatalogId moved = rows_[size_t(from)];
  rows_.erase(rows_.begin() + from);
  rows_.insert(rows_.begin() + to, moved);
  custom_ = rows_;
  view_ = customView_;
  ascending_ = true;
  modified_ = true;
}

void CatalogListModel::AppendRow(const uint8_t* key) {
  rows_.push_back(IdOf(key));
  custom_.push_back(IdOf(key));
  modified_ = true;
}

void CatalogListModel::RemoveRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  CatalogId id = rows_[size_t(row)];
  modified_ = true;
  rows_.erase(rows_.begin() + row);
  custom_.erase(std::remove_if(custom_.begin(), custom_.end(), [&](const CatalogId& c) { return SameKey(c.key, id.key); }),
                custom_.end());
}

bool CatalogListModel::NameTaken(const std::string& name, const uint8_t* except) const {
  uint8_t pascal[256], id[16] = {};
  CatalogNameToPascal(name, pascal);
  if (pascal[0] == 0) return true;
  return CatalogFindByName(document_, kind_, pascal, id) && !(except != nullptr && SameKey(id, except));
}

std::string CatalogListModel::UniqueName(const std::string& base) const {
  if (!NameTaken(base, nullptr)) return base;
  for (int n = 2;; ++n) {
    std::string suffix = " " + std::to_string(n);
    std::string name = base.substr(0, size_t(kCatalogNameLimit) - std::min(suffix.size(), base.size())) + suffix;
    if (base.size() + suffix.size() <= size_t(kCatalogNameLimit)) name = base + suffix;
    if (!NameTaken(name, nullptr)) return name;
  }
}

}  // namespace tabulo::catalog_list
