// The host's password entries and the guest's key for the close permission.
#include "close_permission_entries.h"

#include <cstring>

#include "password_entry.h"
#include "password_hash.h"
#include "password_list.h"

namespace tabulo::app::hosts {

namespace sharing = core::sharing;

bool FullAccessCloseEntries(int16_t fileSlot, std::vector<sharing::ClosePasswordEntry>* entries) {
  if (!passwords::PasswordListExists(fileSlot)) return false;
  for (const passwords::OwnedKey& key : passwords::PasswordKeys(fileSlot)) {
    passwords::PasswordEntry entry;
    if (!passwords::ReadPasswordEntry(fileSlot, key.get(), &entry) || !entry.Usable() ||
        !(entry.Privileges() & passwords::kEntireFilePrivilege))
      continue;
    sharing::ClosePasswordEntry close{};
    std::memcpy(close.salt, entry.SaltAndHash(), sizeof close.salt);
    std::memcpy(close.hash, entry.SaltAndHash() + passwords::kSaltBytes, sizeof close.hash);
    entries->push_back(close);
  }
  return true;
}

void InstallClosePermission() { sharing::SetClosePermissionHooks({FullAccessCloseEntries, passwords::RandomBytes}); }

sharing::DeriveCloseKey CloseKeyOf(const std::string& password) {
  const std::string hashed = passwords::UpperCasedPassword(password);
  return [hashed](const uint8_t* salt, uint8_t key[sharing::kCloseHashBytes]) {
    passwords::Pbkdf2HmacSha256(reinterpret_cast<const uint8_t*>(hashed.data()), hashed.size(), salt,
                                sharing::kCloseSaltBytes, passwords::kPasswordHashIterations, key,
                                sharing::kCloseHashBytes);
  };
}

}  // namespace tabulo::app::hosts
