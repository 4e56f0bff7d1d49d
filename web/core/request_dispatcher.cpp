// The dispatcher's steps: header, access, format files, action, output,
// the deferred delete, and the clean-up that runs however the request ends.
#include "request_dispatcher.h"

#include <cctype>
#include <cstring>
#include <string>

#include "http_date.h"
#include "raw_reply.h"
#include "request_access.h"
#include "string_lists.h"
#include "web_errors.h"
#include "web_plugin_seams.h"

namespace tabulo::web {
namespace {

// Turns one parsed request into one reply held in memory. Dispatch picks the kind of output and
// its header, asks the guard, loads format files for pages, runs the action through
// DatabaseActions and lets the writer for that output fill the reply. The status passes through
// these steps and reaches the caller as result.lastError. DispatchCleanUp is created before the
// objects that use the guard, so it is destroyed after them.
constexpr int kNoValidActionEntry = 9;
constexpr int kNoValidActionCode = 4;
constexpr int kNotEnoughMemoryEntry = 10;
constexpr int16_t kOutOfMemory = -108;
constexpr int32_t kNoValidAction = 4;
constexpr char kExpiresLine[] = "Expires: Tue, 12 Nov 1963 00:36:00 GMT";
constexpr char kPlainText[] = "text/plain";
constexpr char kNoSniff[] = "X-Content-Type-Options: nosniff";

enum class Output { kPage, kRaw, kXml };

Output OutputOf(const WebRequestParms& request) {
  if (request.FormatNameIs("-raw")) return Output::kRaw;
  for (const char* xml : {"-dso_xml", "-dso_xml_dtd", "-qvp_xml", "-qvp_xml_dtd"})
    if (request.FormatNameIs(xml)) return Output::kXml;
  return Output::kPage;
}

// Whether a -contenttype value is a plain type/subtype (tokens of HTTP's
// characters): anything else could add header lines or parameters.
bool IsMediaType(const CharBuffer& text) {
  static const char kTokenMarks[] = "!#$%&'*+-.^_`|~";
  // Counts the characters after the latest slash, so neither half may be empty: "text/xml" ends
  // with one slash and a count of 3 and passes, "/xml" stops at its slash, and "text/" ends with a
  // count of 0.
  int slashes = 0, since = 0;
  for (int i = 0; i < text.Length(); ++i) {
    // The cast below keeps isalnum defined for bytes above 127, and zero is excluded because
    // strchr would match the terminator of the marks.
    const char c = text.CharAt(i);
    if (c == '/') {
      if (since == 0) return false;
      ++slashes;
      since = 0;
    } else if (std::isalnum(uint8_t(c)) || (c != 0 && std::strchr(kTokenMarks, c))) {
      ++since;
    } else {
      return false;
    }
  }
  return slashes == 1 && since > 0;
}

bool IsNameList(int32_t action) {
  return action == kActionDatabaseNames || action == kActionLayoutNames || action == kActionScriptNames;
}

void Log(int entry, int code) {
  if (WebPlugInSeams* seams = InstalledWebPlugInSeams()) seams->LogErrorCode(kErrorTextList, entry, code);
}

// Gives back what the request switched, however the dispatch ends: the
// record set of a delete not yet done, the guard's password, the alert mode.
struct DispatchCleanUp {
  WebHost& host;
  SecurityGuard* guard;
  uint8_t alertMode;
  // Filled by the action itself, so the set has an owner before a later step can throw or return.
  HostRecordSet* deleteSet = nullptr;
  ~DispatchCleanUp() {
    // Closed first, while the file is still under the password the guard gave it.
    if (deleteSet) host.CloseRecordSet(&deleteSet);
    if (guard) guard->ReleaseFile();
    host.SetAlertMode(alertMode);
  }
};

}  // namespace

// Single codes come before the ranges and win where both match. Status 505 meets the 500 to 507
// test, 508 and 509 miss it, and 510 is named on its own.
int ErrorPageKindOf(int32_t status) {
  if (status == kWebNoRecordsFound || status == kWebBadRecordId) return kPageNoResults;
  if (status == kActionRequiredEmpty) return kPageRequiredFieldMissing;
  if (status == kActionRelatedRepetition) return kPageRepeatingRelatedField;
  if (status == kActionDatabaseClosed || status == kGuardNotShared) return kPageDatabaseNotOpen;
  if (status == kWebLayoutMissing) return kPageLayoutNotFound;
  if (status == kWebFieldOutOfRange || status == kActionStaleModification || (status >= 500 && status <= 507) ||
      status == 510)
    return kPageUpdateError;
  if (status >= kGuardAdministrationRefused && status <= kGuardPermissionMissing) return kPageDatabaseViolation;
  if ((status >= 200 && status <= 202) || status == kGuardFieldRestricted) return kPageFieldViolation;
  if (status == kGuardSecurityDatabaseClosed) return kPageSecurityDisabled;
  if (status == kGuardAddressRefused) return kPageInvalidAddress;
  return kPageUnexpectedError;
}

// Each line begins with the CRLF that ends the one before, so extraLines must come without a
// leading or trailing break.
void WriteReplyHeader(CharBuffer& reply, const char* contentType, int32_t length, const char* statusText,
                      const char* extraLines) {
  reply.Clear();
  reply += "HTTP/1.0 ";
  reply += statusText && *statusText ? statusText : "200 OK";
  reply += "\r\nDate: ";
  reply += FormatHTTPDate(nullptr).c_str();
  reply += "\r\nServer: TabuloPro/5.0\r\nMIME-Version: 1.0\r\nContent-type: ";
  reply += contentType && *contentType ? contentType : "text/html";
  if (length > 0) {
    reply += "\r\nContent-length: ";
    reply.AppendNumber(length);
  }
  if (extraLines && *extraLines) {
    reply += "\r\n";
    reply += extraLines;
  }
  reply += "\r\n\r\n";
}

// The name lands between double quotes in the challenge line, where a quote would end the realm
// early and a line break would start another header: a"b becomes ab. Bytes from 128 up are kept.
CharBuffer RealmDatabaseName(const CharBuffer& name) {
  CharBuffer cleaned(0, 64);
  for (int i = 0; i < name.Length(); ++i) {
    const uint8_t c = name.ByteAt(i);
    if (c >= 32 && c != 127 && c != '"') cleaned += char(c);
  }
  return cleaned;
}

void WebRequestDispatcher::Dispatch(WebRequestParms& request, WebResultSet& result, SecurityGuard* guard,
                                 const GuardNames& names, CharBuffer& reply, const DispatchOptions& options) {
  DispatchCleanUp cleanUp{host_, guard, host_.GetAlertMode()};
  int32_t status = kGuardAllowed;
  const Output output = OutputOf(request);
  const bool plainList = IsNameList(request.action) && (output == Output::kRaw || request.formatFileName.IsEmpty());
  CharBuffer header(1024, 1024);
  if (output == Output::kXml) {
    CharBuffer type(64, 64);
    // The charset is appended next, so the requested type has to be bare: "text/xml" becomes
    // "text/xml; charset=utf-8".
    type = request.contentType && IsMediaType(*request.contentType) ? request.contentType->CStr() : "text/xml";
    type += "; charset=utf-8";
    WriteReplyHeader(header, type.CStr(), 0, nullptr, kExpiresLine);
  } else if (output == Output::kRaw || plainList) {
    WriteReplyHeader(header, kPlainText, 0, nullptr, kNoSniff);
  } else {
    WriteReplyHeader(header, nullptr, 0, nullptr, nullptr);
  }
  host_.SetAlertMode(0xFF);

  status = guard ? guard->CheckRequest(request) : kGuardSecurityDatabaseClosed;
  // A null guard gives the same status as a closed security database, so the callback can supply a
  // guard in either case. The clean-up must then point to the new one, which may have switched a
  // password.
  if (status == kGuardSecurityDatabaseClosed && options.guardAfterNotice) {
    if (SecurityGuard* next = options.guardAfterNotice()) {
      guard = cleanUp.guard = next;
      status = guard->CheckRequest(request);
    }
  }
  // Built after the possible change of guard, so checks made during the action go to the guard
  // that gave the final answer.
  const GuardRequestAccess access(guard, names.allDatabases, names.allUsers, request.clientUserName);
  DatabaseActions actions(host_, access);

  if (status != kGuardAllowed) {
    if (output == Output::kXml) {
      // No password could lift an address refusal, so it gets 403; other refusals get 401 with a
      // challenge the client can answer.
      if (status == kGuardAddressRefused) {
        WriteReplyHeader(header, "text/xml; charset=utf-8", 0, "403 Forbidden", nullptr);
      } else {
        std::string realm = "WWW-Authenticate: Basic realm=\"Database ";
        realm += RealmDatabaseName(request.databaseName).CStr();
        realm += "\"";
        WriteReplyHeader(header, "text/xml; charset=utf-8", 0, "401 Unauthorized", realm.c_str());
      }
      // Without an XML writer the challenge still goes out, with no document.
      result.lastError = status;
      reply = header;
      pages_.WriteXml(request, result, status, true, actions, access, reply);
      return;
    }
    if (request.action == kActionLayoutNames || request.action == kActionScriptNames || output == Output::kRaw) {
      reply = header;
      reply.AppendNumber(status);
      reply += kItemSeparator;
      result.lastError = status;
      return;
    }
    result.lastError = status;
    WriteRefusalPage(request, guard, status, reply);
    return;
  }

  const bool pageOutput = output == Output::kPage;
  // Keeps the action as it was asked for. The switch may turn kActionNone into kActionHomepage in
  // the request, which is why the output steps read request.action instead.
  const int32_t action = request.action;
  if (pageOutput && action != kActionNone && action != kActionImage && !IsNameList(action) &&
      action != kActionHomepage && action != kActionProductInfo) {
    // Comes before the action, so a format file that fails to load stops the request before any
    // record is changed.
    if (const int16_t loaded = pages_.LoadFormats(request, result, reply)) {
      result.lastError = loaded;
      return;
    }
  }

  bool listWritten = false;
  switch (action) {
    case kActionNone:
      if (options.bareQuestionMark && options.automaticPublishing) {
        request.action = kActionHomepage;
        status = kWebNoError;
      } else {
        status = kNoValidAction;
        Log(kNoValidActionEntry, kNoValidActionCode);
      }
      break;
    case kActionOpenDatabase:
      status = actions.ExecuteOpenDatabase(request, options.webPath);
      break;
    case kActionCloseDatabase:
      status = actions.ExecuteCloseDatabase(request);
      break;
    case kActionDatabaseNames:
    case kActionLayoutNames:
    case kActionScriptNames:
      if (plainList) {
        TextList names;
        actions.ListNames(action, request.databaseName, names);
        reply = header;
        WriteNameList(names, action == kActionDatabaseNames, reply);
        listWritten = true;
        status = kWebNoError;
      }
      break;
    default:
      // The record actions and the picture.
      if (!actions.ExecuteRecordOrImage(request, result, &cleanUp.deleteSet, &status)) {
        status = kNoValidAction;
        Log(kNoValidActionEntry, kNoValidActionCode);
      }
      break;
  }
  result.lastError = status;

  if (output == Output::kRaw) {
    // A name list already stands in the reply with its header, and a raw reply would replace it.
    if (!listWritten) {
      reply = header;
      WriteRawReply(host_, result, int16_t(status), request.databaseName, reply, request.normalise != 0, access);
    }
    pages_.SendMail(request, result);
  } else if (output == Output::kXml) {
    reply = header;
    if (!pages_.WriteXml(request, result, status, false, actions, access, reply))
      pages_.WriteErrorPage(kPageUnexpectedError, status, reply);
  } else if (status == kWebNoError) {
    if (request.action == kActionImage) {
      WriteImageReply(result, reply);
    } else if (request.action == kActionHomepage) {
      pages_.WriteHomePage(reply);
    } else if (listWritten) {
      // the list is the reply
    } else if (request.action == kActionNone || IsNameList(request.action) ||
               !pages_.RenderPage(request, result, header, reply)) {
      // Returning here skips both the mail and the delete, so the records stay when no page could
      // be made.
      pages_.WriteErrorPage(kPageUnexpectedError, status, reply);
      return;
    }
    pages_.SendMail(request, result);
  } else {
    if (status == kOutOfMemory) Log(kNotEnoughMemoryEntry, kOutOfMemory);
    pages_.WriteErrorPage(ErrorPageKindOf(status), status, reply);
    return;
  }
  // The delete waits for the output, so a page can still show the records. By then a failure can
  // be reported only through lastError. The early returns above leave the set to the clean-up,
  // which closes it without deleting.
  if (request.action == kActionDelete && cleanUp.deleteSet) {
    const int16_t deleted = actions.FinishDelete(&cleanUp.deleteSet);
    if (deleted != kWebNoError) result.lastError = deleted;
  }
}

void WebRequestDispatcher::WriteRefusalPage(WebRequestParms& request, const SecurityGuard* guard, int32_t status,
                                            CharBuffer& reply) {
  CharBuffer shown(0, 64);
  // Only these statuses may show the name the guard supplies: 975 asks the guard for it, while 401
  // goes straight to its page with the requested name.
  const bool security = (status >= 200 && status <= 202) || (status >= 971 && status <= 977);
  if (!security || !guard || !guard->NameForSecurityPage(request, shown)) {
    pages_.WriteErrorPage(ErrorPageKindOf(status), status, reply);
    return;
  }
  // For the page only: the request goes on naming its own file.
  struct Restore {
    WebRequestParms& request;
    CharBuffer asked{0, 64};
    ~Restore() { request.databaseName = asked; }
  } restore{request};
  restore.asked = request.databaseName;
  request.databaseName = shown;
  pages_.WriteErrorPage(ErrorPageKindOf(status), status, reply);
}

void UnexpectedErrorPages::WriteErrorPage(int, int32_t status, CharBuffer& reply) {
  WriteReplyHeader(reply, nullptr, 0, nullptr, nullptr);
  reply += "<HTML><HEAD><TITLE>Error</TITLE></HEAD><BODY>An unexpected error occurred (";
  reply.AppendNumber(int(status));
  reply += ").</BODY></HTML>";
}

// Reports success, so the action still runs although RenderPage will make no page of it.
int16_t UnexpectedErrorPages::LoadFormats(WebRequestParms&, WebResultSet&, CharBuffer&) { return kWebNoError; }

bool UnexpectedErrorPages::RenderPage(WebRequestParms&, WebResultSet&, CharBuffer&, CharBuffer&) { return false; }

// After a refusal Dispatch ignores this answer and sends the challenge header alone; otherwise
// false brings the error page.
bool UnexpectedErrorPages::WriteXml(WebRequestParms&, WebResultSet&, int32_t, bool, DatabaseActions&,
                                    const RequestAccess&, CharBuffer&) {
  return false;
}

void UnexpectedErrorPages::WriteHomePage(CharBuffer& reply) { WriteErrorPage(kPageUnexpectedError, 0, reply); }

void UnexpectedErrorPages::SendMail(WebRequestParms&, WebResultSet&) {}

}  // namespace tabulo::web
