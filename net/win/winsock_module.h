// What every Windows Sockets transport module keeps alike: its resources and
// CNFG1 settings, the socket function table and its start-up, the listening
// socket, the session layer over it, and the socket messages queued for the
// host window. Each module derives its own state from WinsockModule and says
// which one is loaded through TransportModule().
#pragma once
#include <winsock2.h>

#include <string>

#include "node_list.h"
#include "transport_interface.h"
#include "winsock_functions.h"

namespace tabulo::net {

struct WinsockModule {
  explicit WinsockModule(UINT message) : socketMessage(message) {}
  const UINT socketMessage;  // the message socket events arrive as
  HINSTANCE instance = nullptr;
  HWND hostWindow = nullptr;
  ModuleSettings settings;
  WinsockFunctions ws{};
  bool winsockStarted = false;
  std::string nodeName;
  SOCKET listenSocket = INVALID_SOCKET;
  uint8_t ownAddress[kAddrBlockBytes] = {};
  WinsockSessionOps* ops = nullptr;
  ModuleClock clock;
  SessionLayer* sessions = nullptr;
};

// The module this DLL is (defined once by each module).
WinsockModule& TransportModule();

// Reads CNFG1 from the module's resources and starts Windows Sockets 1.1:
// 0, kErrResourcesMissing, the start-up's error, or `wrongVersionError`
// when the library offers another version. `data` receives what it told.
[[nodiscard]] int StartWinsock(WinsockModule& m, int wrongVersionError, WSADATA* data);
// Creates the session layer over the socket table with the module's settings.
void StartSessionLayer(WinsockModule& m, SessionLayerConfig config);
// Handles every socket message still queued for the host window with
// `handle`; posts one wake-up message (socket -1) afterwards when there was any.
void DrainQueuedMessages(WinsockModule& m, int (*handle)(UINT, WPARAM, LPARAM));
// Stops and frees the session layer and cleans Windows Sockets up.
void StopSessionLayer(WinsockModule& m);
// The session whose socket this is, or null.
NSSession* SessionBySocket(WinsockModule& m, SOCKET socket);
// Accepts a connection waiting on the listening socket as a fresh incoming
// session: 1 when one was taken, else 0.
[[nodiscard]] int AcceptIncoming(WinsockModule& m);
// Opens a socket of the given kind, connects it within the connect wait and
// records it as an outgoing session: 0 and its number, or the error.
[[nodiscard]] int16_t OpenOutgoingSession(WinsockModule& m, int family, int type, int protocol, const sockaddr* peer,
                                          int peerLength, NSIdleProc idle, intptr_t userData, uint16_t* session);
// Writes the zone entry "*" of the given kind, when the host asked for one.
void PutAnyZone(uint8_t* defaultZone, uint8_t kind);
// Writes the module's version text and returns its length.
int PutVersion(uint8_t* buffer, const char* text);

}  // namespace tabulo::net
