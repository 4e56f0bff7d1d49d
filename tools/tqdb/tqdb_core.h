// tqdb's commands over the database core's storage slots: newdb, keys.
#pragma once
#include <string>

namespace tqdb {

// A new database file holding the root keys every new file starts with.
int NewDatabase(const std::string& path);
// A new file as the program makes it: the root keys and the creation version [2][5].
int NewReleaseDatabase(const std::string& path);
// The key tree, one entry a line in bracketed segment notation.
int ListDatabaseKeys(const std::string& path);

}  // namespace tqdb
