// An outgoing connection's thread: connect, read each reply of the mail host
// within the deadline, hand it to the host's thread, send its answer, and
// close.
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
int MillisecondsUntil(Clock::time_point deadline) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}

}  // namespace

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
// the connection has ended meanwhile or the answer could not be sent.
bool HttpServer::HandOver(ConnectionRecord* record) {
  uint8_t reading = record->state.load();
  if (reading >= kReady || !record->state.compare_exchange_strong(reading, kReady)) return false;
  NotifyReady(record);
  record->WaitForEvent();
  if (record->aborted) return false;
  if (record->state.load() == kAnswerTail &&
      !SendAll(record->socket, record->answer_tail.data(), int(record->answer_tail.size()))) {
    AbortConnection(record);
    return false;
  }
  return true;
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
    NotifyReady(record);
  } else {
    record->state = kFinished;
  }
}

void HttpServer::ConnectionThread(ConnectionRecord* record) {
  OutgoingConnection(record);
  --live_threads_;
}

}  // namespace tabulo::web
