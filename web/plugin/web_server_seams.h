// What the web plug-in needs of its HTTP server, which is built beside it:
// starting and stopping the listener, the upkeep and the request pass of the
// idle call, the check that a request's client is still there, and the
// reverse look-up of a client's address. The server
// installs its functions before the plug-in starts; with none installed the
// plug-in serves nothing over HTTP and its other calls still work.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "mail_dialogue.h"

namespace tabulo::web {

class Tether;

// One fully received request: whether it has a body, the peer's IPv4 address
// (network byte order), the header and the body.
using IdleRequestHandler = std::function<void(bool hasBody, uint32_t peer, const char* header, size_t headerLength,
                                              const char* body, size_t bodyLength)>;
// Forwards mail progress to its mail client; the client's answer.
using MailProgressForwarder = std::function<bool(void* mailClient, const char* data, size_t length)>;

struct WebServerSeams {
  // 0 listening, -3 the port is in use, another value the listener's error.
  std::function<int(int port)> startListener;
  std::function<void()> stopListener;
  // Frees finished connections and keeps the accepting threads waiting.
  std::function<void()> keepConnectionsWaiting;
  // Hands each fully received request to the handler.
  std::function<void(const IdleRequestHandler&, const MailProgressForwarder&)> serveReadyConnections;
  // Whether the client of the request being handled is still connected.
  std::function<bool()> isClientConnected;
  std::function<bool(uint32_t address, std::string* name)> lookupHostName;
  // The server's own address as clients reach it (dotted IPv4).
  std::function<std::string()> serverAddress;
  // Starts sending a mail to a port of its host over an outgoing connection: 0, or the start
  // error (logged). Its progress comes back through forwardMailProgress.
  std::function<int(MailMessage message, uint16_t port)> sendMail;
  std::function<bool(void* mailClient, const char* data, size_t length)> forwardMailProgress;
  // Routes one request (the request router): the application object, then
  // the request as the handler gets it.
  std::function<void(Tether& application, bool hasBody, uint32_t peer, const char* header, size_t headerLength,
                     const char* body, size_t bodyLength)>
      routeRequest;
};

void InstallWebServerSeams(const WebServerSeams* seams);
const WebServerSeams* InstalledWebServerSeams();

}  // namespace tabulo::web
