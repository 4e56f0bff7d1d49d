// What the Web Security database says, as the Web Security guard holds it
// for one request: per database (or "All Databases") its password, its
// users with their passwords and the actions each may start, and its
// restricted fields. Read afresh for every request, so a change to the
// security database applies to the next request.
//
// Permissions and restrictions are free texts in which keywords are found
// anywhere, in any case ("Browse, Edit"). A new user may view and nothing
// more; every listed user may also list the databases. The first row of a
// user or field wins; grants of later rows add up. Names are lower-cased.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "char_buffer.h"
#include "web_request_parms.h"

namespace tabulo::web {

// The Web Security vocabulary, lower-cased, from the plug-in's string list
// of security names (English where an entry is missing).
struct SecurityVocabulary {
  CharBuffer layout{"main", 64};
  CharBuffer databaseName{"database name", 64};
  CharBuffer databasePassword{"database password", 64};
  CharBuffer userName{"web users::user name", 64};
  CharBuffer userPassword{"web users::password", 64};
  CharBuffer userPermissions{"web users::permissions", 64};
  CharBuffer fieldName{"web fields::field name", 64};
  CharBuffer fieldRestrictions{"web fields::restrictions", 64};
  std::array<CharBuffer, 5> permissionWords{CharBuffer("browse", 16), CharBuffer("create", 16),
                                            CharBuffer("edit", 16), CharBuffer("delete", 16),
                                            CharBuffer("scripts", 16)};
  std::array<CharBuffer, 6> restrictionWords{CharBuffer("dontshow", 16),    CharBuffer("dontsearch", 16),
                                             CharBuffer("readonly", 16),    CharBuffer("exactsearch", 16),
                                             CharBuffer("exactupdate", 16), CharBuffer("exactdelete", 16)};
};
SecurityVocabulary LoadSecurityVocabulary();

enum FieldRestriction : int {
  kDontShow = 0,
  kDontSearch = 1,
  kReadOnly = 2,
  kExactSearch = 3,
  kExactUpdate = 4,
  kExactDelete = 5,
};

struct UserPermissions {
  CharBuffer password{0, 32};
  std::array<bool, 16> allowed{};  // by action code; 15 runs scripts
};

struct DatabasePermissions {
  std::map<CharBuffer, UserPermissions> users;
  std::map<CharBuffer, std::array<bool, 6>> fields;
  CharBuffer password{0, 32};  // empty for none
};

// One record of the security database as the guard's find read it: every
// value of each field in that record (related rows in order); a list that
// could not be read is marked.
struct SecurityRecord {
  TextList databaseNames, databasePasswords, userNames, userPasswords, userPermissions;
  bool usersRead = true;
  TextList fieldNames, fieldRestrictions;
  bool fieldsRead = true;
};

// The text of a field in the record the request names by its record ID;
// false when it cannot be read.
using RecordFieldText = std::function<bool(const CharBuffer& field, CharBuffer& text)>;

class SecurityPermissions {
 public:
  SecurityPermissions(const SecurityVocabulary& vocabulary, const CharBuffer& allDatabases,
                      const CharBuffer& allUsers)
      : vocabulary_(vocabulary), allDatabases_(allDatabases), allUsers_(allUsers) {}

  // Empties the table and fills it from the records, in found order.
  void Load(const std::vector<SecurityRecord>& records);

  const DatabasePermissions* Entry(const CharBuffer& database) const;
  bool IsListed(const CharBuffer& database, const CharBuffer& user) const;
  // The stored password is neither empty nor blank and equals the given one.
  bool CheckPassword(const CharBuffer& database, const CharBuffer& user, const CharBuffer& password) const;
  // The user's grant of the action on the database (false when not listed).
  bool Allows(const CharBuffer& database, const CharBuffer& user, int action) const;
  // Whether the field carries the restriction in the database's entry.
  bool Restricts(const CharBuffer& database, const CharBuffer& field, FieldRestriction restriction) const;

  // The user's admission to the request's action and scripts, through the
  // entries of the database and of every database: 970, or 971 (not
  // listed), 972 (wrong password), 974 (not granted).
  int32_t CheckUser(const WebRequestParms& request) const;

  // The exact-value rules of the request's database and of every database:
  // 970 or 975. A find by record ID (and -findany) is held to the record's
  // own values, so that guessing IDs reveals nothing.
  int32_t CheckExactRules(const WebRequestParms& request, const RecordFieldText& recordText) const;

 private:
  DatabasePermissions* MutableEntry(const CharBuffer& database);
  void GrantPermissions(const CharBuffer& database, const CharBuffer& user, const CharBuffer& text);
  void AddFieldRestrictions(const CharBuffer& database, const CharBuffer& field, const CharBuffer& text);
  int32_t CheckScripts(const WebRequestParms& request) const;
  bool ExactSearchAllowed(const DatabasePermissions* entry, const WebRequestParms& request) const;
  bool ExactValuesGiven(const DatabasePermissions* entry, const WebRequestParms& request, FieldRestriction flag,
                        const RecordFieldText& recordText) const;

  const SecurityVocabulary& vocabulary_;
  const CharBuffer& allDatabases_;
  const CharBuffer& allUsers_;
  std::map<CharBuffer, DatabasePermissions> databases_;
};

}  // namespace tabulo::web
