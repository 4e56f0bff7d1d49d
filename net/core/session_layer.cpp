// Sessions, the packet reader, calls, attentions and keep-alives.
//
// Buffers: each session has a large buffer for one call or reply packet
// (4,628 bytes, header included) and, on stream connections, a small one
// (258 bytes) for any other packet. A complete call or reply waits at the
// start of the large buffer ("held") until the host serves it or the guest
// takes it; what arrives meanwhile is read into the small buffer. A packet
// cut by the stream keeps its bytes at the start of the buffer it belongs to.
// A peer that announces a length below the header or above 4,628 bytes, or
// breaks the order of the protocol in any other way, loses its session.
#include "session_layer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "packet.h"

namespace tabulo::net {

// Both pointers are kept but not owned; they must outlive the layer, as the destructor still
// closes sockets through ops_.
SessionLayer::SessionLayer(SessionSocketOps* ops, SessionClock* clock, SessionLayerConfig config)
    : ops_(ops), clock_(clock), config_(config) {}

SessionLayer::~SessionLayer() {
  while (head_ != nullptr) CloseSessionRecord(head_->number);
}

// The packet is built here with its header, so a status request is answered by a plain send. The
// old status goes first, which is why a refused length leaves none.
bool SessionLayer::SetStatus(const uint8_t* status, int length) {
  statusPacket_.clear();
  if (length <= 0) return true;
  if (length > kMaxPayloadBytes) return false;
  statusPacket_.resize(kPacketHeaderBytes + length);
  WritePacketHeader(statusPacket_.data(), static_cast<uint16_t>(statusPacket_.size()), kStatusReply);
  std::memcpy(statusPacket_.data() + kPacketHeaderBytes, status, length);
  return true;
}

// Numbers go round through 16 bits, skipping 0 and those in use, so a closed session's number is
// not reused at once. 65,536 tries cover every value; 0 means all are taken.
uint16_t SessionLayer::NextNumber() const {
  for (int tries = 0; tries < 0x10000; ++tries) {
    ++counter_;
    if (counter_ != 0 && Find(counter_) == nullptr) return counter_;
  }
  return 0;
}

// Returns null when numbers or memory run out; the socket is then still open and the caller's to
// close. New sessions go to the head of the list.
NSSession* SessionLayer::AddSession(SocketHandle socket, SessionKind kind) {
  uint16_t number = NextNumber();
  if (number == 0) return nullptr;
  NSSession* session = new (std::nothrow) NSSession();
  if (session == nullptr) return nullptr;
  session->socket = socket;
  session->kind = kind;
  session->number = number;
  session->lastActivity = Now();
  session->lastHeard = session->lastActivity;
  session->next = head_;
  head_ = session;
  return session;
}

NSSession* SessionLayer::Find(uint16_t number) const {
  for (NSSession* session = head_; session != nullptr; session = session->next) {
    if (session->number == number) return session;
  }
  return nullptr;
}

// Frees the record, so every pointer to the session is dead afterwards; callers keep the number
// and use Find. An unknown number does nothing. Attentions already queued from the session stay
// queued and are still delivered.
void SessionLayer::CloseSessionRecord(uint16_t number) {
  for (NSSession** link = &head_; *link != nullptr; link = &(*link)->next) {
    NSSession* session = *link;
    if (session->number != number) continue;
    *link = session->next;
    if (session->socket != kNoSocket) ops_->Close(session->socket);
    // Balances the increment HandlePacket makes when a first call turns a session into a guest.
    if (session->kind == SessionKind::kGuest) --guestCount_;
    delete session;
    return;
  }
}

// Partial sends advance by what was taken: with chunks of 1,024, 4,628 bytes need at least five
// sends. The idle procedure may close the session meanwhile, so callers look it up again by number
// before touching it.
int SessionLayer::SendAll(SocketHandle socket, const uint8_t* bytes, int length, NSIdleProc idle,
                          intptr_t userData) {
  int sent = 0;
  // Set once for the whole send; progress does not restart it. The unsigned difference stays right
  // when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10 is 32.
  const uint32_t started = Now();
  while (sent < length) {
    int chunk = std::min(length - sent, std::max(1, config_.sendChunkBytes));
    int error = 0;
    int count = ops_->Send(socket, bytes + sent, chunk, &error);
    if (count > 0) {
      sent += count;
      continue;
    }
    if (count < 0 && error == kWouldBlock) {
      // A peer that stopped reading fills its connection: the send gives up
      // once it has waited as long as a peer may stay silent, rather than
      // keep this side (and everyone it serves) waiting for ever.
      if (Now() - started > config_.settings.silenceMilliseconds) return kTimedOut;
      if (idle != nullptr) idle(userData); else ops_->YieldProcessor();
      continue;
    }
    // A send that took nothing and gave no error code must not look like 0, which is success.
    return error != 0 ? error : kWouldBlock;
  }
  return 0;
}

// False means the session is gone, closed by the idle procedure or by the failed send, and the
// caller's pointer with it. Success counts as activity and so puts off the next keep-alive.
bool SessionLayer::SendControl(NSSession* session, uint8_t type, NSIdleProc idle, intptr_t userData) {
  uint8_t packet[kPacketHeaderBytes];
  WritePacketHeader(packet, kPacketHeaderBytes, type);
  uint16_t number = session->number;
  SocketHandle socket = session->socket;
  int error = SendAll(socket, packet, kPacketHeaderBytes, idle, userData);
  NSSession* again = Find(number);
  if (again == nullptr) return false;
  if (error != 0) {
    CloseSessionRecord(number);
    return false;
  }
  again->lastActivity = Now();
  return true;
}

// Two limits work together: the pause depends on the length of the whole queue, the closing on the
// entries of this one session. The bytes are copied because the packet lies in a read buffer that
// is soon used again.
void SessionLayer::QueueAttention(NSSession* session, const uint8_t* bytes, int length) {
  int ofSession = 0;
  bool alreadyPaused = false;
  for (const NSAttnEntry& entry : attentions_) {
    if (entry.session != session->number) continue;
    ++ofSession;
    // While an entry that carries the pause is still queued, the peer has been told already and
    // gets no second pause.
    alreadyPaused = alreadyPaused || entry.pausedSender;
  }
  if (ofSession >= kMaxQueuedAttentionsPerSession) {
    // The peer goes on sending past the pause: it loses its session.
    CloseSessionRecord(session->number);
    return;
  }
  NSAttnEntry entry;
  entry.session = session->number;
  entry.bytes.assign(bytes, bytes + length);
  attentions_.push_back(std::move(entry));
  if (attentions_.size() > static_cast<size_t>(kAttentionPauseThreshold) && !alreadyPaused) {
    size_t index = attentions_.size() - 1;
    // The mark sits on the entry, so that taking this entry off the queue sends the matching
    // resume. If the pause could not be sent, the session is closed and nothing is owed.
    if (SendControl(session, kPauseAttentions, nullptr, 0)) attentions_[index].pausedSender = true;
  }
}

// Each case returns when the packet was in order; a break leads to the closing at the end. After
// false the session is freed, and with it a packet that lay in its buffers. wakesHost is only ever
// set to true, so earlier packets of the same read still count.
bool SessionLayer::HandlePacket(NSSession* session, uint8_t* packet, uint16_t length, bool* wakesHost) {
  uint16_t number = session->number;
  const bool message = config_.flavour == SessionFlavour::kMessage;
  session->lastHeard = Now();
  switch (PacketTypeOf(packet)) {
    case kStatusRequest: {
      // Message connections must send the identifying text with the request; stream connections
      // need not.
      bool identified = !message || (length == kPacketHeaderBytes + kIdentBytes &&
                                     std::memcmp(packet + kPacketHeaderBytes, kIdentText, kIdentBytes) == 0);
      // Only a connection's first packet may ask for status. The kind then becomes kStatus, so a
      // second request or a call closes the session.
      if (session->kind != SessionKind::kFreshIncoming || !HasStatus() || !identified) break;
      session->kind = SessionKind::kStatus;
      if (SendAll(session->socket, statusPacket_.data(), static_cast<int>(statusPacket_.size()), nullptr, 0) != 0) {
        CloseSessionRecord(number);
        return false;
      }
      return true;
    }
    case kCallPacket:
      // A connection becomes a guest with its first call, not when it is accepted. At the guest
      // limit the session is closed without a reply.
      if (session->kind == SessionKind::kFreshIncoming) {
        if (guestCount_ >= kMaxGuestSessions) break;
        ++guestCount_;
        session->kind = SessionKind::kGuest;
        session->isNew = 1;
      }
      if (session->held != 0 || session->kind != SessionKind::kGuest) break;
      // The packet may already lie in the large buffer, behind a 4-byte control packet for
      // example, so the ranges can overlap. It only moves towards the start, which leaves the
      // packets after it intact for ReadStream.
      std::memmove(session->large, packet, length);
      session->held = length;
      session->lastActivity = Now();
      *wakesHost = true;
      return true;
    case kReplyPacket:
      // A reply is refused while held is set, which includes the time CallRemote is still sending
      // its call from the same buffer.
      if (session->held != 0 || session->kind != SessionKind::kOutgoing) break;
      std::memmove(session->large, packet, length);
      session->held = length;
      *wakesHost = true;
      return true;
    case kAttentionPacket:
      *wakesHost = true;
      QueueAttention(session, packet + kPacketHeaderBytes, length - kPacketHeaderBytes);
      // QueueAttention may have closed the session, for too many entries or a pause that failed.
      return Find(number) != nullptr;
    case kPauseAttentions:
      session->paused = 1;
      session->lastActivity = Now();
      return true;
    case kResumeAttentions:
      session->paused = 0;
      session->lastActivity = Now();
      return true;
    case kKeepAlivePacket:
      if (message) break;
      // A guest's keep-alive puts off the probes that CallReceived sends to a silent session.
      if (session->kind == SessionKind::kGuest) session->lastActivity = Now();
      return true;
    default:
      break;
  }
  CloseSessionRecord(number);
  return false;
}

// True tells the host there is something to serve. False does not tell whether the session still
// exists.
bool SessionLayer::ReadPackets(uint16_t number) {
  NSSession* session = Find(number);
  if (session == nullptr) return false;
  return config_.flavour == SessionFlavour::kStream ? ReadStream(session) : ReadMessage(session);
}

// How many bytes to ask for when continuing a cut packet in `buffer`.
static int ContinueBytes(const uint8_t* buffer, int have, int capacity) {
  // With the header cut, the length is unknown and the buffer's free space is asked for. Otherwise
  // only the packet's own remainder is: 100 bytes of a 300-byte packet ask for 200, so no
  // following packet is read behind it.
  if (have < kPacketHeaderBytes) return capacity - have;
  int announced = PacketLength(buffer);
  return std::max(0, std::min(announced, capacity) - have);
}

// One receive per call. The bytes go behind a cut packet if there is one, else to the small buffer
// while a call or reply is held, else to the large one. Complete packets are then handled in order
// and a cut one at the end is kept.
bool SessionLayer::ReadStream(NSSession* session) {
  const uint16_t number = session->number;
  uint8_t* buffer;
  int have;
  int want;
  if (session->partialLarge > 0) {
    buffer = session->large;
    have = session->partialLarge;
    want = ContinueBytes(buffer, have, kMaxPacketBytes);
  } else if (session->partialSmall > 0) {
    buffer = session->small;
    have = session->partialSmall;
    want = ContinueBytes(buffer, have, kSmallPacketBytes);
  } else if (session->held != 0) {
    buffer = session->small;
    have = 0;
    want = kSmallPacketBytes;
  } else {
    buffer = session->large;
    have = 0;
    want = kMaxPacketBytes;
  }
  if (want <= 0) {  // a cut packet that can never fit where it waits
    CloseSessionRecord(number);
    return false;
  }
  int error = 0;
  int count = ops_->Receive(session->socket, buffer + have, want, &error);
  // Returns before the partial counts are cleared, so a cut packet goes on waiting.
  if (count < 0 && error == kWouldBlock) return false;
  // Zero bytes is the peer's end of the connection and closes the session like an error.
  if (count <= 0) {
    CloseSessionRecord(number);
    return false;
  }
  const int filled = have + count;
  // The kept bytes are now counted in filled; whatever is still cut after the loop is noted anew.
  session->partialLarge = 0;
  session->partialSmall = 0;
  bool wakesHost = false;
  int position = 0;
  while (filled - position >= kPacketHeaderBytes) {
    uint16_t length = PacketLength(buffer + position);
    if (!IsAcceptablePacketLength(length)) {
      CloseSessionRecord(number);
      return wakesHost;
    }
    if (filled - position < length) break;
    // Return at once: the session, and the buffer inside it, no longer exist.
    if (!HandlePacket(session, buffer + position, length, &wakesHost)) return wakesHost;
    position += length;
  }
  const int rest = filled - position;
  if (rest == 0) return wakesHost;
  const uint8_t* restBytes = buffer + position;
  bool headerComplete = rest >= kPacketHeaderBytes;
  uint8_t type = headerComplete ? PacketTypeOf(restBytes) : 0;
  // A call may have begun in the small buffer: 2 header bytes wait there, the next read fills it
  // to 258, and all 258 move to the large buffer to be continued.
  if (headerComplete && (type == kCallPacket || type == kReplyPacket)) {
    if (session->held != 0) {  // a second call or reply while one is held
      CloseSessionRecord(number);
      return wakesHost;
    }
    std::memmove(session->large, restBytes, rest);
    session->partialLarge = static_cast<int16_t>(rest);
  } else if (!headerComplete || PacketLength(restBytes) <= kSmallPacketBytes) {
    std::memmove(session->small, restBytes, rest);
    session->partialSmall = static_cast<int16_t>(rest);
  } else {
    CloseSessionRecord(number);
  }
  return wakesHost;
}

// As a message is one packet, there is no loop over packets here. Cut messages are continued in
// the large buffer only.
bool SessionLayer::ReadMessage(NSSession* session) {
  const uint16_t number = session->number;
  uint8_t* buffer;
  int have = session->partialLarge;
  bool intoShared = false;
  if (have > 0) {
    buffer = session->large;
  } else if (session->held != 0) {
    // One buffer can serve all sessions because nothing stays in it between reads: a message read
    // here is handled whole or closes its session.
    buffer = sharedSmall_;
    intoShared = true;
  } else {
    buffer = session->large;
  }
  int capacity = intoShared ? kSmallPacketBytes : kMaxPacketBytes;
  int error = 0;
  int count = ops_->Receive(session->socket, buffer + have, capacity - have, &error);
  if (count < 0 && error == kWouldBlock) return false;
  if (count <= 0) {
    CloseSessionRecord(number);
    return false;
  }
  int filled = have + count;
  if (intoShared && (filled < kPacketHeaderBytes || PacketLength(buffer) != filled)) {
    CloseSessionRecord(number);  // a message read aside must be one whole packet
    return false;
  }
  if (filled < kPacketHeaderBytes) {
    session->partialLarge = static_cast<int16_t>(filled);
    return true;
  }
  uint8_t type = PacketTypeOf(buffer);
  uint16_t length = PacketLength(buffer);
  bool known = type == kStatusRequest || type == kCallPacket || type == kReplyPacket || type == kAttentionPacket ||
               type == kPauseAttentions || type == kResumeAttentions;
  // More bytes than the header announces would be a second packet in the same message, which
  // breaks the one-packet rule.
  if (!known || !IsAcceptablePacketLength(length) || filled > length) {
    CloseSessionRecord(number);
    return false;
  }
  if (filled < length) {
    session->partialLarge = static_cast<int16_t>(filled);
    return true;
  }
  session->partialLarge = 0;
  bool wakesHost = false;
  // A packet that closed its session has already taken the session out of
  // the list; what it woke the host for is this read's answer all the same.
  static_cast<void>(HandlePacket(session, buffer, length, &wakesHost));
  return wakesHost;
}

// The large buffer carries the call out and then the reply in. The caller's buffer must have room
// for kMaxPayloadBytes whatever *length says on entry, since the reply may be longer than the
// call.
int16_t SessionLayer::CallRemote(uint16_t number, uint8_t* buffer, uint16_t* length, NSIdleProc idle,
                                 intptr_t userData) {
  NSSession* session = Find(number);
  if (session == nullptr) return kErrNoSession;
  if (session->held != 0 || session->partialLarge != 0) {
    CloseSessionRecord(number);
    return kErrCallUnderWay;
  }
  if (*length > kMaxPayloadBytes) return kMessageTooLong;
  uint16_t total = static_cast<uint16_t>(*length + kPacketHeaderBytes);
  WritePacketHeader(session->large, total, kCallPacket);
  std::memcpy(session->large + kPacketHeaderBytes, buffer, *length);
  // Marks the buffer as in use: packets read during the send go elsewhere and cannot overwrite the
  // call.
  session->held = total;
  int error = SendAll(session->socket, session->large, total, idle, userData);
  session = Find(number);
  if (session == nullptr) return kErrNoSession;
  // Must be cleared before waiting, or HandlePacket would take the reply for a breach and close
  // the session.
  session->held = 0;
  session->lastActivity = Now();
  if (error != 0) {
    CloseSessionRecord(number);
    return static_cast<int16_t>(error);
  }
  // The loop neither reads the connection nor limits the wait. It ends when ReadPackets, run
  // during the idle procedure or the yield, stores a reply, or when the session is closed.
  while (session->held == 0) {
    if (idle != nullptr) idle(userData); else ops_->YieldProcessor();
    session = Find(number);
    if (session == nullptr) return kErrNoSession;
  }
  uint16_t payload = static_cast<uint16_t>(session->held - kPacketHeaderBytes);
  std::memcpy(buffer, session->large + kPacketHeaderBytes, std::min<int>(payload, kMaxPayloadBytes));
  *length = payload;
  session->held = 0;
  return 0;
}

// With a call held, serves it and sends the reply; with none, checks on a silent stream connection
// instead.
int16_t SessionLayer::CallReceived(uint16_t number, NSCallProc proc) {
  NSSession* session = Find(number);
  if (session == nullptr) return kErrNoSession;
  if (session->held == 0) {
    if (config_.flavour != SessionFlavour::kStream) return 0;
    uint32_t now = Now();
    if (now - session->lastActivity <= config_.settings.silenceMilliseconds) return 0;
    uint8_t probes[10 * kPacketHeaderBytes];
    for (int i = 0; i < 10; ++i) WritePacketHeader(probes + i * kPacketHeaderBytes, kPacketHeaderBytes, kKeepAlivePacket);
    if (SendAll(session->socket, probes, sizeof probes, nullptr, 0) != 0) {
      CloseSessionRecord(number);
      return kErrProbeFailed;
    }
    // Moved on by one keep-alive time rather than set to now. With a silence of 60 s and a
    // keep-alive time of 15 s, probes go out after 60 s and then every 15 s until the peer is
    // heard.
    session->lastActivity += config_.settings.keepAliveMilliseconds;
    return 0;
  }
  if (PacketTypeOf(session->large) != kCallPacket) {
    CloseSessionRecord(number);
    return kErrNotACall;
  }
  uint16_t length = static_cast<uint16_t>(session->held - kPacketHeaderBytes);
  // The procedure reads the call and writes its reply in the same place, at most kMaxPayloadBytes.
  // held stays set until the reply is sent, so arriving packets do not land on it.
  proc(session->large + kPacketHeaderBytes, &length);
  session = Find(number);
  if (session == nullptr) return kErrNoSession;
  length = std::min<uint16_t>(length, kMaxPayloadBytes);
  uint16_t total = static_cast<uint16_t>(length + kPacketHeaderBytes);
  WritePacketHeader(session->large, total, kReplyPacket);
  int error = SendAll(session->socket, session->large, total, nullptr, 0);
  session = Find(number);
  if (session == nullptr) return kErrNoSession;
  session->held = 0;
  if (error != 0) {
    CloseSessionRecord(number);
    return static_cast<int16_t>(error);
  }
  return 0;
}

// The wait for the peer and the send itself each have their own silence limit, so together they
// can take about twice that time. A bad length or lack of memory leaves the session open.
int16_t SessionLayer::SendAttention(uint16_t number, const uint8_t* bytes, int16_t length, NSIdleProc idle,
                                    intptr_t userData) {
  NSSession* session = Find(number);
  const uint32_t started = Now();
  while (session != nullptr && (session->paused || Unheard(session))) {
    // A guest that paused its attentions and never resumes, or stays
    // unheard, is given up after the silence a session may keep.
    if (Now() - started > config_.settings.silenceMilliseconds) {
      CloseSessionRecord(number);
      return kTimedOut;
    }
    if (idle != nullptr) idle(userData); else ops_->YieldProcessor();
    session = Find(number);
  }
  if (session == nullptr) return kErrNoSession;
  if (length < 0 || length > kMaxPayloadBytes) return kMessageTooLong;
  // Built apart from the session's large buffer, which may hold a call at this moment.
  std::vector<uint8_t> packet;
  try {
    packet.resize(kPacketHeaderBytes + length);
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
  WritePacketHeader(packet.data(), static_cast<uint16_t>(packet.size()), kAttentionPacket);
  if (length > 0) std::memcpy(packet.data() + kPacketHeaderBytes, bytes, length);
  int error = SendAll(session->socket, packet.data(), static_cast<int>(packet.size()), idle, userData);
  session = Find(number);
  if (session == nullptr) return kErrNoSession;
  if (error != 0) {
    CloseSessionRecord(number);
    return static_cast<int16_t>(error);
  }
  session->lastActivity = Now();
  return 0;
}

// Limited to guests because only the outgoing side sends keep-alives, and to streams because
// message connections have none; elsewhere silence says nothing.
bool SessionLayer::Unheard(const NSSession* session) {
  return config_.flavour == SessionFlavour::kStream && session->kind == SessionKind::kGuest &&
         Now() - session->lastHeard > config_.settings.silenceMilliseconds;
}

// Each entry leaves the queue before the callbacks run, so they may queue or deliver more; what is
// added meanwhile is delivered in this call too. An entry longer than size is cut: 300 bytes into
// 256 lose the last 44.
void SessionLayer::DeliverAttentions(uint8_t* buffer, int16_t size, NSAttnProc proc, NSIdleProc idle,
                                     intptr_t userData) {
  while (!attentions_.empty()) {
    NSAttnEntry entry = std::move(attentions_.front());
    attentions_.pop_front();
    int16_t copied = static_cast<int16_t>(std::min<size_t>(entry.bytes.size(), size > 0 ? size : 0));
    if (copied > 0) std::memcpy(buffer, entry.bytes.data(), copied);
    if (entry.pausedSender) {
      // A resume that could not be sent closed its session: nothing waits on it then.
      if (NSSession* session = Find(entry.session))
        static_cast<void>(SendControl(session, kResumeAttentions, idle, userData));
    }
    if (proc != nullptr) proc(entry.session, buffer, copied);
  }
}

// Reports one session per call, the latest added first. The flag is cleared before the callback
// and the list is not touched after it, as the callback may close the session.
void SessionLayer::ReportOpenedSession(NSOpenSessionProc proc) {
  for (NSSession* session = head_; session != nullptr; session = session->next) {
    if (!session->isNew) continue;
    session->isNew = 0;
    if (proc != nullptr) proc(session->number);
    return;
  }
}

void SessionLayer::SendDueKeepAlives() {
  if (config_.flavour != SessionFlavour::kStream) return;
  std::vector<uint16_t> due;
  uint32_t now = Now();
  for (NSSession* session = head_; session != nullptr; session = session->next) {
    // held is set while CallRemote is still sending, and a keep-alive then would land in the
    // middle of the call's bytes. While the reply is awaited it is 0, so keep-alives go on.
    if (session->kind == SessionKind::kOutgoing && session->held == 0 &&
        now - session->lastActivity > config_.settings.keepAliveMilliseconds) {
      due.push_back(session->number);
    }
  }
  // Sent in a second pass by number, since a failed send unlinks its session and would break the
  // walk through the list.
  for (uint16_t number : due) {
    // A keep-alive that could not be sent closed its session, which the next call on it answers.
    if (NSSession* session = Find(number)) static_cast<void>(SendControl(session, kKeepAlivePacket, nullptr, 0));
  }
}

// The queue is emptied before the sessions are closed, because a resume needs its connection still
// open.
void SessionLayer::Stop() {
  while (!attentions_.empty()) {
    NSAttnEntry entry = std::move(attentions_.front());
    attentions_.pop_front();
    if (!entry.pausedSender) continue;
    // Every session is closed next: a resume that could not be sent changes nothing.
    if (NSSession* session = Find(entry.session))
      static_cast<void>(SendControl(session, kResumeAttentions, nullptr, 0));
  }
  while (head_ != nullptr) CloseSessionRecord(head_->number);
}

}  // namespace tabulo::net
