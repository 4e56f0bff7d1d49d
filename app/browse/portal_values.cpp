// The related records a portal's rows show.
#include "portal_values.h"

#include <cstring>

#include "editing/record_editing.h"
#include "operations/record_operations.h"
#include "records/related_record_set.h"
#include "storage_facade.h"
#include "store_key.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"

namespace tabulo::browse {
namespace {
// A relationship that lets records be made through it offers one more row.
constexpr uint16_t kRelationCreates = 0x02;
}  // namespace

core::RecordSet* OpenPortalRow(core::RecordSet* parent, const uint8_t* relationKey, int32_t row) {
  if (parent == nullptr || relationKey[0] == 0 || row < 1) return nullptr;
  core::RecordSet* rows = nullptr;
  int16_t code = core::OpenRelatedRecordSet(parent, relationKey, row, &rows);
  if (rows == nullptr) return nullptr;
  // The open that first gathers the related list may leave the set without
  // a current record: the row is then reached by its place in the list.
  if ((code == 0 || code == 204 || code == 101) && core::RecordSetCount(rows) >= uint32_t(row) &&
      core::RecordSetGoToIndex(rows, row))
    return rows;
  core::CloseRecordSet(&rows);
  return nullptr;
}

int32_t PortalRowCount(core::RecordSet* parent, const uint8_t* relationKey, bool* creates) {
  *creates = false;
  if (parent == nullptr || relationKey[0] == 0) return 0;
  core::RecordSet* rows = nullptr;
  // Without a set there are no rows to count, whatever the reason: a list
  // that could not be gathered was shown where it was gathered.
  static_cast<void>(core::OpenRelatedRecordSet(parent, relationKey, core::kNoPositioning, &rows));
  if (rows == nullptr) return 0;
  *creates = (core::RecordSetGetRelationId(rows) & kRelationCreates) != 0;
  int32_t count = int32_t(core::RecordSetCount(rows));
  core::CloseRecordSet(&rows);
  return count + (*creates ? 1 : 0);
}

void GiveUpPortalRowRecord(core::RecordSet* set) {
  // The caller answers the failure that made it give the record up; a record
  // that could not be taken back again is shown, so that it is not left
  // unnoticed in the related file.
  int16_t failure = core::RecordSetRevertCurrent(set);
  failure = core::FirstFailure(failure, core::RecordSetUnlockCurrent(set));
  failure = core::FirstFailure(failure, core::RecordSetDeleteCurrent(set));
  core::ShowStoreFailure(failure, set->document->mainSlot);
}

core::RecordSet* NewPortalRowRecord(core::RecordSet* parent, const uint8_t* relationKey, int16_t* code) {
  *code = core::kErrRelationMissing;
  if (parent == nullptr || relationKey[0] == 0) return nullptr;
  core::DocRecord* related = nullptr;
  uint8_t matchHere[core::kStoreKeyBytes] = {}, matchRelated[core::kStoreKeyBytes] = {};
  uint16_t options = 0;
  if (core::LookupRelationOf(parent->document, relationKey, &related, matchHere, matchRelated, &options) != 0 ||
      related == nullptr)
    return nullptr;
  if (!(options & kRelationCreates)) {
    *code = core::kErrMayNotModify;
    return nullptr;
  }
  core::FieldRef here, there;
  if (!core::FieldRefMake(parent->document, nullptr, matchHere, &here) ||
      !core::FieldRefMake(related, nullptr, matchRelated, &there))
    return nullptr;
  core::FieldValue match;
  core::FieldValueInit(&match, nullptr, nullptr, 0);
  int16_t read = core::GetFieldValue(parent, &here, &match, true);
  match.document = parent->document;
  core::RecordSet* set = nullptr;
  // A record whose match value is empty would belong to no record: none is made.
  if (read == 0 && match.length > 0 && core::OpenRecordSetAt(related, nullptr, core::kAllRecordsListKey, false, &set)) {
    *code = core::RecordSetNewRecord(set, false, false);
    if (*code == 0) {
      *code = core::SetFieldValueFromBuffer(set, &there, &match, true, nullptr);
      if (*code != 0) GiveUpPortalRowRecord(set);
    }
    if (*code != 0) core::CloseRecordSet(&set);
  }
  core::FieldValueDispose(&match);
  XDisposeHandle(match.handle);
  return set;
}

bool PortalFieldValues::ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) {
  if (portal_ < 0 || object.portalIndex != portal_) return ChoiceFieldValues::ValueText(object, repetition, text);
  text->clear();
  if (!rowShown_ || rows_ == nullptr) return false;
  // The field is named through this file's relationship; its value is the row's.
  return ReadFieldText(document_, rows_, object, repetition, true, text);
}

bool PortalFieldValues::ValueStyles(const layout::LayoutObjectRecord& object, int repetition,
                                    std::vector<uint8_t>* runs, std::vector<uint8_t>* paragraphs) {
  if (portal_ < 0 || object.portalIndex != portal_)
    return ChoiceFieldValues::ValueStyles(object, repetition, runs, paragraphs);
  std::string text;
  FieldStyles styles;
  if (!rowShown_ || rows_ == nullptr || !ReadFieldText(document_, rows_, object, repetition, true, &text, &styles) ||
      styles.empty())
    return false;
  *runs = std::move(styles.runs);
  *paragraphs = std::move(styles.paragraphs);
  return true;
}

bool PortalFieldValues::BeginPortalRows(int16_t portalIndex, const uint8_t* relationKey, int32_t firstRow,
                                        bool* extraRow) {
  EndPortalRows();
  portal_ = portalIndex;
  rowShown_ = false;
  *extraRow = false;
  int32_t first = firstRow > 0 ? firstRow : 1;
  row_ = first - 1;
  bool creates = false;
  if (PortalRowCount(recordSet(), relationKey, &creates) == 0) return false;
  *extraRow = creates;
  rows_ = OpenPortalRow(recordSet(), relationKey, first);
  return rows_ != nullptr;
}

bool PortalFieldValues::NextPortalRow() {
  ++row_;
  if (rows_ == nullptr) return rowShown_ = false;
  // The first row is the record the set was opened on; each next one moves on.
  rowShown_ = !started_ || core::RecordSetMoveBy(rows_, 1);
  started_ = true;
  return rowShown_;
}

void PortalFieldValues::EmptyPortalRow() {
  rowShown_ = false;
  if (rows_ == nullptr || !started_) ++row_;  // a row NextPortalRow did not count
}

void PortalFieldValues::EndPortalRows() {
  if (rows_ != nullptr) core::CloseRecordSet(&rows_);
  portal_ = -1;
  rowShown_ = false;
  started_ = false;
  row_ = 0;
}

int32_t PortalFieldValues::PortalRecordCount(const uint8_t* relationKey) {
  bool creates = false;
  int32_t rows = PortalRowCount(recordSet(), relationKey, &creates);
  return creates ? rows - 1 : rows;
}

bool PortalFieldValues::IsActiveField(int16_t index) {
  if (!ChoiceFieldValues::IsActiveField(index)) return false;
  return portal_ < 0 ? activeRow_ == 0 : row_ == activeRow_;
}

}  // namespace tabulo::browse
