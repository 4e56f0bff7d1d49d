// Record sets of a browse window and field values read through them.
#include "record_state.h"

#include "core/xcore.h"
#include "store_key.h"
#include "fields/field_area.h"
#include "values/field_ref.h"
#include "values/field_value_read.h"
#include "values/field_value.h"

namespace tabulo::browse {

bool RecordState::Open(core::DocRecord* document) {
  Close();
  document_ = document;
  if (!core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &set_)) {
    set_ = nullptr;
    return false;
  }
  // A local document's edits go straight into its file, as its scratch
  // store is the file itself.
  if (core::DocIsLocal(document)) set_->flags |= core::kSetDirect;
  if (!core::OpenRecordSetAt(document, nullptr, core::kAllRecordsListKey, false, &rows_)) rows_ = nullptr;
  current_ = 0;
  if (Count() > 0 && core::RecordSetGoToIndex(set_, 1)) current_ = 1;
  return true;
}

void RecordState::Close() {
  if (rows_ != nullptr) core::CloseRecordSet(&rows_);
  if (set_ != nullptr) core::CloseRecordSet(&set_);
  rows_ = set_ = nullptr;
  current_ = 0;
}

int32_t RecordState::Count() const { return set_ != nullptr ? int32_t(core::RecordSetCount(set_)) : 0; }

bool RecordState::GoToRecord(int32_t position) {
  if (set_ == nullptr || position < 1 || position > Count()) return false;
  if (position == current_) return true;
  if (exitGate_ && !exitGate_()) return false;
  if (!core::RecordSetGoToIndex(set_, position)) return false;
  current_ = position;
  return true;
}

void RecordState::Resync() {
  if (set_ == nullptr) return;
  if (rows_ != nullptr && !core::KeyCompare(rows_->listKey, set_->listKey)) {
    core::RecordSetSetListKey(rows_, set_->listKey);
    core::RecordSetGoToIndex(rows_, 1);
  }
  int32_t count = Count();
  int32_t position = core::RecordSetHasNoRecord(set_) ? 0 : core::RecordSetGetPosition(set_);
  if (position < 1 && count > 0) {
    position = current_ > count ? count : current_ < 1 ? 1 : current_;
    if (!core::RecordSetGoToIndex(set_, position)) position = 0;
  }
  current_ = count > 0 ? position : 0;
}

bool RecordState::IsSubset() const {
  return set_ != nullptr && !core::KeyCompare(set_->listKey, core::kAllRecordsListKey);
}

void RecordState::Restart() {
  current_ = 0;
  if (set_ != nullptr && Count() > 0 && core::RecordSetGoToIndex(set_, 1)) current_ = 1;
}

core::RecordSet* RecordState::RowSet(int32_t position) {
  if (rows_ == nullptr || position < 1 || position > Count()) return nullptr;
  if (core::RecordSetGetPosition(rows_) != position && !core::RecordSetGoToIndex(rows_, position)) return nullptr;
  return rows_;
}

bool CoreFieldValues::ValueText(const layout::LayoutObjectRecord& object, int repetition, std::string* text) {
  text->clear();
  if (set_ == nullptr) return false;
  core::FieldRef reference;
  const uint8_t* relation = object.tail.field.relationKey[0] ? object.tail.field.relationKey : nullptr;
  if (!core::FieldRefMake(document_, relation, object.tail.field.fieldKey, &reference) ||
      !core::FieldRefSetRepetition(&reference, int16_t(repetition)))
    return false;
  XHandle handle = _XNewHandle(0);
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, handle, 0);
  int16_t code = core::GetFieldValue(set_, &reference, &value, false);
  if (code == 0 && value.length > 0)
    text->assign(reinterpret_cast<const char*>(core::FieldValueBytes(&value)), size_t(value.length));
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  return code == 0;
}

std::string CoreFieldValues::FieldName(const layout::LayoutObjectRecord& object) {
  core::FieldDocument area = core::FieldDocumentOf(document_);
  uint8_t name[256] = {};
  if (!core::GetFieldName(&area, object.tail.field.fieldKey, name)) return "?";
  return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

int CoreFieldValues::DefinedRepetitions(const layout::LayoutObjectRecord& object) {
  core::FieldDocument area = core::FieldDocumentOf(document_);
  int count = core::GetFieldRepetitions(&area, object.tail.field.fieldKey);
  return count > 0 ? count : 1;
}

}  // namespace tabulo::browse
