// The password list's side of the permission to ask the other users of a
// shared file to close it (sharing/close_permission.h): the host reads the
// salts and keys of the entries with access to the entire file; a guest
// derives its key for a salt as the list hashes passwords.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sharing/close_permission.h"

namespace tabulo::app::hosts {

// The entries of the file's password list with access to the entire file;
// false when the file keeps no password list.
bool FullAccessCloseEntries(int16_t fileSlot, std::vector<core::sharing::ClosePasswordEntry>* entries);
// Installs the host's hooks (the entries above and the system's random bytes).
void InstallClosePermission();
// The key a guest answers with for a salt, from the password the user typed.
core::sharing::DeriveCloseKey CloseKeyOf(const std::string& password);

}  // namespace tabulo::app::hosts
