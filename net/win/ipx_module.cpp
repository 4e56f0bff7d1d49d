// QVIPX32.NET, the IPX/SPX transport module: sessions over SPX II
// connections (one message per read, sends in pieces of 534 bytes) and
// node lookup through SAP, the service advertising of IPX networks: a node
// that shares files advertises itself as service type 0x0432 from a worker
// thread, a second thread answers SAP queries. Windows Sockets is bound by
// name from WSOCK32.DLL at run time. Socket events arrive as message 1057.
#include <wsipx.h>

#include <cstdio>
#include <cstring>

#include "ipx_state.h"
#include "name_charset.h"
#include "packet.h"
#include "sap_packets.h"
#include "transport_exports.h"

using namespace tabulo::net;
using namespace tabulo::net::ipx;

namespace tabulo::net::ipx {

// Connects the host's NS_ calls to the IPX state, the advertising code and the shared session
// layer. NS_NetworkInit binds the socket library, starts the session layer and then opens the
// listening socket, whose address becomes the node's own. Socket events reach HandleSocketMessage
// from the host's window through NS_NetworkMsg, or from the queue through NS_NetworkIdle, and it
// passes them on to the session they belong to. ShutDown takes everything down again and also
// serves a failed start. All of it works on the one static object returned here, built on the
// first call.
IpxModule& Module() {
  static IpxModule module;
  return module;
}

}  // namespace tabulo::net::ipx

namespace tabulo::net {
// Shared code reaches this module's state here: the exported session calls take their session
// layer from it, and DllMain stores the instance handle in it.
WinsockModule& TransportModule() { return ipx::Module(); }
}  // namespace tabulo::net

namespace tabulo::net::ipx {

namespace {

// The result is stored even when it is null, so the return value is what tells whether the
// function was found.
template <typename T>
bool BindOne(HMODULE library, const char* name, T* out) {
  *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return *out != nullptr;
}

// Binds the functions the module needs; false (and the library released)
// when one is missing.
bool BindWinsock(IpxModule& m) {
  m.library = LoadLibraryA("WSOCK32.DLL");
  if (m.library == nullptr) return false;
  WinsockFunctions& ws = m.ws;
  // The chain stops at the first missing name and leaves the pointers after it unset, so the table
  // may be used only when this function returns true.
  bool all = BindOne(m.library, "accept", &ws.accept) && BindOne(m.library, "bind", &ws.bind) &&
             BindOne(m.library, "closesocket", &ws.closesocket) && BindOne(m.library, "connect", &ws.connect) &&
             BindOne(m.library, "gethostbyname", &ws.gethostbyname) &&
             BindOne(m.library, "gethostname", &ws.gethostname) && BindOne(m.library, "getsockname", &ws.getsockname) &&
             BindOne(m.library, "getsockopt", &ws.getsockopt) && BindOne(m.library, "ioctlsocket", &ws.ioctlsocket) &&
             BindOne(m.library, "listen", &ws.listen) && BindOne(m.library, "recv", &ws.recv) &&
             BindOne(m.library, "recvfrom", &ws.recvfrom) && BindOne(m.library, "select", &ws.select) &&
             BindOne(m.library, "send", &ws.send) && BindOne(m.library, "sendto", &ws.sendto) &&
             BindOne(m.library, "setsockopt", &ws.setsockopt) && BindOne(m.library, "shutdown", &ws.shutdown) &&
             BindOne(m.library, "socket", &ws.socket) && BindOne(m.library, "WSAAsyncSelect", &ws.WSAAsyncSelect) &&
             BindOne(m.library, "WSACleanup", &ws.WSACleanup) &&
             BindOne(m.library, "WSAGetLastError", &ws.WSAGetLastError) &&
             BindOne(m.library, "WSAStartup", &ws.WSAStartup);
  // The rest of the set the module requires of the library.
  static const char* const kAlsoRequired[] = {"gethostbyaddr", "getpeername", "htonl", "htons", "inet_addr",
                                              "inet_ntoa", "ntohl", "ntohs", "WSASetLastError",
                                              "WSACancelBlockingCall", "WSASetBlockingHook"};
  // These names are only checked for presence; their addresses are not kept.
  for (const char* name : kAlsoRequired) all = all && GetProcAddress(m.library, name) != nullptr;
  if (!all) {
    FreeLibrary(m.library);
    m.library = nullptr;
  }
  return all;
}

// The order matters: ending the advertising still calls functions of the library, and the queued
// messages need the session layer, so the library is released last.
void ShutDown() {
  IpxModule& m = Module();
  StopAdvertising(nullptr, 0);
  if (m.listenSocket != INVALID_SOCKET) m.ws.closesocket(m.listenSocket);
  // Cleared before the queue is drained, so that a waiting FD_ACCEPT no longer matches the
  // listening socket and opens no new session during shutdown.
  m.listenSocket = INVALID_SOCKET;
  DrainQueuedMessages(m, HandleSocketMessage);
  StopSessionLayer(m);
  if (m.library != nullptr) FreeLibrary(m.library);
  m.library = nullptr;
}

// Tells the host of a failure through the name buffer, as a message followed by the number in
// parentheses, and returns the 0 that NS_NetworkInit passes on. Callers read WSAGetLastError while
// building the argument, before ShutDown makes further socket calls.
int InitFailure(uint8_t* nameBuffer, int number) {
  ShutDown();
  char text[300];
  std::snprintf(text, sizeof text, "%s (%d)", ModuleString(Module().instance, kIpxStrUnexpected).c_str(), number);
  PutPascal(nameBuffer, text);
  return 0;
}

}  // namespace

// Returns AcceptIncoming's result for a new connection and 1 when ReadPackets reports success; a
// closed connection, a foreign message or an unknown socket gives 0.
int HandleSocketMessage(UINT message, WPARAM wordParam, LPARAM longParam) {
  IpxModule& m = Module();
  if (message != kIpxSocketMessage || wordParam == static_cast<WPARAM>(-1) || m.sessions == nullptr) return 0;
  SOCKET socket = static_cast<SOCKET>(wordParam);
  int event = WSAGETSELECTEVENT(longParam);
  if (socket == m.listenSocket) {
    if (event != FD_ACCEPT) return 0;
    return AcceptIncoming(m);
  }
  // A message can still be queued when its session is already gone, so finding none is normal and
  // the message is dropped.
  NSSession* session = SessionBySocket(m, socket);
  if (session == nullptr) return 0;
  if (event == FD_CLOSE) {
    m.sessions->CloseSessionRecord(session->number);
    return 0;
  }
  if (event == FD_READ) return m.sessions->ReadPackets(session->number) ? 1 : 0;
  return 0;
}

}  // namespace tabulo::net::ipx

extern "C" {

// The name buffer works both ways: on entry it may hold a name to fall back on, on return it holds
// the node's name, or the error text when the result is 0.
int NS_NetworkInit(void* hostWindow, uint8_t* nameBuffer, uint8_t* defaultZone, const char*) {
  IpxModule& m = Module();
  m.hostWindow = static_cast<HWND>(hostWindow);
  if (!BindWinsock(m)) return InitFailure(nameBuffer, kErrResourcesMissing);
  WSADATA data;
  int error = StartWinsock(m, kErrNotVersion11, &data);
  if (error != 0) return InitFailure(nameBuffer, error);
  SessionLayerConfig config;
  config.flavour = SessionFlavour::kMessage;
  config.sendChunkBytes = kSpxPieceBytes;
  // Must run before the listening socket exists, because HandleSocketMessage drops messages while
  // m.sessions is null.
  StartSessionLayer(m, config);

  m.listenSocket = m.ws.socket(AF_IPX, SOCK_SEQPACKET, NSPROTO_SPXII);
  if (m.listenSocket == INVALID_SOCKET) return InitFailure(nameBuffer, m.ws.WSAGetLastError());
  SOCKADDR_IPX local{};
  local.sa_family = AF_IPX;
  int localLength = sizeof local;
  // Events are requested before listen, so no early connection goes unnoticed. FD_READ and
  // FD_CLOSE are meant for the accepted sockets, which inherit the listener's event selection. The
  // address was bound with socket number 0, so getsockname is needed to learn what the system
  // assigned.
  if (m.ws.WSAAsyncSelect(m.listenSocket, m.hostWindow, kIpxSocketMessage, FD_ACCEPT | FD_READ | FD_CLOSE) != 0 ||
      m.ws.bind(m.listenSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      m.ws.listen(m.listenSocket, 5) != 0 ||
      m.ws.getsockname(m.listenSocket, reinterpret_cast<sockaddr*>(&local), &localLength) != 0) {
    return InitFailure(nameBuffer, m.ws.WSAGetLastError());
  }
  std::memcpy(m.ownIpx.network, local.sa_netnum, 4);
  std::memcpy(m.ownIpx.node, local.sa_nodenum, 6);
  // Kept in host order, unlike the network and node bytes: the bytes 40 03 read as 0x0340 and are
  // stored as 0x4003. CallSetService swaps the number back.
  m.ownIpx.socket = NetworkOrder16(local.sa_socket);
  MakeIpxAddressBlock(m.ownIpx, m.ownAddress);

  char name[256] = {};
  DWORD size = sizeof name;
  std::string raw;
  // The computer's name comes first, then up to 47 characters of the name the host passed in, then
  // a fixed string, so IpxNodeName gets a name even when the first two are empty.
  if (GetComputerNameA(name, &size) && size > 0) raw.assign(name, size);
  if (raw.empty()) raw = GetPascal(nameBuffer).substr(0, 47);
  if (raw.empty()) raw = ModuleString(m.instance, kIpxStrUnknown);
  m.nodeName = IpxNodeName(raw);
  PutPascal(nameBuffer, m.nodeName);
  PutAnyZone(defaultZone, kKindIpx);
  return 1;
}

void NS_NetworkStop() { ShutDown(); }

void NS_NetworkIdle() {
  // The host may call this before the start or after the stop, when there is no session layer to
  // take the messages.
  if (Module().sessions != nullptr) DrainQueuedMessages(Module(), HandleSocketMessage);
}

int NS_AddrBlockEqual(const uint8_t* a, const uint8_t* b) { return IpxAddressesEqual(a, b); }

int NS_NetworkMsg(uint32_t message, uintptr_t wordParam, intptr_t longParam) {
  return HandleSocketMessage(message, wordParam, longParam);
}

uint8_t* NS_GetZoneList(int16_t* preselection, NSIdleProc, intptr_t) {
  if (preselection != nullptr) *preselection = 0;
  return MakeZoneListBlock({}, kKindIpx);
}

// QueryServices can return the same node once per round; the builder compares names and addresses,
// with the node's own address at hand, before the list goes to the host.
uint8_t* NS_GetNodeList(uint8_t*, NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  NodeListBuilder builder(m.ownAddress, IpxAddressesEqual, NodeListBuilder::DuplicateRule::kNameAndAddress);
  for (const NodeEntry& node : QueryServices(idle, userData)) builder.Add(node);
  return MakeNodeListBlock(builder.Nodes(), 32);
}

// An empty status withdraws the node from the network. While the node is advertised, a new status
// only replaces the stored one, since the advertisement is built from name and address and does
// not contain it. If advertising fails, the status stays stored and the next call tries again.
int16_t NS_SetNodeStatus(const uint8_t* status, int32_t length, NSIdleProc idle, intptr_t userData) {
  IpxModule& m = Module();
  if (m.sessions == nullptr) return kErrNoSession;
  if (length <= 0) {
    m.sessions->ClearStatus();
    StopAdvertising(idle, userData);
    return 0;
  }
  // A status that cannot be kept is not advertised as if it were, as on TCP/IP.
  if (!m.sessions->SetStatus(status, length)) return kErrOutOfMemory;
  if (m.advertising) return 0;
  return StartAdvertising(idle, userData);
}

uint8_t* NS_GetNodeStatus(uint16_t* length, const uint8_t* address, NSIdleProc idle, intptr_t userData) {
  return FetchStatus(address, length, idle, userData);
}

int16_t NS_OpenRemoteSession(const uint8_t* address, uint16_t* session, NSIdleProc idle, intptr_t userData) {
  // The converted address lives on this stack frame, for the length of the call below.
  SOCKADDR_IPX peer = ToSocketAddress(address);
  return OpenOutgoingSession(Module(), AF_IPX, SOCK_SEQPACKET, NSPROTO_SPXII, reinterpret_cast<sockaddr*>(&peer),
                             sizeof peer, idle, userData, session);
}

int NS_NetworkVersion(uint8_t* buffer) { return PutVersion(buffer, "WinSock32 IPX/SPX 5.0v1"); }

}  // extern "C"
