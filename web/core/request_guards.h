// The two access guards over the host's services. Both share the checks
// that do not depend on the kind (RequestGuardBase::CheckCommon): the client
// address filter, database names that are plain file names, remote
// administration of the Web Security files and of opening and closing
// databases, and a database shared with the web plug-in turned on for it.
//
// HostPrivilegesGuard then puts the file under the client's password for
// the request and lets the host's privilege bits decide; ReleaseFile puts
// the file's own access record back. WebSecurityGuard (web_security_guard.h)
// reads a database of users, passwords and field restrictions instead.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "security_guard.h"
#include "web_host.h"

namespace tabulo::web {

// The settings the guards read.
struct GuardSettings {
  bool filterOn = false;
  std::string filterAddresses;
  int32_t remoteAdmin = 0;  // 0 refused, 1 without password (only while the filter is on), 2 with password
  // Whether a presented password is the stored remote administration one.
  std::function<bool(const std::string& presented)> adminPasswordMatches;
  // The plug-in whose sharing mark and privileges the host is asked about:
  // the web plug-in's, or a data access plug-in's.
  const char* plugInId = kWebPlugInId;
};

// The names of the Web Security vocabulary the guards compare with,
// lower-cased: from the plug-in's string list of security names.
struct GuardNames {
  CharBuffer allDatabases{"all databases", 64};
  CharBuffer allUsers{"all users", 64};
  CharBuffer securityFile{"web security.tq5", 64};
  CharBuffer usersFile{"web users_.tq5", 64};
  CharBuffer fieldsFile{"web fields_.tq5", 64};
  CharBuffer adminUser{"chief", 64};
};
// The names from the installed string lists (the defaults above where an
// entry is missing).
GuardNames LoadGuardNames();
// Entry `entry` of the security names list, lower-cased, into `name`; left
// alone when the entry is missing or empty.
void LoadSecurityName(int entry, CharBuffer& name);

// Whether a database name from a request can only name a file of the Web
// folder: no folder separators, drive or stream colons, "..", escapes left
// in it, control characters, and not longer than a file name.
bool IsPlainDatabaseName(const CharBuffer& name);

class RequestGuardBase : public SecurityGuard {
 public:
  RequestGuardBase(WebHost& host, const GuardSettings& settings, GuardNames names)
      : host_(host), settings_(settings), names_(std::move(names)) {}
  void ReleaseFile() override;
  const GuardNames& Names() const { return names_; }

 protected:
  // 0 when the kind's own checks are to follow (info holds the file's
  // document information), else the result of the request.
  int32_t CheckCommon(WebRequestParms& request, DocumentInfo* info);
  bool IsSecurityFile(const CharBuffer& database) const;
  HostDocument* FindOpenDatabase(const CharBuffer& name) const;
  // The file put under the password when it is not the current one.
  // False when the host refuses the password.
  bool LogIn(const CharBuffer& password);

  WebHost& host_;
  const GuardSettings& settings_;
  GuardNames names_;
  HostDocument* currentFile_ = nullptr;
  bool loggedIn_ = false;
  uint8_t savedLogin_[kPasswordSaveAreaBytes] = {0};
};

// Whether the privileges of document information allow the action.
bool PrivilegeAllows(int action, const DocumentInfo& info);

class HostPrivilegesGuard : public RequestGuardBase {
 public:
  using RequestGuardBase::RequestGuardBase;
  int32_t CheckRequest(WebRequestParms& request) override;
  bool CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) override;
  bool CheckField(const CharBuffer& database, const CharBuffer& field, int use) override;

 private:
  DocumentInfo fileInfo_;
};

}  // namespace tabulo::web
