// The replace command over the core's record walks.
#include "replace_contents.h"

#include <algorithm>
#include <cstring>

#include "calc_serial_text.h"
#include "editing/record_editing.h"
#include "operations/record_operations.h"
#include "relations/related_lists.h"
#include "relations/relationships.h"
#include "values/field_value_read.h"

namespace tabulo::replace {
namespace {

// String list 1010: what a container's current contents read as.
constexpr int16_t kContainerTexts = 1010;
constexpr int kEmptyContainerItem = 1, kFilledContainerItem = 2;

// What each record of the walk gets.
struct WalkAction {
  uint8_t choice = kCurrentContents;
  const core::FieldRef* field = nullptr;
  const core::FieldValue* constant = nullptr;
  // Length-prefixed serial text for the next record. The walk changes it as it goes, so afterwards
  // it holds the first number not handed out.
  uint8_t running[256] = {};
  int32_t increment = 1;
  const std::vector<uint8_t>* calculation = nullptr;
  ReplaceCalculation* calculator = nullptr;
};

// Stores a value into the field of the set's current record in an edit of
// its own; a refused value leaves the record as it was.
int16_t StoreInRecord(core::RecordSet* set, core::FieldRef* reference, core::FieldValue* value) {
  // The lock comes first, and when it fails nothing has been opened, so there is nothing to revert
  // or unlock.
  int16_t code = core::RecordSetLockCurrent(set, false);
  if (code != 0) return code;
  code = core::SetFieldValueFromBuffer(set, reference, value, false, nullptr);
  // The revert has to come before the unlock, which would otherwise commit a partly changed
  // record.
  if (code != 0) core::RevertAfterFailure(set);
  // Runs after a refused value too, since the lock is held either way. The store's own code is
  // returned in preference to the one from the unlock.
  const int16_t commit = core::RecordSetUnlockCurrent(set);
  return code != 0 ? code : commit;
}

// Callback of both record walks, with the WalkAction as context. It builds one value according to
// the choice, stores it and returns the code for that record. Value and handle are made and freed
// here, so nothing but `running` carries over from one record to the next.
int16_t ApplyToRecord(core::RecordSet* set, void* context) {
  auto* action = static_cast<WalkAction*>(context);
  // The field as the walked record's own document sees it (the related
  // document for a field shown through a relationship).
  core::FieldRef reference;
  // The key and repetition come from the chosen field, but the reference is made again for the set
  // being walked.
  if (!core::FieldRefMake(set->document, nullptr, action->field->fieldKey, &reference) ||
      !core::FieldRefSetRepetition(&reference, action->field->repetition))
    return core::kErrFieldNotWritable;
  XHandle handle = _XNewHandle(0);
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, handle, 0);
  value.document = set->document;
  int16_t code = 0;
  switch (action->choice) {
    case kCurrentContents: core::FieldValueCopy(action->constant, &value); break;
    case kSerialNumbers:
      core::FieldValueSetBytes(&value, action->running + 1, action->running[0]);
      // Moves on before the store is tried, so a refused record still uses up its number. With
      // start 7 and increment 2 the first record is offered 7 and the second 9, whether or not 7
      // was stored.
      core::IncrementSerialText(action->running, action->increment);
      break;
    default: code = action->calculator->Evaluate(set, *action->calculation, &reference, &value); break;
  }
  // A calculation that failed leaves no value worth storing, so the record is not even locked.
  if (code == 0) code = StoreInRecord(set, &reference, &value);
  core::FieldValueDispose(&value);
  XDisposeHandle(value.handle);
  // A failure of the store is counted, never taken for the user's abort.
  return code == core::kOperationCancelled ? int16_t(core::kErrFieldNotWritable) : code;
}

// The place of a relationship among the document's relationships in use, as
// the related walk counts them; -1 when it is not one of them.
int RelationIndex(core::DocRecord* document, const uint8_t* relationKey) {
  core::RelationTable* table = core::RelationTableOf(document);
  if (table == nullptr) return -1;
  int index = 0;
  for (const core::RelationEntry& entry : table->entries) {
    // Free entries are passed over without being counted. In a table of free, A, free, B the index
    // of B is 1, not 3.
    if (entry.state == core::kRelationFree) continue;
    // The comparison includes the length byte, so a key that is merely the beginning of another
    // does not match.
    if (std::memcmp(entry.key, relationKey, size_t(relationKey[0]) + 1) == 0) return index;
    ++index;
  }
  return -1;
}

}  // namespace

// Only the display text is shortened to 255 bytes. The replace itself copies the whole value.
std::string CurrentContentsText(const core::FieldRef& field, const core::FieldValue& value, ReplaceHost& host) {
  if (field.definition.dataType == core::kContainerType)
    return host.ListText(kContainerTexts, value.length > 0 ? kFilledContainerItem : kEmptyContainerItem);
  const uint8_t* bytes = core::FieldValueBytes(&value);
  if (bytes == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(bytes), size_t(std::min<int32_t>(value.length, 255)));
}

ReplaceOutcome ReplaceFieldContents(core::RecordSet* set, const core::FieldRef& field, ReplaceHost& host,
                                    ReplaceCalculation& calculation) {
  ReplaceOutcome outcome;
  if (set == nullptr) {
    outcome.silent = true;
    return outcome;
  }
  // The field's value in the current record.
  core::FieldRef reading = field;
  // Holds the value of the current record through the dialog and the whole walk, because the
  // current contents choice copies it into each record. Every return from here on has to call
  // freeValue.
  core::FieldValue value;
  core::FieldValueInit(&value, nullptr, _XNewHandle(0), 0);
  auto freeValue = [&value] {
    core::FieldValueDispose(&value);
    XDisposeHandle(value.handle);
    value.handle = nullptr;
  };
  outcome.code = core::GetFieldValue(set, &reading, &value, false);
  if (outcome.code != 0) {
    freeValue();
    return outcome;
  }
  core::DocRecord* document = set->document;
  core::StoreKey listKey;
  // The walks are started from this copy of the list key rather than from the set.
  std::memcpy(listKey, set->listKey, size_t(set->listKey[0]) + 1);
  if (!host.LeaveActiveField()) {
    freeValue();
    outcome.silent = true;
    return outcome;
  }

  ReplaceDialogSetup setup;
  setup.document = document;
  setup.field = &field;
  setup.currentContents = CurrentContentsText(field, value, host);
  setup.recordCount = int32_t(core::RecordSetCount(set));
  setup.scriptRunning = host.ScriptRunning();
  XHandle options = nullptr;
  if (setup.scriptRunning) {
    options = host.StepReplaceOptions();
    // The step's options come in stored order and are swapped once here, before either the dialog
    // or GetReplaceOptions reads them.
    SwapReplaceOptions(options);
  }
  // Only a running script step can do without the dialog, so a replace started by the user is put
  // to them first.
  const bool withoutDialog = setup.scriptRunning && host.PerformsWithoutDialog();
  ReplaceOptions chosen;
  // The dialog may create the handle when it is null, which is why its address is passed. A result
  // other than 1 counts as cancel.
  if (!withoutDialog && host.RunDialog(setup, &options) != 1) {
    outcome.code = core::kOperationCancelled;
  } else if (!GetReplaceOptions(options, &chosen)) {
    outcome.code = kNothingToReplace;
  }
  // Freed on success and failure alike, since `chosen` carries what the rest of the command needs.
  XDisposeHandle(options);
  if (outcome.code != 0) {
    freeValue();
    return outcome;
  }

  // Points into `field`, `value`, `chosen` and the caller's calculation, so none of them may be
  // freed or go out of scope before the walk returns.
  WalkAction action;
  action.choice = chosen.choice;
  action.field = &field;
  action.constant = &value;
  action.calculation = &chosen.calculation;
  action.calculator = &calculation;
  switch (chosen.choice) {
    case kCurrentContents: break;
    case kSerialNumbers: {
      FieldSerialSettings serial;
      // A field without serial entry options has no counter to keep in step, so the request to
      // update it is dropped.
      if (!GetFieldSerialSettings(&field, &serial)) chosen.updateEntryOptions = 0;
      if (!serial.allowed) {
        outcome.code = kNothingToReplace;
        break;
      }
      // Without the dialog nobody has seen the current counter, so it replaces the numbers kept in
      // the step. A step stored with start 1 on a field whose counter stands at 120 begins at 120.
      if (withoutDialog && chosen.useEntryOptions) {
        std::memcpy(chosen.startValue, serial.next, sizeof chosen.startValue);
        chosen.increment = serial.increment;
      }
      std::memcpy(action.running, chosen.startValue, sizeof action.running);
      action.increment = chosen.increment;
      break;
    }
    case kCalculatedResult:
      if (chosen.calculation.empty()) outcome.code = kNothingToReplace;
      break;
    default: outcome.code = kNothingToReplace; break;
  }
  if (outcome.code != 0) {
    freeValue();
    return outcome;
  }

  core::PurgeUnusedRecordLists(document);
  // A relationship key means the field belongs to the related file, so the related records are
  // walked instead of the found set itself.
  if (field.relationKey[0] != 0) {
    outcome.code = core::ForEachRelatedRecord(document, listKey, RelationIndex(document, field.relationKey),
                                              ApplyToRecord, &action, &outcome.unchanged, kReplaceProgressTemplate);
  } else {
    outcome.code = core::ForEachRecord(document, listKey, 0, ApplyToRecord, &action, &outcome.unchanged,
                                       kReplaceProgressTemplate);
  }
  // Runs even when the walk was stopped or had failures, because numbers already given out must
  // not come up again. With start 10, increment 5 and three records, 10, 15 and 20 are used and 25
  // is stored.
  if (chosen.choice == kSerialNumbers && chosen.updateEntryOptions) {
    // Serials the disk refused to move on would be handed out again.
    int16_t stored = StoreFieldSerialNext(&field, action.running);
    // An error of the walk is kept in preference to one from storing the counter.
    if (outcome.code == 0) outcome.code = stored;
  }
  freeValue();
  return outcome;
}

}  // namespace tabulo::replace
