// The sharing around a define-fields run (field_definition_sharing_wiring.h).
#include "field_definition_sharing_wiring.h"

#include "hosted_files_wiring.h"
#include "other_users_dialogs.h"

namespace tabulo::app {

bool BeginSharedFieldDefinition(shell::DocRecord& record, FieldDefinitionSharing* state) {
  state->wasExclusive = true;
  // A file this copy does not host needs nothing of the second step.
  return AskOthersBeforeDefiningFields(record) && TakeFileFromGuests(record, &state->wasExclusive);
}

void EndSharedFieldDefinition(shell::DocRecord& record, const FieldDefinitionSharing& state) {
  EndGuestFieldDefinition(record);
  if (!state.wasExclusive) RestoreFileSharing(record, false);
}

}  // namespace tabulo::app
