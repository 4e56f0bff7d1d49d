// The named objects of one catalog kind of a document as a list dialog
// edits them (relationships, value lists): loaded under the host's lock of
// the kind, one editor per document and kind, shown in creation order, by
// name, by a text of the kind's own, or in the user's order; rows dragged,
// added and removed; and at closing the shown order written back as the
// kind's ordered id list (4-byte big-endian positions from 0) together with
// the view record [area][32] (view byte, ascending byte). A guest of a
// hosted file asks the host for the kind's lock, edits a copy of the kind
// taken from the host, and when it changed anything carries its order back
// under the host's copy-back lock and tells the file's other users.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "records/record_set.h"

namespace tabulo::catalog_list {

constexpr int16_t kLockRefusedAlert = 305;
constexpr int kCatalogNameLimit = 60;

struct CatalogId {
  uint8_t key[6] = {};
};

class CatalogListModel {
 public:
  // Views: 0 creation order, 1 by name, 2 .. customView - 1 the kind's own
  // texts, customView the user's order.
  CatalogListModel(core::DocRecord* document, int16_t kind, int customView)
      : document_(document), kind_(kind), customView_(customView) {}
  virtual ~CatalogListModel();
  CatalogListModel(const CatalogListModel&) = delete;
  CatalogListModel& operator=(const CatalogListModel&) = delete;

  // Takes the kind for editing and reads the ids, the stored order and the
  // stored view. False when the kind is already being edited for the
  // document (no alert) or the host refuses its lock (*alert = 305).
  bool Load(int16_t* alert);
  bool loaded() const { return loaded_; }
  // Writes the shown order and the view, gives the lock back: 0, or the
  // engine's error of the first write the disk refused (the lock is given
  // back all the same).
  [[nodiscard]] int16_t Close();
  // Something was added, stored, deleted or moved since Load.
  bool modified() const { return modified_; }

  int RowCount() const { return int(rows_.size()); }
  const uint8_t* KeyAt(int row) const { return rows_[size_t(row)].key; }
  int FindRow(const uint8_t* key) const;
  std::string NameAt(int row) const { return ObjectName(KeyAt(row)); }
  std::string ObjectName(const uint8_t* key) const;

  int view() const { return view_; }
  bool ascending() const { return ascending_; }
  int customView() const { return customView_; }
  // Shows the rows in a view's order (the custom view shows the user's order).
  void SetView(int view, bool ascending);
  // A dragged row: the shown order becomes the user's order.
  void MoveRow(int from, int to);

  // `base`, or `base` followed by " 2", " 3" ... when taken.
  std::string UniqueName(const std::string& base) const;
  // Empty names count as taken.
  bool NameTaken(const std::string& name, const uint8_t* except) const;

 protected:
  // The text a view of the kind's own sorts by; rows with equal texts are
  // ordered by name.
  virtual std::string ViewText(const uint8_t* key, int view) const;
  void AppendRow(const uint8_t* key);
  void RemoveRow(int row);
  void MarkModified() { modified_ = true; }
  core::DocRecord* document() const { return document_; }
  int16_t kind() const { return kind_; }

 private:
  core::DocRecord* document_;
  int16_t kind_;
  int customView_;
  std::vector<CatalogId> rows_;    // shown order
  std::vector<CatalogId> custom_;  // the user's own order
  int view_ = 0;
  bool ascending_ = true;
  bool locked_ = false;
  bool editing_ = false;
  bool loaded_ = false;
  bool modified_ = false;
};

// A guest's copies of the kind's ordered id list and names (with `objects`
// also its objects) taken again from the host; nothing for a file opened here.
void RefreshGuestCatalogCopy(core::DocRecord* document, int16_t kind, bool objects);

// The user the host named when it last refused a kind's lock to a guest
// (empty when the lock was refused within this copy).
const std::string& RefusedLockHolder();

// The kind's ordered id list as stored, and its view record (a view above
// `lastView` or below 0 is not taken).
std::vector<CatalogId> StoredCatalogOrder(core::DocRecord* document, int16_t kind);
bool ReadCatalogView(core::DocRecord* document, int16_t kind, int lastView, int* view, bool* ascending);
// One use more (`retain`) or less of a stored file reference (catalog kind
// 3; the last use gone deletes it); nothing for an empty key.
void ChangeFileReferenceUse(core::DocRecord* document, const uint8_t* referenceKey, bool retain);
// A name as the length-prefixed text the catalog keeps (cut to 60 characters).
void CatalogNameToPascal(const std::string& name, uint8_t* pascal);

}  // namespace tabulo::catalog_list
