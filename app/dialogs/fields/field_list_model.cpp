// The Define Fields list model over the document's field lists.
#include "field_list_model.h"

#include <algorithm>
#include <cstring>

#include "calc_formula_record.h"
#include "fields/field_options.h"
#include "node_cursor.h"
#include "rules/field_uses.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "xresource.h"

namespace tabulo::fields_dialog {
namespace {

using namespace tabulo::core;

// Builds the dialog's field list: which field keys it shows, in what order, and the text of each
// column. The orders are read from lists in the document's local slot under key 3, where the
// chosen view and direction are kept as two bytes. CFieldListDataSpec holds the keys in rows_ and
// the choice in view_; Sort changes the view, refills the rows and stores the choice. Moving a
// row, or inserting one that breaks the view's order, saves the shown order as the custom one.
// ItemText reads names, types and options from the document at each call.
constexpr uint8_t kFieldRoot = 3, kNameIndex = 1, kClassLists = 2, kFieldOrder = 3, kViewBytesKey = 6,
                  kCustomOrderKey = 7;
constexpr uint8_t kIndexedBit = 0x01;
constexpr int kMaxText = 255;
// The string lists of the columns.
constexpr int16_t kTypeNames = 1002, kSummaryKinds = 1003, kOptionNames = 1005, kSummaryOptionNames = 1015,
                  kStampNames = 1051, kStrictTypeNames = 1052;

void FieldPath(uint8_t* path, uint8_t part) { KeyJoin2(path, KeyOfByte(kFieldRoot), KeyOfByte(part)); }

std::string ListText(int16_t list, int index) {
  unsigned char text[256] = {};
  XGetIndString(text, list, int16_t(index));
  return std::string(reinterpret_cast<char*>(text + 1), text[0]);
}

// The values under [3][part], in key order.
std::vector<FieldKey> KeysUnder(int16_t slot, uint8_t part) {
  std::vector<FieldKey> keys;
  StoreKey path, entry, value;
  FieldPath(path, part);
  NodeCursor list(slot, path);
  if (!list.open()) return keys;
  StoreSeekFirst(list.slot());
  // Values of length 0 or above 5 are passed over, as ToFieldKey keeps at most 5 key bytes.
  while (StoreNext(list.slot(), entry, value))
    if (value[0] > 0 && value[0] < 6) keys.push_back(ToFieldKey(value));
  return keys;
}

std::string DisplayName(FieldDocument* fields, const uint8_t* fieldKey) {
  uint8_t name[256] = {};
  GetFieldName(fields, fieldKey, name);
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

void Join(std::string& text, const std::string& piece) {
  if (piece.empty()) return;
  if (!text.empty()) text += ", ";
  text += piece;
}

}  // namespace

// The bytes after the key are zero, so two copies of one key compare equal with ==, on which
// FindRowByKey and the searches in FieldKeysInView rest. A 7-byte key is cut and its length byte
// set to 5.
FieldKey ToFieldKey(const uint8_t* key) {
  FieldKey out{};
  std::memcpy(out.data(), key, std::min<size_t>(size_t(key[0]) + 1, out.size()));
  if (out[0] > 5) out[0] = 5;
  return out;
}

int ViewToColumn(uint8_t view) {
  switch (view) {
    case kCreationOrder: return 3;
    case kByName: return 0;
    case kByType: return 1;
    default: return -1;
  }
}

// Reverses ViewToColumn; column 2, the options text, has no order and returns false with *view
// untouched.
bool ColumnToView(int column, uint8_t* view) {
  switch (column) {
    case 0: *view = kByName; return true;
    case 1: *view = kByType; return true;
    case 3: *view = kCreationOrder; return true;
    case -1: *view = kCustomOrder; return true;
    default: return false;
  }
}

FieldListView ReadFieldListView(DocRecord* document) {
  FieldListView view;
  StoreKey path;
  FieldPath(path, kViewBytesKey);
  uint8_t bytes[kMaxStoreData] = {};
  uint16_t length = 0;
  // Anything but two bytes with a known view leaves the defaults of FieldListView. A nonzero
  // direction byte, such as 5, is read as 1.
  if (StoreGetData(document->localSlot, path, bytes, &length) && length == 2 && bytes[0] <= kCustomOrder) {
    view.viewBy = bytes[0];
    view.ascending = bytes[1] != 0 ? 1 : 0;
  }
  return view;
}

void StoreFieldListView(DocRecord* document, const FieldListView& view) {
  StoreKey path;
  FieldPath(path, kViewBytesKey);
  const uint8_t bytes[2] = {view.viewBy, view.ascending};
  // How the list is viewed is the dialog's preference: a view the disk
  // refused changes no field, and the list opens as it was kept before.
  static_cast<void>(StorePutData(document->localSlot, path, bytes, 2));
}

std::vector<FieldKey> ReadCustomFieldOrder(DocRecord* document) {
  return KeysUnder(document->localSlot, kCustomOrderKey);
}

void StoreCustomFieldOrder(DocRecord* document, const std::vector<FieldKey>& keys) {
  StoreKey path;
  FieldPath(path, kCustomOrderKey);
  // The order before stays whole when it cannot be cleared: an order mixed
  // of both would list fields twice.
  if (int16_t error = IgnoreMissing(StoreDelete(document->localSlot, path))) {
    ShowStoreFailure(error, document->localSlot);
    return;
  }
  NodeCursor order(document->localSlot, path, NodeCursor::Missing::kCreate);
  if (!order.open()) return;
  // Entry numbers are 16-bit and start at 1, so the loop ends with entry 65535; one more would
  // wrap to 0.
  for (size_t i = 0; i < keys.size() && i < 0xFFFF; ++i) {
    StoreKey entry;
    KeyFromNumber(entry, uint16_t(i + 1));
    // The custom order is the list's view too (the fields keep their ids and
    // creation order): the list shows a field whose entry the disk refused
    // after the ones kept.
    static_cast<void>(StorePut(order.slot(), entry, keys[i].data()));
  }
}

std::vector<FieldKey> FieldKeysInView(DocRecord* document, uint8_t view) {
  int16_t local = document->localSlot;
  std::vector<FieldKey> created = KeysUnder(local, kFieldOrder);
  switch (view) {
    case kByName: return KeysUnder(local, kNameIndex);
    case kByType: {
      // Each class (text ... container, calculation, summary, global), then
      // its fields in key order.
      std::vector<FieldKey> keys;
      for (uint8_t fieldClass = 1; fieldClass <= 8; ++fieldClass) {
        StoreKey path, entry;
        KeyJoin2(path, KeyOfByte(kFieldRoot), KeyOfByte(kClassLists));
        KeyAppend(path, KeyOfByte(fieldClass));
        NodeCursor list(local, path);
        // In these lists the entry's own key is the field key, unlike the lists KeysUnder reads,
        // where it is the value.
        for (bool more = list.open() && list.First(entry); more; more = list.Next(entry))
          if (entry[0] > 0 && entry[0] < 6) keys.push_back(ToFieldKey(entry));
      }
      return keys;
    }
    // With fields A, B, C, D created in that order and C, X, A, C stored, the result is C, A, B,
    // D: X is not among the created fields, the second C is a repeat, and unlisted fields follow
    // in creation order.
    case kCustomOrder: {
      std::vector<FieldKey> keys;
      for (const FieldKey& key : ReadCustomFieldOrder(document))
        if (std::find(created.begin(), created.end(), key) != created.end() &&
            std::find(keys.begin(), keys.end(), key) == keys.end())
          keys.push_back(key);
      for (const FieldKey& key : created)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
      return keys;
    }
    default: return created;
  }
}

CFieldListDataSpec::CFieldListDataSpec(DocRecord* document) : document_(document), view_(ReadFieldListView(document)) {
  Fill(ascending());
}

bool CFieldListDataSpec::Fill(bool ascending) {
  FieldDocument fields = FieldDocumentOf(document_);
  int32_t count = GetFieldCount(&fields);
  // A negative count keeps the rows already shown.
  if (count < 0) return false;
  std::vector<FieldKey> keys = FieldKeysInView(document_, view_.viewBy);
  // The lists are read in ascending order, so descending is their reverse. The direction is not
  // written to view_ here; Sort does that after the fill succeeds.
  if (!ascending) std::reverse(keys.begin(), keys.end());
  rows_ = std::move(keys);
  return true;
}

bool CFieldListDataSpec::SetViewByColumn(int column) {
  uint8_t view = 0;
  if (!ColumnToView(column, &view)) return false;
  // An unchanged view writes nothing and calls no callback, but still returns true so that Sort
  // can go on to change the direction.
  if (view != view_.viewBy) {
    view_.viewBy = view;
    StoreFieldListView(document_, view_);
    if (onViewChanged) onViewChanged(column);
  }
  return true;
}

bool CFieldListDataSpec::Sort(int column, bool ascending) {
  if (!SetViewByColumn(column)) return false;
  if (!Fill(ascending)) return false;
  view_.ascending = ascending ? 1 : 0;
  StoreFieldListView(document_, view_);
  if (onSortChanged) onSortChanged(column, ascending);
  return true;
}

int CFieldListDataSpec::FindRowByKey(const uint8_t* key) const {
  FieldKey wanted = ToFieldKey(key);
  for (int row = RowCount() - 1; row >= 0; --row)
    if (rows_[size_t(row)] == wanted) return row;
  return -1;
}

// rows_ already stands as shown, so it is saved as it is and the direction becomes ascending; a
// descending flag would reverse it at the next fill. The second store is needed because
// SetViewByColumn writes nothing when the view is custom already.
void CFieldListDataSpec::SwitchToCustomOrder() {
  StoreCustomFieldOrder(document_, rows_);
  view_.ascending = 1;
  SetViewByColumn(-1);
  StoreFieldListView(document_, view_);
  if (onSortChanged) onSortChanged(-1, true);
}

void CFieldListDataSpec::MoveItem(int from, int to) {
  if (from < 0 || from >= RowCount() || to < 0 || to >= RowCount() || from == to) return;
  FieldKey moved = rows_[size_t(from)];
  rows_.erase(rows_.begin() + from);
  // The target counts positions after the removal: in A, B, C, D a move from 0 to 2 leaves B, C, D
  // and then gives B, C, A, D.
  rows_.insert(rows_.begin() + to, moved);
  SwitchToCustomOrder();
}

bool CFieldListDataSpec::FollowsView() const {
  std::vector<FieldKey> shown = FieldKeysInView(document_, view_.viewBy);
  if (!ascending()) std::reverse(shown.begin(), shown.end());
  return shown == rows_;
}

// The document's lists must hold the new field before this call: in the name and type views
// FollowsView compares rows_ with a fresh read, and a field missing there would force the custom
// order.
void CFieldListDataSpec::InsertRow(int row, const uint8_t* key) {
  if (row < 0 || row > RowCount()) row = RowCount();
  rows_.insert(rows_.begin() + row, ToFieldKey(key));
  bool breaks = false;
  switch (view_.viewBy) {
    case kByName:
    case kByType: breaks = !FollowsView(); break;
    case kCreationOrder: breaks = row != RowCount() - 1; break;
    default: StoreCustomFieldOrder(document_, rows_); break;
  }
  if (breaks) SwitchToCustomOrder();
}

int16_t CFieldListDataSpec::DeleteRows(const std::vector<int>& rows, FieldAlertCallback alert) {
  FieldKeySet keys;
  for (int row : rows)
    if (row >= 0 && row < RowCount())
      keys.insert(std::string(reinterpret_cast<const char*>(rows_[size_t(row)].data()), rows_[size_t(row)][0] + 1u));
  if (keys.empty()) return 0;
  int16_t code = DeleteFields(document_, keys, alert);
  if (code != 0) return code;
  // Rows are dropped by their index in the old list, so the given indexes may come in any
  // sequence; erasing in place would shift them.
  std::vector<FieldKey> kept;
  for (int row = 0; row < RowCount(); ++row)
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) kept.push_back(rows_[size_t(row)]);
  rows_ = std::move(kept);
  // In other views the stored custom order may keep deleted keys; FieldKeysInView leaves them out
  // when it reads that order.
  if (view_.viewBy == kCustomOrder) StoreCustomFieldOrder(document_, rows_);
  return 0;
}

std::string CFieldListDataSpec::ItemText(int row, int column) const {
  if (row < 0 || row >= RowCount()) return std::string();
  FieldDocument fields = FieldDocumentOf(document_);
  const uint8_t* key = rows_[size_t(row)].data();
  std::string text;
  switch (column) {
    case 0: text = DisplayName(&fields, key); break;
    case 1: text = FieldTypeText(&fields, key); break;
    case 2: text = FieldOptionsText(document_, key); break;
    default: break;
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

std::string FieldTypeText(FieldDocument* fields, const uint8_t* fieldKey) {
  TFieldDefinition definition;
  GetFieldDef(fields, fieldKey, &definition);
  // The data types run from 1 to 5 and serve as list indexes themselves; both calculation kinds
  // share entry 6.
  switch (definition.storageKind) {
    case kStandardField:
      return definition.dataType >= kTextType && definition.dataType <= kContainerType
                 ? ListText(kTypeNames, definition.dataType)
                 : std::string();
    case kStoredCalculation:
    case kUnstoredCalculation: return ListText(kTypeNames, 6);
    case kSummaryField: return ListText(kTypeNames, 7);
    case kGlobalField: return ListText(kTypeNames, 9);
    default: return std::string();
  }
}

std::string FieldOptionsText(DocRecord* document, const uint8_t* fieldKey) {
  FieldDocument area = FieldDocumentOf(document);
  FieldDocument* fields = &area;
  TFieldDefinition definition;
  GetFieldDef(fields, fieldKey, &definition);
  std::string text;
  switch (definition.storageKind) {
    case kStandardField: {
      if (definition.indexOptions & kIndexedBit) Join(text, ListText(kOptionNames, 1));
      FieldEntryOptions entry;
      GetFieldEntryOptions(fields, fieldKey, &entry);
      // Bit n has its name at index n + 3, so bit 1 reads entry 4 and bit 10 entry 13. Bit 6 is
      // skipped, and bit 0 takes its name from the stamp list by stampKind.
      for (int bit = 0; bit <= 10; ++bit) {
        if (bit == 6 || !(definition.optionFlags & (1u << bit))) continue;
        Join(text, bit == 0 ? ListText(kStampNames, entry.stampKind + 1) : ListText(kOptionNames, bit + 3));
      }
      // Here bit n stands at index n + 14: flags 0x05 give entries 14 and 16. Bit 6 names the
      // required type instead, from its own list.
      for (int bit = 0; bit <= 8; ++bit) {
        if (!(definition.validationFlags & (1u << bit))) continue;
        Join(text, bit == 6 ? ListText(kStrictTypeNames, entry.requiredType - 1) : ListText(kOptionNames, bit + 14));
      }
      break;
    }
    case kStoredCalculation:
    case kUnstoredCalculation: {
      // The unstored test comes first, so an unstored calculation is not listed as indexed even if
      // the bit is set.
      if (definition.storageKind == kUnstoredCalculation) Join(text, ListText(kOptionNames, 2));
      else if (definition.indexOptions & kIndexedBit) Join(text, ListText(kOptionNames, 1));
      // The formula as the calculation editor shows it, on the row's one line.
      std::string formula = LoadCalcField(document, fieldKey).text;
      std::replace(formula.begin(), formula.end(), '\r', ' ');
      Join(text, "= " + formula);
      break;
    }
    case kSummaryField: {
      uint8_t options[kSummaryOptionsBytes] = {};
      GetFieldSummaryOptions(fields, fieldKey, false, options);
      // Byte 0 picks the kind's text, and length-prefixed field keys start at bytes 2 and 18; a
      // zero length there means no name is appended.
      text = "= " + ListText(kSummaryKinds, options[0]) + (options[2] > 0 ? DisplayName(fields, options + 2) : "");
      if (options[1] != 0) {
        // A nonzero byte 1 adds a further text. Kind 6 reads entry 8, the others the entry of
        // their own number, and kinds 2 and 7 may add the second field's name.
        if (options[0] == 6) {
          text += ListText(kSummaryOptionNames, 8);
        } else {
          text += ListText(kSummaryOptionNames, options[0]);
          if ((options[0] == 2 || options[0] == 7) && options[18] > 0) text += DisplayName(fields, options + 18);
        }
      }
      break;
    }
    case kGlobalField:
      // The type column shows the same text for every global field, so its data type is named
      // here.
      text = ListText(kTypeNames, definition.dataType);
      if (GetFieldRepetitions(fields, fieldKey) > 1) Join(text, ListText(kOptionNames, 12));
      break;
    default: break;
  }
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

}  // namespace tabulo::fields_dialog
