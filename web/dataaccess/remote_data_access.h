// The remote data access plug-in's work, apart from its module entry: the
// HTTP listener on the fixed port, and each received request routed by its
// last path segment ("/qvdac" in any letter case) to the data access
// dispatcher, whose reply goes back to the driver. A request to any other
// path, or one a web page sent (it carries an Origin header), is closed
// unanswered: only the driver talks to this port.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "data_access_dispatcher.h"
#include "http_request.h"
#include "http_server.h"
#include "request_guards.h"
#include "web_host.h"

namespace tabulo::web {

constexpr uint16_t kRemoteDataAccessPort = 2399;

// Init answers of the data access plug-ins.
constexpr intptr_t kDataAccessReady = 13;
constexpr intptr_t kDataAccessRefused = -1;
constexpr intptr_t kDataAccessFailed = -2;

// The alert kinds: 0 a network error with its code, 1 a port conflict with the port.
using DataAccessAlert = std::function<void(int kind, long number)>;

// Whether a request path's last segment is the data access one.
bool IsDataAccessPath(const std::string& path);

// The reply to one received request; empty when it is not answered.
std::string ServeDataAccessRequest(const HTTPRequest& request, uint32_t peer, WebHost& host, const char* plugInId);

class RemoteDataAccess {
 public:
  RemoteDataAccess(WebHost& host, DataAccessAlert alert) : host_(host), alert_(std::move(alert)) {}
  ~RemoteDataAccess();
  // Starts listening on `port`: the init answer. A port in use is alerted
  // and still answers ready (nothing is served then); another failure is
  // alerted and answers failed.
  intptr_t Start(uint16_t port);
  // Called on a connection's thread when a request has arrived, so the host
  // gives an idle call at once rather than at its next tick (set before Start).
  void SetWakeUp(std::function<void()> wakeUp) { wakeUp_ = std::move(wakeUp); }
  // Upkeep at every idle call; requests are served only at level 0.
  void Idle(uint8_t level);
  bool IsListening() const { return server_ && server_->IsListening(); }
  // Waits up to `timeout_ms` for a request (for the tests' own loop).
  bool WaitForRequest(int timeout_ms) { return server_ && server_->WaitForReadyRequest(timeout_ms); }

 private:
  WebHost& host_;
  DataAccessAlert alert_;
  std::unique_ptr<HttpServer> server_;
  HTTPRequest request_;
  std::function<void()> wakeUp_;
};

}  // namespace tabulo::web
