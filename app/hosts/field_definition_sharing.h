// A define-fields run changes every record of the file, so on a shared file
// it needs the file to itself. A guest holding the Alt key as the run
// starts asks the file's other users to close it through the host, in the
// other-users dialog; without Alt a guest starts at once, as it always has.
// Whatever the start, a guest tells the host at the end that its run is
// over (52/2), so a permission it was given for its message lapses.
#pragma once
#include <string>

#include "other_users_close.h"

namespace tabulo::core {
struct DocRecord;
}

namespace tabulo::app::hosts {

// Whether the document is a guest's, its file on another copy.
bool IsGuestDocument(const core::DocRecord* document);

// Before the run: true when it may start. On a guest with `altHeld`, true
// only once the other users have left the file; a document that is no
// guest's, or a guest without Alt, starts at once.
bool AskOthersBeforeDefiningFields(core::DocRecord* document, const std::string& fileName, bool altHeld,
                                   OtherUsersCloseUi& ui, OtherUsersDialogRunner& runner);
// After the run (or a start that failed after the question): a guest's
// call-off to the host.
void EndGuestFieldDefinition(core::DocRecord* document);

}  // namespace tabulo::app::hosts
