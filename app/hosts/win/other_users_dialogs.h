// The dialogs of a guest asking the other users of its file to close it:
// the other-users dialog (1540), the password (8400) and the message with
// its delay (8406), with the alerts of the flow; their rules are the hosts
// library's other_users_close.h.
#pragma once
#include "shell/doc_record.h"

namespace tabulo::app {

// Before a define-fields run on a guest's document: with the Alt key held
// the other users are asked to close the file first; true when the run
// may start (at once without Alt, or for a document that is no guest's).
bool AskOthersBeforeDefiningFields(shell::DocRecord& record);
// After the run: a guest tells the host that it is over.
void EndGuestFieldDefinition(shell::DocRecord& record);

}  // namespace tabulo::app
