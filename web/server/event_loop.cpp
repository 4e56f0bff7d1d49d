// The event loop of served connections: one thread polls the listener, the
// wake socket and every open connection, accepts, reads requests as their
// bytes come, hands complete ones to the host's thread, sends the answers as
// fast as each client takes them, and keeps each connection's deadline. A
// connection waiting for its client costs a record and a socket, no thread,
// so slow or stalled clients hold only their own connections.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "connection_record.h"
#include "http_server.h"

namespace tabulo::web {
namespace {

using Clock = std::chrono::steady_clock;
using Phase = ConnectionRecord::Phase;

// Files go out in blocks this large.
constexpr int64_t kFileBlock = 65536;
// What one connection may read or send in one pass of the loop, so that a
// fast client does not keep the others waiting.
constexpr int kReadPerPass = 65536;
constexpr int64_t kSendPerPass = 1 << 20;
// When the system gives no socket for a waiting connection, accepting rests
// this long instead of spinning on the listener.
constexpr int kAcceptRestMs = 100;
// The longest single wait of the loop.
constexpr int kLongestWaitMs = 1000;

std::chrono::milliseconds Ms(int64_t count) { return std::chrono::milliseconds(count); }

const char* ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

// Whether a connection waits without a whole request: idle between
// requests, or still reading its header.
bool WaitsWithoutRequest(const ConnectionRecord& record) {
  return record.phase == Phase::kReading && record.state.load() == kReadingHeader;
}

// The server's own answer to a request it will not hand on.
std::string Refusal(int status) {
  const std::string body = "<HTML><BODY><H1>" + std::to_string(status) + " " + ReasonPhrase(status) +
                           "</H1></BODY></HTML>";
  return "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) +
         "\r\nServer: TabuloPro/5.0\r\nContent-type: text/html\r\nContent-length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

void HttpServer::EventLoop() {
  std::vector<PollEntry> entries;
  std::vector<ConnectionRecord*> polled;
  bool stop_seen = false;
  for (;;) {
    const bool stop_now = stopping_.load();
    // Answers the host has left since the last pass (before a stop is
    // looked at: the host answers before it stops).
    for (const auto& owned : served_)
      if (owned->phase == Phase::kWithHost && owned->state.load() != kReady) TakeAnswer(owned.get());
    // A pipelined request found behind an answer goes to the host now, while
    // its record surely lives (a stop below may end it).
    HandQueuedToHost();
    Clock::time_point now = Clock::now();
    if (stop_now && !stop_seen) {
      // Requests not answered yet never will be; replies being sent get the grace.
      stop_seen = true;
      stop_deadline_ = now + Ms(limits_.stop_grace_ms);
      for (const auto& owned : served_)
        if (owned->phase == Phase::kReading || owned->phase == Phase::kHeldBack || owned->phase == Phase::kWithHost)
          EndServed(owned.get(), true);
    }
    Clock::time_point next = now + Ms(kLongestWaitMs);
    bool waiting_without_request = false;
    for (const auto& owned : served_) {
      ConnectionRecord* record = owned.get();
      if (record->phase == Phase::kHeldBack && !stop_seen) {
        if (now < record->due) {
          next = std::min(next, record->due);
          continue;
        }
        record->phase = Phase::kWithHost;
        QueueReady(record);
      }
      if (record->phase == Phase::kWithHost || record->phase == Phase::kDone) continue;
      if (now >= DeadlineOf(record)) PassDeadline(record);
      if (record->phase != Phase::kWithHost && record->phase != Phase::kDone)
        next = std::min(next, DeadlineOf(record));
      waiting_without_request = waiting_without_request || WaitsWithoutRequest(*record);
    }
    served_.remove_if([](const std::unique_ptr<ConnectionRecord>& record) { return record->phase == Phase::kDone; });
    if (stop_seen) {
      if (served_.empty() || now >= stop_deadline_) break;
      next = std::min(next, stop_deadline_);
    }

    entries.clear();
    polled.clear();
    entries.push_back(PollEntry{wake_socket_, true});
    // A full server still takes a new connection when one that waits
    // without a request can give its place.
    const bool room = open_connections_.load() < limits_.max_connections || waiting_without_request;
    const bool accepting = !stop_seen && room && now >= accept_pause_until_;
    if (!stop_seen && room && !accepting) next = std::min(next, accept_pause_until_);
    if (accepting) entries.push_back(PollEntry{listener_, true});
    const size_t first = entries.size();
    for (const auto& owned : served_) {
      ConnectionRecord* record = owned.get();
      if (record->phase == Phase::kWithHost || record->phase == Phase::kHeldBack) continue;
      PollEntry entry{record->socket.load()};
      entry.want_read = record->phase != Phase::kSending;
      entry.want_write = record->phase == Phase::kSending;
      entries.push_back(entry);
      polled.push_back(record);
    }
    // Before the wait: those that became ready above (a held-back password's turn).
    HandQueuedToHost();
    const int64_t wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    if (PollSockets(entries.data(), entries.size(), int(std::clamp<int64_t>(wait, 0, kLongestWaitMs))) <= 0) continue;
    if (entries[0].readable || entries[0].failed) {
      // Cleared before the answers are looked at again: a later answer sends a new wake-up.
      DrainWakeSocket(wake_socket_);
      wake_pending_ = false;
    }
    // The open connections first: those whose clients have closed free
    // their places before new ones are counted.
    for (size_t i = 0; i < polled.size(); ++i) {
      const PollEntry& entry = entries[first + i];
      if (!entry.readable && !entry.writable && !entry.failed) continue;
      ConnectionRecord* record = polled[i];
      if (record->phase == Phase::kReading) ReadFromClient(record);
      else if (record->phase == Phase::kSending) SendToSocket(record);
      else if (record->phase == Phase::kDraining) Drain(record);
    }
    if (accepting && (entries[1].readable || entries[1].failed)) AcceptWaiting();
    HandQueuedToHost();
  }
  EndLoop();
  --live_threads_;
}

void HttpServer::EndLoop() {
  for (const auto& owned : served_) EndServed(owned.get(), true);
  served_.clear();
  per_address_.clear();
}

void HttpServer::AcceptWaiting() {
  for (int taken = 0;; ++taken) {
    ConnectionRecord* giving_up = nullptr;
    if (open_connections_.load() >= limits_.max_connections && !(giving_up = OldestWaiting())) return;
    uint32_t peer = 0;
    const SocketHandle socket = AcceptConnection(listener_, peer);
    if (socket == kNoSocket) {
      // The listener said a connection waits, yet none came: most likely
      // the system is out of sockets for now.
      if (taken == 0) accept_pause_until_ = Clock::now() + Ms(kAcceptRestMs);
      return;
    }
    // An idle connection closes as its idle time would close it; a header
    // that never ended is cut off.
    if (giving_up) EndServed(giving_up, !(giving_up->kept && giving_up->data.empty()));
    AdmitConnection(socket, peer);
  }
}

void HttpServer::AdmitConnection(SocketHandle socket, uint32_t peer) {
  if (!SetNonBlocking(socket)) {
    CloseSocket(socket);
    return;
  }
  uint32_t none = 0;
  server_address_.compare_exchange_strong(none, LocalAddressOf(socket));
  const int open = ++open_connections_;
  int peak = peak_open_.load();
  while (open > peak && !peak_open_.compare_exchange_weak(peak, open)) {
  }
  auto owned = std::make_unique<ConnectionRecord>();
  ConnectionRecord* record = owned.get();
  record->socket = socket;
  record->peer_address = peer;
  record->state = kReadingHeader;
  record->phase = Phase::kReading;
  record->phase_start = Clock::now();
  record->data.reserve(kConnectionBufferSize);
  served_.push_front(std::move(owned));
  int& from_address = per_address_[peer];
  if (from_address >= limits_.max_connections_per_address) {
    ++refused_for_address_;
    StartSending(record, Refusal(503));
    return;
  }
  ++from_address;
  record->counted_for_address = true;
}

void HttpServer::ReadFromClient(ConnectionRecord* record) {
  char chunk[16384];
  for (int budget = kReadPerPass; budget > 0 && record->phase == Phase::kReading;) {
    size_t wanted = sizeof chunk;
    // A body of known length is read up to its end: what follows is the
    // next request, read after the reply.
    if (record->frame.header_complete && !record->frame.chunked)
      wanted = std::min(wanted, record->frame.header_length + size_t(record->frame.content_length) -
                                    record->data.size());
    const int received = ReceiveNow(record->socket, chunk, int(wanted));
    if (received == kWouldBlock) return;
    if (received <= 0) {
      EndServed(record, received < 0);
      return;
    }
    record->data.insert(record->data.end(), chunk, chunk + received);
    budget -= received;
    ExamineInput(record);
  }
}

void HttpServer::ExamineInput(ConnectionRecord* record) {
  int status = 0;
  const ReadOutcome outcome =
      ExamineRequest(record->data.data(), record->data.size(), limits_, record->frame, status);
  switch (outcome) {
    case ReadOutcome::kReady: {
      if (record->frame.chunked) {
        // The host gets the body as one with a length.
        DecodeChunkedRequest(record->data, record->frame);
        if (ExamineRequest(record->data.data(), record->data.size(), limits_, record->frame, status) !=
            ReadOutcome::kReady) {
          EndServed(record, true);
          return;
        }
      }
      uint8_t reading = record->state.load();
      if (reading >= kReady || !record->state.compare_exchange_strong(reading, kReady)) {
        EndServed(record, true);
        return;
      }
      // A password from an address that guessed wrong waits its turn.
      const Clock::time_point now = Clock::now();
      if (CarriesPassword(record->data.data(), record->frame.header_length, record->data.size())) {
        record->due = penalties_.Admit(record->peer_address, now);
        if (record->due > now) {
          record->phase = Phase::kHeldBack;
          return;
        }
      }
      record->phase = Phase::kWithHost;
      QueueReady(record);
      return;
    }
    case ReadOutcome::kEnd:
      EndServed(record, true);
      return;
    case ReadOutcome::kRefuse:
      StartSending(record, Refusal(status));
      return;
    case ReadOutcome::kNeedMore:
      break;
  }
  if (record->frame.header_complete && record->state.load() == kReadingHeader) {
    record->state = kReadingBody;
    record->header_done = Clock::now();
    // Only now is the body's size known and checked: room for all of it.
    if (!record->frame.chunked)
      record->data.reserve(record->frame.header_length + size_t(record->frame.content_length));
  }
}

void HttpServer::TakeAnswer(ConnectionRecord* record) {
  if (record->state.load() != kAnswerTail) {
    // Nothing to send (or the exchange ended): the connection closes.
    StartDraining(record);
    return;
  }
  record->phase = Phase::kSending;
  record->phase_start = record->last_sent = Clock::now();
  record->tail_offset = 0;
  record->sent_bytes = 0;
  record->file_left = record->file ? record->file_length : 0;
  ++sending_;
  // The file's first block leaves with the header: a short file's reply is
  // one segment on the wire.
  if (record->file_left > 0) {
    std::string& tail = record->answer_tail;
    const size_t header = tail.size();
    tail.resize(header + size_t(std::min<int64_t>(record->file_left, kFileBlock)));
    const size_t count = record->file->Read(&tail[header], tail.size() - header);
    tail.resize(header + count);
    record->file_left -= int64_t(count);
    if (count == 0) {
      EndServed(record, true);
      return;
    }
  }
  SendToSocket(record);
}

void HttpServer::StartSending(ConnectionRecord* record, std::string reply) {
  // The server's own refusals end the connection once sent.
  record->refused = true;
  record->keep_alive = false;
  record->file.reset();
  record->answer_tail = std::move(reply);
  record->state = kAnswerTail;
  record->phase = Phase::kSending;
  record->phase_start = record->last_sent = Clock::now();
  record->tail_offset = 0;
  record->sent_bytes = 0;
  record->file_left = 0;
  ++sending_;
  SendToSocket(record);
}

// A client that takes no bytes for the send time-out, or takes them slower
// than the least rate, is dropped at its deadline; only its connection waits.
void HttpServer::SendToSocket(ConnectionRecord* record) {
  std::string& tail = record->answer_tail;
  for (int64_t budget = kSendPerPass; budget > 0;) {
    if (record->tail_offset == tail.size()) {
      if (record->file_left <= 0) {
        FinishSending(record);
        return;
      }
      tail.resize(size_t(std::min<int64_t>(record->file_left, kFileBlock)));
      const size_t count = record->file->Read(&tail[0], tail.size());
      // A file that ended early leaves its reply short: the connection must end.
      if (count == 0) {
        EndServed(record, true);
        return;
      }
      tail.resize(count);
      record->tail_offset = 0;
      record->file_left -= int64_t(count);
    }
    const int sent = SendNow(record->socket, tail.data() + record->tail_offset, int(tail.size() - record->tail_offset));
    if (sent == kWouldBlock) return;
    if (sent <= 0) {
      EndServed(record, true);
      return;
    }
    record->tail_offset += size_t(sent);
    record->sent_bytes += sent;
    record->last_sent = Clock::now();
    budget -= sent;
  }
}

void HttpServer::FinishSending(ConnectionRecord* record) {
  --sending_;
  record->file.reset();
  if (record->refused || !record->keep_alive || stopping_) {
    record->phase = Phase::kDraining;  // counted out of the sending ones already
    StartDraining(record);
    return;
  }
  if (!record->counted_as_kept) {
    record->counted_as_kept = true;
    ++kept_;
  }
  ++record->requests_served;
  if (!record->NextRequest()) {
    record->phase = Phase::kDraining;
    EndServed(record, true);
    return;
  }
  record->kept = true;
  record->phase = Phase::kReading;
  record->phase_start = Clock::now();
  record->tail_offset = 0;
  if (record->data.capacity() < kConnectionBufferSize) record->data.reserve(kConnectionBufferSize);
  // A pipelined request may be here already, whole; anything else comes
  // with the poll (under Wine each needless receive costs a server call).
  if (!record->data.empty()) ExamineInput(record);
}

void HttpServer::StartDraining(ConnectionRecord* record) {
  if (record->phase == Phase::kSending) --sending_;
  record->file.reset();
  uint8_t state = record->state.load();
  if (state < kClosing) record->state.compare_exchange_strong(state, kClosing);
  record->phase = Phase::kDraining;
  record->phase_start = Clock::now();
  // Answered: only the closing is left, which ends at its own deadline, so
  // the address may use the place again.
  LeaveAddressShare(record);
  // Wait a little for the client's end, so that unread bytes do not turn
  // the close into a reset that could discard the answer at the client.
  ShutdownSending(record->socket);
  Drain(record);
}

void HttpServer::Drain(ConnectionRecord* record) {
  char discard[4096];
  for (int pass = 0; pass < 16; ++pass) {
    const int received = ReceiveNow(record->socket, discard, sizeof discard);
    if (received == kWouldBlock) return;
    if (received <= 0) {
      EndServed(record, false);
      return;
    }
  }
}

void HttpServer::LeaveAddressShare(ConnectionRecord* record) {
  if (!record->counted_for_address) return;
  record->counted_for_address = false;
  const auto found = per_address_.find(record->peer_address);
  if (found != per_address_.end() && --found->second <= 0) per_address_.erase(found);
}

void HttpServer::EndServed(ConnectionRecord* record, bool abortive) {
  if (record->phase == Phase::kDone) return;
  if (record->phase == Phase::kSending) --sending_;
  record->phase = Phase::kDone;
  record->aborted = true;
  const SocketHandle socket = record->socket.exchange(kNoSocket);
  if (socket != kNoSocket) {
    if (abortive) SetAbortiveClose(socket);
    CloseSocket(socket);
  }
  record->file.reset();
  if (record->counted_as_kept) {
    record->counted_as_kept = false;
    --kept_;
  }
  LeaveAddressShare(record);
  --open_connections_;
  record->state = kFinished;
}

Clock::time_point HttpServer::DeadlineOf(const ConnectionRecord* record) const {
  switch (record->phase) {
    case Phase::kReading:
      // On a kept connection the client may also send nothing more: after
      // the idle time without a byte the connection closes quietly.
      if (record->kept && record->data.empty()) return record->phase_start + Ms(limits_.keep_alive_idle_ms);
      if (record->state.load() == kReadingBody) {
        const int64_t body_received = int64_t(record->data.size() - record->frame.header_length);
        return record->header_done + Ms(limits_.body_timeout_ms) +
               Ms(body_received * 1000 / std::max(1, limits_.body_min_rate));
      }
      return record->phase_start + Ms(HeaderTimeoutMs());
    case Phase::kSending:
      // No bytes taken for the send time-out, or fewer than the least rate
      // allows after it (the first sends fill the system's buffers at once).
      return std::min(record->last_sent + Ms(limits_.send_timeout_ms),
                      record->phase_start + Ms(limits_.send_timeout_ms) +
                          Ms(record->sent_bytes * 1000 / std::max(1, limits_.send_min_rate)));
    case Phase::kDraining:
      return record->phase_start + Ms(limits_.closing_drain_ms);
    default:
      return Clock::time_point::max();
  }
}

int HttpServer::HeaderTimeoutMs() const {
  const int places = limits_.max_connections, half = places / 2, open = open_connections_.load();
  if (open <= half || places - half <= 0) return limits_.header_timeout_ms;
  const int64_t shrunk = int64_t(limits_.header_timeout_ms) * std::max(0, places - open) / (places - half);
  return int(std::max<int64_t>(shrunk, std::min(limits_.header_timeout_ms, limits_.min_header_timeout_ms)));
}

ConnectionRecord* HttpServer::OldestWaiting() const {
  ConnectionRecord* oldest = nullptr;
  const auto before = [](const ConnectionRecord* a, const ConnectionRecord* b) {
    const bool a_idle = a->kept && a->data.empty(), b_idle = b->kept && b->data.empty();
    return a_idle != b_idle ? a_idle : a->phase_start < b->phase_start;
  };
  for (const auto& owned : served_)
    if (WaitsWithoutRequest(*owned) && (!oldest || before(owned.get(), oldest))) oldest = owned.get();
  return oldest;
}

void HttpServer::PassDeadline(ConnectionRecord* record) {
  switch (record->phase) {
    case Phase::kReading:
      if (record->kept && record->data.empty()) StartDraining(record);
      else StartSending(record, Refusal(408));
      return;
    case Phase::kSending:
      EndServed(record, true);  // too slow a reader
      return;
    case Phase::kDraining:
      EndServed(record, false);
      return;
    default:
      return;
  }
}

}  // namespace tabulo::web
