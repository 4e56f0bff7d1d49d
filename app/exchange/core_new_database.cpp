// Fields and records of an export into a new database, through the core.
#include "core_new_database.h"

#include <cstring>

#include "editing/record_editing.h"
#include "fields/field_area.h"
#include "fields/field_options.h"
#include "key_schema.h"
#include "rules/field_def_changes.h"
#include "rules/field_rules.h"
#include "values/field_ref.h"
#include "values/field_value.h"

namespace tabulo::exchange {
namespace {

using namespace tabulo::core;

// `out` must have room for 256 bytes: the length and up to 255 characters. Longer text is cut.
void Pascal(const std::string& text, uint8_t* out) {
  out[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::memcpy(out + 1, text.data(), out[0]);
}

}  // namespace

CoreNewDatabase::CoreNewDatabase(DocRecord* target, DocRecord* source, std::function<void(bool keep)> close)
    : target_(target), source_(source), close_(std::move(close)) {}

CoreNewDatabase::~CoreNewDatabase() {
  // A target destroyed without Close counts as an abandoned export, so the callback is told not to
  // keep the file.
  if (!closed_) Close(false);
}

bool CoreNewDatabase::CommitFieldDefs() {
  if (BeginFieldDefChanges(target_)) return true;
  // Once set, failed_ is never cleared, and Close then refuses to keep the file.
  failed_ = true;
  return false;
}

int16_t CoreNewDatabase::ValidateFieldName(const std::string& name) {
  uint8_t pascal[256];
  Pascal(name, pascal);
  FieldDocument fields = FieldDocumentOf(target_);
  return tabulo::core::ValidateFieldName(&fields, pascal, nullptr, nullptr);
}

// Returns the new field's index in keys_, the number StoreValue later expects as `field`, or -1
// when the core refuses the field. A refusal does not set failed_, so the caller must act on the
// -1.
int CoreNewDatabase::CreateField(const NewFieldDefinition& d) {
  uint8_t pascal[256];
  Pascal(d.name, pascal);
  TFieldDefinition definition{d.storageKind, d.dataType, 0, 0, 0, 1,
                              uint16_t(d.repetitions > 1 ? kRepeatingOption : 0), 0, uint16_t(d.repetitions)};
  FieldEntryOptions options{};
  options.requiredType = kNumberType;
  options.number16 = 1;
  FieldDocument fields = FieldDocumentOf(target_);
  StoreKey key;
  if (tabulo::core::CreateField(&fields, pascal, definition, options, key) != kEngineNoErr) return -1;
  // The key is copied with its length byte, since `key` is local to this call.
  keys_.emplace_back(key, key + key[0] + 1);
  return int(keys_.size()) - 1;
}

void CoreNewDatabase::ApplyFieldDefChanges() {
  if (tabulo::core::ApplyFieldDefChanges(target_) != 0) failed_ = true;
}

void CoreNewDatabase::NewRecord(bool) {
  if (failed_) return;
  // The set is opened with the first record, after the field definitions have been applied, and is
  // then reused for later rows.
  if (set_ == nullptr) {
    if (!OpenRecordSetAt(target_, nullptr, kAllRecordsListKey, false, &set_)) {
      failed_ = true;
      return;
    }
    // Straight into the file, as batch work on a local document goes.
    set_->flags |= kSetDirect;
  }
  // If no record could be made, editing_ stays false and StoreValue and EndRecord do nothing for
  // this row.
  editing_ = RecordSetNewRecord(set_, false, false) == 0;
  if (!editing_) failed_ = true;
}

void CoreNewDatabase::StoreValue(int field, int repetition, const std::string& value) {
  if (!editing_) return;
  FieldRef reference;
  // `field` must be an index CreateField returned, not its -1. A repetition beyond the field's
  // count is dropped without marking the export as failed.
  if (!FieldRefMake(target_, nullptr, keys_[size_t(field)].data(), &reference) ||
      !FieldRefSetRepetition(&reference, int16_t(repetition)))
    return;
  FieldValue buffer;
  FieldValueInit(&buffer, nullptr, nullptr, 0);
  FieldValueSetBytes(&buffer, reinterpret_cast<const uint8_t*>(value.data()), int32_t(value.size()));
  // Converted from the exported document's formats; a container's object is copied from it.
  buffer.document = source_;
  // A value the record refuses makes the new file incomplete: it is not kept.
  if (SetFieldValueFromBuffer(set_, &reference, &buffer, false, nullptr) != 0) failed_ = true;
  XDisposeHandle(buffer.handle);
}

void CoreNewDatabase::EndRecord() {
  if (!editing_) return;
  editing_ = false;
  if (CommitCurrentRecord(set_, FieldErrorHandler{}) != 0) failed_ = true;
  // Runs even when the commit failed, so the record does not stay locked.
  if (RecordSetUnlockCurrent(set_) != 0) failed_ = true;
}

void CoreNewDatabase::Close(bool keep) {
  if (closed_) return;
  // Set before the work so that a later call, such as the destructor's, does not run the callback
  // twice.
  closed_ = true;
  // The record set is closed before the callback, which ends the file the set works on.
  if (set_ != nullptr) CloseRecordSet(&set_);
  if (close_) close_(keep && !failed_);
}

}  // namespace tabulo::exchange
