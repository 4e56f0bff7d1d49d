// Inline actions: the guard and the executors, as the dispatcher uses them
// for the page's own request.
#include "nested_action.h"

#include "database_actions.h"
#include "request_access.h"
#include "security_guard.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

// The page's client data, lent to the nested request for the guard.
void LendClient(const WebRequestParms& from, WebRequestParms& to) {
  to.clientUserName = from.clientUserName;
  to.clientPassword = from.clientPassword;
  to.databasePassword = from.databasePassword;
  to.clientAddress = from.clientAddress;
  to.clientIPv4Address = from.clientIPv4Address;
  to.clientHostName = from.clientHostName;
  to.clientType = from.clientType;
}

void TakeBackClient(WebRequestParms& request) {
  request.clientUserName.Clear();
  request.clientPassword.Clear();
  request.databasePassword.Clear();
  request.clientAddress.Clear();
  request.clientIPv4Address = 0;
  request.clientHostName.Clear();
  request.clientType.Clear();
}

// The record actions: find, find all, new, edit, delete, view, duplicate.
bool Runnable(int32_t action) { return action >= kActionFind && action <= kActionDuplicate; }

}  // namespace

int16_t RunNestedAction(WebHost& host, SecurityGuard* guard, const GuardNames& names, const WebRequestParms& outer,
                        WebRequestParms& nested, WebResultSet& result, HostRecordSet** kept) {
  *kept = nullptr;
  if (!Runnable(nested.action)) return kNestedNoAction;
  if (nested.action == kActionFind && nested.findItems.empty() && nested.recordId.IsEmpty())
    nested.action = kActionFindAll;
  LendClient(outer, nested);
  // No guard installed refuses as the dispatcher does.
  const int32_t checked = guard ? guard->CheckRequest(nested) : kGuardSecurityDatabaseClosed;
  int16_t status = int16_t(checked);
  if (checked == kGuardAllowed) {
    const GuardRequestAccess access(guard, names.allDatabases, names.allUsers, nested.clientUserName);
    DatabaseActions actions(host, access);
    status = actions.ExecuteRecordAction(nested, result, kept);
  }
  TakeBackClient(nested);
  return status;
}

int16_t FinishNestedDelete(WebHost& host, HostRecordSet** kept) {
  if (!*kept) return kWebNoError;
  // The guard allowed the delete when the record was loaded; deleting the
  // kept record asks nothing of it, so no grant is given here.
  struct NoGrants : RequestAccess {
    bool CanViewField(const CharBuffer&, const CharBuffer&) const override { return false; }
    bool CanSearchField(const CharBuffer&, const CharBuffer&) const override { return false; }
    bool CanEditField(const CharBuffer&, const CharBuffer&) const override { return false; }
    bool CanDoAction(const CharBuffer&, int) const override { return false; }
    bool MustSearchExactly(const CharBuffer&, const CharBuffer&) const override { return true; }
  } noGrants;
  DatabaseActions actions(host, noGrants);
  return actions.FinishDelete(kept);
}

}  // namespace tabulo::web
