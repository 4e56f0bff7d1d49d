// The password list's side of a shared file's password checks, made by its
// host: the permission to ask the other users of a shared file to close it
// (sharing/close_permission.h), where the host reads the salts and keys of
// the entries with access to the entire file, and a guest's open password
// (sharing/open_password.h), checked against every entry. A guest derives
// its key for a salt as the list hashes passwords; it reads the list with
// the stored keys blanked (sharing/hidden_values.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sharing/close_permission.h"
#include "sharing/open_password.h"

namespace tabulo::app::hosts {

// The entries of the file's password list with access to the entire file;
// false when the file keeps no password list.
bool FullAccessCloseEntries(int16_t fileSlot, std::vector<core::sharing::ClosePasswordEntry>* entries);
// Every entry of the file's password list that can open, in key order;
// false when the file keeps no password list.
bool OpenPasswordEntries(int16_t fileSlot, std::vector<core::sharing::OpenPasswordEntry>* entries);
// Installs the host's hooks (the entries above and the system's random
// bytes), hides the stored keys of password lists from guests and has this
// copy's guests ask their hosts to check passwords.
void InstallClosePermission();
// Removes them.
void RemoveClosePermission();
// The guest's check of a password by the host of its hosted slot: true
// with the key of the entry it opens.
bool HostOpensWithPassword(int16_t hostedSlot, const std::string& password, uint8_t* entryKey);
// The key a guest answers with for a salt, from the password the user typed.
core::sharing::DeriveCloseKey CloseKeyOf(const std::string& password);

}  // namespace tabulo::app::hosts
