// TCP on 127.0.0.1 as the transport: sessions are connections, calls wait
// for their reply while the idle procedure runs, attention messages that
// arrive meanwhile are kept for NS_AttnReceived.
#include "sharing/loopback_transport.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

#include "sharing/request_buffer.h"

namespace tabulo::core::sharing {
namespace {

// Carries calls, replies and attention messages between host and guest as length-prefixed frames
// over local TCP. ReadAvailable adds raw bytes to a session's inbox without waiting, and TakeFrame
// cuts whole frames off its front. A guest opens a session and waits inside CallRemoteSession for
// each reply; a host listens first, then accepts guests and answers one call per pass through
// CallSessionReceived. Attention messages that arrive during a call are queued in the session
// until AttnReceived delivers them. Handlers and the idle procedure may change the session table,
// so an id is looked up again before its session is used after them.
enum FrameKind : uint8_t { kFrameCall = 1, kFrameReply = 2, kFrameAttention = 3 };
constexpr int kFrameHeader = 3;
constexpr int kWaitMilliseconds = 5;

struct Session {
  int socket = -1;
  bool accepted = false;  // a guest's session at this host
  // Received bytes not yet cut into frames; the end may be a partial frame that waits here for its
  // rest.
  std::vector<uint8_t> inbox;
  std::deque<std::vector<uint8_t>> attentions;
};

struct Frame {
  uint8_t kind = 0;
  std::vector<uint8_t> payload;
};

int gListener = -1;
uint16_t gNextSession = 1;
std::map<uint16_t, Session> gSessions;

// A send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE that would end the process.
bool SendAll(int socket, const uint8_t* bytes, size_t count) {
  while (count) {
    ssize_t sent = send(socket, bytes, count, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    bytes += sent;
    count -= size_t(sent);
  }
  return true;
}

bool SendFrame(Session& session, uint8_t kind, const uint8_t* payload, int16_t length) {
  if (length < 0 || length > kRequestBufferBytes) return false;
  uint8_t header[kFrameHeader] = {kind};
  PutWord(header + 1, uint16_t(length));
  return SendAll(session.socket, header, kFrameHeader) && SendAll(session.socket, payload, size_t(length));
}

// Reads what has arrived without waiting; false when the peer closed the
// connection or it failed.
bool ReadAvailable(Session& session) {
  uint8_t chunk[8192];
  for (;;) {
    ssize_t got = recv(session.socket, chunk, sizeof chunk, MSG_DONTWAIT);
    if (got > 0) {
      session.inbox.insert(session.inbox.end(), chunk, chunk + got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // Nothing more to read for now, with the connection still open. A result of 0 from recv, the
    // peer's orderly close, falls through to false.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

enum class Take { kNone, kFrame, kBroken };
// With kNone the inbox is left untouched, so the caller can try again after more bytes: a 10-byte
// payload is taken once 13 bytes are there. The length is checked against the limit before waiting
// for the payload, and that limit is what lets callers copy a payload into a request buffer.
Take TakeFrame(Session& session, Frame* frame) {
  if (session.inbox.size() < size_t(kFrameHeader)) return Take::kNone;
  size_t length = WordAt(session.inbox.data() + 1);
  if (length > size_t(kRequestBufferBytes)) return Take::kBroken;
  if (session.inbox.size() < kFrameHeader + length) return Take::kNone;
  frame->kind = session.inbox[0];
  frame->payload.assign(session.inbox.begin() + kFrameHeader, session.inbox.begin() + long(kFrameHeader + length));
  session.inbox.erase(session.inbox.begin(), session.inbox.begin() + long(kFrameHeader + length));
  return Take::kFrame;
}

// The short timeout lets a waiting call run its idle procedure regularly even when nothing
// arrives.
bool WaitReadable(int socket) {
  pollfd one{socket, POLLIN, 0};
  return poll(&one, 1, kWaitMilliseconds) > 0;
}

// A peer that stops reading (stopped, or its machine gone) fills the
// connection; a send gives up after this long instead of blocking for ever.
constexpr int kSendDeadlineSeconds = 10;

// Ids are 16 bits and wrap, so the search skips ids still in use as well as 0, which
// OpenRemoteSession leaves in *session on failure.
uint16_t AddSession(int socket) {
  int on = 1;
  // Header and payload are sent separately; without this option the payload could be held back
  // until the header is acknowledged.
  setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  timeval deadline{kSendDeadlineSeconds, 0};
  setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &deadline, sizeof deadline);
  while (gNextSession == 0 || gSessions.count(gNextSession)) ++gNextSession;
  uint16_t id = gNextSession++;
  gSessions[id].socket = socket;
  return id;
}

int16_t NetworkInit(uint8_t*) { return 1; }

// Erasing the map node ends the life of any Session reference to it, so callers must not use one
// after a step that may close the session. An unknown id is ignored.
void CloseSession(uint16_t session) {
  auto found = gSessions.find(session);
  if (found == gSessions.end()) return;
  close(found->second.socket);
  gSessions.erase(found);
}

void NetworkStop() {
  while (!gSessions.empty()) CloseSession(gSessions.begin()->first);
  if (gListener >= 0) close(gListener);
  gListener = -1;
}

int16_t OpenRemoteSession(const uint8_t* nodeAddress, uint16_t* session, TransportIdleProc, void*) {
  *session = 0;
  int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket < 0) return kErrConnectFailed;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // Only the first two bytes of the node address are used, as the port; the machine is always this
  // one.
  address.sin_port = htons(WordAt(nodeAddress));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(socket);
    return kErrNoHost;
  }
  *session = AddSession(socket);
  return 0;
}

// The buffer and length serve both ways: the request goes out from them and the reply overwrites
// them, so the buffer needs room for kRequestBufferBytes whatever the request's length. Frames
// carry no call number, so the first reply frame met on the session is taken as this call's
// answer.
int16_t CallRemoteSession(uint16_t id, uint8_t* buffer, int16_t* length, TransportIdleProc idle, void* idleData) {
  auto found = gSessions.find(id);
  if (found == gSessions.end()) return kErrCallFailed;
  if (!SendFrame(found->second, kFrameCall, buffer, *length)) return kErrCallFailed;
  for (;;) {
    // The idle procedure may serve this process's own guests and so change
    // the session table: look the session up again each time.
    found = gSessions.find(id);
    if (found == gSessions.end()) return kErrCallFailed;
    Session& session = found->second;
    if (!ReadAvailable(session)) return kErrCallFailed;
    Frame frame;
    Take take;
    // One read can bring several frames, such as an attention message ahead of the reply, so all
    // whole frames are handled before waiting again.
    while ((take = TakeFrame(session, &frame)) == Take::kFrame) {
      if (frame.kind == kFrameAttention) {
        session.attentions.push_back(frame.payload);
      } else if (frame.kind == kFrameReply) {
        if (!frame.payload.empty()) memcpy(buffer, frame.payload.data(), frame.payload.size());
        *length = int16_t(frame.payload.size());
        return 0;
      } else {
        return kErrCallFailed;
      }
    }
    if (take == Take::kBroken) return kErrCallFailed;
    WaitReadable(session.socket);
    if (idle) idle(idleData);
  }
}

void AttnReceived(uint8_t* buffer, int16_t size, AttentionHandler handler, TransportIdleProc, void*) {
  // The ids are copied first because a handler may open or close sessions, which would disturb a
  // walk over the map itself.
  std::vector<uint16_t> ids;
  for (auto& [id, session] : gSessions) ids.push_back(id);
  for (uint16_t id : ids) {
    auto found = gSessions.find(id);
    if (found == gSessions.end()) continue;
    Session& session = found->second;
    // When the read fails, messages queued earlier are still delivered below; the session is not
    // closed here.
    if (ReadAvailable(session)) {
      Frame frame;
      // Only attention frames are taken here; a call or reply stays for its reader.
      while (session.inbox.size() >= size_t(kFrameHeader) && session.inbox[0] == kFrameAttention &&
             TakeFrame(session, &frame) == Take::kFrame)
        session.attentions.push_back(frame.payload);
    }
    while (!session.attentions.empty()) {
      std::vector<uint8_t> message = std::move(session.attentions.front());
      // The message leaves the queue before the handler runs, so a nested AttnReceived cannot
      // deliver it twice.
      session.attentions.pop_front();
      // A message too long for the caller's buffer is dropped and the next one is tried.
      if (message.size() > size_t(size)) continue;
      memcpy(buffer, message.data(), message.size());
      handler(id, buffer, int16_t(message.size()));
      found = gSessions.find(id);
      if (found == gSessions.end()) break;
    }
  }
}

int16_t SendAttn(uint16_t id, const uint8_t* message, int16_t length, TransportIdleProc, void*) {
  auto found = gSessions.find(id);
  if (found == gSessions.end() || length > kAttentionBytes) return kErrCallFailed;
  return SendFrame(found->second, kFrameAttention, message, length) ? 0 : kErrCallFailed;
}

void OpenSessionReceived(SessionOpenedHandler handler) {
  if (gListener < 0) return;
  for (;;) {
    // The loop ends when accept fails, normally because no guest is waiting. That relies on
    // LoopbackListen having made the listener non-blocking; otherwise accept would wait for the
    // next guest.
    int socket = accept(gListener, nullptr, nullptr);
    if (socket < 0) return;
    const uint16_t id = AddSession(socket);
    gSessions[id].accepted = true;
    handler(id);
  }
}

// Returns 0 while the session can go on, also when no whole frame has arrived yet, and 1 when it
// is gone, broken or sent something other than a call. The session is not closed here.
int16_t CallSessionReceived(uint16_t id, CallHandler handler) {
  auto found = gSessions.find(id);
  if (found == gSessions.end()) return 1;
  Session& session = found->second;
  if (!ReadAvailable(session)) return 1;
  Frame frame;
  Take take = TakeFrame(session, &frame);
  if (take == Take::kNone) return 0;
  if (take == Take::kBroken || frame.kind != kFrameCall) return 1;
  // Full size rather than the call's length, because the handler writes its reply over the request
  // and may need more room.
  uint8_t buffer[kRequestBufferBytes];
  if (!frame.payload.empty()) memcpy(buffer, frame.payload.data(), frame.payload.size());
  int16_t length = int16_t(frame.payload.size());
  handler(id, buffer, &length);
  found = gSessions.find(id);
  if (found == gSessions.end()) return 1;
  // An unusable length becomes an empty reply, so the guest waiting in CallRemoteSession still
  // gets its answer.
  if (length < 0 || length > kRequestBufferBytes) length = 0;
  return SendFrame(found->second, kFrameReply, buffer, length) ? 0 : 1;
}

void NetworkIdle() {}

void NetworkVersion(uint8_t* buffer) {
  static const char kVersion[] = "Loopback TCP 1.0";
  // Written as a length byte, 16 here, and the characters without a terminator.
  buffer[0] = uint8_t(sizeof kVersion - 1);
  memcpy(buffer + 1, kVersion, sizeof kVersion - 1);
}

}  // namespace

void LoopbackWaitForActivity(int milliseconds) {
  std::vector<pollfd> watched;
  if (gListener >= 0) watched.push_back({gListener, POLLIN, 0});
  // Only guests' sessions at this host are watched; replies to this process's own calls are
  // awaited in CallRemoteSession.
  for (auto& [id, session] : gSessions)
    if (session.accepted) watched.push_back({session.socket, POLLIN, 0});
  // With nothing to watch, as with nothing arriving, the wait is the whole time.
  while (poll(watched.data(), nfds_t(watched.size()), milliseconds) < 0 && errno == EINTR) {
  }
}

uint16_t LoopbackListen(uint16_t port) {
  // Listening again replaces the earlier listener, while sessions already accepted stay open.
  if (gListener >= 0) close(gListener);
  gListener = socket(AF_INET, SOCK_STREAM, 0);
  if (gListener < 0) return 0;
  int on = 1;
  // Lets the port be bound again while closed connections of an earlier listener still linger on
  // it.
  setsockopt(gListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname below overwrites the address with the bound one, so with port 0 the function
  // returns the port the system picked.
  socklen_t size = sizeof address;
  if (bind(gListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(gListener, 16) != 0 ||
      getsockname(gListener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(gListener);
    gListener = -1;
    return 0;
  }
  fcntl(gListener, F_SETFL, fcntl(gListener, F_GETFL) | O_NONBLOCK);
  return ntohs(address.sin_port);
}

void LoopbackNodeAddress(uint16_t port, uint8_t* nodeAddress) {
  memset(nodeAddress, 0, kNodeAddressBytes);
  // Port 7000 is stored as the bytes 27 and 88, which OpenRemoteSession reads back with WordAt.
  PutWord(nodeAddress, port);
}

const TransportEntryTable& LoopbackTransport() {
  // The entries are matched by position, so their order must follow the fields of
  // TransportEntryTable.
  static const TransportEntryTable table{NetworkInit,     NetworkStop, OpenRemoteSession,   CallRemoteSession,
                                         AttnReceived,    SendAttn,    OpenSessionReceived, CallSessionReceived,
                                         CloseSession,    NetworkIdle, NetworkVersion};
  return table;
}

}  // namespace tabulo::core::sharing
