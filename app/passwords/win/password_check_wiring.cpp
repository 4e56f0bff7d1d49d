// The program's password check over the access model (password_check_wiring.h).
#include "password_check_wiring.h"

#include "alert_wiring.h"
#include "password_list.h"
#include "shell_state.h"

namespace tabulo::app {

// Ties open documents to the password list. Two functions verify or create the list stored in a
// file, given its slot; the others work on the password state kept in a document record's views.
// That state is reached either by searching the window table for a slot or directly from a record,
// and the privilege bytes are taken from the state found.
bool VerifyProgramPasswordList(int16_t fileSlot) {
  return passwords::VerifyPasswordList(fileSlot, [](int16_t alert) { ShowErrorAlert(alert); });
}

int16_t CreateProgramPasswordList(int16_t fileSlot) {
  passwords::PasswordDocument document;
  document.fileSlot = fileSlot;
  return passwords::EnsurePasswordList(&document);
}

passwords::PasswordDocument* DocumentPasswords(int16_t fileSlot) {
  passwords::PasswordDocument* found = nullptr;
  if (Shell() != nullptr && Shell()->windowTable)
    Shell()->windowTable->ForEachWithView<passwords::PasswordDocument>(
        [&](shell::DocRecord&, passwords::PasswordDocument& document) {
          // The walk has no early exit, so the null test keeps the first match.
          if (found == nullptr && document.fileSlot == fileSlot) found = &document;
        });
  return found;
}

passwords::PasswordDocument* WindowPasswords(const shell::DocRecord* doc) {
  return doc != nullptr ? doc->views.Find<passwords::PasswordDocument>() : nullptr;
}

void ForgetDocumentPasswords(const shell::DocRecord* doc) {
  if (doc != nullptr) doc->views.Drop<passwords::PasswordDocument>();
}

PrivilegeFacts CurrentPrivileges(const shell::DocRecord* doc) {
  PrivilegeFacts facts;
  const passwords::PasswordDocument* document = WindowPasswords(doc);
  if (document == nullptr) return facts;
  facts.hasBlock = true;
  // The block holds the word high byte first: 0x02 there is the export privilege (0x0200).
  facts.first = uint8_t(document->current.privileges >> 8);
  // A word of 0x0207 gives first 0x02, privileges1 0x07 and privileges2 0x02.
  facts.privileges1 = uint8_t(document->current.privileges);
  facts.privileges2 = uint8_t(document->current.privileges >> 8);
  return facts;
}

}  // namespace tabulo::app
