// The field list of the Define Fields dialog as a model the list control
// asks for its rows: one field key per row, in the order the document's
// view-by byte chooses (creation order, name, type, or the user's own
// order), ascending or from the last row up; the texts of its three
// columns (name, type, options); and the user's own order, which a move of
// a row, or an insertion that breaks the order shown, makes and stores.
//
// The view-by and ascending bytes are kept at [3][6] of the document's
// local slot and the custom order at [3][7][n] (n from 1, value: the field
// key), beside the other field lists, so that every field list of the
// program and every copy of the file shows the same order.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/field_area.h"
#include "records/record_set.h"

namespace tabulo::fields_dialog {

// A field key: length byte and up to five key bytes.
using FieldKey = std::array<uint8_t, 6>;
FieldKey ToFieldKey(const uint8_t* key);

enum FieldView : uint8_t { kCreationOrder = 0, kByName = 1, kByType = 2, kCustomOrder = 3 };

// The sort column a view shows (view 0 column 3, 1 column 0, 2 column 1,
// 3 column -1) and back; false for a column no view sorts by.
int ViewToColumn(uint8_t view);
bool ColumnToView(int column, uint8_t* view);

struct FieldListView {
  uint8_t viewBy = kCreationOrder;
  uint8_t ascending = 1;
};
FieldListView ReadFieldListView(core::DocRecord* document);
void StoreFieldListView(core::DocRecord* document, const FieldListView& view);

// The stored custom order; empty when none was ever stored.
std::vector<FieldKey> ReadCustomFieldOrder(core::DocRecord* document);
void StoreCustomFieldOrder(core::DocRecord* document, const std::vector<FieldKey>& keys);
// The document's fields in a view's order (ascending). The custom order
// lists first the fields it names that still exist, then the others in
// creation order.
std::vector<FieldKey> FieldKeysInView(core::DocRecord* document, uint8_t view);

class CFieldListDataSpec {
 public:
  explicit CFieldListDataSpec(core::DocRecord* document);

  // Rows from the view's order; false when the field count cannot be read.
  bool Fill(bool ascending);
  // View by the column and refill in the direction: false when refused.
  bool Sort(int column, bool ascending);
  bool SetViewByColumn(int column);

  int RowCount() const { return int(rows_.size()); }
  const FieldKey& RowKey(int row) const { return rows_[size_t(row)]; }
  // The last row holding the key, or -1.
  int FindRowByKey(const uint8_t* key) const;
  int sortColumn() const { return ViewToColumn(view_.viewBy); }
  uint8_t viewBy() const { return view_.viewBy; }
  bool ascending() const { return view_.ascending != 0; }

  // Moves a row and switches to the custom order.
  void MoveItem(int from, int to);
  // Inserts the key's row; when the rows then break the order shown (or a
  // creation-order list got a row not at its end) the list switches to the
  // custom order.
  void InsertRow(int row, const uint8_t* key);
  // The fields of the rows go through the core's deletion (its use checks,
  // then the confirmation); the rows go only when it deleted them. The
  // code left by the alert callback, 0 when deleted.
  int16_t DeleteRows(const std::vector<int>& rows, core::FieldAlertCallback alert);

  // Column 0 name, 1 type, 2 options, at most 255 characters.
  std::string ItemText(int row, int column) const;
  // The field image (0) in the name column; none (-2) in the others.
  int GetItemImage(int row, int column) const { return row >= 0 && row < RowCount() && column == 0 ? 0 : -2; }

  std::function<void(int column)> onViewChanged;
  std::function<void(int column, bool ascending)> onSortChanged;

 private:
  void SwitchToCustomOrder();
  bool FollowsView() const;

  core::DocRecord* document_;
  FieldListView view_;
  std::vector<FieldKey> rows_;
};

// The texts of one field's columns, for any list that shows fields.
std::string FieldTypeText(core::FieldDocument* fields, const uint8_t* fieldKey);
std::string FieldOptionsText(core::DocRecord* document, const uint8_t* fieldKey);

}  // namespace tabulo::fields_dialog
