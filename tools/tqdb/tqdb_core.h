// tqdb's commands over the database core's storage slots: newdb, keys.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tqdb {

// A new database file holding the root keys every new file starts with.
int NewDatabase(const std::string& path);
// A new file as the program makes it: the root keys and the creation version [2][5].
int NewReleaseDatabase(const std::string& path);
// Writes the password list of a file: empty (with its checksum) when no
// passwords are given, else the passwords with their privilege words.
int WritePasswordList(const std::string& path, const std::vector<std::pair<std::string, uint16_t>>& passwords);
// tqdb passwords FILE TEXT=WORD...: passwords added to the file's list, each
// with its privilege word in hexadecimal.
int AddPasswords(const std::string& path, const std::vector<std::string>& items);
// The key tree, one entry a line in bracketed segment notation.
int ListDatabaseKeys(const std::string& path);

}  // namespace tqdb
