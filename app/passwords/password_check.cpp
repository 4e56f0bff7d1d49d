// The password check loop: passes of try, prompt and refusal until done.
#include "password_check.h"

#include <cstring>

#include "group_access.h"
#include "node_cursor.h"
#include "password_list.h"

namespace tabulo::passwords {
namespace {

// Decides whether a password grants a privilege, as a small state machine: a pass reads the list
// and tries the attempt, then control moves to the prompt, to a refusal or to the end. One helper
// looks passwords up, in the local list or through the host, and the entry that opens is copied
// into the document's current password, which later checks compare against. Each pass first clears
// that current password, so a caller that may need the old one has to save it.
enum class CheckState { kTry, kPrompt, kRefused, kDone };

// Null until SetHostPasswordCheck is called, and one pointer for all documents; while it is null,
// a guest's passwords are looked up in its own copy of the list.
HostPasswordCheck gHostCheck = nullptr;

// The entry the password opens: found in the list itself, or for a guest
// named by the host and read from the guest's copy of the list. A guest's
// copy keeps the keys of the empty password (they hide nothing), so its
// blank check needs no host.
bool FindOpeningEntry(const PasswordDocument& document, const std::string& password, PasswordEntry* entry) {
  if (document.hostedSlot == 0 || gHostCheck == nullptr || password.empty())
    return FindPasswordEntry(document.fileSlot, password, entry, nullptr);
  OwnedKey key;
  return gHostCheck(document.hostedSlot, password, key.get()) && ReadPasswordEntry(document.fileSlot, key.get(), entry);
}

void TakeEntry(PasswordDocument* document, const PasswordEntry& entry, bool matched) {
  document->current.privileges = entry.Privileges();
  document->current.matched = matched;
  // Salt and hash lie side by side in the entry, so one copy of 16 + 32 = 48 bytes takes both.
  std::memcpy(document->current.saltAndHash, entry.SaltAndHash(), kSaltBytes + kHashBytes);
}

}  // namespace

void SetHostPasswordCheck(HostPasswordCheck check) { gHostCheck = check; }

bool CheckPasswordWithPrompt(PasswordDocument* document, PasswordPrompt* prompt, const PasswordRequest& request) {
  std::string attempt = request.given ? *request.given : std::string();
  bool attemptIsGiven = request.given != nullptr;
  CheckState state = attemptIsGiven ? CheckState::kTry : CheckState::kPrompt;
  int16_t refusal = 0;
  bool granted = false;
  bool blankAllowed = false;
  // Privilege number 2 becomes 0x0004 and number 4 becomes 0x0010, ready to test against an
  // entry's word.
  const uint16_t asked = uint16_t(1u << request.privilegeNumber);
  const int16_t file = document->fileSlot;
  while (state != CheckState::kDone) {
    {
      // The lock takes its holder from the document it is given, so a copy with the holder cleared
      // skips locking and leaves the caller's document alone. The block ends before any dialog, so
      // the lock is not held while the person types.
      PasswordDocument unlocked = *document;
      if (!request.lockList) unlocked.lockHolder = nullptr;
      AccessAreaLock lock(unlocked);
      document->current = CurrentPassword();
      if (PasswordKeys(file).empty()) {
        document->current.privileges = kNoPasswordsWord;
        granted = true;
        state = CheckState::kDone;
      } else {
        PasswordEntry blank;
        // A blank entire-file password wins over the attempt: the state becomes done, so the try
        // below is skipped.
        if (FindOpeningEntry(*document, std::string(), &blank)) {
          if (blank.Privileges() & kEntireFilePrivilege) {
            TakeEntry(document, blank, true);
            granted = true;
            state = CheckState::kDone;
          }
          blankAllowed = (blank.Privileges() & kOpenPrivilege) != 0;
        } else {
          blankAllowed = false;
        }
      }
      if (state == CheckState::kTry) {
        PasswordEntry found;
        if (FindOpeningEntry(*document, attempt, &found)) {
          if (found.Privileges() & asked) {
            TakeEntry(document, found, true);
            granted = true;
            state = CheckState::kDone;
          } else {
            state = CheckState::kRefused;
            refusal = kAlertMissingPrivilege;
          }
        } else if (!request.retry) {
          state = CheckState::kDone;
        } else if (attemptIsGiven) {
          // A given password that opens nothing leads to the prompt without an alert; a typed one
          // gets the wrong password alert first.
          state = CheckState::kPrompt;
        } else {
          state = CheckState::kRefused;
          refusal = kAlertWrongPassword;
        }
        attemptIsGiven = false;
      }
    }
    if (state == CheckState::kPrompt) {
      int16_t dialog = request.privilegeNumber == kEntireFilePrivilegeNumber ? kFullAccessPasswordDialogTemplate
                                                                             : kPasswordDialogTemplate;
      std::string typed;
      if (prompt && prompt->AskPassword(dialog, request.privilegeNumber, blankAllowed, &typed)) {
        attempt = typed;
        state = CheckState::kTry;
      } else {
        state = CheckState::kDone;
      }
    } else if (state == CheckState::kRefused) {
      state = prompt && prompt->AskAgain(refusal) ? CheckState::kPrompt : CheckState::kDone;
    }
  }
  return granted;
}

bool OpensCurrentEntry(const PasswordDocument& document, const std::string& password) {
  if (!document.current.matched) return password.empty();
  PasswordEntry entry;
  if (document.hostedSlot != 0 && gHostCheck != nullptr) {
    return FindOpeningEntry(document, password, &entry) &&
           std::memcmp(entry.SaltAndHash(), document.current.saltAndHash, kSaltBytes) == 0;
  }
  // Rebuilds just enough of an entry for VerifyPassword: without the length and form bytes Usable
  // would answer false and no password would match.
  entry.bytes[0] = kEntryStoredLength;
  entry.bytes[4] = kHashedEntryForm;
  std::memcpy(entry.bytes + kSaltOffset, document.current.saltAndHash, sizeof document.current.saltAndHash);
  return VerifyPassword(password, entry);
}

bool SwitchPassword(PasswordDocument* document, const std::string& password) {
  CurrentPassword previous = document->current;
  PasswordRequest request;
  request.given = &password;
  request.retry = false;
  request.lockList = true;
  if (!CheckPasswordWithPrompt(document, nullptr, request)) {
    document->current = previous;
    return false;
  }
  // Has to follow the switch, since the field access bytes depend on the current password.
  ComputeFieldAccess(document);
  return true;
}

}  // namespace tabulo::passwords
