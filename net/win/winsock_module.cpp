// The start-up, message and session steps the transport modules share.
#include "winsock_module.h"

#include <cstring>

namespace tabulo::net {

// Brings a transport module up from its resources and Windows Sockets, runs its connections, and
// takes everything down again. All state lives in the WinsockModule passed in. StartWinsock must
// come first, because it fills the settings that StartSessionLayer copies into the session layer.
// AcceptIncoming and OpenOutgoingSession then hand new sockets to that layer, and SessionBySocket
// finds their records again. StopSessionLayer undoes both starts and may follow a start that got
// only part of the way.
int StartWinsock(WinsockModule& m, int wrongVersionError, WSADATA* data) {
  HRSRC resource = FindResourceA(m.instance, "CNFG1", MAKEINTRESOURCEA(10));
  HGLOBAL loaded = resource != nullptr ? LoadResource(m.instance, resource) : nullptr;
  const uint8_t* bytes = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
  if (bytes == nullptr || !ReadModuleSettings(bytes, SizeofResource(m.instance, resource), &m.settings)) {
    return kErrResourcesMissing;
  }
  int error = m.ws.WSAStartup(MAKEWORD(1, 1), data);
  if (error != 0) return error;
  // Set before the version check, so that StopSessionLayer still calls WSACleanup for a start-up
  // whose version was refused.
  m.winsockStarted = true;
  if (data->wVersion != MAKEWORD(1, 1)) return wrongVersionError;
  return 0;
}

void StartSessionLayer(WinsockModule& m, SessionLayerConfig config) {
  config.settings = m.settings;
  m.ops = new WinsockSessionOps(&m.ws);
  m.sessions = new SessionLayer(m.ops, &m.clock, config);
}

void DrainQueuedMessages(WinsockModule& m, int (*handle)(UINT, WPARAM, LPARAM)) {
  if (m.hostWindow == nullptr) return;
  bool any = false;
  MSG message;
  while (PeekMessageA(&message, m.hostWindow, m.socketMessage, m.socketMessage, PM_REMOVE)) {
    // Wake-up messages from earlier drains are dropped unhandled and do not count as work. The new
    // one is posted only after the loop, which would otherwise fetch it again.
    if (message.wParam == static_cast<WPARAM>(-1)) continue;
    any = true;
    handle(message.message, message.wParam, message.lParam);
  }
  if (any) PostMessageA(m.hostWindow, m.socketMessage, static_cast<WPARAM>(-1), 0);
}

void StopSessionLayer(WinsockModule& m) {
  if (m.sessions != nullptr) {
    m.sessions->Stop();
    delete m.sessions;
    m.sessions = nullptr;
  }
  // The session layer was built on this object, so it is deleted only after the layer has stopped
  // and gone.
  delete m.ops;
  m.ops = nullptr;
  if (m.winsockStarted) m.ws.WSACleanup();
  m.winsockStarted = false;
}

NSSession* SessionBySocket(WinsockModule& m, SOCKET socket) {
  for (NSSession* s = m.sessions->Head(); s != nullptr; s = s->next) {
    if (static_cast<SOCKET>(s->socket) == socket) return s;
  }
  return nullptr;
}

int AcceptIncoming(WinsockModule& m) {
  SOCKET accepted = m.ws.accept(m.listenSocket, nullptr, nullptr);
  if (accepted == INVALID_SOCKET) return 0;
  if (m.sessions->AddSession(static_cast<SocketHandle>(accepted), SessionKind::kFreshIncoming) == nullptr) {
    m.ws.closesocket(accepted);
  }
  return 1;
}

int16_t OpenOutgoingSession(WinsockModule& m, int family, int type, int protocol, const sockaddr* peer,
                            int peerLength, NSIdleProc idle, intptr_t userData, uint16_t* session) {
  *session = 0;
  if (m.sessions == nullptr) return kErrNoSession;
  SOCKET socket = m.ws.socket(family, type, protocol);
  if (socket == INVALID_SOCKET) return static_cast<int16_t>(m.ws.WSAGetLastError());
  // WSAAsyncSelect also makes the socket non-blocking, so ConnectWithin can bound the wait by
  // connectMilliseconds.
  int error = m.ws.WSAAsyncSelect(socket, m.hostWindow, m.socketMessage, FD_READ | FD_CLOSE) != 0
                  ? m.ws.WSAGetLastError()
                  : ConnectWithin(m.ws, socket, peer, peerLength, m.settings.connectMilliseconds, idle, userData);
  NSSession* record = error == 0 ? m.sessions->AddSession(static_cast<SocketHandle>(socket), SessionKind::kOutgoing)
                                 : nullptr;
  if (record == nullptr) {
    m.ws.closesocket(socket);
    return static_cast<int16_t>(error != 0 ? error : kErrOutOfMemory);
  }
  *session = record->number;
  return 0;
}

void PutAnyZone(uint8_t* defaultZone, uint8_t kind) {
  if (defaultZone == nullptr) return;
  std::memset(defaultZone, 0, kZoneEntryBytes);
  defaultZone[0] = 1;
  defaultZone[1] = '*';
  defaultZone[33] = kind;
}

int PutVersion(uint8_t* buffer, const char* text) {
  PutPascal(buffer, text);
  return static_cast<int>(std::strlen(text));
}

}  // namespace tabulo::net
