// The access guard every web request passes before its action runs, and that
// decides while a reply is rendered which fields may be shown, searched or
// changed and which actions a user may start. Two kinds exist (the host
// database's own privileges, or the Web Security database); the application
// object owns one, made by the maker the guards install.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "char_buffer.h"
#include "web_request_parms.h"

namespace tabulo::web {

// Results of CheckRequest.
enum GuardResult : int32_t {
  kGuardAllowed = 970,
  kGuardAdministrationRefused = 971,  // or the user is not listed for the database
  kGuardWrongPassword = 972,
  kGuardNotShared = 973,
  kGuardPermissionMissing = 974,
  kGuardFieldRestricted = 975,
  kGuardSecurityDatabaseClosed = 976,
  kGuardAddressRefused = 977,
};

// What CheckField asks about a field.
// (The Web Security guard also answers whether searches must be exact.)
enum FieldUse : int { kFieldShown = 0, kFieldSearched = 1, kFieldChanged = 2, kFieldSearchedExactly = 3 };

// Action code of running scripts in permission checks (no request carries it).
constexpr int kActionRunScripts = 15;

class SecurityGuard {
 public:
  virtual ~SecurityGuard() = default;
  // kGuardAllowed or the refusal of the request.
  virtual int32_t CheckRequest(WebRequestParms& request) = 0;
  // Whether the user may run the action on the database.
  virtual bool CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) { return false; }
  // Whether the field is restricted for the use.
  virtual bool CheckField(const CharBuffer& database, const CharBuffer& field, int use) { return false; }
  // Undoes what CheckRequest changed for the request's file.
  virtual void ReleaseFile() {}
  // The database a security page names instead of the request's, when the
  // request's is not the one the user asked for; false to keep it.
  virtual bool NameForSecurityPage(const WebRequestParms& request, CharBuffer& name) const { return false; }
};

// Makes the guard of a kind (host privileges, or the Web Security database).
using SecurityGuardMaker = std::function<std::unique_ptr<SecurityGuard>(bool hostPrivileges)>;
void InstallSecurityGuardMaker(SecurityGuardMaker maker);
std::unique_ptr<SecurityGuard> MakeSecurityGuard(bool hostPrivileges);

// The rendering checks over a guard, with the names that stand for every
// database and every user (lower-cased). Without a guard nothing is allowed.
class GuardChecks {
 public:
  GuardChecks(SecurityGuard* guard, const CharBuffer& allDatabases, const CharBuffer& allUsers)
      : guard_(guard), allDatabases_(allDatabases), allUsers_(allUsers) {}
  // False when the field is restricted for the use in the database or in
  // every database.
  bool CanUseField(const CharBuffer& database, const CharBuffer& field, int use) const;
  // True when the user, or every user, may run the action on the database
  // or on every database.
  bool CanDoAction(const CharBuffer& database, const CharBuffer& user, int action) const;

 private:
  SecurityGuard* guard_;
  const CharBuffer& allDatabases_;
  const CharBuffer& allUsers_;
};

}  // namespace tabulo::web
