// The password list: lookups, checksum, integrity and changes.
#include "password_list.h"

#include <cstring>

#include "editing/host_locks.h"
#include "node_cursor.h"
#include "os/engine_errors.h"
#include "password_hash.h"
#include "storage_facade.h"

namespace tabulo::passwords {
namespace {

// Stored values move through the core with their length byte in front.
bool ReadEntryAt(int16_t listSlot, const uint8_t* passwordKey, PasswordEntry* entry) {
  OwnedKey key = Joined(passwordKey, kEntryRecordKey);
  uint8_t value[256] = {};
  if (!core::StoreGet(listSlot, key.get(), value)) return false;
  std::memset(entry->bytes, 0, kEntryBytes);
  // A stored length of 67 copies 68 bytes, the length byte included; a shorter value leaves zeros
  // behind it and then fails Usable.
  std::memcpy(entry->bytes, value, value[0] < kEntryBytes ? size_t(value[0]) + 1 : kEntryBytes);
  return true;
}

int16_t WriteEntryAt(int16_t listSlot, const uint8_t* passwordKey, const PasswordEntry& entry) {
  OwnedKey key = Joined(passwordKey, kEntryRecordKey);
  return core::StorePut(listSlot, key.get(), entry.bytes);
}

// The first error of a change, then the checksum of what the list holds now.
int16_t WithChecksum(int16_t slot, int16_t error) {
  // The checksum is stored even when the change failed, so that it fits whatever the list now
  // holds; the change's own error is the one reported.
  int16_t stored = StorePasswordChecksum(slot);
  return error != kEngineNoErr ? error : stored;
}

bool KeysOfAccessRootAreSound(int16_t slot) {
  std::vector<OwnedKey> keys = ChildKeys(slot, kAccessRootKey);
  const uint8_t five[3] = {2, 1, 5};
  // [5] has to be there, and the group sub-tree [14] is the one key that may join it. Comparing by
  // position relies on ChildKeys giving [5] before [14].
  if (keys.size() == 1) return core::KeyCompare(keys[0].get(), five);
  if (keys.size() == 2) return core::KeyCompare(keys[0].get(), five) && core::KeyCompare(keys[1].get(), kGroupsKey);
  return false;
}

}  // namespace

bool ReadPasswordEntry(int16_t slot, const uint8_t* passwordKey, PasswordEntry* entry) {
  core::NodeCursor list(slot, kPasswordListKey);
  return list.open() && ReadEntryAt(list.slot(), passwordKey, entry);
}

std::vector<OwnedKey> PasswordKeys(int16_t slot) { return ChildKeys(slot, kPasswordListKey); }

bool PasswordListExists(int16_t slot) { return core::NodeCursor(slot, kPasswordListKey).open(); }

bool FindPasswordEntry(int16_t slot, const std::string& password, PasswordEntry* entry, uint8_t* keyOut) {
  core::NodeCursor list(slot, kPasswordListKey);
  if (!list.open()) return false;
  // Each entry has its own salt, so the password is hashed anew for every usable entry until one
  // matches, at 20000 rounds a time. An entry that cannot be read or is not of the hashed form is
  // passed over.
  for (const OwnedKey& key : ChildKeys(slot, kPasswordListKey)) {
    PasswordEntry stored;
    if (!ReadEntryAt(list.slot(), key.get(), &stored) || !VerifyPassword(password, stored)) continue;
    *entry = stored;
    if (keyOut) core::KeyCopy(keyOut, key.get());
    return true;
  }
  return false;
}

// A null exceptKey tests the whole list; ChangeCurrentPassword passes the entry being changed so
// that it does not clash with itself. Case is ignored, so "abc" is in use when "ABC" is stored.
bool PasswordInUse(int16_t slot, const uint8_t* exceptKey, const std::string& password) {
  core::NodeCursor list(slot, kPasswordListKey);
  if (!list.open()) return false;
  for (const OwnedKey& key : ChildKeys(slot, kPasswordListKey)) {
    if (exceptKey && core::KeyCompare(key.get(), exceptKey)) continue;
    PasswordEntry stored;
    if (ReadEntryAt(list.slot(), key.get(), &stored) && VerifyPassword(password, stored)) return true;
  }
  return false;
}

// The CRC runs on from one entry to the next, over the bytes after the length byte, so the order
// of the entries counts as well as their content. Keys and group memberships are not covered, and
// a missing or empty list gives 0.
uint32_t ComputePasswordChecksum(int16_t slot) {
  core::NodeCursor list(slot, kPasswordListKey);
  uint32_t crc = 0;
  if (!list.open()) return crc;
  for (const OwnedKey& key : ChildKeys(slot, kPasswordListKey)) {
    PasswordEntry stored;
    if (ReadEntryAt(list.slot(), key.get(), &stored)) crc = Crc32(stored.bytes + 1, stored.bytes[0], crc);
  }
  return crc;
}

// For 0x12345678 the value is 05 00 12 34 56 78: the length of what follows, a zero byte, then the
// checksum from its high byte down.
void PasswordChecksumValue(uint32_t checksum, uint8_t value[6]) {
  value[0] = 5;
  value[1] = 0;
  for (int i = 0; i < 4; ++i) value[2 + i] = uint8_t(checksum >> (24 - 8 * i));
}

int16_t StorePasswordChecksum(int16_t slot) {
  uint8_t value[6];
  PasswordChecksumValue(ComputePasswordChecksum(slot), value);
  return core::StorePut(slot, kPasswordChecksumKey, value);
}

bool VerifyPasswordList(int16_t slot, void (*showError)(int16_t alert)) {
  bool sound = PasswordListExists(slot);
  if (sound) {
    uint8_t stored[256] = {};
    uint8_t computed[6];
    PasswordChecksumValue(ComputePasswordChecksum(slot), computed);
    // A checksum that is absent counts as damage too, which is why EnsurePasswordList stores one
    // even for an empty list.
    sound = core::StoreGet(slot, kPasswordChecksumKey, stored) && std::memcmp(stored, computed, 6) == 0 &&
            KeysOfAccessRootAreSound(slot);
  }
  if (!sound && showError) showError(kAlertPasswordListDamaged);
  return sound;
}

AccessAreaLock::AccessAreaLock(const PasswordDocument& document) {
  // The holder is kept only once the lock is granted, so the destructor does not release a lock
  // that was not taken here.
  if (document.lockHolder && core::HostKeyLock(document.lockHolder, kAccessRootKey)) holder_ = document.lockHolder;
}

AccessAreaLock::~AccessAreaLock() {
  if (holder_) core::HostKeyUnlock(holder_, kAccessRootKey);
}

int16_t EnsurePasswordList(PasswordDocument* document) {
  if (PasswordListExists(document->fileSlot)) return kEngineNoErr;
  AccessAreaLock lock(*document);
  core::NodeCursor list(document->fileSlot, kPasswordListKey, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  return StorePasswordChecksum(document->fileSlot);
}

int16_t CreatePassword(PasswordDocument* document, const std::string& password, uint16_t privileges,
                       uint8_t* keyOut) {
  PasswordEntry entry;
  if (!MakePasswordEntry(password, privileges, &entry)) return kErrBadParameter;
  int16_t file = document->fileSlot;
  bool groupsExist = NodeHasChildren(file, kGroupListKey);
  AccessAreaLock lock(*document);
  core::NodeCursor area(file, kPasswordAreaKey, core::NodeCursor::Missing::kCreate);
  if (!area.open()) return area.error();
  core::NodeCursor list(file, kPasswordListKey, core::NodeCursor::Missing::kCreate);
  if (!list.open()) return list.error();
  OwnedKey key;
  // The serial is drawn before anything is written for the password, so an error or an exhausted
  // counter leaves no half-made entry.
  if (int16_t error = core::StoreNextSerial(key.get(), area.slot())) return error;
  if (key.get()[0] == 0) return kErrBadParameter;  // no serial left
  int16_t error = WriteEntryAt(list.slot(), key.get(), entry);
  // Once groups exist, a new password gets a [14] with just the byte-0 key and so starts as a
  // member of none.
  if (error == kEngineNoErr && groupsExist)
    error = core::StorePutKey(list.slot(), Joined(key.get(), kGroupsKey, kNoGroupKey).get());
  error = WithChecksum(file, error);
  if (error == kEngineNoErr && keyOut) core::KeyCopy(keyOut, key.get());
  return error;
}

int16_t ChangePassword(PasswordDocument* document, const uint8_t* passwordKey, const std::string* password,
                       uint16_t privileges) {
  int16_t file = document->fileSlot;
  PasswordEntry entry;
  // A null password keeps the stored salt and hash and replaces only the privilege word. A new
  // password brings a fresh salt, so a copy of the old salt and hash no longer fits the entry.
  if (password) {
    if (!MakePasswordEntry(*password, privileges, &entry)) return kErrBadParameter;
  } else if (!ReadPasswordEntry(file, passwordKey, &entry)) {
    return kErrBadParameter;
  }
  entry.SetPrivileges(privileges);
  AccessAreaLock lock(*document);
  core::NodeCursor list(file, kPasswordListKey);
  if (!list.open()) return kErrBadParameter;
  return WithChecksum(file, WriteEntryAt(list.slot(), passwordKey, entry));
}

int16_t DeletePassword(PasswordDocument* document, const uint8_t* passwordKey) {
  int16_t file = document->fileSlot;
  AccessAreaLock lock(*document);
  core::NodeCursor list(file, kPasswordListKey);
  if (!list.open()) return kErrBadParameter;
  core::StoreDeleteResult gone = core::StoreDelete(list.slot(), passwordKey);
  if (gone.error != kEngineNoErr) return gone.error;
  bool deleted = gone.removed;
  int16_t error = WithChecksum(file, kEngineNoErr);
  if (error != kEngineNoErr) return error;
  // A key that was not in the list removes nothing and is answered with kErrBadParameter, after
  // the checksum has been stored all the same.
  return deleted ? int16_t(kEngineNoErr) : int16_t(kErrBadParameter);
}

int16_t ChangeCurrentPassword(PasswordDocument* document, const std::string& oldPassword,
                              const std::string& newPassword, const std::string& repeated) {
  int16_t file = document->fileSlot;
  PasswordEntry current;
  OwnedKey key;
  // The old password must open the very entry the document is open with, not just some entry in
  // the list, so salt and hash are both compared.
  bool opensCurrent = FindPasswordEntry(file, oldPassword, &current, key.get()) && document->current.matched &&
                      std::memcmp(current.SaltAndHash(), document->current.saltAndHash, kSaltBytes + kHashBytes) == 0;
  if (!opensCurrent || newPassword != repeated || newPassword.empty() ||
      newPassword.size() > size_t(kMaxPasswordLength) || PasswordInUse(file, key.get(), newPassword))
    return kAlertChangePasswordRefused;
  uint16_t word = document->current.privileges;
  // The entry's own stored word is written back, not the document's: the current word can have
  // bits cleared by a document option, and storing it would make that loss permanent.
  if (int16_t error = ChangePassword(document, key.get(), &newPassword, current.Privileges()))
    return error == kErrBadParameter ? kAlertChangePasswordRefused : error;
  PasswordEntry written;
  ReadPasswordEntry(file, key.get(), &written);
  // The entry now has a new salt and hash; without this copy OpensCurrentEntry would go on
  // accepting the old password.
  std::memcpy(document->current.saltAndHash, written.SaltAndHash(), kSaltBytes + kHashBytes);
  document->current.privileges = word;
  return RefreshHomePasswords(document);
}

std::string PasswordRowText(int row, bool blank) {
  return blank ? std::string("(no password)") : "Password " + std::to_string(row);
}

int16_t RefreshHomePasswords(PasswordDocument* document) {
  // Without a separate home slot Home() answers the file slot and there is nothing to copy.
  // Otherwise access decisions read the home copy, which would go stale after a change.
  if (document->Home() == document->fileSlot) return 0;
  return core::StoreCopyTreeStatus(document->fileSlot, kPasswordAreaKey, document->Home(), kPasswordAreaKey, false);
}

}  // namespace tabulo::passwords
