// The guards' common checks and the host privileges guard. Every comparison
// of names here is exact: the request parser lower-cased the database name
// and the HTTP layer the user name and password.
#include "request_guards.h"

#include <cstring>

#include "address_filter.h"
#include "string_lists.h"

namespace tabulo::web {
namespace {

// Decides whether a request may run and puts its file under the client's password meanwhile.
// CheckRequest first asks CheckCommon, whose non-zero answer is final; zero leads on to LogIn and
// then to the privilege bits. The current file, the saved login and the file's information stay in
// the guard for the later database and field checks. ReleaseFile has to run before the guard is
// asked about another file, or the saved login could be overwritten.
std::string Text(const CharBuffer& text) { return std::string(text.CStr(), size_t(text.Length())); }

}  // namespace

void LoadSecurityName(int entry, CharBuffer& name) {
  PluginStringLists* lists = InstalledPluginStringLists();
  CharBuffer text(0, 64);
  if (!lists || !lists->GetPluginListString(kSecurityNameList, entry, text) || text.IsEmpty()) return;
  text.ToLower();
  name = text;
}

GuardNames LoadGuardNames() {
  GuardNames names;
  LoadSecurityName(25, names.allDatabases);
  LoadSecurityName(26, names.allUsers);
  LoadSecurityName(1, names.securityFile);
  LoadSecurityName(10, names.usersFile);
  LoadSecurityName(11, names.fieldsFile);
  LoadSecurityName(24, names.adminUser);
  return names;
}

bool IsPlainDatabaseName(const CharBuffer& name) {
  if (name.Length() > 255) return false;
  for (int i = 0; i < name.Length(); ++i) {
    const uint8_t c = name.ByteAt(i);
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  // Searched without regard to case, so "%2E" is caught like "%2e". Two dots are refused anywhere,
  // even inside "a..b", while "sales.tq5" passes.
  return name.FindNoCase("..", 0, 0) < 0 && name.FindNoCase("%2e", 0, 0) < 0 && name.FindNoCase("%2f", 0, 0) < 0 &&
         name.FindNoCase("%5c", 0, 0) < 0;
}

bool PrivilegeAllows(int action, const DocumentInfo& info) {
  switch (action) {
    case kActionFind:
    case kActionFindAll:
    case kActionImage:
    case kActionLayoutNames:
    case kActionScriptNames:
      return (info.flags & kPrivilegeBrowse) != 0;
    case kActionNew:
    case kActionDuplicate:
      return (info.flags & kPrivilegeCreate) != 0;
    case kActionEdit:
      return (info.flags & kPrivilegeEdit) != 0;
    case kActionDelete:
      return (info.flags & kPrivilegeDelete) != 0;
    default:
      // Actions without a privilege bit pass, so a new action that changes records needs its own
      // case above.
      return true;
  }
}

bool RequestGuardBase::IsSecurityFile(const CharBuffer& database) const {
  return database == names_.securityFile || database == names_.usersFile || database == names_.fieldsFile;
}

HostDocument* RequestGuardBase::FindOpenDatabase(const CharBuffer& name) const {
  if (name.Length() > 255) return nullptr;
  // A Pascal string holds a length byte and up to 255 characters, hence the length test before the
  // copy.
  unsigned char pascal[256];
  name.GetPString(pascal);
  return host_.FindOpenDocumentByName(pascal);
}

int32_t RequestGuardBase::CheckCommon(WebRequestParms& request, DocumentInfo* info) {
  // Tested first, so the filter also covers requests that name no database.
  if (settings_.filterOn && !AddressMatchesFilter(Text(request.clientAddress), settings_.filterAddresses))
    return kGuardAddressRefused;
  if (request.action == kActionNone || request.action == kActionDatabaseNames) return kGuardAllowed;
  // A name that is not a plain file name can name no open file, and must
  // never become a path: refused as a database not shared to the web.
  if (!IsPlainDatabaseName(request.databaseName)) return kGuardNotShared;
  if (IsSecurityFile(request.databaseName) || request.action == kActionOpenDatabase ||
      request.action == kActionCloseDatabase) {
    // Without a password, only clients the address filter admits may administer.
    const bool allowed =
        (settings_.remoteAdmin == 1 && settings_.filterOn) ||
        (settings_.remoteAdmin == 2 && request.clientUserName == names_.adminUser && settings_.adminPasswordMatches &&
         settings_.adminPasswordMatches(Text(request.clientPassword)));
    return allowed ? kGuardAllowed : kGuardAdministrationRefused;
  }
  currentFile_ = FindOpenDatabase(request.databaseName);
  // With no open file there is no sharing mark or password to check, so the request passes without
  // a login.
  if (!currentFile_) return kGuardAllowed;
  if (!host_.GetDocumentInfo(currentFile_, settings_.plugInId, info) || (info->flags & kSharedWithPlugIn) == 0)
    return kGuardNotShared;
  if (request.action == kActionView) return kGuardAllowed;
  return 0;
}

bool RequestGuardBase::LogIn(const CharBuffer& password) {
  unsigned char pascal[256];
  password.GetPString(pascal);
  // Nothing is switched when the password is already in force, so loggedIn_ stays false and
  // ReleaseFile has nothing to put back.
  if (host_.IsCurrentPassword(currentFile_, pascal)) return true;
  if (!host_.SwitchPassword(currentFile_, pascal, savedLogin_)) return false;
  loggedIn_ = true;
  return true;
}

void RequestGuardBase::ReleaseFile() {
  // The null password with the save area asks for the earlier login back. Clearing both members
  // afterwards makes a second call do nothing.
  if (loggedIn_ && currentFile_) host_.SwitchPassword(currentFile_, nullptr, savedLogin_);
  loggedIn_ = false;
  currentFile_ = nullptr;
}

int32_t HostPrivilegesGuard::CheckRequest(WebRequestParms& request) {
  fileInfo_ = DocumentInfo();
  if (const int32_t common = CheckCommon(request, &fileInfo_)) return common;
  if (!LogIn(request.clientPassword)) return kGuardWrongPassword;
  // The flags read in CheckCommon belong to the login before the switch, so they are read again
  // under the client's password.
  if (loggedIn_ && !host_.GetDocumentInfo(currentFile_, settings_.plugInId, &fileInfo_)) return kGuardWrongPassword;
  // A missing privilege is answered like a wrong password, so the client may try another one.
  return PrivilegeAllows(request.action, fileInfo_) ? kGuardAllowed : kGuardWrongPassword;
}

bool HostPrivilegesGuard::CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) {
  if (database == names_.allDatabases || user == names_.allUsers) return false;
  if (IsSecurityFile(database)) return true;
  HostDocument* document = FindOpenDatabase(database);
  if (!document) return false;
  // Uses the privileges CheckRequest stored for the request's own file; another file is asked
  // about afresh and must be shared as well.
  if (document == currentFile_) return PrivilegeAllows(action, fileInfo_);
  DocumentInfo info;
  if (!host_.GetDocumentInfo(document, settings_.plugInId, &info) || (info.flags & kSharedWithPlugIn) == 0) return false;
  return PrivilegeAllows(action, info);
}

// True means the field is refused, the reverse of CheckDatabase. A file that is not open or a name
// that cannot be resolved is therefore refused too. A read-only field gives true for kFieldChanged
// and false for kFieldShown.
bool HostPrivilegesGuard::CheckField(const CharBuffer& database, const CharBuffer& field, int use) {
  if (database == names_.allDatabases) return false;
  HostDocument* document = FindOpenDatabase(database);
  if (!document) return true;
  if (document != currentFile_) {
    DocumentInfo info;
    if (!host_.GetDocumentInfo(document, settings_.plugInId, &info) || (info.flags & kSharedWithPlugIn) == 0) return true;
  }
  if (use != kFieldShown && use != kFieldSearched && use != kFieldChanged) return false;
  if (field.Length() > 255) return true;
  unsigned char name[256];
  field.GetPString(name);
  uint8_t relationKey[kHostKeyBytes] = {0}, fieldKey[kHostKeyBytes] = {0}, qualified[kHostKeyBytes] = {0};
  if (!host_.ResolveFieldName(document, name, relationKey, fieldKey)) return true;
  // The access mark is looked up by one key, so the relation and field keys are joined first.
  MakeQualifiedFieldName(relationKey, fieldKey, qualified);
  FieldRef reference;
  if (!host_.FieldRefFromKey(document, qualified, &reference)) return true;
  switch (reference.access) {
    case kAccessNone:
      return true;
    case kAccessReadOnly:
      return use == kFieldChanged;
    default:
      return false;
  }
}

}  // namespace tabulo::web
