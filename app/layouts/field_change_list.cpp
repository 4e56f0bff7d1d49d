// What a run of field definitions changed (field_change_list.h).
#include "field_change_list.h"

#include <cstring>

#include "fields/field_area.h"
#include "rules/field_value_text.h"
#include "store_key.h"
#include "values/field_ref.h"

namespace tabulo::layout {
namespace {

// Compares two readings of a document's fields and turns the differences into changes for its
// layouts. TakeFieldStates has to run before the definitions are edited, FieldChangesSince
// afterwards with its result. Both read a field through StateOf, which refuses a key that does not
// fit or has no name; in the second reading that refusal means the field is deleted.
bool StateOf(core::FieldDocument* fields, const uint8_t* fieldKey, FieldState* state) {
  if (fieldKey[0] == 0 || fieldKey[0] >= sizeof state->fieldKey) return false;
  uint8_t name[256] = {};
  if (!core::GetFieldName(fields, fieldKey, name)) return false;
  std::memcpy(state->fieldKey, fieldKey, fieldKey[0] + 1u);
  state->name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
  core::GetFieldTypeAndKind(fields, fieldKey, &state->storageKind, &state->dataType);
  state->repetitions = int16_t(core::GetFieldRepetitions(fields, fieldKey));
  return true;
}

// Copies the values whatever the kind; oldName stays empty until the caller fills it for a rename.
FieldChange ChangeOf(FieldChangeKind kind, const FieldState& state) {
  FieldChange change;
  change.kind = kind;
  std::memcpy(change.fieldKey, state.fieldKey, sizeof change.fieldKey);
  change.name = state.name;
  change.storageKind = state.storageKind;
  change.dataType = state.dataType;
  change.repetitions = state.repetitions;
  return change;
}

}  // namespace

std::vector<FieldState> TakeFieldStates(core::DocRecord* document) {
  std::vector<FieldState> states;
  core::FieldDocument fields = core::FieldDocumentOf(document);
  core::ForEachFieldInOrder(document, [&](const uint8_t* fieldKey) {
    FieldState state;
    if (StateOf(&fields, fieldKey, &state)) states.push_back(state);
    return true;
  });
  return states;
}

std::vector<FieldChange> FieldChangesSince(const std::vector<FieldState>& before, core::DocRecord* document) {
  std::vector<FieldChange> changes;
  core::FieldDocument fields = core::FieldDocumentOf(document);
  // Walks the old fields only, so a field added since gives no change.
  for (const FieldState& old : before) {
    FieldState now;
    // A key whose name is gone no longer stands for a field.
    if (!StateOf(&fields, old.fieldKey, &now)) {
      // Built from `old`, since a failed StateOf leaves `now` without a name or key.
      changes.push_back(ChangeOf(FieldChangeKind::kDeleted, old));
      continue;
    }
    if (now.name != old.name) {
      FieldChange renamed = ChangeOf(FieldChangeKind::kRenamed, now);
      renamed.oldName = old.name;
      changes.push_back(renamed);
    }
    if (now.storageKind != old.storageKind || now.dataType != old.dataType)
      changes.push_back(ChangeOf(FieldChangeKind::kRetyped, now));
    // Only a drop counts: 5 going to 3 gives a change carrying 3, while 3 going to 5 gives none.
    if (now.repetitions < old.repetitions) changes.push_back(ChangeOf(FieldChangeKind::kRepetitions, now));
  }
  return changes;
}

}  // namespace tabulo::layout
