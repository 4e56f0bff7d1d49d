// The password list of a file: finding the entry a password opens, the
// list's checksum and integrity check, and the changes the password dialogs
// make. Every change takes the host lock of [23] (when the document names a
// lock holder) and stores the checksum again before it releases it, so a
// file left by a crash between two changes still passes the check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "access_keys.h"
#include "password_document.h"
#include "password_entry.h"

namespace tabulo::passwords {

// Reads the stored entry of password p of the list at [23][5][5] below the slot.
bool ReadPasswordEntry(int16_t slot, const uint8_t* passwordKey, PasswordEntry* entry);
// The keys of the password list, in key order (empty when it is missing).
std::vector<OwnedKey> PasswordKeys(int16_t slot);
bool PasswordListExists(int16_t slot);

// The first entry in key order that the password opens: its record and key.
bool FindPasswordEntry(int16_t slot, const std::string& password, PasswordEntry* entry, uint8_t* keyOut);
// Whether an entry other than the one at exceptKey (null: none excepted)
// accepts the password.
bool PasswordInUse(int16_t slot, const uint8_t* exceptKey, const std::string& password);

// CRC-32 over the 67 stored bytes of every entry in key order.
uint32_t ComputePasswordChecksum(int16_t slot);
// The 6-byte stored value: length 5, kind 0, the checksum big-endian.
void PasswordChecksumValue(uint32_t checksum, uint8_t value[6]);
// Stores the checksum of the list as it is now; the engine's error of a
// refused write, 0 when stored.
[[nodiscard]] int16_t StorePasswordChecksum(int16_t slot);

// The integrity check at open: the list exists, its stored checksum equals
// the one computed now, and the keys of [23] are [5] optionally followed by
// [14]. On failure the error alert 808 goes to `showError` (when given).
bool VerifyPasswordList(int16_t slot, void (*showError)(int16_t alert) = nullptr);

// Holds the host lock of [23] of the document for its scope.
class AccessAreaLock {
 public:
  explicit AccessAreaLock(const PasswordDocument& document);
  ~AccessAreaLock();
  AccessAreaLock(const AccessAreaLock&) = delete;
  AccessAreaLock& operator=(const AccessAreaLock&) = delete;

 private:
  const core::DocRecord* holder_ = nullptr;
};

// Changes of the list. Each writes at once, under the lock, with the checksum,
// and answers 0 when done, kErrBadParameter when refused (a password that
// cannot be stored, an entry that is missing), else the engine's error of
// the write the disk refused. The checksum is stored again after a refused
// write too, so the list reads as it was left and passes the check at open.
// A new password; its key goes to keyOut. Groups existing, it starts in none.
[[nodiscard]] int16_t CreatePassword(PasswordDocument* document, const std::string& password, uint16_t privileges,
                                     uint8_t* keyOut);
// New privileges, and a new password unless `password` is null.
[[nodiscard]] int16_t ChangePassword(PasswordDocument* document, const uint8_t* passwordKey,
                                     const std::string* password, uint16_t privileges);
[[nodiscard]] int16_t DeletePassword(PasswordDocument* document, const uint8_t* passwordKey);
// Makes an empty list with its checksum where none exists.
[[nodiscard]] int16_t EnsurePasswordList(PasswordDocument* document);

// The change password dialog's work: 0 on success, kAlertChangePasswordRefused
// (old password not the current one, repetition differs, new one empty or
// taken), or the engine's error of a write the disk refused.
int16_t ChangeCurrentPassword(PasswordDocument* document, const std::string& oldPassword,
                              const std::string& newPassword, const std::string& repeated);

// Row n (from 1) of the password list as the lists show it: stored
// passwords cannot be read back, so a row is named by its place, and the
// blank password has its own text.
std::string PasswordRowText(int row, bool blank);

// Copies the password area [23][5] from the file slot into the home slot
// when they differ.
[[nodiscard]] int16_t RefreshHomePasswords(PasswordDocument* document);

}  // namespace tabulo::passwords
