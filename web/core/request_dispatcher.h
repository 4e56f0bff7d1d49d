// The request dispatcher: one parsed request of the web request language,
// run on the host's thread, into one complete reply (HTTP header included).
// It asks the access guard, runs the database action and writes the raw
// reply, a name list, or what the page and XML writers make of the result;
// the guard gives back what it switched and the host's alert mode is put
// back on every way out, exceptions included.
//
// Raw replies and name lists go out as "text/plain" with
// "X-Content-Type-Options: nosniff", so that stored text never runs as a
// page in a browser. Pictures are the dispatcher's own. Pages, error pages,
// XML documents and mail come through DispatchPages,
// which the plug-in gives; what it has not built answers with the
// unexpected-error page.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "char_buffer.h"
#include "database_actions.h"
#include "request_guards.h"
#include "web_host.h"
#include "web_request_parms.h"
#include "web_result_set.h"

namespace tabulo::web {

// The error pages, by the kind that names their Web folder file.
enum ErrorPageKind : int {
  kPageNoResults = 2,
  kPageRequiredFieldMissing = 3,
  kPageRepeatingRelatedField = 4,
  kPageUnexpectedError = 5,
  kPageDatabaseNotOpen = 7,
  kPageLayoutNotFound = 8,
  kPageUpdateError = 9,
  kPageDatabaseViolation = 10,
  kPageFieldViolation = 11,
  kPageSecurityDisabled = 12,
  kPageFormatNotFound = 13,
  kPageInvalidAddress = 15,
};

// The page of a status the dispatcher shows (the unexpected-error page for
// any status without one of its own); `noRecord` tells 101 from 401.
int ErrorPageKindOf(int32_t status);

// Empties the reply and writes the header: "HTTP/1.0 " and the status text
// ("200 OK" when none), the date, server and MIME lines, the content type
// ("text/html" when none), the length when above 0, extra lines, and the
// empty line.
void WriteReplyHeader(CharBuffer& reply, const char* contentType, int32_t length, const char* statusText,
                      const char* extraLines);

// The reply of an image action: the picture as image/jpeg or image/gif with
// its length, or "404 Not Found" and the image-not-found text.
void WriteImageReply(const WebResultSet& result, CharBuffer& reply);

// A database name as the realm of a basic authentication challenge: without
// CR, LF, other control characters and double quotes.
CharBuffer RealmDatabaseName(const CharBuffer& name);

// What the plug-in adds to the dispatcher.
class DispatchPages {
 public:
  virtual ~DispatchPages() = default;
  // Writes the error page of a kind for a status into the emptied reply.
  virtual void WriteErrorPage(int kind, int32_t status, CharBuffer& reply) = 0;
  // Loads and parses the request's format files before the action: 0, or
  // the format-not-found page written into the reply and its code.
  virtual int16_t LoadFormats(WebRequestParms& request, WebResultSet& result, CharBuffer& reply) = 0;
  // The rendered page of the action's result after the header; false when
  // no page could be made.
  virtual bool RenderPage(WebRequestParms& request, WebResultSet& result, CharBuffer& header, CharBuffer& reply) = 0;
  // Appends the XML document of the result to the reply, which holds the
  // header (whatever the status; `refused` when the guard refused the
  // request and no action ran). False when no document could be made.
  virtual bool WriteXml(WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                        DatabaseActions& actions, const RequestAccess& access, CharBuffer& reply) = 0;
  // The built-in homepage.
  virtual void WriteHomePage(CharBuffer& reply) = 0;
  // Sending the request's mail.
  virtual void SendMail(WebRequestParms& request, WebResultSet& result) = 0;
};

// The pages of a plug-in that renders none yet: every page is the
// unexpected-error page, no mail is sent.
class UnexpectedErrorPages : public DispatchPages {
 public:
  void WriteErrorPage(int kind, int32_t status, CharBuffer& reply) override;
  int16_t LoadFormats(WebRequestParms& request, WebResultSet& result, CharBuffer& reply) override;
  bool RenderPage(WebRequestParms& request, WebResultSet& result, CharBuffer& header, CharBuffer& reply) override;
  bool WriteXml(WebRequestParms& request, WebResultSet& result, int32_t status, bool refused,
                DatabaseActions& actions, const RequestAccess& access, CharBuffer& reply) override;
  void WriteHomePage(CharBuffer& reply) override;
  void SendMail(WebRequestParms& request, WebResultSet& result) override;
};

struct DispatchOptions {
  bool automaticPublishing = false;
  // The request's pairs were exactly "?" (the homepage of automatic publishing).
  bool bareQuestionMark = false;
  // After a 976 answer: the guard to ask once more (the notice may have
  // switched to the host's privileges), or null.
  std::function<SecurityGuard*()> guardAfterNotice;
  // The full path of a file name below the request's folder of the Web
  // folder, empty when there is none (-dbopen opens nothing without it).
  std::function<std::string(const std::string& name)> webPath;
};

class WebRequestDispatcher {
 public:
  WebRequestDispatcher(WebHost& host, DispatchPages& pages) : host_(host), pages_(pages) {}
  // The complete reply of the parsed request; the result's last error is the
  // request's last status.
  void Dispatch(WebRequestParms& request, WebResultSet& result, SecurityGuard* guard, const GuardNames& names,
                CharBuffer& reply, const DispatchOptions& options);

 private:
  // The error page of a refusal; a security page names the database as the
  // guard says the user meant it.
  void WriteRefusalPage(WebRequestParms& request, const SecurityGuard* guard, int32_t status, CharBuffer& reply);

  WebHost& host_;
  DispatchPages& pages_;
};

}  // namespace tabulo::web
