// Routing and remote administration; the replies and files are in
// router_replies.cpp.
#include "http_router.h"

#include <cctype>
#include <cstdlib>
#include <new>

#include "address_filter.h"
#include "http_server.h"
#include "local_clock.h"
#include "request_names.h"
#include "string_list_texts.h"
#include "web_errors.h"
#include "web_log.h"
#include "web_paths.h"

namespace tabulo::web {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Whether a path holds a ".." component between any separators.
bool HasClimbingSegment(const std::string& path) {
  size_t start = 0;
  // i runs on to path.size() so that the last segment, which has no separator behind it, is
  // checked too: in "/a/.." start is 3 and i reaches 5.
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/' || path[i] == '\\') {
      if (path.compare(start, i - start, "..") == 0 && i - start == 2) return true;
      start = i + 1;
    }
  }
  return false;
}

}  // namespace

// settings is kept by reference, so the object must outlive the router.
HTTPRouter::HTTPRouter(const ServerSettings& settings, RouterSeams seams, ReplySink* sink)
    : settings_(settings), seams_(std::move(seams)), reply_(sink), sink_(sink) {}

void HTTPRouter::Route(HTTPRequest& request, uint32_t client) {
  const std::string client_text = FormatIPv4(client);
  reply_.SetLength(0);
  // The filter looks at the socket's peer before anything else is looked up.
  if (settings_.filter_enabled && !AddressMatchesFilter(client_text, settings_.filter_addresses))
    SendForbidden();
  else {
    // A bad_alloc is answered with the error page and still reaches the log and the reset below.
    try {
      RouteRequest(request, client_text, client);
    } catch (const std::bad_alloc&) {
      SendUnexpectedError();
    }
  }
  if (settings_.access_log) WriteAccessLog(request, client_text);
  reply_.ResetAfterRequest();
}

void HTTPRouter::RouteRequest(HTTPRequest& request, const std::string& client_text, uint32_t client) {
  const std::string method = request.GetMethod();
  if (method.empty()) {
    SendUnexpectedError();
    return;
  }
  // A name with a control character is refused before anything is opened
  // (an upload's body is a file's text, never names).
  const std::string form_body =
      method == "POST" ? std::string(request.Body().CStr(), size_t(request.Body().Length())) : std::string();
  if (NamesHoldControls(request.GetTarget(), form_body)) {
    SendBadRequest();
    return;
  }
  if (method == "PUT") {
    StoreUpload(request);
    return;
  }
  const std::string path = request.GetPath();
  const size_t last_slash = path.rfind('/');
  if (last_slash != std::string::npos && Lower(path.substr(last_slash)) == "/qvpro") {
    request.PathPrefix().Clear();
    // For "/Sales/QVPro" last_slash is 6 and the prefix is "/Sales"; for "/QVPro" it is empty.
    request.PathPrefix().Append(path.substr(0, last_slash).c_str());
    RunDispatcher(request, client_text, client);
    return;
  }
  // Capitals count here, unlike in the dispatcher's name. A name that find_resource does not know
  // falls through to the Web folder.
  if (path.compare(0, 7, "/QVRes/") == 0 && seams_.find_resource) {
    std::string bytes;
    const std::string name = path.substr(7);
    if (seams_.find_resource(name, bytes)) {
      std::string extension;
      const size_t dot = name.rfind('.');
      if (dot != std::string::npos) extension = Lower(name.substr(dot + 1));
      SendResource(request, bytes, extension);
      return;
    }
  }
  if (path == "/") {
    const std::string start = "/" + settings_.homepage;
    // A homepage in parentheses means the built-in one: "(x)" makes start "/(x)". The size test
    // keeps start[1] inside the text when the homepage is empty.
    if (start.size() >= 2 && start[1] == '(' && start.back() == ')') {
      // The built-in start page is the dispatcher's answer to an empty request.
      request.Reset();
      const char kBuiltIn[] = "GET /QVPro??";
      // The request now holds just this line, without its terminating zero, so the access log
      // shows it instead of the client's own and finds no user name.
      request.SetHeader(kBuiltIn, int(sizeof kBuiltIn - 1));
      RunDispatcher(request, client_text, client);
    } else {
      Redirect(request, start);
    }
    return;
  }
  ServeWebFolderFile(request, path);
}

void HTTPRouter::RunDispatcher(HTTPRequest& request, const std::string& client_text, uint32_t client) {
  if (!seams_.handle_web_request) {
    SendUnexpectedError();
    return;
  }
  try {
    seams_.handle_web_request(request, reply_, client_text, client);
    // Sends what the handler only collected; after session_dropped this is skipped and the reset
    // in Route drops it.
    reply_.Send();
    if (seams_.password_refused && seams_.password_refused() && sink_) sink_->NoteRefusedPassword();
  } catch (const session_dropped&) {
    // The client has gone: nothing more to send.
  }
  // Runs after a dropped session as well as after a finished one.
  if (seams_.end_request) seams_.end_request();
}

bool HTTPRouter::HasAdminRights(const HTTPRequest& request) {
  std::string user, password;
  // Missing credentials are not reported as a refused password; only ones that were given and
  // failed are. This comes before the mode is looked at, so the no-password mode needs an
  // Authorization line too.
  if (!request.GetBasicCredentials(user, password)) return false;
  const bool rights = CredentialsGiveAdminRights(user, password);
  if (!rights && sink_) sink_->NoteRefusedPassword();
  return rights;
}

bool HTTPRouter::CredentialsGiveAdminRights(const std::string& user, const std::string& password) const {
  switch (settings_.admin_mode) {
    case RemoteAdminMode::kNoPassword:
      // Without a password only clients the address filter admits may administer.
      return settings_.filter_enabled;
    case RemoteAdminMode::kPassword:
      // Both name and password are lower-cased, so admin_password_matches has to compare with
      // lower-cased text. While it is unset, nobody gets rights in this mode.
      return Lower(user) == Lower(PluginListText(kAdminUserNameList, kAdminUserNameEntry, "Chief")) &&
             settings_.admin_password_matches && settings_.admin_password_matches(Lower(password));
    case RemoteAdminMode::kDisabled:
      break;
  }
  return false;
}

void HTTPRouter::StoreUpload(HTTPRequest& request) {
  if (!HasAdminRights(request)) {
    SendUnauthorized();
    return;
  }
  const std::string path = request.GetPath();
  CharBuffer content(0, 256);
  // The result is not needed: an empty body leaves content empty, and the upload goes on with
  // empty text.
  request.GetBodyText(content);
  const WebFolderLocation location{settings_.program_folder, settings_.web_folder_name};
  // The path is decoded by now, so "%2E%2E" is seen as "..". The test comes first, so nothing is
  // written for such a path.
  if (HasClimbingSegment(path) ||
      !WriteWebFolderFile(location, path, std::string(content.CStr(), size_t(content.Length())))) {
    SendUnexpectedError();
    return;
  }
  StartOK();
}

void HTTPRouter::WriteAccessLog(const HTTPRequest& request, const std::string& client_text) {
  if (!seams_.log_access) return;
  std::string user, password;
  // The name logged is the one the client gave, whether or not it was accepted.
  if (!request.GetBasicCredentials(user, password)) user.clear();
  std::string line = request.GetRequestLine();
  if (request.HeaderLength() <= 0 || line.empty()) line = PluginListText(kRouterTextList, kNoUrlEntry, "NO URL");
  const std::string status = seams_.reply_status_text ? seams_.reply_status_text() : std::string();
  const int64_t bytes = seams_.reply_body_length ? seams_.reply_body_length() : 0;
  const std::string stamp = seams_.log_time_stamp ? seams_.log_time_stamp() : FormatLogTimeStamp(LocalLogClock());
  // An unset reply_status_text leaves status empty, which std::atoi turns into 0.
  seams_.log_access(FormatAccessLogLine(client_text, user, stamp, line, std::atoi(status.c_str()), bytes));
}

}  // namespace tabulo::web
