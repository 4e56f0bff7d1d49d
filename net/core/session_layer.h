// The session layer both transport modules share: numbered sessions over
// connections, the packet reader, calls with held replies, attentions with
// their pause/resume flow control, keep-alives and the guest limit.
//
// The layer owns no sockets of its own kind: it reaches the connection
// through SessionSocketOps (Windows Sockets in the modules, a fake in the
// tests) and reads time through SessionClock, so keep-alive timing can be
// driven by a test clock. Everything runs on the host's main thread; every
// wait calls the host's idle procedure and then looks its session up again
// by number, as the idle procedure may close it.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "module_settings.h"
#include "transport_interface.h"

namespace tabulo::net {

using SocketHandle = intptr_t;
constexpr SocketHandle kNoSocket = -1;

class SessionSocketOps {
 public:
  virtual ~SessionSocketOps() = default;
  // Bytes sent or received, or -1 with the socket error in *error
  // (kWouldBlock when the call would block).
  [[nodiscard]] virtual int Send(SocketHandle socket, const uint8_t* bytes, int length, int* error) = 0;
  [[nodiscard]] virtual int Receive(SocketHandle socket, uint8_t* bytes, int length, int* error) = 0;
  virtual void Close(SocketHandle socket) = 0;
  // Gives the processor away while a send waits without an idle procedure.
  virtual void YieldProcessor() = 0;
};

class SessionClock {
 public:
  virtual ~SessionClock() = default;
  virtual uint32_t NowMilliseconds() = 0;
};

enum class SessionKind : int16_t { kFreshIncoming = 0, kGuest = 1, kStatus = 2, kOutgoing = 3 };

// Stream connections (TCP) carry packets in any cut; message connections
// (SPX II) deliver one message per read and know no keep-alives.
enum class SessionFlavour { kStream, kMessage };

struct NSSession {
  NSSession* next = nullptr;
  uint32_t lastActivity = 0;
  // When the peer last sent anything (this side's own sends leave it).
  uint32_t lastHeard = 0;
  SocketHandle socket = kNoSocket;
  uint16_t number = 0;
  uint8_t isNew = 0;
  uint8_t paused = 0;
  SessionKind kind = SessionKind::kFreshIncoming;
  uint16_t held = 0;
  int16_t partialLarge = 0;
  int16_t partialSmall = 0;
  uint8_t large[kMaxPacketBytes];
  uint8_t small[kSmallPacketBytes];
};

struct NSAttnEntry {
  bool pausedSender = false;
  uint16_t session = 0;
  std::vector<uint8_t> bytes;
};

struct SessionLayerConfig {
  SessionFlavour flavour = SessionFlavour::kStream;
  int sendChunkBytes = kMaxPacketBytes;
  ModuleSettings settings;
};

class SessionLayer {
 public:
  SessionLayer(SessionSocketOps* ops, SessionClock* clock, SessionLayerConfig config);
  ~SessionLayer();
  SessionLayer(const SessionLayer&) = delete;
  SessionLayer& operator=(const SessionLayer&) = delete;

  void SetConfig(const SessionLayerConfig& config) { config_ = config; }
  const SessionLayerConfig& Config() const { return config_; }

  // The status packet answered to status requests (none when length 0).
  // False when it cannot be kept (longer than a packet holds): none is kept then.
  [[nodiscard]] bool SetStatus(const uint8_t* status, int length);
  void ClearStatus() { statusPacket_.clear(); }
  bool HasStatus() const { return !statusPacket_.empty(); }

  NSSession* AddSession(SocketHandle socket, SessionKind kind);
  NSSession* Find(uint16_t number) const;
  void CloseSessionRecord(uint16_t number);
  // Sends every byte in chunks, calling the idle procedure (or yielding)
  // while the socket would block; 0 or the socket error.
  [[nodiscard]] int SendAll(SocketHandle socket, const uint8_t* bytes, int length, NSIdleProc idle, intptr_t userData);

  // Reads what arrived on a session's connection and handles its complete
  // packets; true when a call, reply or attention was among them.
  bool ReadPackets(uint16_t number);

  [[nodiscard]] int16_t CallRemote(uint16_t number, uint8_t* buffer, uint16_t* length, NSIdleProc idle,
                                   intptr_t userData);
  [[nodiscard]] int16_t CallReceived(uint16_t number, NSCallProc proc);
  // Sends an attention once the peer may take it: while it has paused
  // attentions, or (a guest on a stream connection) has not been heard from
  // within the silence a session may keep, the send waits with the idle
  // procedure; past that silence again it gives up (kTimedOut, the session
  // closed). A guest's transport sends a keep-alive whenever it has been
  // silent for the keep-alive time, so a guest unheard for longer has
  // stopped reading and would not take the message.
  [[nodiscard]] int16_t SendAttention(uint16_t number, const uint8_t* bytes, int16_t length, NSIdleProc idle,
                                      intptr_t userData);
  void DeliverAttentions(uint8_t* buffer, int16_t size, NSAttnProc proc, NSIdleProc idle, intptr_t userData);
  void ReportOpenedSession(NSOpenSessionProc proc);
  // Guest side: one keep-alive on every outgoing session silent too long.
  void SendDueKeepAlives();
  // Drops queued attentions (resuming paused senders) and closes every session.
  void Stop();

  int GuestCount() const { return guestCount_; }
  size_t QueuedAttentions() const { return attentions_.size(); }
  NSSession* Head() const { return head_; }

 private:
  uint32_t Now() { return clock_->NowMilliseconds(); }
  // A guest on a stream connection silent past the silence limit.
  bool Unheard(const NSSession* session);
  uint16_t NextNumber() const;
  [[nodiscard]] bool ReadStream(NSSession* session);
  [[nodiscard]] bool ReadMessage(NSSession* session);
  // Handles one complete packet; false when the session was closed.
  [[nodiscard]] bool HandlePacket(NSSession* session, uint8_t* packet, uint16_t length, bool* wakesHost);
  [[nodiscard]] bool SendControl(NSSession* session, uint8_t type, NSIdleProc idle, intptr_t userData);
  void QueueAttention(NSSession* session, const uint8_t* bytes, int length);

  SessionSocketOps* ops_;
  SessionClock* clock_;
  SessionLayerConfig config_;
  NSSession* head_ = nullptr;
  mutable uint16_t counter_ = 0;
  int guestCount_ = 0;
  std::deque<NSAttnEntry> attentions_;
  std::vector<uint8_t> statusPacket_;
  // Message connections read packets that come while one is held here.
  uint8_t sharedSmall_[kSmallPacketBytes];
};

}  // namespace tabulo::net
