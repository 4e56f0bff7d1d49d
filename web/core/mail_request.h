// What a request's mail parameters (-mailhost, -mailto, -mailcc, -mailbcc,
// -mailfrom, -mailsub with -mailformat or -mailfmtfield) make, once the page
// is answered: a message for the mail client, a line for the error log, or
// nothing at all.
//
// A web request comes from anyone who can reach the server, so it may not
// choose where mail goes: the mail host is the configured one (a request
// naming another host sends nothing and logs 953), literal addresses must be
// among the configured recipients, and "field:NAME" entries take their
// addresses from the records the request found. A host, address, sender or
// subject holding a line break or another control character is refused
// whole (953) rather than cleaned, so that no value can start a header or a
// command of its own.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mail_dialogue.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// The plug-in's mail settings: "MailHost" and "MailRecipients".
struct MailSettings {
  std::string host;
  std::vector<std::string> recipients;
};

// The settings from their stored texts: the recipients separated by commas,
// semicolons or blanks.
MailSettings MailSettingsOf(const std::string& host, const std::string& recipients);

// The values of a field (lower-cased name) in the found records: every
// non-empty value of every repetition in every record when `allRecords`,
// else the first value of the first record. Empty when the field cannot be
// read.
using MailFieldValues = std::function<std::vector<std::string>(const std::string& field, bool allRecords)>;

// Error log entries (string list 23000) and codes of the mail action.
constexpr int kMailFormatMissingEntry = 16;
constexpr int kMailNotSubstitutedEntry = 15;
constexpr int kMailTagsMissingEntry = 17;
constexpr int kMailFormatMissingCode = 952;
constexpr int kMailRefusedCode = 953;
// The room a rendered mail format has.
constexpr int kMailBodyBytes = 32000;

struct MailPlan {
  enum class Kind { kNothing, kSend, kLog };
  Kind kind = Kind::kNothing;
  int entry = 0;  // kLog: the entry of string list 23000
  int code = 0;   // kLog: the code logged with it
  MailMessage message;  // kSend
};

// The values "field:" entries read from the records of a result.
MailFieldValues MailFieldValuesOf(WebResultSet& result);

// Notes the fields the request's "field:" entries name, so that the action
// fetches them.
void NoteMailFields(const WebRequestParms& request, std::set<CharBuffer>& noted);

// The plan of a request's mail; `body` is the rendered mail format, and
// `formatRead` whether there was one to render.
// `body` and the request's texts are in the stored (Macintosh) character
// set; the planned message is in the mail host's (Windows) one.
MailPlan PlanMail(const WebRequestParms& request, const MailSettings& settings, bool formatRead,
                  const std::string& body, const MailFieldValues& fieldValues);

}  // namespace tabulo::web
