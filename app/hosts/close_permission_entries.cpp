// The host's password entries and the guest's key for the close permission.
#include "close_permission_entries.h"

#include <cstring>

#include "password_entry.h"
#include "password_hash.h"
#include "password_check.h"
#include "password_list.h"
#include "sharing/hidden_values.h"

namespace tabulo::app::hosts {

namespace sharing = core::sharing;

// Links password lists to the sharing module, for hosts and guests alike. On a host, the two entry
// functions collect salts and hashes through hooks set by InstallClosePermission, and a rule
// describes which bytes of a stored entry are hidden. On a guest, HostOpensWithPassword sends the
// question to the host, with CloseKeyOf deriving the key for each salt. RemoveClosePermission
// undoes all that the installation set.
bool FullAccessCloseEntries(int16_t fileSlot, std::vector<sharing::ClosePasswordEntry>* entries) {
  if (!passwords::PasswordListExists(fileSlot)) return false;
  for (const passwords::OwnedKey& key : passwords::PasswordKeys(fileSlot)) {
    passwords::PasswordEntry entry;
    // An entry that cannot be read, is not usable or lacks the privilege is passed over; the
    // result stays true, as it only tells that a list exists.
    if (!passwords::ReadPasswordEntry(fileSlot, key.get(), &entry) || !entry.Usable() ||
        !(entry.Privileges() & passwords::kEntireFilePrivilege))
      continue;
    sharing::ClosePasswordEntry close{};
    std::memcpy(close.salt, entry.SaltAndHash(), sizeof close.salt);
    // The hash follows the salt directly in the entry.
    std::memcpy(close.hash, entry.SaltAndHash() + passwords::kSaltBytes, sizeof close.hash);
    entries->push_back(close);
  }
  return true;
}

bool OpenPasswordEntries(int16_t fileSlot, std::vector<sharing::OpenPasswordEntry>* entries) {
  if (!passwords::PasswordListExists(fileSlot)) return false;
  for (const passwords::OwnedKey& key : passwords::PasswordKeys(fileSlot)) {
    passwords::PasswordEntry entry;
    if (!passwords::ReadPasswordEntry(fileSlot, key.get(), &entry) || !entry.Usable()) continue;
    sharing::OpenPasswordEntry open{};
    // The key and privileges travel with the entry here, so that a match can tell which entry was
    // opened.
    core::KeyCopy(open.key, key.get());
    open.privileges = entry.Privileges();
    std::memcpy(open.salt, entry.SaltAndHash(), sizeof open.salt);
    std::memcpy(open.hash, entry.SaltAndHash() + passwords::kSaltBytes, sizeof open.hash);
    entries->push_back(open);
  }
  return true;
}

namespace {

// The stored value of an entry (its bytes after the length byte) that the
// empty password opens.
bool OfTheEmptyPassword(const uint8_t* value, int length) {
  passwords::PasswordEntry entry;
  // The length must match before the copy, which relies on it to stay within the entry's bytes.
  if (length != passwords::kEntryStoredLength) return false;
  // The stored value comes without its length byte, which VerifyPassword's entry needs back in
  // front.
  entry.bytes[0] = uint8_t(length);
  std::memcpy(entry.bytes + 1, value, size_t(length));
  return passwords::VerifyPassword(std::string(), entry);
}

}  // namespace

void InstallClosePermission() {
  sharing::SetClosePermissionHooks({FullAccessCloseEntries, passwords::RandomBytes});
  sharing::SetOpenPasswordHooks({OpenPasswordEntries, passwords::RandomBytes});
  // The stored value of an entry travels without its length byte: the key
  // is at its bytes 20 to 51.
  static sharing::HiddenValueRule rule = [] {
    sharing::HiddenValueRule made{};
    core::KeyCopy(made.listKey, passwords::kPasswordListKey);
    made.valueKey = passwords::kEntryRecordKey[2];
    made.valueLength = passwords::kEntryStoredLength;
    // Offsets in an entry count the length byte, so the hash lies one byte earlier in the stored
    // value.
    made.from = uint8_t(passwords::kHashOffset - 1);
    made.count = uint8_t(passwords::kHashBytes);
    core::KeyCopy(made.summaryKey, passwords::kPasswordChecksumKey);
    made.recomputeSummary = passwords::StorePasswordChecksum;
    made.tellsNothing = OfTheEmptyPassword;
    return made;
  }();
  // The rule is handed over by address, which is why it is static and outlives this call.
  sharing::SetHiddenValueRule(&rule);
  // This copy's own guests ask their hosts.
  passwords::SetHostPasswordCheck(HostOpensWithPassword);
}

void RemoveClosePermission() {
  sharing::SetClosePermissionHooks({});
  sharing::SetOpenPasswordHooks({});
  sharing::SetHiddenValueRule(nullptr);
  passwords::SetHostPasswordCheck(nullptr);
}

bool HostOpensWithPassword(int16_t hostedSlot, const std::string& password, uint8_t* entryKey) {
  // The host's privileges are received but not passed on; every outcome other than a match gives
  // false.
  uint16_t privileges = 0;
  return sharing::AskHostWhichEntryOpens(hostedSlot, CloseKeyOf(password), entryKey, &privileges) ==
         sharing::HostPasswordCheck::kMatched;
}

sharing::DeriveCloseKey CloseKeyOf(const std::string& password) {
  // Upper-cased as the list does before hashing, so case makes no difference. The result is
  // captured by value and the returned function may outlive the password argument.
  const std::string hashed = passwords::UpperCasedPassword(password);
  return [hashed](const uint8_t* salt, uint8_t key[sharing::kCloseHashBytes]) {
    // Salt size, iteration count and key size must equal those used for the list's hashes, or no
    // key would match.
    passwords::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(hashed.data()), hashed.size(), salt,
                                sharing::kCloseSaltBytes, passwords::kPasswordHashIterations, key,
                                sharing::kCloseHashBytes);
  };
}

}  // namespace tabulo::app::hosts
