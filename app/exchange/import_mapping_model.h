// `ImportMappingModel`: what the import field mapping dialog shows and
// decides, without its window. The target fields stand in rows against the
// source columns (row i against column i); each row carries a mark: 0 not
// imported, 1 imported into the row's field, 2 a match field (update mode
// only). A row without a field is blank. The rows come from one of six
// arrangements (matching names, the last stored order, creation order, name
// order, type order, or the user's own after a drag), and every row follows
// the row rules: a field that cannot take data (calculations, summaries,
// containers from text, fields the password may not write) is disabled with
// mark 0 unless, in update mode, it can be a match field. On OK the rows
// become the import order stored in the document, the chosen action its
// import setting.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "import_state.h"
#include "import_target.h"

namespace tabulo::exchange {

// The arrangements, as the items of their pop-up.
enum MappingArrangement : int {
  kArrangeMatchingNames = 1,
  kArrangeLastOrder = 2,
  kArrangeCreationOrder = 3,
  kArrangeFieldNames = 4,
  kArrangeFieldTypes = 5,
  kArrangeCustom = 6,
};

constexpr int16_t kAlertNothingMarked = 409;
constexpr int16_t kAlertNoMatchField = 2018;

struct MappingTargetField {
  std::string key;   // the field's storage key (length byte first)
  std::string name;  // as typed
  ImportFieldFacts facts;
};

// What the dialog knows of the source and the target when it opens.
struct MappingFacts {
  std::vector<MappingTargetField> fields;  // the target's fields in creation order
  std::vector<std::string> sourceNames;    // the names the source gave (empty: none)
  int32_t sourceFieldCount = 0;
  bool ownFormatSource = false;            // a file of the program's own format
  // The source fields' data types in column order, where the source has
  // them (another database file); a column without one delivers text.
  std::vector<uint8_t> sourceTypes;
  bool mayCreateRecords = true;
  bool mayEditRecords = true;
};

struct MappingRow {
  int32_t field = -1;  // index into MappingFacts::fields, -1 for a blank row
  uint8_t mark = kNotImported;
  bool enabled = false;
};

class ImportMappingModel {
 public:
  // Opens on the stored order (arrangement 2) with the stored action; the
  // privileges may force another action.
  ImportMappingModel(MappingFacts facts, const std::vector<ImportOrderEntry>& storedOrder, ImportAction storedAction);

  const MappingFacts& facts() const { return facts_; }
  const std::vector<MappingRow>& rows() const { return rows_; }
  int arrangement() const { return arrangement_; }
  bool updateMode() const { return updateMode_; }
  bool alsoAdd() const { return alsoAdd_; }
  // The checked radio button: 0 add, 1 replace, 2 update.
  int actionChoice() const { return actionChoice_; }
  bool addEnabled() const { return facts_.mayCreateRecords; }
  bool replaceEnabled() const { return facts_.mayEditRecords; }
  bool updateEnabled() const { return facts_.mayCreateRecords && facts_.mayEditRecords; }
  int markStates() const { return updateMode_ ? 3 : 2; }

  // The arrangement pop-up's choice; the custom item keeps the rows.
  void Arrange(int arrangement);
  // The radio buttons of the action.
  void ChooseAction(int choice);
  void SetAlsoAdd(bool on);
  // The rows as the user left them in the list (order and marks): a changed
  // order makes the arrangement custom; in update mode a mark 1 on a field
  // that can only be matched becomes 2 and a mark 2 on a field that cannot
  // be matched 0. Rows the list holds beyond the model's are ignored.
  void TakeUserRows(const std::vector<MappingRow>& rows);
  // Rows up to `count` (the source column's length).
  void PadRows(size_t count);
  // The target's fields as they are after Define Fields: the rows made
  // again in the current arrangement; a custom one keeps its rows (checked
  // again by the row rules), a field gone leaves a blank row and a new field
  // takes the first blank row or a new one at the end.
  void UpdateFields(std::vector<MappingTargetField> fields);

  // 0 when OK may store; else the alert: 409 nothing (or only match fields)
  // marked, 2018 update without a match field.
  int16_t Validate() const;
  // The import order OK stores: one entry per row up to the last row with
  // a field.
  std::vector<ImportOrderEntry> OrderToStore() const;
  // The action byte OK stores: 3 when "also add" is checked, else the radio.
  ImportAction ActionToStore() const;

  // The row rules.
  bool CanReceiveData(int32_t field) const;
  bool CanBeMatched(int32_t field) const;

 private:
  void FillRows(const std::vector<int32_t>& order, const std::vector<uint8_t>* marks);
  void ApplyRowRules(MappingRow* row, bool keepMark) const;
  void EnterUpdateMode();
  void LeaveUpdateMode();
  std::vector<int32_t> MatchingNamesOrder(std::vector<uint8_t>* marks) const;
  int32_t FieldNamed(const std::string& name) const;

  MappingFacts facts_;
  std::vector<ImportOrderEntry> storedOrder_;
  std::vector<MappingRow> rows_;
  int arrangement_ = kArrangeLastOrder;
  bool updateMode_ = false;
  bool alsoAdd_ = false;
  int actionChoice_ = kImportAdd;
};

// The order a document without one gets: every field in creation order,
// imported when it is a standard field.
std::vector<ImportOrderEntry> DefaultImportOrder(const std::vector<MappingTargetField>& fields);
// Whether the stored order is to be replaced by the default one when the
// dialog opens: none stored, or more entries than the target has fields and
// more than the source has columns.
bool StoredOrderOutgrown(const std::vector<ImportOrderEntry>& order, size_t fieldCount, int32_t sourceFieldCount);

}  // namespace tabulo::exchange
