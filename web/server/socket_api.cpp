// Socket calls for both builds; see socket_api.h.
#include "socket_api.h"

#include <cstring>
#include <vector>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tabulo::web {

#ifdef _WIN32
const SocketHandle kNoSocket = SocketHandle(INVALID_SOCKET);

// Asks Winsock for version 1.1 and accepts only that answer. True means one startup is
// outstanding, to be balanced by EndSockets; on false nothing is left to undo.
bool StartSockets() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return false;
  if (data.wVersion != MAKEWORD(1, 1)) {
    // The startup itself succeeded here, so it has to be given back before reporting failure.
    WSACleanup();
    return false;
  }
  return true;
}
void EndSockets() { WSACleanup(); }

// Gives 1 when a receive would not block, 0 when the time ran out, -1 on failure. The client's end
// counts as readable too: the receive that follows then returns 0.
int WaitReadable(SocketHandle s, int timeout_ms) {
  fd_set read_set;
  FD_ZERO(&read_set);
  FD_SET(SOCKET(s), &read_set);
  // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
  timeval wait{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const int n = select(0, &read_set, nullptr, nullptr, &wait);
  return n < 0 ? -1 : (n > 0 ? 1 : 0);
}
// The wait is set as an option on the socket, so it stays in force for later blocking receives as
// well. Returns the byte count, 0 at the client's end, kReceiveTimedOut when nothing came in time,
// -1 for other errors.
int ReceiveWithin(SocketHandle s, char* buffer, int count, int timeout_ms) {
  // Zero would mean waiting without limit, so anything below 1 ms becomes 1 ms.
  const DWORD wait = DWORD(timeout_ms > 0 ? timeout_ms : 1);
  setsockopt(SOCKET(s), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
  const int n = recv(SOCKET(s), buffer, count, 0);
  if (n >= 0) return n;
  return WSAGetLastError() == WSAETIMEDOUT ? kReceiveTimedOut : -1;
}
void SetSendTimeout(SocketHandle s, int timeout_ms) {
  const DWORD wait = DWORD(timeout_ms > 0 ? timeout_ms : 1);
  setsockopt(SOCKET(s), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&wait), sizeof wait);
}
void CloseSocket(SocketHandle s) { closesocket(SOCKET(s)); }
bool SetNonBlocking(SocketHandle s) {
  u_long on = 1;
  return ioctlsocket(SOCKET(s), FIONBIO, &on) == 0;
}
// Relies on SetNonBlocking having been called, else the receive waits. Here 0 means the peer has
// ended its side, while kWouldBlock only means nothing has arrived yet.
int ReceiveNow(SocketHandle s, char* buffer, int count) {
  const int n = recv(SOCKET(s), buffer, count, 0);
  if (n >= 0) return n;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : -1;
}
int SendNow(SocketHandle s, const char* bytes, int count) {
  const int n = send(SOCKET(s), bytes, count, 0);
  if (n >= 0) return n;
  return WSAGetLastError() == WSAEWOULDBLOCK ? kWouldBlock : -1;
}
namespace {
using PollRecord = WSAPOLLFD;
int PollCall(PollRecord* records, size_t count, int timeout_ms) { return WSAPoll(records, ULONG(count), timeout_ms); }
}  // namespace
void ShutdownSending(SocketHandle s) { shutdown(SOCKET(s), SD_SEND); }
void ShutdownBoth(SocketHandle s) { shutdown(SOCKET(s), SD_BOTH); }
#else
const SocketHandle kNoSocket = -1;

bool StartSockets() { return true; }
void EndSockets() {}

int WaitReadable(SocketHandle s, int timeout_ms) {
  pollfd entry{s, POLLIN, 0};
  const int n = poll(&entry, 1, timeout_ms);
  return n < 0 ? -1 : (n > 0 ? 1 : 0);
}
// Waits with poll first, so unlike the Windows branch it leaves no timeout behind on the socket.
int ReceiveWithin(SocketHandle s, char* buffer, int count, int timeout_ms) {
  const int readable = WaitReadable(s, timeout_ms);
  if (readable == 0) return kReceiveTimedOut;
  const int n = readable < 0 ? -1 : int(recv(s, buffer, size_t(count), 0));
  return n < 0 ? -1 : n;
}
void SetSendTimeout(SocketHandle s, int timeout_ms) {
  const int ms = timeout_ms > 0 ? timeout_ms : 1;
  // The value must not reach zero, which would switch the timeout off; 2500 ms becomes 2 s and
  // 500000 us.
  timeval wait{ms / 1000, (ms % 1000) * 1000};
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}
void CloseSocket(SocketHandle s) { close(s); }
bool SetNonBlocking(SocketHandle s) {
  const int flags = fcntl(s, F_GETFL, 0);
  // The flags already set are read first and kept; only O_NONBLOCK is added.
  return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}
int ReceiveNow(SocketHandle s, char* buffer, int count) {
  const ssize_t n = recv(s, buffer, size_t(count), 0);
  if (n >= 0) return int(n);
  // A call interrupted by a signal has moved no bytes and is no fault of the connection, so it is
  // reported like an empty queue and the caller can try again.
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
}
int SendNow(SocketHandle s, const char* bytes, int count) {
  // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which by default
  // ends the process; with it the call just fails.
  const ssize_t n = send(s, bytes, size_t(count), MSG_NOSIGNAL);
  if (n >= 0) return int(n);
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? kWouldBlock : -1;
}
namespace {
using PollRecord = pollfd;
int PollCall(PollRecord* records, size_t count, int timeout_ms) {
  const int n = poll(records, nfds_t(count), timeout_ms);
  // An interrupted poll counts as one that found nothing, so PollSockets clears its entries' flags
  // instead of reporting an error.
  return n < 0 && errno == EINTR ? 0 : n;
}
}  // namespace
// Ends only the sending direction: the peer reads the end after the last byte, and what it still
// sends can be received.
void ShutdownSending(SocketHandle s) { shutdown(s, SHUT_WR); }
void ShutdownBoth(SocketHandle s) { shutdown(s, SHUT_RDWR); }
#endif

SocketHandle OpenListeningSocket(uint16_t port, int backlog) {
  const SocketHandle s = SocketHandle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s == kNoSocket) return kNoSocket;
#ifndef _WIN32
  // Natively a test restarts on the same port at once; Windows refuses a
  // taken port either way, which the port conflict relies on.
  int reuse = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
#endif
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(port);
  // Either step failing, a taken port for instance, closes the socket, so a caller given kNoSocket
  // has nothing to release.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(s, backlog) != 0) {
    CloseSocket(s);
    return kNoSocket;
  }
  return s;
}

// `peer` receives the client's IPv4 address in network byte order, and is left untouched when the
// accept fails.
SocketHandle AcceptConnection(SocketHandle listener, uint32_t& peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const SocketHandle s = SocketHandle(accept(listener, reinterpret_cast<sockaddr*>(&address), &length));
  if (s == kNoSocket) return kNoSocket;
  peer = address.sin_addr.s_addr;
  int on = 1;
  // Small writes go out at once instead of being held back until earlier data is acknowledged.
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return s;
}

SocketHandle OpenClientSocket() {
  const SocketHandle s = SocketHandle(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (s == kNoSocket) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  // The port is left at zero, so the system picks a free one.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    CloseSocket(s);
    return kNoSocket;
  }
  return s;
}

// `peer` is in network byte order, as ResolveHostAddress returns it, but `port` is in host order.
// On failure the socket stays open and is still the caller's to close.
bool ConnectTo(SocketHandle s, uint32_t peer, uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = peer;
  address.sin_port = htons(port);
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  int on = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return true;
}

// Returns the address in network byte order, or 0 for a null, empty or unresolved name. A dotted
// address is converted without a lookup.
uint32_t ResolveHostAddress(const char* name) {
  if (!name || !*name) return 0;
  // This address has the same bits as INADDR_NONE, so inet_addr could not tell it from a failure;
  // it must be caught first.
  if (std::string(name) == "255.255.255.255") return 0xffffffffu;
  const uint32_t dotted = inet_addr(name);
  if (dotted != INADDR_NONE) return dotted;
  const hostent* entry = gethostbyname(name);
  if (!entry || entry->h_addrtype != AF_INET || !entry->h_addr_list[0]) return 0;
  uint32_t address;
  // Takes only the first address listed, copied out because the entry belongs to the library and a
  // later lookup may overwrite it.
  std::memcpy(&address, entry->h_addr_list[0], sizeof address);
  return address;
}

// Returns 0 and fills `name` on success; otherwise an error code, with `name` unchanged.
int LookupHostName(uint32_t address, std::string& name) {
  const hostent* entry = gethostbyaddr(reinterpret_cast<const char*>(&address), sizeof address, AF_INET);
  if (!entry || !entry->h_name) {
#ifdef _WIN32
    return WSAGetLastError();
#else
    // An unset h_errno becomes -1, so that a failure cannot be read as the 0 of success.
    return h_errno ? h_errno : -1;
#endif
  }
  name = entry->h_name;
  return 0;
}

uint32_t LocalAddressOf(SocketHandle s) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
  return address.sin_addr.s_addr;
}

int ReceiveSome(SocketHandle s, char* buffer, int count) {
  const int n = int(recv(s, buffer, count, 0));
  return n < 0 ? -1 : n;
}

// The bytes stay queued, so the next receive gets them again.
int PeekSome(SocketHandle s, char* buffer, int count) {
  const int n = int(recv(s, buffer, count, MSG_PEEK));
  return n < 0 ? -1 : n;
}

int SendSome(SocketHandle s, const char* bytes, int count) {
#ifdef _WIN32
  const int n = send(s, bytes, count, 0);
#else
  const int n = int(send(s, bytes, size_t(count), MSG_NOSIGNAL));
#endif
  // A send that took nothing counts as failure too, which keeps SendAll from looping without
  // progress.
  return n > 0 ? n : -1;
}

// Repeats after partial sends: of 3000 bytes, a first send taking 2000 leaves 1000 for the next.
// On false, some bytes may already have gone out. It suits blocking sockets, since a full send
// buffer on a non-blocking one ends it as a failure.
bool SendAll(SocketHandle s, const char* bytes, int count) {
  while (count > 0) {
    const int n = SendSome(s, bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= n;
  }
  return true;
}

// Translates the entries to the system's records and back by index. Returns the number of sockets
// with events, 0 at the timeout, negative on failure.
int PollSockets(PollEntry* entries, size_t count, int timeout_ms) {
  std::vector<PollRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    records[i].fd = entries[i].socket;
    records[i].events = short((entries[i].want_read ? POLLIN : 0) | (entries[i].want_write ? POLLOUT : 0));
    records[i].revents = 0;
  }
  const int n = PollCall(records.data(), count, timeout_ms);
  for (size_t i = 0; i < count; ++i) {
    // After a timeout or failure all flags are cleared, so no entry keeps a result from an earlier
    // call.
    const short seen = n > 0 ? records[i].revents : 0;
    entries[i].readable = (seen & POLLIN) != 0;
    entries[i].writable = (seen & POLLOUT) != 0;
    // These conditions are reported even when neither reading nor writing was asked for, and may
    // come together with `readable`.
    entries[i].failed = (seen & (POLLERR | POLLHUP | POLLNVAL)) != 0;
  }
  return n;
}

// A datagram socket on the loopback address that can sit in a poll beside the connections; a
// datagram sent by Wake makes it readable and so ends the wait.
SocketHandle OpenWakeSocket(uint16_t& port) {
  const SocketHandle s = SocketHandle(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  if (s == kNoSocket) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port zero lets the system choose, so the port can be read back only after the bind.
  // Non-blocking mode keeps DrainWakeSocket from waiting on an empty queue.
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0 || !SetNonBlocking(s)) {
    CloseSocket(s);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return s;
}

void Wake(SocketHandle s, uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const char byte = 1;
  // A full queue already holds a wake-up: a lost datagram loses nothing.
  (void)sendto(s, &byte, 1, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
}

void DrainWakeSocket(SocketHandle s) {
  char bytes[64];
  // One datagram: the server has at most one on its way, and a second one
  // would only wake the next poll at once. Under Wine every receive is a
  // server call, the one that finds the queue empty too.
  (void)recv(s, bytes, sizeof bytes, 0);
}

// Must be called before CloseSocket: lingering for zero seconds makes the close discard unsent
// data and reset the connection instead of ending it in order.
void SetAbortiveClose(SocketHandle s) {
  linger option{};
  option.l_onoff = 1;
  option.l_linger = 0;
  setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&option), sizeof option);
}

}  // namespace tabulo::web
