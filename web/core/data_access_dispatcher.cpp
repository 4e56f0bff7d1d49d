// The data access build's steps: header, access (asked twice after 976),
// the action, and the raw output; the guard's password, the host's alert
// mode and a found record set of a delete are given back on every way out.
#include "data_access_dispatcher.h"

#include "database_actions.h"
#include "raw_reply.h"
#include "request_access.h"
#include "request_dispatcher.h"
#include "request_parser.h"
#include "string_lists.h"
#include "web_errors.h"

namespace tabulo::web {
namespace {

constexpr int32_t kNoValidAction = 4;
// A name list asked for in a format other than the raw one.
constexpr int32_t kListNotRaw = 970;

bool IsNameList(int32_t action) {
  return action == kActionDatabaseNames || action == kActionLayoutNames || action == kActionScriptNames;
}

struct DataAccessCleanUp {
  WebHost& host;
  SecurityGuard& guard;
  uint8_t alertMode;
  HostRecordSet* deleteSet = nullptr;
  ~DataAccessCleanUp() {
    if (deleteSet) host.CloseRecordSet(&deleteSet);
    guard.ReleaseFile();
    host.SetAlertMode(alertMode);
  }
};

}  // namespace

bool DataAccessDispatcher::Parse(URLArgs& pairs, WebRequestParms& request, WebResultSet& result) {
  return ParseRequest(pairs, request, result, &host_, RequestWords::kDataAccess);
}

void DataAccessDispatcher::Dispatch(WebRequestParms& request, WebResultSet& result, SecurityGuard& guard,
                                    const GuardNames& names, CharBuffer& reply) {
  DataAccessCleanUp cleanUp{host_, guard, host_.GetAlertMode()};
  CharBuffer header(1024, 1024);
  WriteReplyHeader(header, "text/plain", 0, nullptr, "X-Content-Type-Options: nosniff");
  host_.SetAlertMode(0xFF);

  int32_t status = guard.CheckRequest(request);
  // The notice that security is off may have switched the guard's kind:
  // its second answer counts.
  if (status == kGuardSecurityDatabaseClosed) status = guard.CheckRequest(request);
  result.lastError = status;
  if (status != kGuardAllowed) {
    reply = header;
    reply.AppendNumber(status);
    reply += kItemSeparator;
    return;
  }
  const GuardRequestAccess access(&guard, names.allDatabases, names.allUsers, request.clientUserName);
  DatabaseActions actions(host_, access, plugInId_);
  result.plugInId = plugInId_;
  const bool raw = request.FormatNameIs("-raw");
  const int32_t action = request.action;

  if (IsNameList(action)) {
    reply = header;
    if (!raw && !request.formatFileName.IsEmpty()) {
      result.lastError = kListNotRaw;
      WriteRawReply(host_, result, int16_t(kListNotRaw), request.databaseName, reply, request.normalise != 0,
                    access);
      return;
    }
    TextList list;
    actions.ListNames(action, request.databaseName, list);
    WriteNameList(list, action == kActionDatabaseNames, reply);
    result.lastError = kWebNoError;
    return;
  }

  // Product information and no action (the web plug-in's own words leave
  // none) run nothing.
  if (!actions.ExecuteRecordOrImage(request, result, &cleanUp.deleteSet, &status)) status = kNoValidAction;
  result.lastError = status;

  if (raw || status != kWebNoError) {
    reply = header;
    WriteRawReply(host_, result, int16_t(status), request.databaseName, reply, request.normalise != 0, access);
  } else if (request.action == kActionImage) {
    WriteImageReply(result, reply);
  } else {
    // A successful action in another format: the header alone.
    reply = header;
  }
  if (request.action == kActionDelete && cleanUp.deleteSet) {
    const int16_t deleted = actions.FinishDelete(&cleanUp.deleteSet);
    if (deleted != kWebNoError) result.lastError = deleted;
  }
}

}  // namespace tabulo::web
