// A served connection's thread: wait in accept, read the request within the
// limits and deadlines, hand it to the host's thread, send the answer tail,
// read the next request while the replies keep the connection, and close.
#include <algorithm>
#include <chrono>
#include <vector>

#include "connection_record.h"
#include "http_server.h"

namespace tabulo::web {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait on a socket lasts at most, so that a stopping server
// never waits long for its threads.
constexpr int kWaitSliceMs = 250;
// Files go out in blocks this large.
constexpr int64_t kFileBlock = 65536;

int MillisecondsUntil(Clock::time_point deadline) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

const char* ReasonPhrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    default: return "Error";
  }
}

}  // namespace

bool HttpServer::WaitForClient(ConnectionRecord* record) {
  // Closing the listener (shutting it down natively) makes this fail.
  uint32_t peer = 0;
  const SocketHandle socket = AcceptConnection(listening_socket_.load(), peer);
  if (socket == kNoSocket) return false;
  if (stopping_) {
    CloseSocket(socket);
    return false;
  }
  SetSendTimeout(socket, limits_.send_timeout_ms);
  record->socket = socket;
  record->peer_address = peer;
  return true;
}

void HttpServer::SendRefusal(ConnectionRecord* record, int status) {
  const std::string body = "<HTML><BODY><H1>" + std::to_string(status) + " " + ReasonPhrase(status) +
                           "</H1></BODY></HTML>";
  const std::string reply = "HTTP/1.0 " + std::to_string(status) + " " + ReasonPhrase(status) +
                            "\r\nServer: TabuloPro/5.0\r\nContent-type: text/html\r\nContent-length: " +
                            std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  SendAll(record->socket, reply.data(), int(reply.size()));
}

// Reads the request; true when it is ready for the host, false when the
// connection has been answered or must end.
// On a kept connection the client may also send nothing more: after the
// idle time without a byte the connection closes quietly.
bool HttpServer::ReadRequest(ConnectionRecord* record, bool kept) {
  const Clock::time_point accepted = Clock::now();
  Clock::time_point deadline = accepted + std::chrono::milliseconds(limits_.header_timeout_ms);
  const Clock::time_point idle_end = accepted + std::chrono::milliseconds(limits_.keep_alive_idle_ms);
  Clock::time_point header_done{};
  record->data.reserve(kConnectionBufferSize);
  char chunk[4096];
  for (;;) {
    int status = 0;
    const ReadOutcome outcome =
        ExamineRequest(record->data.data(), record->data.size(), limits_, record->frame, status);
    if (outcome == ReadOutcome::kReady) return true;
    if (outcome == ReadOutcome::kEnd) {
      AbortConnection(record);
      return false;
    }
    if (outcome == ReadOutcome::kRefuse) {
      SendRefusal(record, status);
      return false;
    }
    size_t wanted = sizeof chunk;
    if (record->frame.header_complete) {
      if (record->state.load() == kReadingHeader) {
        record->state = kReadingBody;
        header_done = Clock::now();
        // Only now is the body's size known and checked: room for all of it.
        record->data.reserve(record->frame.header_length + size_t(record->frame.content_length));
      }
      const size_t body_received = record->data.size() - record->frame.header_length;
      deadline = header_done + std::chrono::milliseconds(limits_.body_timeout_ms) +
                 std::chrono::milliseconds(int64_t(body_received) * 1000 / std::max(1, limits_.body_min_rate));
      wanted = std::min(wanted, record->frame.header_length + size_t(record->frame.content_length) -
                                    record->data.size());
    }
    const bool idle = kept && record->data.empty();
    const int left = MillisecondsUntil(idle ? idle_end : deadline);
    if (left <= 0) {
      if (!idle) SendRefusal(record, 408);
      return false;
    }
    const int received = ReceiveWithin(record->socket, chunk, int(wanted), std::min(left, kWaitSliceMs));
    if (record->aborted) return false;
    if (received == kReceiveTimedOut) continue;
    if (received <= 0) {
      AbortConnection(record);
      return false;
    }
    record->data.insert(record->data.end(), chunk, chunk + received);
  }
}

void HttpServer::CloseConnection(ConnectionRecord* record) {
  if (!record->aborted) {
    uint8_t state = record->state.load();
    if (state < kClosing) record->state.compare_exchange_strong(state, kClosing);
    ShutdownSending(record->socket);
    // Wait a little for the client's end, so that unread bytes do not turn
    // the close into a reset that could discard the answer at the client.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(limits_.closing_drain_ms);
    char discard[1024];
    for (int left; !record->aborted && (left = MillisecondsUntil(until)) > 0;) {
      const int received = ReceiveWithin(record->socket, discard, sizeof discard, std::min(left, kWaitSliceMs));
      if (received == kReceiveTimedOut) continue;
      if (received <= 0) break;
    }
  }
  CloseSocket(record->socket);
}

// Hands the record to the host's thread and waits for its answer; false when
// the connection has ended meanwhile or the answer tail could not be sent.
bool HttpServer::HandOver(ConnectionRecord* record) {
  uint8_t reading = record->state.load();
  if (reading >= kReady || !record->state.compare_exchange_strong(reading, kReady)) return false;
  NotifyReady();
  record->WaitForEvent();
  if (record->aborted) return false;
  if (record->state.load() == kAnswerTail && !SendAnswer(record)) {
    AbortConnection(record);
    return false;
  }
  return true;
}

// A client that takes no bytes for the send time-out, or takes them slower
// than the least rate, fails the send; only this connection waits for it.
bool HttpServer::SendAnswer(ConnectionRecord* record) {
  ++sending_;
  const Clock::time_point started = Clock::now();
  int64_t sent_bytes = 0;
  const auto send_within = [&](const char* bytes, size_t count) {
    while (count > 0) {
      const int n = SendSome(record->socket, bytes, int(std::min<size_t>(count, size_t(kFileBlock))));
      if (n <= 0) return false;
      bytes += n;
      count -= size_t(n);
      sent_bytes += n;
      const Clock::time_point deadline = started + std::chrono::milliseconds(limits_.send_timeout_ms) +
                                         std::chrono::milliseconds(sent_bytes * 1000 / std::max(1, limits_.send_min_rate));
      if (count > 0 && Clock::now() > deadline) return false;
    }
    return true;
  };
  // The file's first block leaves with the header: a short file's reply is
  // one segment on the wire.
  int64_t left = record->file ? record->file_length : 0;
  bool sent = true;
  if (left > 0) {
    const size_t header = record->answer_tail.size();
    record->answer_tail.resize(header + size_t(std::min<int64_t>(left, kFileBlock)));
    const size_t count = record->file->Read(&record->answer_tail[header], record->answer_tail.size() - header);
    record->answer_tail.resize(header + count);
    sent = count > 0;
    left -= int64_t(count);
  }
  sent = sent && send_within(record->answer_tail.data(), record->answer_tail.size());
  std::vector<char> block;
  for (; sent && left > 0;) {
    block.resize(size_t(std::min<int64_t>(left, kFileBlock)));
    const size_t count = record->file->Read(block.data(), block.size());
    // A file that ended early leaves its reply short: the connection must end.
    sent = count > 0 && send_within(block.data(), count);
    left -= int64_t(count);
  }
  record->file.reset();
  --sending_;
  return sent;
}

// Takes one more place among the threads waiting in accept. A thread that
// has served may wait there while fewer than twice the number the host keeps
// waiting do: the host refills its number as soon as connections are
// accepted, before the serving threads come back, and those would otherwise
// end while the host starts new ones.
bool HttpServer::JoinWaitingThreads() {
  int waiting = waiting_.load();
  do {
    if (waiting >= 2 * limits_.waiting_threads) return false;
  } while (!waiting_.compare_exchange_weak(waiting, waiting + 1));
  return true;
}

void HttpServer::ServedConnection(ConnectionRecord* record) {
  for (;;) {
    const bool accepted = WaitForClient(record);
    --waiting_;
    if (!accepted) break;
    uint32_t none = 0;
    server_address_.compare_exchange_strong(none, LocalAddressOf(record->socket));
    record->state = kReadingHeader;
    // The connection's requests, one after another while the replies keep it.
    for (bool kept = false; ReadRequest(record, kept) && HandOver(record) && record->keep_alive && !stopping_;
         kept = true) {
      if (!record->counted_as_kept) {
        record->counted_as_kept = true;
        ++kept_;
      }
      ++record->requests_served;
      if (!record->NextRequest()) break;
    }
    if (record->counted_as_kept) {
      record->counted_as_kept = false;
      --kept_;
    }
    CloseConnection(record);
    // A thread that has served goes back to accept: starting a thread costs
    // the host's thread more than a request takes to serve (about 8 ms under
    // Wine on a loaded machine).
    // Also after a connection ended on error: only a stop ends the others.
    if (stopping_ || !JoinWaitingThreads()) break;
    if (!record->Recycle()) {
      --waiting_;
      break;
    }
  }
  record->state = kFinished;
}

// Reads one reply of a mail host: complete when a whole line whose fourth
// character is a blank has arrived (the last line of a multi-line reply).
bool HttpServer::ReadMailReply(ConnectionRecord* record) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits_.header_timeout_ms);
  record->data.clear();
  size_t line_start = 0;
  char chunk[1024];
  for (;;) {
    for (size_t end; (end = std::string(record->data.begin(), record->data.end()).find("\r\n", line_start)) !=
                     std::string::npos;) {
      const bool last = end - line_start >= 4 && record->data[line_start + 3] == ' ';
      line_start = end + 2;
      if (last) {
        record->frame = RequestFrame();
        record->frame.header_length = line_start;
        return true;
      }
    }
    if (record->data.size() > limits_.max_header) return false;
    const int left = MillisecondsUntil(deadline);
    if (left <= 0 || record->aborted) return false;
    const int received = ReceiveWithin(record->socket, chunk, sizeof chunk, std::min(left, kWaitSliceMs));
    if (received == kReceiveTimedOut) continue;
    if (received <= 0) return false;
    record->data.insert(record->data.end(), chunk, chunk + received);
  }
}

void HttpServer::OutgoingConnection(ConnectionRecord* record) {
  bool whole = ConnectTo(record->socket, record->peer_address, record->port);
  if (whole) {
    uint32_t none = 0;
    server_address_.compare_exchange_strong(none, LocalAddressOf(record->socket));
  }
  while (whole && record->client_mode) {
    record->state = kReadingHeader;
    whole = ReadMailReply(record) && HandOver(record);
  }
  if (!whole) AbortConnection(record);
  CloseConnection(record);
  // A connection lost while its owner still wanted it waits for the owner to learn it.
  if (record->client_mode) {
    record->state = kLost;
    NotifyReady();
  } else {
    record->state = kFinished;
  }
}

void HttpServer::ConnectionThread(ConnectionRecord* record) {
  if (record->client_mode) OutgoingConnection(record);
  else ServedConnection(record);
  --live_threads_;
}

}  // namespace tabulo::web
