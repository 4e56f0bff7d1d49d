// The sharing around a define-fields run (field_definition_sharing.h).
#include "field_definition_sharing.h"

#include "other_users_requests.h"
#include "records/record_set.h"
#include "store_cursor.h"

namespace tabulo::app::hosts {

// Decides, by whether a document's main slot is a hosted one, if a define-fields run must first
// ask other users to close the file and must afterwards call off its request; a null document
// counts as no guest.
bool IsGuestDocument(const core::DocRecord* document) {
  return document != nullptr && core::KindOfSlot(document->mainSlot) == core::kSlotHosted;
}

bool AskOthersBeforeDefiningFields(core::DocRecord* document, const std::string& fileName, bool altHeld,
                                   OtherUsersCloseUi& ui, OtherUsersDialogRunner& runner) {
  if (!IsGuestDocument(document) || !altHeld) return true;
  return AskOtherUsersToClose(document, fileName, ui, runner);
}

void EndGuestFieldDefinition(core::DocRecord* document) {
  // Runs whether or not Alt was held at the start.
  if (IsGuestDocument(document)) RequestCallOff(document->mainSlot);
}

}  // namespace tabulo::app::hosts
