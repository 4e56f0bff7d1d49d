// The Web Security guard: the request is admitted by what the Web Security
// database lists for its database and for "All Databases" (users with
// passwords and permissions, fields with restrictions), read afresh for
// every request with one find on that database. The checks every guard
// shares come first (address filter, administration, sharing); the
// database's own password, when the security database gives one, is the
// file's current password while the request runs.
//
// With the security database closed, every request answers 976 and the
// plug-in is told (it logs the fact and offers host privileges once).
#pragma once
#include <functional>

#include "request_guards.h"
#include "web_security_permissions.h"

namespace tabulo::web {

class WebSecurityGuard : public RequestGuardBase {
 public:
  WebSecurityGuard(WebHost& host, const GuardSettings& settings, GuardNames names, SecurityVocabulary vocabulary,
                   std::function<void()> securityClosed);
  int32_t CheckRequest(WebRequestParms& request) override;
  bool CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) override;
  bool CheckField(const CharBuffer& database, const CharBuffer& field, int use) override;
  // A request made to a security file itself (a failed login to it) names
  // the database the user gave in the security file's database-name field,
  // or "(not provided)".
  bool NameForSecurityPage(const WebRequestParms& request, CharBuffer& name) const override;

  const SecurityPermissions& Permissions() const { return permissions_; }

 private:
  // 970 with the table loaded, 976 or 973.
  int32_t RefreshPermissions(const CharBuffer& database);

  SecurityVocabulary vocabulary_;
  SecurityPermissions permissions_;
  std::function<void()> securityClosed_;
};

}  // namespace tabulo::web
