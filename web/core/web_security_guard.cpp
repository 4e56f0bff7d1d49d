// The Web Security guard over the host's services: the security database
// read by one find, the user's admission, the exact-value rules, and the
// field restrictions the rendering asks about.
#include "web_security_guard.h"

#include "database_actions.h"
#include "string_lists.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

// The guard reads the security database whole: its own find is not the
// client's and nothing in it is hidden from the guard.
struct UnrestrictedAccess : RequestAccess {
  bool CanViewField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanSearchField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanEditField(const CharBuffer&, const CharBuffer&) const override { return true; }
  bool CanDoAction(const CharBuffer&, int) const override { return true; }
  bool MustSearchExactly(const CharBuffer&, const CharBuffer&) const override { return false; }
};

// All values of a field of one found record; false when they cannot be read.
bool ReadValues(WebResultSet& result, int record, const CharBuffer& field, TextList& out) {
  return result.GetFieldValues(record, field, out) == kWebNoError;
}

}  // namespace

// permissions_ keeps references, so it is bound to the guard's own vocabulary_ and names_; the
// parameters have been moved from by then and end with the constructor. vocabulary_ must stay
// declared before permissions_, so that it exists first.
WebSecurityGuard::WebSecurityGuard(WebHost& host, const GuardSettings& settings, GuardNames names,
                                   SecurityVocabulary vocabulary, std::function<void()> securityClosed)
    : RequestGuardBase(host, settings, std::move(names)),
      vocabulary_(std::move(vocabulary)),
      permissions_(vocabulary_, names_.allDatabases, names_.allUsers),
      securityClosed_(std::move(securityClosed)) {}

// False leaves name untouched; for a security file the answer is true, with name set. Both sides
// are lower-cased, and the first find item that bears the field's name wins, even when its value
// is empty.
bool WebSecurityGuard::NameForSecurityPage(const WebRequestParms& request, CharBuffer& name) const {
  constexpr int kNotProvidedEntry = 10;
  if (!IsSecurityFile(request.databaseName)) return false;
  CharBuffer wanted(0, 64), seen(0, 64);
  wanted = vocabulary_.databaseName;
  wanted.ToLower();
  for (const RequestItem& item : request.findItems) {
    seen = item.Name();
    seen.ToLower();
    if (seen == wanted) {
      name = item.Value();
      return true;
    }
  }
  name = "(not provided)";
  if (PluginStringLists* lists = InstalledPluginStringLists()) {
    CharBuffer text(0, 64);
    if (lists->GetPluginListString(kMiscellaneousList, kNotProvidedEntry, text) && !text.IsEmpty()) name = text;
  }
  return true;
}

int32_t WebSecurityGuard::RefreshPermissions(const CharBuffer& database) {
  if (!FindOpenDatabase(names_.securityFile)) {
    if (securityClosed_) securityClosed_();
    return kGuardSecurityDatabaseClosed;
  }
  WebRequestParms find;
  find.action = kActionFind;
  find.databaseName = names_.securityFile;
  find.layoutName = vocabulary_.layout;
  // Either name is enough: with a logical and, a record would have to match both the database and
  // the all-databases name.
  find.logicalOperator = kLogicalOr;
  find.maximum = kAllRecords;
  for (const CharBuffer* name : {&database, static_cast<const CharBuffer*>(&names_.allDatabases)}) {
    RequestItem item(vocabulary_.databaseName.CStr(), name->CStr());
    item.SetCode(kOpWholeField);
    find.findItems.push_back(item);
  }
  const UnrestrictedAccess access;
  DatabaseActions actions(host_, access);
  WebResultSet result(host_);
  // Any error of the find, whatever its cause, ends as this one code, and Load is not reached.
  if (actions.ExecuteFind(find, result) != kWebNoError) return kGuardNotShared;
  std::vector<SecurityRecord> records(size_t(result.RecordCount()));
  for (int r = 0; r < result.RecordCount(); ++r) {
    SecurityRecord& record = records[size_t(r)];
    if (!ReadValues(result, r, vocabulary_.databaseName, record.databaseNames)) continue;
    // The && stops at the first list that fails, and the whole user side is then marked unread, so
    // Load does not pair users with a list that failed. The field side is read and marked on its
    // own.
    record.usersRead = ReadValues(result, r, vocabulary_.databasePassword, record.databasePasswords) &&
                       ReadValues(result, r, vocabulary_.userName, record.userNames) &&
                       ReadValues(result, r, vocabulary_.userPassword, record.userPasswords) &&
                       ReadValues(result, r, vocabulary_.userPermissions, record.userPermissions);
    record.fieldsRead = ReadValues(result, r, vocabulary_.fieldName, record.fieldNames) &&
                        ReadValues(result, r, vocabulary_.fieldRestrictions, record.fieldRestrictions);
  }
  permissions_.Load(records);
  return kGuardAllowed;
}

// CheckCommon says go on with zero, the later steps with kGuardAllowed, so the tests differ. The
// refresh must come before the steps that read permissions_, and the user is checked before the
// exact-value rules, so a refused user causes no read of the record.
int32_t WebSecurityGuard::CheckRequest(WebRequestParms& request) {
  DocumentInfo info;
  if (const int32_t common = CheckCommon(request, &info)) return common;
  if (const int32_t refreshed = RefreshPermissions(request.databaseName); refreshed != kGuardAllowed)
    return refreshed;
  if (const DatabasePermissions* entry = permissions_.Entry(request.databaseName);
      entry && !entry->password.IsEmpty()) {
    // A refused database password is no refusal: the request goes on under
    // the file's current password.
    (void)LogIn(entry->password);
  }
  if (const int32_t user = permissions_.CheckUser(request); user != kGuardAllowed) return user;
  const UnrestrictedAccess access;
  DatabaseActions actions(host_, access);
  // The record is read without restrictions, because a rule may rest on a field the client may not
  // see. The callback refers to locals, so it must not be kept after the call.
  return permissions_.CheckExactRules(request, [&](const CharBuffer& field, CharBuffer& text) {
    return actions.GetRecordFieldText(request.databaseName, field, request.recordId, text) == kWebNoError;
  });
}

// Only the exact pair given is looked up in the table: the all-databases and all-users entries
// count here only when the caller passes those names.
bool WebSecurityGuard::CheckDatabase(const CharBuffer& database, const CharBuffer& user, int action) {
  if (IsSecurityFile(database)) return true;
  return permissions_.Allows(database, user, action);
}

// True means that the restriction applies, so an open file not shared with the plug-in answers
// true for whatever use is asked. The request's current file skips that question, and a database
// that is not open goes straight to the table.
bool WebSecurityGuard::CheckField(const CharBuffer& database, const CharBuffer& field, int use) {
  if (IsSecurityFile(database)) return false;
  if (HostDocument* document = FindOpenDatabase(database); document && document != currentFile_) {
    DocumentInfo info;
    if (!host_.GetDocumentInfo(document, kWebPlugInId, &info) || (info.flags & kSharedWithPlugIn) == 0) return true;
  }
  // Indexed by the use code: use 2, for example, gives kReadOnly. The order must follow the codes,
  // and the range check must keep the index within the four entries.
  static const FieldRestriction kByUse[] = {kDontShow, kDontSearch, kReadOnly, kExactSearch};
  if (use < 0 || use > kFieldSearchedExactly) return false;
  return permissions_.Restricts(database, field, kByUse[use]);
}

}  // namespace tabulo::web
