// The field rules behind the core's hooks.
#include "rules/field_rules.h"

#include <cstring>

#include "core/xcore.h"
#include "editing/record_editing.h"
#include "key_schema.h"
#include "records/field_rule_hooks.h"
#include "rules/auto_enter.h"
#include "rules/dependency_store.h"
#include "indexes/index_work_records.h"
#include "rules/field_def_changes.h"
#include "rules/field_dependents.h"
#include "values/field_value.h"

namespace tabulo::core {
namespace {

// A short text value goes through conversion and validation and comes
// back rewritten (a date in normal form); containers and long texts pass.
int16_t ConvertAndValidateValue(RecordSet* set, FieldRef* reference, FieldValue* value) {
  if (reference->definition.dataType == kContainerType || value->length > 255) return 0;
  const uint8_t* bytes = FieldValueBytes(value);
  uint8_t text[kShortValueBytes] = {};
  text[0] = uint8_t(bytes ? value->length : 0);
  if (text[0]) std::memcpy(text + 1, bytes, text[0]);
  uint8_t before[kShortValueBytes];
  std::memcpy(before, text, sizeof before);
  int16_t code = ConvertAndValidate(set, reference, text, FieldErrorHandler{});
  if (code == 0 && std::memcmp(before, text, size_t(text[0]) + 1) != 0) FieldValueSetBytes(value, text + 1, text[0]);
  return code;
}

int16_t FieldChanged(RecordSet* set, FieldRef* reference) { return AfterFieldChange(set, reference, false); }

int16_t RecordCreated(RecordSet* set) {
  return ProcessDependents(set, KeyOfByte(kCreationTrigger), 0, true, false, false);
}

int16_t RecordCommitting(RecordSet* set) {
  if (set->editCount != 1) return 0;
  bool changedStored = (set->flags & kSetModified) && !(set->flags & kSetNewRecord);
  int16_t code = 0;
  if (changedStored && (set->flags & kSetAutoEnter))
    code = ProcessDependents(set, KeyOfByte(kModificationTrigger), 0, true, false, false);
  if (set->flags & (kSetModified | kSetNewRecord)) NoteRecordEntered(set);
  return code;
}

// The record pass indexes every changed value again, which needs the index
// work records; a program that has not set them up yet gets them for the pass.
// The calculations on today's date wait for the program's open to let the
// user in (CheckTodaysDateStamp): here the password has not been asked, the
// record rights are not known and nothing may be written yet.
int16_t DocumentOpened(DocRecord* document) {
  int16_t code = 0;
  if (HasFieldChangeJournal(document)) {
    bool borrowed = !IndexWorkRecordsReady();
    if (borrowed && !InitIndexWorkRecords()) return kXMemFullErr;
    code = FinishFieldDefChanges(document);
    if (borrowed) DisposeIndexWorkRecords();
  }
  return code;
}

const FieldRuleHooks kRules = {ConvertAndValidateValue, FieldChanged, RecordCreated, RecordCommitting, DocumentOpened};

}  // namespace

void InstallFieldRules(const uint8_t* userName) {
  SetAutoEnterUserName(userName);
  SetFieldRuleHooks(&kRules);
}

void RemoveFieldRules() {
  SetFieldRuleHooks(nullptr);
  SetAutoEnterUserName(nullptr);
}

int16_t CommitCurrentRecord(RecordSet* set, const FieldErrorHandler& onError) {
  if (set->editCount == 1)
    if (int16_t code = ValidateRecordAtCommit(set, onError)) return code;
  return RecordSetUnlockCurrent(set);
}

}  // namespace tabulo::core
