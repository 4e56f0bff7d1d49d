// The access dialogs in the running program: the password dialog the
// password check at opening asks with, and the access commands (change
// password, define passwords and groups, the access overview) run on an open
// document. They stand above the password check (password_check_wiring.h),
// whose state of each document they read and leave behind.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// The privilege word the password grants the document whose own keys are in
// `homeSlot` (0 when refused or cancelled; `promptMode` 2 for printing,
// `hostedSlot` a guest's slot on its host's file). A caller's password is
// tried first, then the one the document's preferences keep, then the
// password dialog when `promptAllowed`. The program gives it the documents
// as their check at each opening.
uint32_t CheckProgramPassword(int16_t homeSlot, const std::string& password, int promptMode, int16_t hostedSlot,
                              bool promptAllowed);
// The access dialogs' trace into the event log, and taken away at exit.
void InstallProgramPasswordCheck();
void RemoveProgramPasswordCheck();

// Change password (first = 0), define passwords (2), define groups (1) or
// the access overview (3) for the document; false when its password may not
// run the command.
bool RunDocumentAccessCommand(shell::DocRecord* doc, int first);
// Told after those dialogs ran on a document, so that the windows showing
// it mark what its password may change or see now: browse mode's, set at
// start-up (the access dialogs sit below the windows they serve).
void SetAccessChangedHandler(void (*handler)(shell::DocRecord* doc));

}  // namespace tabulo::app
