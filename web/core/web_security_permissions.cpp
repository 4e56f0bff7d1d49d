// The permission table of the Web Security guard: loading it from the
// security database's records, and the user and exact-value checks over it.
#include "web_security_permissions.h"

#include "request_guards.h"
#include "request_item.h"

namespace tabulo::web {
namespace {

// Must equal the size of UserPermissions::allowed, which Allows indexes after testing against it.
constexpr int kActionCount = 16;

CharBuffer Lowered(const CharBuffer& text) {
  CharBuffer lowered(0, 64);
  lowered = text;
  lowered.ToLower();
  return lowered;
}

// Related rows are paired by position, and a shorter list yields empty text for the rows it lacks.
// The empty buffer is static because a reference to it is returned.
const CharBuffer& ValueAt(const TextList& values, size_t n) {
  static const CharBuffer empty;
  return n < values.size() ? values[n] : empty;
}

bool Holds(const CharBuffer& text, const CharBuffer& word) { return text.FindNoCase(word.CStr(), 0, 0) >= 0; }

// Find values that would match more than the one exact value.
bool HasSearchMarks(const CharBuffer& value) {
  // A mark counts wherever it stands: "10..20" is caught by its two periods, "10.5" is not.
  static const char* const kMarks[] = {"*", "@", "!", "=", "..", "\xc9", "//"};
  for (const char* mark : kMarks)
    if (value.FindNoCase(mark, 0, 0) >= 0) return true;
  return false;
}

}  // namespace

SecurityVocabulary LoadSecurityVocabulary() {
  SecurityVocabulary words;
  LoadSecurityName(2, words.layout);
  LoadSecurityName(3, words.databaseName);
  LoadSecurityName(4, words.databasePassword);
  LoadSecurityName(5, words.userName);
  LoadSecurityName(6, words.userPassword);
  LoadSecurityName(7, words.userPermissions);
  LoadSecurityName(8, words.fieldName);
  LoadSecurityName(9, words.fieldRestrictions);
  // The order matters: entries 13 to 17 land in the slots that GrantPermissions tests by number,
  // and 18 to 23 follow FieldRestriction, on which AddFieldRestrictions relies.
  for (int n = 0; n < 5; ++n) LoadSecurityName(13 + n, words.permissionWords[size_t(n)]);
  for (int n = 0; n < 6; ++n) LoadSecurityName(18 + n, words.restrictionWords[size_t(n)]);
  return words;
}

// Clearing first keeps the last request's table from surviving into this one. Only the first
// database name of a record is used.
void SecurityPermissions::Load(const std::vector<SecurityRecord>& records) {
  databases_.clear();
  for (const SecurityRecord& record : records) {
    if (record.databaseNames.empty()) continue;
    const CharBuffer name = Lowered(record.databaseNames[0]);
    if (record.usersRead) {
      // The count test comes first, since operator[] creates the entry. A later record of the same
      // database leaves this password alone but may still add users and fields. Unlike the users'
      // passwords, this one keeps its case.
      if (!name.IsEmpty() && !databases_.count(name)) databases_[name].password = ValueAt(record.databasePasswords, 0);
      for (size_t j = 0; j < record.userNames.size(); ++j) {
        const CharBuffer user = Lowered(record.userNames[j]);
        DatabasePermissions* entry = MutableEntry(name);
        // Only the first row of a user sets the password, while later rows still reach
        // GrantPermissions. Rows guest/x/Browse and Guest/y/Edit leave one user, guest, with
        // password x and both grants.
        if (entry && !user.IsEmpty() && !entry->users.count(user)) {
          UserPermissions& added = entry->users[user];
          added.password = Lowered(ValueAt(record.userPasswords, j));
          added.allowed[kActionView] = true;
        }
        GrantPermissions(name, user, Lowered(ValueAt(record.userPermissions, j)));
      }
    }
    // Comes after the users because AddFieldRestrictions adds to an entry and does not create one.
    if (record.fieldsRead)
      for (size_t k = 0; k < record.fieldNames.size(); ++k)
        AddFieldRestrictions(name, Lowered(record.fieldNames[k]), Lowered(ValueAt(record.fieldRestrictions, k)));
  }
}

// The name must already be lower-cased. Unlike operator[], this creates nothing and gives null for
// an unknown database.
DatabasePermissions* SecurityPermissions::MutableEntry(const CharBuffer& database) {
  const auto found = databases_.find(database);
  return found == databases_.end() ? nullptr : &found->second;
}

const DatabasePermissions* SecurityPermissions::Entry(const CharBuffer& database) const {
  const auto found = databases_.find(Lowered(database));
  return found == databases_.end() ? nullptr : &found->second;
}

// Flags are set and never taken away, so the order of a user's rows does not matter for the
// grants. Empty text adds nothing, and the user keeps what is already granted.
void SecurityPermissions::GrantPermissions(const CharBuffer& database, const CharBuffer& user,
                                           const CharBuffer& text) {
  DatabasePermissions* entry = MutableEntry(database);
  if (!entry || user.IsEmpty() || text.IsEmpty()) return;
  const auto listed = entry->users.find(user);
  if (listed == entry->users.end()) return;
  std::array<bool, 16>& allowed = listed->second.allowed;
  const auto& words = vocabulary_.permissionWords;
  // One keyword covers several actions: with the English words, "browse, edit" sets these six,
  // kActionEdit, and kActionDatabaseNames through the last line.
  if (Holds(text, words[0]))
    for (int action : {kActionView, kActionFind, kActionFindAll, kActionImage, kActionLayoutNames, kActionScriptNames})
      allowed[size_t(action)] = true;
  if (Holds(text, words[1]))
    for (int action : {kActionView, kActionNew, kActionDuplicate}) allowed[size_t(action)] = true;
  if (Holds(text, words[2])) allowed[kActionEdit] = true;
  if (Holds(text, words[3])) allowed[kActionDelete] = true;
  if (Holds(text, words[4])) allowed[kActionRunScripts] = true;
  allowed[kActionView] = allowed[kActionDatabaseNames] = true;
}

// The first row of a field is final, even when it names no restriction; a later row for it is
// ignored. With the English words, "readonly, exactsearch" sets flags 2 and 3.
void SecurityPermissions::AddFieldRestrictions(const CharBuffer& database, const CharBuffer& field,
                                               const CharBuffer& text) {
  DatabasePermissions* entry = MutableEntry(database);
  if (!entry || field.IsEmpty() || entry->fields.count(field)) return;
  std::array<bool, 6>& flags = entry->fields[field];
  for (size_t n = 0; n < flags.size(); ++n) flags[n] = Holds(text, vocabulary_.restrictionWords[n]);
}

bool SecurityPermissions::IsListed(const CharBuffer& database, const CharBuffer& user) const {
  const DatabasePermissions* entry = Entry(database);
  return entry && entry->users.count(Lowered(user));
}

bool SecurityPermissions::CheckPassword(const CharBuffer& database, const CharBuffer& user,
                                        const CharBuffer& password) const {
  const DatabasePermissions* entry = Entry(database);
  if (!entry) return false;
  const auto listed = entry->users.find(Lowered(user));
  if (listed == entry->users.end()) return false;
  const CharBuffer& stored = listed->second.password;
  // A user stored without a password cannot pass by giving none; the two empty texts would
  // otherwise compare equal. Case does not count, as Load lower-cased the stored side.
  return !stored.IsEmpty() && !stored.IsBlank() && stored == Lowered(password);
}

// The password is not looked at here; that is CheckPassword's part. An action code outside 0 to 15
// is refused before it can index the array.
bool SecurityPermissions::Allows(const CharBuffer& database, const CharBuffer& user, int action) const {
  if (action < 0 || action >= kActionCount) return false;
  const DatabasePermissions* entry = Entry(database);
  if (!entry) return false;
  const auto listed = entry->users.find(Lowered(user));
  return listed != entry->users.end() && listed->second.allowed[size_t(action)];
}

// False also for an unlisted database or field: here a missing entry means no restriction, while
// in Allows it means no permission.
bool SecurityPermissions::Restricts(const CharBuffer& database, const CharBuffer& field,
                                    FieldRestriction restriction) const {
  const DatabasePermissions* entry = Entry(database);
  if (!entry) return false;
  const auto listed = entry->fields.find(Lowered(field));
  return listed != entry->fields.end() && listed->second[size_t(restriction)];
}

int32_t SecurityPermissions::CheckUser(const WebRequestParms& request) const {
  if (request.action == kActionNone) return kGuardAllowed;
  const CharBuffer& database = request.databaseName;
  const CharBuffer& user = request.clientUserName;
  const CharBuffer& password = request.clientPassword;
  const int action = request.action;
  // Failing here is no refusal yet: the database's own entry is tried next. The all-users grant
  // needs neither a listed name nor a password.
  const bool admitted =
      Allows(allDatabases_, allUsers_, action) ||
      (IsListed(allDatabases_, user) && CheckPassword(allDatabases_, user, password) &&
       Allows(allDatabases_, user, action));
  if (!admitted) {
    if (!Entry(database)) return kGuardAdministrationRefused;
    // The order decides the code. The all-users grant is tried first, so a wrong password does not
    // matter there; a listed user with a wrong password gets kGuardWrongPassword even when the
    // action is not granted either.
    if (!Allows(database, allUsers_, action)) {
      if (!IsListed(database, user)) return kGuardAdministrationRefused;
      if (!CheckPassword(database, user, password)) return kGuardWrongPassword;
      if (!Allows(database, user, action)) return kGuardPermissionMissing;
    }
  }
  return CheckScripts(request);
}

int32_t SecurityPermissions::CheckScripts(const WebRequestParms& request) const {
  // Admission to the action is not enough once a script is named: kActionRunScripts must be
  // granted too, and lacking it refuses the whole request.
  if (request.scriptsBeforeFind.empty() && request.scriptsBeforeSort.empty() && request.scriptsAfterAction.empty())
    return kGuardAllowed;
  const CharBuffer& database = request.databaseName;
  const CharBuffer& user = request.clientUserName;
  if (Allows(allDatabases_, allUsers_, kActionRunScripts)) return kGuardAllowed;
  if (IsListed(allDatabases_, user) && Allows(allDatabases_, user, kActionRunScripts)) return kGuardAllowed;
  if (!Entry(database)) return kGuardAdministrationRefused;
  if (Allows(database, allUsers_, kActionRunScripts)) return kGuardAllowed;
  if (!IsListed(database, user)) return kGuardAdministrationRefused;
  if (!CheckPassword(database, user, request.clientPassword)) return kGuardWrongPassword;
  if (!Allows(database, user, kActionRunScripts)) return kGuardPermissionMissing;
  return kGuardAllowed;
}

bool SecurityPermissions::ExactSearchAllowed(const DatabasePermissions* entry, const WebRequestParms& request) const {
  if (!entry) return true;
  // Each field marked for exact search needs its own value: "42" under kOpEquals passes, while
  // "4*" or a missing value refuses the request. A find of all records is refused as soon as one
  // field is marked.
  for (const auto& [field, flags] : entry->fields) {
    if (!flags[kExactSearch]) continue;
    if (request.action == kActionFindAll) return false;
    CharBuffer value(0, 64);
    if (!request.GetFindValues(field, value) || value.IsEmpty() || value.IsBlank()) return false;
    if (HasSearchMarks(value) || request.GetFindOperator(field) != kOpEquals) return false;
  }
  return true;
}

bool SecurityPermissions::ExactValuesGiven(const DatabasePermissions* entry, const WebRequestParms& request,
                                           FieldRestriction flag, const RecordFieldText& recordText) const {
  if (!entry) return true;
  for (const auto& [field, flags] : entry->fields) {
    if (!flags[size_t(flag)]) continue;
    CharBuffer given(0, 64), stored(0, 64);
    // The given value comes from the request's find items, for edits and deletes too, and is
    // tested before the record is read. Search marks need no test, since the texts are compared
    // literally, apart from case.
    if (!request.GetFindValues(field, given) || given.IsEmpty() || given.IsBlank()) return false;
    if (!recordText || !recordText(field, stored)) return false;
    if (Lowered(given) != Lowered(stored)) return false;
  }
  return true;
}

int32_t SecurityPermissions::CheckExactRules(const WebRequestParms& request, const RecordFieldText& recordText) const {
  // Null when there is no entry, which both helpers take as no rules. Otherwise the database's own
  // rules and the all-databases rules must both hold.
  const DatabasePermissions* own = Entry(request.databaseName);
  const DatabasePermissions* every = Entry(allDatabases_);
  bool allowed = true;
  switch (request.action) {
    case kActionFind:
    case kActionFindAll:
      if (request.recordId == "findany") {
        // No particular record is named, so there is no stored text to compare with: the null
        // callback makes one flagged field in either entry enough to refuse.
        allowed = ExactValuesGiven(own, request, kExactSearch, nullptr) &&
                  ExactValuesGiven(every, request, kExactSearch, nullptr);
      } else if (!request.recordId.IsEmpty()) {
        allowed = ExactValuesGiven(own, request, kExactSearch, recordText) &&
                  ExactValuesGiven(every, request, kExactSearch, recordText);
      } else {
        allowed = ExactSearchAllowed(own, request) && ExactSearchAllowed(every, request);
      }
      break;
    case kActionEdit:
      allowed = ExactValuesGiven(own, request, kExactUpdate, recordText) &&
                ExactValuesGiven(every, request, kExactUpdate, recordText);
      break;
    case kActionDelete:
      allowed = ExactValuesGiven(own, request, kExactDelete, recordText) &&
                ExactValuesGiven(every, request, kExactDelete, recordText);
      break;
    default:
      break;
  }
  return allowed ? kGuardAllowed : kGuardFieldRestricted;
}

}  // namespace tabulo::web
