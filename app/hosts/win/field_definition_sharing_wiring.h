// The file's sharing around a define-fields run, which changes every
// record: a guest holding Alt asks the file's other users to close it; the
// file's host asks its guests to close it (the countdown) and keeps it out
// of sharing for the run; at the end the guest tells its host, and the host
// puts the file back into sharing as it was.
#pragma once
#include "shell/doc_record.h"

namespace tabulo::app {

// What the run's start took of the file's sharing.
struct FieldDefinitionSharing {
  bool wasExclusive = true;
};

// True when the run may start.
bool BeginSharedFieldDefinition(shell::DocRecord& record, FieldDefinitionSharing* state);
void EndSharedFieldDefinition(shell::DocRecord& record, const FieldDefinitionSharing& state);

}  // namespace tabulo::app
