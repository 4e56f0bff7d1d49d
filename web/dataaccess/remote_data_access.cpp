// The remote plug-in's listener and request routing; see remote_data_access.h.
#include "remote_data_access.h"

#include <cctype>
#include <new>

#include "request_dispatcher.h"
#include "web_errors.h"

namespace tabulo::web {

// Takes HTTP requests from the server during the host's idle calls and answers those meant for
// data access. Idle loads each ready request into the shared request_, ServeDataAccessRequest
// checks, parses and dispatches it, and an empty string from it means that nothing is sent. The
// path check compares the last slash and what follows it in lower case, so "/a/QvDac" passes,
// while "/QVDAC/" leaves only "/" and fails.
bool IsDataAccessPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return false;
  std::string segment = path.substr(slash);
  for (char& c : segment) c = char(std::tolower(static_cast<unsigned char>(c)));
  return segment == "/qvdac";
}

std::string ServeDataAccessRequest(const HTTPRequest& request, uint32_t peer, WebHost& host, const char* plugInId) {
  if (!IsDataAccessPath(request.GetPath())) return std::string();
  // A browser posting for a page of another site says where the page came
  // from; the driver never does.
  if (!request.HeaderLineValue("Origin:").empty()) return std::string();
  // The body wins: the URL's query is read only when GetBodyText returns false.
  CharBuffer text(0, 1024);
  std::string query;
  if (!request.GetBodyText(text) && request.GetQuery(query)) text.Assign(query.c_str());
  URLArgs pairs(text.Length(), text.CStr(), 1024);
  GuardSettings settings;
  settings.plugInId = plugInId;
  const GuardNames names;
  HostPrivilegesGuard guard(host, settings, names);
  DataAccessDispatcher dispatcher(host, plugInId);
  WebRequestParms parms;
  WebResultSet result(host);
  CharBuffer reply(64000, 32000);
  try {
    if (!dispatcher.Parse(pairs, parms, result)) {
      WriteReplyHeader(reply, "text/plain", 0, nullptr, "X-Content-Type-Options: nosniff");
      reply.AppendNumber(kWebNoValidAction);
    } else {
      // Basic credentials replace the name and password in the parameters, both in lower case.
      std::string user, password;
      if (request.GetBasicCredentials(user, password)) {
        parms.clientUserName.Assign(user.c_str());
        parms.clientPassword.Assign(password.c_str());
        parms.clientUserName.ToLower();
        parms.clientPassword.ToLower();
      }
      parms.clientAddress.Assign(FormatIPv4(peer).c_str());
      parms.clientIPv4Address = peer;
      dispatcher.Dispatch(parms, result, guard, names, reply);
    }
  } catch (const std::bad_alloc&) {
    // Nothing half-written goes out: the driver sees the connection close.
    return std::string();
  }
  return std::string(reply.CStr(), size_t(reply.Length()));
}

RemoteDataAccess::~RemoteDataAccess() {
  // wakeUp_ and request_ are declared after server_ and so destroyed before it; the listener stops
  // ahead of both.
  if (server_) server_->StopListener();
}

intptr_t RemoteDataAccess::Start(uint16_t port) {
  server_ = std::make_unique<HttpServer>(ServerLimits());
  // Set before listening starts, so that the first connection already finds the hook.
  if (wakeUp_) server_->SetWakeUp(wakeUp_);
  const int started = server_->StartListener(port);
  if (started == kListening) return kDataAccessReady;
  // Without a server Idle returns at once and IsListening is false.
  server_.reset();
  if (started == kPortTaken) {
    // The plug-in stays loaded without a listener.
    alert_(1, long(port));
    return kDataAccessReady;
  }
  alert_(0, long(started));
  return kDataAccessFailed;
}

void RemoteDataAccess::Idle(uint8_t level) {
  if (!server_) return;
  server_->KeepConnectionsWaiting();
  if (level != 0) return;
  server_->ServeReadyConnections([this](bool hasBody, uint32_t peer, const char* header, int headerLength,
                                        const char* body, int bodyLength) {
    request_.SetHeader(header, headerLength);
    if (hasBody) request_.SetBody(body, bodyLength);
    const std::string reply = ServeDataAccessRequest(request_, peer, host_, kRemoteDataAccessId);
    if (!reply.empty()) server_->SendToClient(reply.data(), int(reply.size()));
    // The next request may have no body, and must not find this one's.
    request_.Reset();
  });
}

}  // namespace tabulo::web
