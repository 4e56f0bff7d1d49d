/*
 * Answers what a request's client may do by passing each question to the guard checks, after first
 * refusing to show or search the stored password fields.
 */
#include "request_access.h"

#include <cstring>

namespace tabulo::web {
namespace {

// Only the copy is lowered, so `lowered` must already be in lower case or nothing matches.
bool SameNoCase(const CharBuffer& text, const char* lowered) {
  CharBuffer copy(0, 64);
  copy = text;
  copy.ToLower();
  return std::strcmp(copy.CStr(), lowered) == 0;
}

}  // namespace

// Database and field must match as a pair: "Password" in another database is left to the guard.
bool IsSecurityPasswordField(const CharBuffer& database, const CharBuffer& field) {
  return (SameNoCase(database, "web users_.tq5") && SameNoCase(field, "password")) ||
         (SameNoCase(database, "web security.tq5") && SameNoCase(field, "web users::password"));
}

bool GuardRequestAccess::CanViewField(const CharBuffer& database, const CharBuffer& field) const {
  return !IsSecurityPasswordField(database, field) && checks_.CanUseField(database, field, kFieldShown);
}

bool GuardRequestAccess::CanSearchField(const CharBuffer& database, const CharBuffer& field) const {
  return !IsSecurityPasswordField(database, field) && checks_.CanUseField(database, field, kFieldSearched);
}

// No password test here: the guard alone decides on changes.
bool GuardRequestAccess::CanEditField(const CharBuffer& database, const CharBuffer& field) const {
  return checks_.CanUseField(database, field, kFieldChanged);
}

// `user_` is a reference, so the constructor's buffer must outlive this object.
bool GuardRequestAccess::CanDoAction(const CharBuffer& database, int action) const {
  return checks_.CanDoAction(database, user_, action);
}

// Negated: a refusal from the guard means whole-value searches are required.
bool GuardRequestAccess::MustSearchExactly(const CharBuffer& database, const CharBuffer& field) const {
  return !checks_.CanUseField(database, field, kFieldSearchedExactly);
}

}  // namespace tabulo::web
