// The password check of the running program: opening a file verifies its
// password list; the privilege word a password granted (asked with the
// access dialogs' password dialog, access_dialogs_wiring.h) stays with the
// open document, in its record's views, until the document's file closes.
#pragma once
#include <cstdint>

#include "password_document.h"

namespace tabulo::shell {
struct DocRecord;
}

namespace tabulo::app {

// Parts of the program's check, which the program puts in place of the
// documents' default (full access for all): a local file's stored password
// list verified (its alert shown when it does not pass); the empty list
// written into a new file (0 or the engine's error).
bool VerifyProgramPasswordList(int16_t fileSlot);
[[nodiscard]] int16_t CreateProgramPasswordList(int16_t fileSlot);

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

}  // namespace tabulo::app
