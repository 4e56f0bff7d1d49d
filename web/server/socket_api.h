// The few socket calls the HTTP server makes, over Windows Sockets 1.1 in the
// Windows build and BSD sockets natively, so the same server code runs under
// Wine and in native tests.
#pragma once
#include <cstdint>
#include <string>

namespace tabulo::web {

#ifdef _WIN32
using SocketHandle = uintptr_t;
#else
using SocketHandle = int;
#endif
extern const SocketHandle kNoSocket;

// Starts Windows Sockets and requires version 1.1 exactly; true natively.
bool StartSockets();
void EndSockets();

// A TCP socket bound to `port` on every local address and listening, or
// kNoSocket.
SocketHandle OpenListeningSocket(uint16_t port, int backlog);
// Waits for and accepts one connection (TCP_NODELAY set); kNoSocket on an
// error, also when the listener is closed meanwhile. `peer` gets the client's IPv4 address in
// network order.
SocketHandle AcceptConnection(SocketHandle listener, uint32_t& peer);
// A TCP socket bound to any local address and port, for an outgoing
// connection; kNoSocket when none can be made.
SocketHandle OpenClientSocket();
// Connects a client socket (blocking, TCP_NODELAY); false on failure.
bool ConnectTo(SocketHandle socket, uint32_t address, uint16_t port);
// A dotted address (also "255.255.255.255") as it stands, else the first
// address of the name's host entry, else 0. Network order.
uint32_t ResolveHostAddress(const char* name);
// The host name of an address by reverse look-up; 0 or the socket error.
int LookupHostName(uint32_t address, std::string& name);

// The local IPv4 address of a connected socket, network order.
uint32_t LocalAddressOf(SocketHandle socket);

// Waits until the socket is readable: 1 readable, 0 time-out, -1 error.
int WaitReadable(SocketHandle socket, int timeout_ms);
// Receives what arrives within `timeout_ms`: bytes moved, 0 at the peer's
// end, -1 on error, kReceiveTimedOut when nothing came. Under Windows the
// receive itself waits (its time-out set on the socket), which wakes as
// soon as bytes arrive; a select() before it reacted milliseconds late
// under Wine.
constexpr int kReceiveTimedOut = -2;
int ReceiveWithin(SocketHandle socket, char* buffer, int count, int timeout_ms);
// recv/send: bytes moved, 0 at the peer's end, -1 on error.
int ReceiveSome(SocketHandle socket, char* buffer, int count);
// As ReceiveSome, leaving the bytes to be received.
int PeekSome(SocketHandle socket, char* buffer, int count);
// Sends everything; false on an error, or when the peer took no bytes for
// the socket's send timeout.
bool SendAll(SocketHandle socket, const char* bytes, int count);
// One send: bytes moved (some of them when the send timeout passed
// meanwhile), -1 on an error or when none moved within the send timeout.
int SendSome(SocketHandle socket, const char* bytes, int count);
// How long one send may wait for the peer to take bytes (at least 1 ms).
void SetSendTimeout(SocketHandle socket, int timeout_ms);

// Non-blocking sockets for the server's event loop: calls on them return at
// once, kWouldBlock when nothing can move now.
constexpr int kWouldBlock = -3;
bool SetNonBlocking(SocketHandle socket);
// recv/send on a non-blocking socket: bytes moved (0 from ReceiveNow at the
// peer's end), kWouldBlock, or -1 on an error.
int ReceiveNow(SocketHandle socket, char* buffer, int count);
int SendNow(SocketHandle socket, const char* bytes, int count);

// One socket of a poll: what is asked for, and what the poll saw (`failed`
// for an error or a hang-up, which a read then reports).
struct PollEntry {
  SocketHandle socket;
  bool want_read = false;
  bool want_write = false;
  bool readable = false;
  bool writable = false;
  bool failed = false;
};
// Waits up to `timeout_ms` (-1: without end) until one of the sockets is
// ready: how many are, 0 at the time-out, -1 on an error. poll() natively,
// WSAPoll under Windows, so any number of sockets.
int PollSockets(PollEntry* entries, size_t count, int timeout_ms);

// A datagram socket on the loopback address that wakes a poll: `port` gets
// its port; Wake sends it one datagram, DrainWakeSocket reads one.
SocketHandle OpenWakeSocket(uint16_t& port);
void Wake(SocketHandle socket, uint16_t port);
void DrainWakeSocket(SocketHandle socket);

void ShutdownSending(SocketHandle socket);
// Lingering on with a time-out of 0, so closing resets the connection.
void SetAbortiveClose(SocketHandle socket);
// Stops both directions so that a thread blocked on the socket returns.
void ShutdownBoth(SocketHandle socket);
void CloseSocket(SocketHandle socket);

}  // namespace tabulo::web
