// QVTCP32.NET, the TCP/IP transport module: its exported entry points.
// Guests find hosts by a UDP lookup on port 5003, fetch a host's status on a
// short TCP connection and open TCP sessions to port 5003 that carry the
// session layer's packets. Socket events arrive as message 1058 at the host
// window; the module runs no threads.
#include <cstdio>
#include <cstring>

#include "hosts_file.h"
#include "lookup_datagram.h"
#include "name_charset.h"
#include "packet.h"
#include "tcp_state.h"
#include "transport_exports.h"

using namespace tabulo::net;
using namespace tabulo::net::tcp;

namespace tabulo::net::tcp {

// Implements the module's life cycle, its host lists and its socket event handling around one
// shared TcpModule. NS_NetworkInit must come first: it fills the Winsock table, starts the session
// layer and settles the names and the hosts file path. The listening sockets open later, when
// NS_SetNodeStatus receives the first status. Socket events reach HandleSocketMessage from
// NS_NetworkMsg, or through the queue drained in NS_NetworkIdle and ShutDown, and go on to the
// lookup answer, the accept code or a session. For a guest, NS_GetZoneList supplies the zones and
// NS_GetNodeList turns the chosen one into lookup targets.
int HandleSocketMessage(UINT message, WPARAM wordParam, LPARAM longParam);

// The static is constructed on the first call, so the state exists whenever other code asks for
// it, and every caller shares the same object.
TcpModule& Module() {
  static TcpModule module;
  return module;
}

}  // namespace tabulo::net::tcp

namespace tabulo::net {
// Gives code in the outer namespace the same state object, seen as its WinsockModule base.
WinsockModule& TransportModule() { return tcp::Module(); }
}  // namespace tabulo::net

namespace tabulo::net::tcp {

namespace {

const char kTcpKey[] = "Software\\Tabulo\\Tabulo Pro\\5.0\\TCP";

std::string RegistryText(const char* value) {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kTcpKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  char text[MAX_PATH] = {};
  // One byte less than the zero-filled buffer, so the text stays terminated even if the stored
  // value is not. A longer value makes the query fail and yields an empty string.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  LONG result = RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? std::string(text) : std::string();
}

void FillWinsock(WinsockFunctions* ws) {
  ws->accept = ::accept;
  ws->bind = ::bind;
  ws->closesocket = ::closesocket;
  ws->connect = ::connect;
  ws->gethostbyname = ::gethostbyname;
  ws->gethostname = ::gethostname;
  ws->getsockname = ::getsockname;
  ws->getsockopt = ::getsockopt;
  ws->ioctlsocket = ::ioctlsocket;
  ws->listen = ::listen;
  ws->recv = ::recv;
  ws->recvfrom = ::recvfrom;
  ws->select = ::select;
  ws->send = ::send;
  ws->sendto = ::sendto;
  ws->setsockopt = ::setsockopt;
  ws->shutdown = ::shutdown;
  ws->socket = ::socket;
  ws->WSAAsyncSelect = ::WSAAsyncSelect;
  ws->WSACleanup = ::WSACleanup;
  ws->WSAGetLastError = ::WSAGetLastError;
  ws->WSAStartup = ::WSAStartup;
}

// Resetting the handle makes a second call harmless, so ShutDown can run after a failed start or
// when the sockets were never opened.
void CloseSocket(SOCKET* socket) {
  if (*socket != INVALID_SOCKET) Module().ws.closesocket(*socket);
  *socket = INVALID_SOCKET;
}

// The order matters: the sockets close first, so an accept message still in the queue no longer
// matches listenSocket when it is drained, and the session layer stops last because the handler
// needs it.
void ShutDown() {
  TcpModule& m = Module();
  CloseSocket(&m.listenSocket);
  CloseSocket(&m.udpSocket);
  DrainQueuedMessages(m, HandleSocketMessage);
  StopSessionLayer(m);
  m.socketsOpened = false;
  m.lookupReply.clear();
}

// Cleans up, then puts the error text where the caller expects the node name. WSAVERNOTSUPPORTED,
// for example, gives the version text followed by "(10092)". The result is always 0, so
// NS_NetworkInit can return it directly.
int InitFailure(uint8_t* nameBuffer, int number) {
  TcpModule& m = Module();
  ShutDown();
  int id = kStrUnexpected;
  if (number == WSAEINVAL || number == WSAVERNOTSUPPORTED) id = kStrVersion;
  else if (number == WSANOTINITIALISED) id = kStrInitFailed;
  else if (number == kErrResourcesMissing) id = kStrResources;
  char text[300];
  std::snprintf(text, sizeof text, "%s (%d)", ModuleString(m.instance, id).c_str(), number);
  PutPascal(nameBuffer, text);
  return 0;
}

void AnswerLookup() {
  TcpModule& m = Module();
  uint8_t datagram[kLookupReplyMaxBytes];
  sockaddr_in from{};
  int fromLength = sizeof from;
  // The datagram is read before deciding whether to answer, because Winsock posts the next FD_READ
  // for this socket only after a receive call.
  int count = m.ws.recvfrom(m.udpSocket, reinterpret_cast<char*>(datagram), sizeof datagram, 0,
                            reinterpret_cast<sockaddr*>(&from), &fromLength);
  // Without a current status the host stays silent, even though its sockets remain open. A failed
  // receive gives a negative count and stops here too.
  if (count < 4 || !IsLookupRequest(datagram, count) || !m.sessions->HasStatus() || m.lookupReply.empty()) return;
  m.ws.sendto(m.udpSocket, reinterpret_cast<const char*>(m.lookupReply.data()), static_cast<int>(m.lookupReply.size()),
              0, reinterpret_cast<sockaddr*>(&from), fromLength);
}

// Opens the listening sockets on the node's address: the first address of
// the computer's host name, or the one "Preferred IP Address" names.
int16_t OpenListeningSockets(NSIdleProc idle, intptr_t userData) {
  TcpModule& m = Module();
  char hostName[256] = {};
  in_addr chosen{};
  chosen.s_addr = INADDR_ANY;
  if (m.ws.gethostname(hostName, sizeof hostName) == 0) {
    std::vector<in_addr> addresses;
    std::string official;
    // Runs before any socket is created, so this failure has nothing to close.
    if (!ResolveInWaitingDialog(hostName, true, idle, userData, &addresses, &official) || addresses.empty()) {
      return kErrNoHostAddress;
    }
    chosen = addresses[0];
    std::string preferred = RegistryText("Preferred IP Address");
    for (const in_addr& address : addresses) {
      // The preferred address counts only if its text equals one of the computer's own addresses;
      // otherwise the first one stays chosen.
      if (!preferred.empty() && std::string(inet_ntoa(address)) == preferred) chosen = address;
    }
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(kTransportPort);
  local.sin_addr = chosen;
  int error = 0;
  m.listenSocket = m.ws.socket(AF_INET, SOCK_STREAM, 0);
  m.udpSocket = m.ws.socket(AF_INET, SOCK_DGRAM, 0);
  // The chain stops at the first failing call, so WSAGetLastError reports that step. Notification
  // is requested before listen so that no early connection is missed. FD_READ and FD_CLOSE are
  // included because accepted sockets inherit the listening socket's event selection.
  if (m.listenSocket == INVALID_SOCKET || m.udpSocket == INVALID_SOCKET ||
      m.ws.WSAAsyncSelect(m.listenSocket, m.hostWindow, kTcpSocketMessage, FD_ACCEPT | FD_READ | FD_CLOSE) != 0 ||
      m.ws.bind(m.listenSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      m.ws.WSAAsyncSelect(m.udpSocket, m.hostWindow, kTcpSocketMessage, FD_READ) != 0 ||
      m.ws.bind(m.udpSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      m.ws.listen(m.listenSocket, 5) != 0) {
    error = m.ws.WSAGetLastError();
  }
  if (error != 0) {
    CloseSocket(&m.listenSocket);
    CloseSocket(&m.udpSocket);
    return static_cast<int16_t>(error);
  }
  uint8_t bytes[4];
  std::memcpy(bytes, &chosen.s_addr, 4);
  std::string dotted = DottedAddress(bytes);
  MakeTcpAddressBlock(bytes, m.ownAddress);
  // Replaces the default zone with this node's dotted address as a Pascal string; at most 15
  // characters, so the length fits its byte.
  if (m.defaultZone != nullptr) {
    m.defaultZone[0] = static_cast<uint8_t>(dotted.size());
    std::memcpy(m.defaultZone + 1, dotted.data(), dotted.size());
  }
  // The reply is built once at full size and then trimmed, so AnswerLookup only has to send it.
  m.lookupReply.resize(kLookupReplyMaxBytes);
  int length = BuildLookupReply(m.nodeName, dotted, m.lookupReply.data(), kLookupReplyMaxBytes);
  if (length == 0) {
    m.lookupReply.clear();
    CloseSocket(&m.listenSocket);
    CloseSocket(&m.udpSocket);
    return kErrOutOfMemory;
  }
  m.lookupReply.resize(length);
  // Set last, so that after any failure above the next NS_SetNodeStatus tries again and RunLookup
  // does not use ownAddress.
  m.socketsOpened = true;
  return 0;
}

bool SameZone(const std::string& a, const std::string& b) { return CompareNamesIgnoringCase(a, b) == 0; }

}  // namespace

int HandleSocketMessage(UINT message, WPARAM wordParam, LPARAM longParam) {
  TcpModule& m = Module();
  // A wordParam of -1 equals INVALID_SOCKET, the value that closed socket fields hold.
  if (message != kTcpSocketMessage || wordParam == static_cast<WPARAM>(-1) || m.sessions == nullptr) return 0;
  SOCKET socket = static_cast<SOCKET>(wordParam);
  int event = WSAGETSELECTEVENT(longParam);
  int error = WSAGETSELECTERROR(longParam);
  if (socket == m.udpSocket && socket != INVALID_SOCKET) {
    if (event == FD_READ) AnswerLookup();
    return 0;
  }
  if (socket == m.listenSocket && socket != INVALID_SOCKET) {
    if (event != FD_ACCEPT || error != 0) return 0;
    return AcceptIncoming(m);
  }
  NSSession* session = SessionBySocket(m, socket);
  // A message that was still queued for a session already closed ends here.
  if (session == nullptr) return 0;
  if (event == FD_READ) {
    if (error != 0) {
      m.sessions->CloseSessionRecord(session->number);
      return 0;
    }
    return m.sessions->ReadPackets(session->number) ? 1 : 0;
  }
  if (event == FD_CLOSE) {
    // Bytes the peer sent before closing are still read.
    uint16_t number = session->number;
    // Reading can remove the session record, so the loop keeps the number and looks the session up
    // again instead of holding the pointer.
    while (m.sessions->Find(number) != nullptr) {
      bool wakes = m.sessions->ReadPackets(number);
      if (wakes) return 1;
      NSSession* again = m.sessions->Find(number);
      if (again == nullptr) break;
      u_long pending = 0;
      // The record is closed only once no received bytes are waiting, or when the socket can no
      // longer be asked.
      if (m.ws.ioctlsocket(socket, FIONREAD, &pending) != 0 || pending == 0) {
        m.sessions->CloseSessionRecord(number);
        break;
      }
    }
  }
  return 0;
}

}  // namespace tabulo::net::tcp

extern "C" {

// Returns 1 on success, or 0 with an error text in nameBuffer. On entry nameBuffer may hold a
// name, which is used only if Windows supplies none; on success it receives the node name.
int NS_NetworkInit(void* hostWindow, uint8_t* nameBuffer, uint8_t* defaultZone,
                                         const char* dataFolder) {
  TcpModule& m = Module();
  m.hostWindow = static_cast<HWND>(hostWindow);
  // The pointer itself is kept and OpenListeningSockets writes through it later, so the caller's
  // buffer must outlive this call.
  m.defaultZone = defaultZone;
  FillWinsock(&m.ws);
  WSADATA data;
  int error = StartWinsock(m, WSAVERNOTSUPPORTED, &data);
  if (error != 0) return InitFailure(nameBuffer, error);
  SessionLayerConfig config;
  config.flavour = SessionFlavour::kStream;
  // A datagram limit of 0, or one of at least kMaxPacketBytes, leaves the chunk at
  // kMaxPacketBytes; a smaller limit becomes the chunk size.
  config.sendChunkBytes = (data.iMaxUdpDg == 0 || data.iMaxUdpDg >= kMaxPacketBytes) ? kMaxPacketBytes : data.iMaxUdpDg;
  StartSessionLayer(m, config);

  char name[256] = {};
  std::string windowsName;
  if (m.ws.gethostname(name, sizeof name) == 0 && name[0] != 0) windowsName = name;
  if (windowsName.empty()) {
    DWORD size = sizeof name;
    if (GetComputerNameA(name, &size) && size > 0) windowsName.assign(name, size);
  }
  if (windowsName.empty()) windowsName = GetPascal(nameBuffer);
  if (windowsName.empty()) windowsName = ModuleString(m.instance, kStrUnknown);
  if (windowsName.size() > 47) windowsName.resize(47);
  m.nodeName = NameToMacintosh(windowsName);
  PutPascal(nameBuffer, m.nodeName);
  // Both zone names are cut to 31 characters here, so the list shown by NS_GetZoneList and the
  // comparisons in NS_GetNodeList use the same text.
  m.localHosts = NameToMacintosh(ModuleString(m.instance, kStrLocalHosts)).substr(0, 31);
  m.specifyHost = NameToMacintosh(ModuleString(m.instance, kStrSpecifyHost)).substr(0, 31);

  std::string hostsName = ModuleString(m.instance, kStrHostsFile);
  std::string path;
  if (dataFolder != nullptr && dataFolder[0] != 0) {
    path = dataFolder;
    if (path.back() != '\\') path += '\\';
    // Inside a data folder only the part after the last slash is used: "etc/hosts" in "D:\Data"
    // becomes "D:\Data\hosts". The registry location is consulted only without a data folder.
    size_t slash = hostsName.rfind('/');
    path += slash == std::string::npos ? hostsName : hostsName.substr(slash + 1);
  } else {
    path = RegistryText("Location Of Hosts File");
    if (path.empty()) path = hostsName;
  }
  char full[MAX_PATH];
  DWORD fullLength = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  // When the buffer is too small, GetFullPathNameA returns the size it needs, so a length that
  // does not fit falls back to the path as given.
  m.hostsPath = fullLength > 0 && fullLength < sizeof full ? std::string(full) : path;
  if (m.hostsPath.size() > 127) m.hostsPath.resize(127);

  PutAnyZone(defaultZone, kKindTcp);
  return 1;
}

void NS_NetworkStop() { ShutDown(); }

void NS_NetworkIdle() {
  if (Module().sessions == nullptr) return;
  DrainQueuedMessages(Module(), HandleSocketMessage);
  // The pointer is read again because handling the drained messages may have changed the module's
  // state.
  if (Module().sessions != nullptr) Module().sessions->SendDueKeepAlives();
}

int NS_AddrBlockEqual(const uint8_t* a, const uint8_t* b) { return TcpAddressesEqual(a, b); }

int NS_NetworkMsg(uint32_t message, uintptr_t wordParam, intptr_t longParam) {
  return HandleSocketMessage(message, wordParam, longParam);
}

uint8_t* NS_GetZoneList(int16_t* preselection, NSIdleProc, intptr_t) {
  TcpModule& m = Module();
  std::vector<std::string> names = {m.localHosts, m.specifyHost};
  // The file is read on each call, so a host just added by NS_GetNodeList appears in the next
  // list.
  for (const std::string& entry : ReadHostsEntries(m.hostsPath)) names.push_back(entry);
  uint8_t* block = MakeZoneListBlock(names, kKindTcp);
  if (preselection != nullptr) *preselection = block != nullptr ? -1 : 0;
  return block;
}

uint8_t* NS_GetNodeList(uint8_t* zoneName, NSIdleProc idle, intptr_t userData) {
  TcpModule& m = Module();
  std::string zone = zoneName != nullptr ? GetPascal(zoneName) : std::string();
  std::vector<LookupTarget> targets;
  bool broadcast = zone.empty() || zone == "*" || SameZone(zone, m.localHosts);
  if (!broadcast) {
    std::string host = zone;
    if (SameZone(zone, m.specifyHost)) {
      bool permanent = false;
      if (!AskForHost(idle, userData, &host, &permanent)) return MakeNodeListBlock({}, 38);
      if (permanent) AddToHostsFile(host);
      // Hands the host the user entered back to the caller in place of the Specify Host zone name.
      if (zoneName != nullptr) PutPascal(zoneName, host);
    }
    uint8_t dotted[4];
    // A dotted address needs no name lookup, and its own text serves as the name.
    if (ParseDottedAddress(host, dotted)) {
      LookupTarget target;
      std::memcpy(&target.address.s_addr, dotted, 4);
      target.name = host;
      targets.push_back(target);
    } else {
      std::vector<in_addr> addresses;
      std::string official;
      if (!ResolveInWaitingDialog(host, false, idle, userData, &addresses, &official)) return MakeNodeListBlock({}, 38);
      // A host with several addresses gives one target for each, all under its official name. With
      // two or more, RunLookup lists only those that answer.
      for (const in_addr& address : addresses) targets.push_back({address, official});
    }
    // Must return here, because RunLookup takes an empty target list as a request to broadcast.
    if (targets.empty()) return MakeNodeListBlock({}, 38);
  }
  return MakeNodeListBlock(RunLookup(targets, idle, userData), 38);
}

// The first status opens the sockets; later ones only replace the stored status. A length of 0 or
// less clears it and leaves the sockets open. If opening fails, the new status is withdrawn and
// the error returned.
int16_t NS_SetNodeStatus(const uint8_t* status, int32_t length, NSIdleProc idle,
                                               intptr_t userData) {
  TcpModule& m = Module();
  if (m.sessions == nullptr) return kErrNoSession;
  if (length <= 0) {
    m.sessions->ClearStatus();
    return 0;
  }
  if (!m.sessions->SetStatus(status, length)) return kErrOutOfMemory;
  if (m.socketsOpened) return 0;
  int16_t result = OpenListeningSockets(idle, userData);
  if (result != 0) m.sessions->ClearStatus();
  return result;
}

uint8_t* NS_GetNodeStatus(uint16_t* length, const uint8_t* address, NSIdleProc idle,
                                                intptr_t userData) {
  return FetchStatus(address, length, idle, userData);
}

int16_t NS_OpenRemoteSession(const uint8_t* address, uint16_t* session, NSIdleProc idle,
                                                   intptr_t userData) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  std::memcpy(&peer.sin_addr.s_addr, address + 2, 4);
  std::memcpy(&peer.sin_port, address + 6, 2);
  return OpenOutgoingSession(Module(), AF_INET, SOCK_STREAM, 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer,
                             idle, userData, session);
}

int NS_NetworkVersion(uint8_t* buffer) { return PutVersion(buffer, "WinSock32 TCP/IP 5.0v1"); }

}  // extern "C"
