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
// The format record [2][13] the program gives a file without its own at its
// first opening: the system's formats (natively, the plain ones).
int WriteNewFileFormats(const std::string& path);
// The same record with the file's own decimal mark and thousands separator.
int WriteNumberSeparators(const std::string& path, char decimal, char thousands);
// The resource library's texts (loaded from beside the tool on Windows; the
// native build has them built in); false when it is missing.
bool UseResourceLibrary();
// A word of a description line with each "%20" made the space it stands
// for: names of relationships, fields and files that hold spaces.
std::string WithSpaces(const std::string& word);
// Writes the password list of a file: empty (with its checksum) when no
// passwords are given, else the passwords with their privilege words.
int WritePasswordList(const std::string& path, const std::vector<std::pair<std::string, uint16_t>>& passwords);
// Writes the file's sharing settings: opened multi-user or kept to one copy
// (the stored window record's flag, the program's new-file record when the
// file has none yet), and the plug-ins turned on for it by their
// four-character ids (the web plug-in "QWEB").
int WriteSharing(const std::string& path, bool multiUser, const std::vector<std::string>& plugIns);
// A group of passwords and the access it gives to fields that it does not
// give fully: "read" (look, not change) or "none".
struct GroupLines {
  std::string name;
  std::vector<std::string> passwords;
  std::vector<std::pair<std::string, std::string>> fieldAccess;  // field name, "read" or "none"
};
// Writes the groups after the passwords and fields exist: each holds the
// passwords it names and no other; every field and layout keeps full access
// for it except the fields it lists.
int WriteGroups(const std::string& path, const std::vector<GroupLines>& groups);
// tqdb access FILE PASSWORD FIELD...: the access the password's groups give
// to each field, as the program computes it when the password opens the
// file: "FIELD none", "FIELD full" or "FIELD read", a line each. The
// fields' access bytes are stored as that computation stores them.
int PrintFieldAccess(const std::string& path, const std::string& password, const std::vector<std::string>& fields);
// tqdb passwords FILE TEXT=WORD...: passwords added to the file's list, each
// with its privilege word in hexadecimal.
int AddPasswords(const std::string& path, const std::vector<std::string>& items);
// The key tree, one entry a line in bracketed segment notation.
int ListDatabaseKeys(const std::string& path);

}  // namespace tqdb
