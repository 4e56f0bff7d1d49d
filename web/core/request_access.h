// What the client of the request being handled may do, as the database
// actions, the raw reply and the page writers ask it while a request runs:
// show, search or change a field, start an action on a database. The
// dispatcher answers it from the access guard with the request's user
// (GuardRequestAccess); tests give their own answers.
#pragma once
#include "char_buffer.h"
#include "security_guard.h"

namespace tabulo::web {

class RequestAccess {
 public:
  virtual ~RequestAccess() = default;
  virtual bool CanViewField(const CharBuffer& database, const CharBuffer& field) const = 0;
  virtual bool CanSearchField(const CharBuffer& database, const CharBuffer& field) const = 0;
  virtual bool CanEditField(const CharBuffer& database, const CharBuffer& field) const = 0;
  virtual bool CanDoAction(const CharBuffer& database, int action) const = 0;
  // Whether searches on the field must be for its whole value.
  virtual bool MustSearchExactly(const CharBuffer& database, const CharBuffer& field) const = 0;
};

// The guard's answers for one user, with the names that stand for every
// database and every user. The passwords of the Web Security files are
// never shown nor searched, whatever the guard says: the "Password" field of
// the users file and "Web Users::Password" of the security file.
class GuardRequestAccess : public RequestAccess {
 public:
  GuardRequestAccess(SecurityGuard* guard, const CharBuffer& allDatabases, const CharBuffer& allUsers,
                     const CharBuffer& user)
      : checks_(guard, allDatabases, allUsers), user_(user) {}
  bool CanViewField(const CharBuffer& database, const CharBuffer& field) const override;
  bool CanSearchField(const CharBuffer& database, const CharBuffer& field) const override;
  bool CanEditField(const CharBuffer& database, const CharBuffer& field) const override;
  bool CanDoAction(const CharBuffer& database, int action) const override;
  bool MustSearchExactly(const CharBuffer& database, const CharBuffer& field) const override;

 private:
  GuardChecks checks_;
  const CharBuffer& user_;
};

// Whether the field is a stored password of the Web Security files (names
// compared without regard to case).
bool IsSecurityPasswordField(const CharBuffer& database, const CharBuffer& field);

}  // namespace tabulo::web
