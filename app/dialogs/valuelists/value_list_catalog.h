// The value lists of a document as the Define Value Lists dialog edits them:
// loaded under the host's lock of the kind, shown in one of four orders
// (creation, name, kind, the user's own), created, changed, duplicated,
// deleted and dragged, and at closing the shown order written back as the
// kind's ordered id list (4-byte big-endian positions from 0) together with
// the view record [33][32] (view byte, ascending byte). Value lists that
// name another file hold one use of its stored file reference each.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "value_list_definition.h"

namespace tabulo::valuelists {

enum ListView : int8_t { kCreationOrder = 0, kByName = 1, kByKind = 2, kCustomOrder = 3 };

constexpr int16_t kLockRefusedAlert = 305;

struct ValueListId {
  uint8_t key[6] = {};
};

class ValueListCatalog {
 public:
  explicit ValueListCatalog(core::DocRecord* document) : document_(document) {}
  ~ValueListCatalog();
  ValueListCatalog(const ValueListCatalog&) = delete;
  ValueListCatalog& operator=(const ValueListCatalog&) = delete;

  // Takes the kind for editing and reads the ids, the stored order and the
  // stored view. False when the kind is already being edited for the
  // document (no alert) or the host refuses its lock (*alert = 305).
  bool Load(int16_t* alert);
  bool loaded() const { return loaded_; }
  // Writes the shown order and the view, gives the lock back.
  void Close();

  int RowCount() const { return int(rows_.size()); }
  const uint8_t* KeyAt(int row) const { return rows_[size_t(row)].key; }
  int FindRow(const uint8_t* key) const;
  std::string NameAt(int row) const { return ValueListName(document_, KeyAt(row)); }

  ListView view() const { return view_; }
  bool ascending() const { return ascending_; }
  // Shows the rows in a view's order (a custom view shows the user's order).
  void SetView(ListView view, bool ascending);
  // A dragged row: the shown order becomes the user's order.
  void MoveRow(int from, int to);

  // A new value list at the end of the rows; its row, -1 when it was not
  // stored (the name taken or empty).
  int Add(const std::string& name, const ValueListDefinition& definition, const std::string& values);
  // Stores a row's name, definition and values; false when the name is
  // taken by another value list or the object cannot be written.
  bool Store(int row, const std::string& name, const ValueListDefinition& definition, const std::string& values);
  // A copy under a name made unique, appended; its row or -1.
  int Duplicate(int row);
  // Removes the value list with its name and place, releasing its file reference.
  bool Delete(int row);

  // `base`, or `base` followed by " 2", " 3" ... when taken.
  std::string UniqueName(const std::string& base) const;
  bool NameTaken(const std::string& name, const uint8_t* except) const;

 private:
  bool StoreObject(uint8_t* key, const ValueListDefinition& definition, const std::string& values);
  void SortBy(bool byKind);

  core::DocRecord* document_;
  std::vector<ValueListId> rows_;    // shown order
  std::vector<ValueListId> custom_;  // the user's own order
  ListView view_ = kCreationOrder;
  bool ascending_ = true;
  bool locked_ = false;
  bool editing_ = false;
  bool loaded_ = false;
};

// The kind's ordered id list as stored, and the view record.
std::vector<ValueListId> StoredValueListOrder(core::DocRecord* document);
bool ReadValueListView(core::DocRecord* document, ListView* view, bool* ascending);

}  // namespace tabulo::valuelists
