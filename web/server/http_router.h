// HTTPRouter: decides what a request is and answers it. The address filter
// comes first, on the socket's peer, for every route. Then a PUT is a remote
// administration upload; a path whose last segment is "/QVPro" (any
// capitals), or "/" with the built-in start page, goes to the dispatcher; a
// path under "/QVRes" names an internal resource; anything else is a file of
// the Web folder. The simple replies (304, 401, 403, 404, redirects, the
// plain error pages) are written here, and the access log line after every
// request.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "header_values.h"
#include "http_date.h"
#include "http_request.h"
#include "http_response.h"
#include "server_settings.h"
#include "web_folder.h"

namespace tabulo::web {

// What the router needs of the rest of the plug-in.
struct RouterSeams {
  // Runs a database request, writing into the reply buffer; may throw
  // session_dropped when the client has gone. Unset: the unexpected-error page.
  std::function<void(HTTPRequest&, HTTPResponse&, const std::string& client_text, uint32_t client)> handle_web_request;
  std::function<void()> end_request;
  // After a database request: whether it gave a password that was refused
  // (its address then waits longer before its next one). Unset: never.
  std::function<bool()> password_refused;
  // Opens a file of the Web folder by its request path (in the Macintosh
  // character set, with its leading "/"); null when it is missing or may not
  // be served. Unset: every file is missing.
  std::function<std::unique_ptr<WebFile>(const std::string& request_path)> open_web_file;
  // The whole reply (status, header and page) for a file a URL names that is
  // not there; false, or unset: the router's own short page.
  std::function<bool(const std::string& name, std::string& reply)> file_not_found_page;
  // The bytes of an internal resource named by the path after "/QVRes/".
  std::function<bool(const std::string& name, std::string& bytes)> find_resource;
  // The status code characters and the body bytes sent of the current reply.
  std::function<std::string()> reply_status_text;
  std::function<int64_t()> reply_body_length;
  // Takes one access log line (without its line end).
  std::function<void(const std::string& line)> log_access;
  // The access log's time stamp; unset: the local clock.
  std::function<std::string()> log_time_stamp;
  // The last-write time of the plug-in's own module, for internal resources.
  bool module_time_known = false;
  HttpDateParts module_time{};
};

class HTTPRouter {
 public:
  HTTPRouter(const ServerSettings& settings, RouterSeams seams, ReplySink* sink);

  void Route(HTTPRequest& request, uint32_t client);

  // Reply writers; each empties the reply buffer first and sends what it writes.
  void SendNotModified();
  void SendUnauthorized();
  void SendForbidden();
  void SendBadRequest();
  void StartOK();
  void Redirect(const HTTPRequest& request, const std::string& path);
  void SendFileNotFound(const std::string& name);
  void SendUnexpectedError();

  HTTPResponse& Reply() { return reply_; }

 private:
  void RouteRequest(HTTPRequest& request, const std::string& client_text, uint32_t client);
  void RunDispatcher(HTTPRequest& request, const std::string& client_text, uint32_t client);
  void ServeWebFolderFile(const HTTPRequest& request, const std::string& path);
  void SendFile(const HTTPRequest& request, std::unique_ptr<WebFile>& file, const std::string& extension);
  void SendResource(const HTTPRequest& request, const std::string& bytes, const std::string& extension);
  bool SendHeaderOrNotModified(const HTTPRequest& request, const std::string& extension, const HttpDateParts* time,
                               int64_t length, bool target_needs_rights = false);
  // A file reply's header lines from the status line on, without the empty line.
  void StartFileHeader(const char* status, const std::string& content_type, const HttpDateParts* time, int64_t length);
  RangeAnswer RangeAsked(const HTTPRequest& request, const WebFile& file, std::vector<ByteRange>& ranges) const;
  // Several ranges of a file as the parts of a multipart/byteranges reply.
  void SendRanges(WebFile& file, const std::string& extension, const std::vector<ByteRange>& ranges);
  // Whether the request's Basic credentials give remote administration; a
  // refused password makes its address wait longer for the next one.
  bool HasAdminRights(const HTTPRequest& request);
  bool CredentialsGiveAdminRights(const std::string& user, const std::string& password) const;
  void StoreUpload(HTTPRequest& request);
  void WriteAccessLog(const HTTPRequest& request, const std::string& client_text);

  const ServerSettings& settings_;
  RouterSeams seams_;
  HTTPResponse reply_;
  ReplySink* sink_;
};

// A Host header value usable in a Location: a host name or dotted address,
// or a bracketed IPv6 address, with an optional decimal port.
bool IsPlainHostValue(const std::string& host);

// The path with every byte but letters, digits, '/', '-', '.', '_' and '~'
// written as %XX.
std::string PercentEncodePath(const std::string& path);

}  // namespace tabulo::web
