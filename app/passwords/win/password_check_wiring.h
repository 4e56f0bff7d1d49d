// The password check of the running program: opening a file verifies its
// password list and asks for a password with the password dialog; the
// privilege word granted stays with the open document, in its record's
// views, until the document's file closes.
#pragma once
#include <cstdint>
#include <string>

#include "password_document.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// The program's check, which the program puts in place of the documents'
// default (full access for all): a local file's stored password list
// verified (its alert shown when it does not pass); the privilege word the
// password grants the document whose own keys are in `homeSlot` (0 when
// refused or cancelled; `promptMode` 2 for printing, `hostedSlot` a guest's
// slot on its host's file); the empty list written into a new file (0 or
// the engine's error).
bool VerifyProgramPasswordList(int16_t fileSlot);
uint32_t CheckProgramPassword(int16_t homeSlot, const std::string& password, int promptMode, int16_t hostedSlot,
                              bool promptAllowed);
[[nodiscard]] int16_t CreateProgramPasswordList(int16_t fileSlot);
// The access dialogs' trace into the event log, and taken away at exit.
void InstallProgramPasswordCheck();
void RemoveProgramPasswordCheck();

// The password state of the open document whose own keys are in the slot
// (a local file's file slot, a guest's scratch slot); null when no document
// passed the check there.
passwords::PasswordDocument* DocumentPasswords(int16_t fileSlot);
// The password state of a window's document: a guest's password was
// checked against its own copy of the file, a local file's in the file.
passwords::PasswordDocument* WindowPasswords(const shell::DocRecord* doc);
// Forgets it when the document's file closes.
void ForgetDocumentPasswords(const shell::DocRecord* doc);

// The privileges of the user's password for a document: the block's first
// byte and the two bytes after it. Without a document, or for one opened
// without a password check, every privilege is held.
struct PrivilegeFacts {
  bool hasBlock = false;
  uint8_t first = 0;
  uint8_t privileges1 = 0xFF;
  uint8_t privileges2 = 0;
};
PrivilegeFacts CurrentPrivileges(const shell::DocRecord* doc);

// Change password (first = 0), define passwords (2), define groups (1) or
// the access overview (3) for the document; false when its password may not
// run the command.
bool RunDocumentAccessCommand(shell::DocRecord* doc, int first);
// Told after those dialogs ran on a document, so that the windows showing
// it mark what its password may change or see now: browse mode's, set at
// start-up (the password check sits below the windows it serves).
void SetAccessChangedHandler(void (*handler)(shell::DocRecord* doc));

}  // namespace tabulo::app
