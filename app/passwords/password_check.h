// The password check: when a document opens (privilege 0, or 2 to print),
// when the define passwords dialog closes (privilege 4) and when a plug-in
// switches passwords. The person at the screen is reached through
// PasswordPrompt, which the program fills with the password dialog and the
// question alerts, and tests with a script.
//
// Opening a document:
//   PasswordDocument document;           // fileSlot = the opened file's slot
//   document.fileSlot = slot;
//   if (!CheckPasswordWithPrompt(&document, &prompt)) ... end the open ...
//   document.current.privileges          // the privilege word granted
//
// A file without passwords, or with a blank entire-file password, is granted
// before anything is asked.
#pragma once
#include <cstdint>
#include <string>

#include "password_document.h"

namespace tabulo::passwords {

class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  // The password dialog with template 1523, or 1527 when the entire-file
  // privilege is asked; blankAllowed enables OK on an empty text. False on Cancel.
  virtual bool AskPassword(int16_t templateId, uint8_t privilegeNumber, bool blankAllowed, std::string* typed) = 0;
  // Question alert 3306 (wrong password) or 3307 (missing privilege): true
  // for its first button, try again.
  virtual bool AskAgain(int16_t alert) = 0;
};

struct PasswordRequest {
  uint8_t privilegeNumber = kOpenPrivilegeNumber;  // bit number of the word asked
  bool lockList = false;                 // take the host lock of [23] around each pass
  const std::string* given = nullptr;    // a password to try first (null: ask)
  bool retry = true;                     // ask again after a failure
};

// How a guest learns which entry a password opens: the host of the file
// checks it (true: `entryKey` gets the entry's key in the list).
using HostPasswordCheck = bool (*)(int16_t hostedSlot, const std::string& password, uint8_t* entryKey);
void SetHostPasswordCheck(HostPasswordCheck check);

// Whether the privilege was granted; on success the document's current
// password is the entry that opened (matched false when the list is empty
// or a blank entire-file password opened it).
bool CheckPasswordWithPrompt(PasswordDocument* document, PasswordPrompt* prompt,
                             const PasswordRequest& request = PasswordRequest());

// Whether the password opens the entry the document is open with (for a
// guest, as its host answers; an empty one when none matched).
bool OpensCurrentEntry(const PasswordDocument& document, const std::string& password);

// The plug-in service that switches a document's password: the new one must
// open the file; on success the field access is computed again, on failure
// the previous password stays as it was.
bool SwitchPassword(PasswordDocument* document, const std::string& password);

}  // namespace tabulo::passwords
